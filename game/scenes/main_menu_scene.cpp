#include "engine/core/scene.h"
#include "game/progress/HighScore.h"
#include "game/scenes/scene_parts.h"

namespace sk::game {

void build_main_menu(Scene& scene) {
    HighScore& record = add_high_score(scene);
    add_sound_catalogue(scene, record, "MenuMusic");
    add_main_camera(scene, 10.f, {0.f, 5.f});
}

} // namespace sk::game
