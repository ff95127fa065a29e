/*
 * Ties each scene's build index to its name and to the function that builds it.
 */
#include "game/scenes/scenes.h"

#include "engine/core/runtime.h"
#include "game/scenes/scene_parts.h"

namespace sk::game {

void register_scenes(Runtime& runtime) {
    runtime.register_scene(kMainMenuScene, "MainMenu", build_main_menu);
    runtime.register_scene(kShopScene, "Shop", build_shop);
    runtime.register_scene(kArenaScene, "Arena", build_arena);
}

} // namespace sk::game
