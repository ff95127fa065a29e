#pragma once
// The adverts' pieces of the scenes: each scene's AdManager, and the arena death screen's offer
// of a rewarded advert for the run's second payment.
#include "game/content/tags.h" // the advert button's name

namespace sk {
class Scene;
}

namespace sk::game {

class AdManager;
class HighScore;
struct Hud;

/// The scene's AdManager on an object of its own, with the scene's record.
AdManager& add_ad_manager(Scene& scene, HighScore& record);

/// The arena's AdManager and, under the death screen's card, the button that shows the rewarded
/// advert for two more coins a point: offered once a run, while an advert is ready and the run
/// scored.
AdManager& add_arena_adverts(Scene& scene, HighScore& record, const Hud& hud);

} // namespace sk::game
