#include "game/scenes/scenes.h"

#include "engine/core/runtime.h"

namespace sk::game {

void register_scenes(Runtime& runtime) {
    runtime.register_scene(kMainMenuScene, "MainMenu", [](Scene& s) { s.create("Main Camera"); });
    runtime.register_scene(kShopScene, "Shop", [](Scene& s) { s.create("Main Camera"); });
    runtime.register_scene(kArenaScene, "Arena", [](Scene& s) { s.create("Main Camera"); });
}

} // namespace sk::game
