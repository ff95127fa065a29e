#include "engine/ui/on_screen_controls.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"

namespace sk::ui {

namespace {
OnScreenButton& round_button(Scene& scene, Object& root, const char* name, const char* label, glm::vec2 offset,
                             float diameter) {
    Object& o = scene.create(name, &root);
    OnScreenButton& b = o.add<OnScreenButton>(label);
    // Offsets are from the canvas' bottom right corner to the button's centre.
    b.set_anchor({1.f, 1.f});
    b.set_pivot({0.5f, 0.5f});
    b.set_offset(offset);
    b.set_size(glm::vec2(diameter));
    return b;
}
} // namespace

OnScreenControls add_on_screen_controls(Scene& scene, std::function<void()> on_dash, Object* parent) {
    OnScreenControls c;
    c.root = &scene.create("OnScreenControls", parent);

    Object& stick = scene.create("Joystick", c.root);
    c.stick = &stick.add<OnScreenJoystick>();

    c.jump = &round_button(scene, *c.root, "JumpButton", "JUMP", {-190.f, -200.f}, 240.f);
    c.jump->set_button("Jump");
    c.fire = &round_button(scene, *c.root, "FireButton", "FIRE", {-470.f, -150.f}, 210.f);
    c.fire->set_axis("Vertical", 1.f);
    c.dash = &round_button(scene, *c.root, "DashButton", "DASH", {-200.f, -440.f}, 170.f);
    c.dash->on_press().add(std::move(on_dash));
    c.pick_up = &round_button(scene, *c.root, "PickUpButton", "PICK UP", {-450.f, -400.f}, 150.f);
    c.pick_up->set_axis("PickUp", 1.f);
    return c;
}

} // namespace sk::ui
