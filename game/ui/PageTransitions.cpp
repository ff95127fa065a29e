#include "game/ui/PageTransitions.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

namespace {
// A shorter move is a tap, not a swipe.
constexpr float kSwipePixels = 100.f;
} // namespace

void PageTransitions::on_update() {
    const InputState& input = runtime().service<InputState>();
    if (input.touch_count() == 0)
        return;
    touch = input.touch(0);
    id = touch.finger_id;
    if (touch.phase == TouchPhase::Began) {
        FirstPos = touch.position;
        FirstId = id;
        Following = true;
    } else if (touch.phase == TouchPhase::Canceled) {
        Following = false;
    } else if (touch.phase == TouchPhase::Ended) {
        SecondPos = touch.position;
        // Only the finger whose start was seen swipes: a second finger that becomes the first
        // when the other lifts would be measured from the other's start, a swipe nobody made.
        const bool same_finger = Following && id == FirstId;
        Following = false;
        const glm::vec2 move = SecondPos - FirstPos;
        if (same_finger && glm::length(move) > kSwipePixels) {
            // Rounding may put a level swipe's x a hair outside [-1, 1], where neither bound
            // below would take it.
            const float x = glm::clamp(move.x / glm::length(move), -1.f, 1.f);
            // The finger went right: back a page. Every other direction, even straight up or
            // down, goes on a page.
            if (x >= 0.5f && x <= 1.f)
                Left();
            else if (x >= -1.f && x <= 0.5f)
                Right();
        }
    }
}

void PageTransitions::Right() {
    switch (PageCount) {
    case 0:
        AnimController->play("ShopPagesGoSecond");
        PageCount = 1;
        break;
    case 1:
        AnimController->play("ShopPageGoThird");
        PageCount = 2;
        break;
    case 2:
        AU->Play("NotEnoughMoney");
        break;
    default:
        break;
    }
}

void PageTransitions::Left() {
    switch (PageCount) {
    case 2:
        AnimController->play("ShopPagesReturnFromThree");
        PageCount = 1;
        break;
    case 1:
        AnimController->play("ShopPagesReturnFromTwo");
        PageCount = 0;
        break;
    case 0:
        AU->Play("NotEnoughMoney");
        break;
    default:
        break;
    }
}

} // namespace sk::game
