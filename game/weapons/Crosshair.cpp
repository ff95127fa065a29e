#include "game/weapons/Crosshair.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/screen_viewport.h"
#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace sk::game {

void Crosshair::on_created() {
    runtime().service<Screen>().show_cursor(false);
    sprite_ = object().get<Sprite>();
    sprite_->set_enabled(false);
}

bool Crosshair::over_controls(glm::vec2 canvas) const {
    if (!Controls || !Controls->active_in_hierarchy())
        return false;
    for (const Object* c : Controls->transform().children())
        if (c->active_in_hierarchy())
            if (const auto* w = c->get<ui::Widget>())
                if (w->rect().contains(canvas))
                    return true;
    return false;
}

void Crosshair::on_update() {
    const InputState& input = runtime().service<InputState>();
    const Camera* camera = Camera::main(scene());
    if (!camera)
        return;
    // The pointer comes in the devices' window units, which are not the drawable's pixels on a
    // high-density screen (a phone's browser): map it with a viewport of those units, or the
    // drawable's scale applies twice.
    Viewport viewport = screen_viewport(runtime());
    if (const InputDevices* devices = runtime().find_service<InputDevices>()) {
        const glm::vec2 w = devices->window_size();
        viewport =
            Viewport::fit({static_cast<int>(w.x), static_cast<int>(w.y)}, screen_safe_insets(runtime()));
    }
    const glm::vec2 screen = input.pointer_position();
    const glm::vec2 canvas =
        viewport.window_to_canvas({screen.x, static_cast<float>(viewport.window.y) - screen.y});
    const glm::vec2 world = camera->screen_to_world(screen, viewport);
    transform().set_position({world.x, world.y, camera->transform().position().z + 1.f});
    sprite_->set_texture(input.pointer_held() ? open : close);

    // The game's clock stops behind the pause panel and the death screen.
    const bool running = clock().time_scale() > 0.f;
    // A moving mouse shows it for a moment; on touch, a finger held outside the controls.
    if (input.mouse_moved() || (input.last_device() == InputDevice::Touch && input.pointer_held()))
        moved_at_ = clock().real_time();
    sprite_->set_enabled(running && clock().real_time() - moved_at_ < kShownFor &&
                         !(DeadScreen && DeadScreen->active_in_hierarchy()) && !over_controls(canvas));
    if (cursor_shown_ != !running) {
        cursor_shown_ = !running;
        runtime().service<Screen>().show_cursor(cursor_shown_);
    }
}

} // namespace sk::game
