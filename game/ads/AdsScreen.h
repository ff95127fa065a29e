#pragma once
// The advert offer screen's two states: the offer (shown when the shop finds the balance short)
// and the thanks once the player accepts, which closes the screen a game second later.
#include <vector>

#include "engine/core/component.h"

namespace sk {
class Object;
}

namespace sk::game {

class AdsScreen final : public Component {
  public:
    // Scene data.
    /// The offer's content.
    std::vector<Object*> ToDisable;
    /// The thanks content.
    std::vector<Object*> ToOpen;

    /// The offer state: the offer's content shown, the thanks hidden.
    void ScreenStart();
    /// The thanks state, then "Animation" after 1 game second (it waits while an advert has game
    /// time stopped).
    void Greetings();
    /// Plays "AdScreenAnim" on its own object's animation controller (the screen closes).
    void Animation();
};

} // namespace sk::game
