/*
 * Builds the touch controls that a layout describes: a root object, an optional stick and one
 * button per definition, all created in the scene under that root. The returned struct only points
 * at them, so it must not be used after those objects are gone.
 */
#include "engine/ui/on_screen_controls.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"

namespace sk::ui {

OnScreenButton* OnScreenControls::button(std::string_view name) const {
    // The first match wins when names repeat.
    for (OnScreenButton* b : buttons)
        if (b->object().name() == name)
            return b;
    return nullptr;
}

OnScreenControls add_on_screen_controls(Scene& scene, const OnScreenLayout& layout, Object* parent) {
    OnScreenControls c;
    c.root = &scene.create(layout.root_name, parent);

    if (layout.stick) {
        c.stick = &scene.create(layout.stick->name, c.root).add<OnScreenJoystick>();
        c.stick->set_axis(layout.stick->horizontal_axis, layout.stick->vertical_axis);
        c.stick->set_size(layout.stick->area);
        c.stick->set_rest(layout.stick->rest);
    }
    for (const OnScreenButtonDef& def : layout.buttons) {
        OnScreenButton& b = scene.create(def.name, c.root).add<OnScreenButton>(def.label);
        b.set_anchor(def.anchor);
        // The centred pivot makes the offset reach the button's centre: {-200, -200} from the
        // bottom right corner with diameter 200 leaves 100 units to each edge.
        b.set_pivot({0.5f, 0.5f});
        b.set_offset(def.offset);
        b.set_size(glm::vec2(def.diameter));
        if (!def.button.empty())
            b.set_button(def.button);
        if (!def.axis.empty())
            b.set_axis(def.axis, def.axis_value);
        if (def.on_press)
            b.on_press().add(def.on_press);
        c.buttons.push_back(&b);
    }
    return c;
}

} // namespace sk::ui
