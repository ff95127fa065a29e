#pragma once
// Turns the shop's three pages. A touch that ends more than 100 pixels from where the same finger
// began is a swipe: mainly to the right goes back a page, any other way (up and down included)
// goes on a page. The pages' animation controller moves them; a turn past either end plays
// "NotEnoughMoney" instead. Arrow buttons call Right and Left directly (a swipe that starts on
// one is a drag, and does not tap it).
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/input/input_state.h"

namespace sk {
class Animator;
}

namespace sk::game {

class AudioManager;

class PageTransitions final : public Component {
  public:
    // Scene data.
    /// Holds "ShopPagesGoSecond", "ShopPageGoThird", "ShopPagesReturnFromTwo" and
    /// "ShopPagesReturnFromThree".
    Animator* AnimController = nullptr;
    AudioManager* AU = nullptr;

    /// Looks at the first touch of the frame only.
    void on_update() override;

    /// The next page.
    void Right();
    /// The previous page.
    void Left();

    /// The page shown: 0, 1 or 2. It changes when the page's movement starts.
    int page() const { return PageCount; }

  private:
    int PageCount = 0;
    Touch touch;
    long long id = 0;
    /// Where the last touch began and ended, in screen pixels; kept from touch to touch.
    glm::vec2 FirstPos{0.f};
    glm::vec2 SecondPos{0.f};
    /// The finger that began at FirstPos, while it is down; an end of any other finger is no swipe.
    long long FirstId = 0;
    bool Following = false;
};

} // namespace sk::game
