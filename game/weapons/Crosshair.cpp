#include "game/weapons/Crosshair.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"

namespace sk::game {

void Crosshair::on_created() {
    runtime().service<Screen>().show_cursor(false);
    sprite_ = object().get<Sprite>();
    sprite_->set_enabled(false);
}

void Crosshair::on_update() {
    const InputState& input = runtime().service<InputState>();
    if (const Camera* camera = Camera::main(scene())) {
        transform().set_position(camera->screen_to_world(glm::vec3(input.pointer_position(), 1.f)));
    }
    sprite_->set_texture(input.pointer_held() ? open : close);

    // The game's clock stops behind the pause panel and the death screen.
    const bool running = clock().time_scale() > 0.f;
    if (input.mouse_moved())
        moved_at_ = clock().real_time();
    sprite_->set_enabled(running && clock().real_time() - moved_at_ < kShownFor);
    if (cursor_shown_ != !running) {
        cursor_shown_ = !running;
        runtime().service<Screen>().show_cursor(cursor_shown_);
    }
}

} // namespace sk::game
