#pragma once
// The arena's run display and its end: the live screen ("AliveScreen": health and shield bars,
// the score counter "PointText"), the death screen ("DeadScreen": coins earned, best score, the
// new-best marker, retry / shop / menu), and the heal points. Everything sits in the top strip
// and the middle of the canvas, clear of the touch controls in the lower corners.
#include <vector>

#include "game/content/tags.h" // the names the pieces are found by

namespace sk {
class Object;
class Scene;
namespace ui {
class Button;
}
} // namespace sk

namespace sk::game {

class EarnedCoins;
class HighScore;
class PlayerMovemnt;
class Point;

struct Hud {
    Object* alive_screen = nullptr;
    Object* dead_screen = nullptr;
    Point* points = nullptr;
    EarnedCoins* earnings = nullptr;
    /// Bound by the scene to its ButtonLevelController.
    ui::Button* retry = nullptr;
    ui::Button* shop = nullptr;
    ui::Button* menu = nullptr;
    std::vector<Object*> heal_points;
};

/// Builds the HUD, the death screen and the heal points, and sets the player's and the record's
/// references to them. Call after the player is built: each bar takes its maximum from the player
/// when it is created, and the player's set-up scales it by the shop's upgrades first.
Hud add_hud(Scene& scene, HighScore& record, PlayerMovemnt& player);

} // namespace sk::game
