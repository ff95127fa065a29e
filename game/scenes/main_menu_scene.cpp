#include "engine/core/scene.h"
#include "game/scenes/scene_parts.h"

namespace sk::game {

void build_main_menu(Scene& scene) {
    add_high_score(scene);
    add_main_camera(scene, 10.f, {0.f, 5.f});
}

} // namespace sk::game
