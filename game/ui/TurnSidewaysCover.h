#pragma once
// What a landscape screen shows on a phone held upright (Viewport::compact_upright): a cover over
// everything, asking for the phone to be turned, that catches every tap. The arena plays sideways
// only (upright its view would show the player a few points big under a tall sky), so a run pauses
// as the cover comes (as when the app loses focus) and waits, paused, until the phone is turned
// back. The screens around a run (menus, the shop, the death screen) lay out upright instead.
#include <functional>

#include "engine/core/component.h"

namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::game {

class TurnSidewaysCover final : public Component {
  public:
    /// The words, as the page says them.
    static constexpr const char* kText = "Turn your phone sideways to play";

    // Scene data.
    /// The cover (hidden while sideways).
    Object* Cover = nullptr;
    /// The screen the cover is for; none: the whole scene. The cover shows only while it does.
    Object* While = nullptr;
    /// A screen that works upright (the death screen): while it shows, no cover.
    Object* Unless = nullptr;
    /// Called as the cover comes (the run pauses).
    std::function<void()> OnCover;

    void on_update() override;
    bool shown() const { return shown_; }

  private:
    bool shown_ = false;
};

/// The cover, on an object of its own drawn over what is built before it, hidden, and its
/// TurnSidewaysCover.
TurnSidewaysCover& add_turn_sideways_cover(Scene& scene, Object* while_shown, Object* unless,
                                           std::function<void()> on_cover);

} // namespace sk::game
