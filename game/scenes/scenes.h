#pragma once
// The game's three scenes by build index, registered with the runtime.
namespace sk {
class Runtime;
}

namespace sk::game {

inline constexpr int kMainMenuScene = 0;
inline constexpr int kShopScene = 1;
inline constexpr int kArenaScene = 2;

void register_scenes(Runtime& runtime);

} // namespace sk::game
