// Turning the shop's pages with swipes across the touch screen and with the arrow buttons, on the
// game's own shop scene.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {
namespace {

class Swipes : public ShopScene {
  protected:
    void SetUp() override {
        ShopScene::SetUp();
        open(DataClass{});
        stop_sounds();
    }

    /// One finger down at `from` for a frame, moved half way for a frame, up at `to`.
    void swipe(glm::vec2 from, glm::vec2 to, long long finger = 3) {
        input().set_touches({Touch{finger, TouchPhase::Began, from}});
        frames(1);
        input().set_touches({Touch{finger, TouchPhase::Moved, (from + to) * 0.5f}});
        frames(1);
        input().set_touches({Touch{finger, TouchPhase::Ended, to}});
        frames(1);
    }
    void swipe_by(glm::vec2 move) { swipe({900.f, 500.f}, glm::vec2(900.f, 500.f) + move); }

    bool refused() const { return sound("NotEnoughMoney").is_playing(); }
    float strip_x() const { return object("Pages").transform().local_position().x; }
};

struct SwipeCase {
    const char* name;
    int start_page;
    glm::vec2 move;
    int page_after;
    const char* state_played; // "" when no page turns
    bool refused;
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeTable : public Swipes, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTable, TurnsThePageTheSwipeSays) {
    const SwipeCase c = GetParam();
    for (int i = 0; i < c.start_page; ++i)
        pages().Right();
    ASSERT_EQ(pages().page(), c.start_page);
    const std::string before = page_animator().current_state();
    frames(40);
    stop_sounds();

    swipe_by(c.move);

    EXPECT_EQ(pages().page(), c.page_after);
    if (*c.state_played)
        EXPECT_EQ(page_animator().current_state(), c.state_played);
    else
        EXPECT_EQ(page_animator().current_state(), before) << "no state played";
    EXPECT_EQ(refused(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwipeTable,
    ::testing::Values(
        // Exactly 100 pixels is not a swipe, whichever way; a tap neither.
        SwipeCase{"Exactly100Left", 0, {-100.f, 0.f}, 0, "", false},
        SwipeCase{"Exactly100Right", 1, {100.f, 0.f}, 1, "", false},
        SwipeCase{"Exactly100Up", 0, {0.f, 100.f}, 0, "", false},
        SwipeCase{"Tap", 1, {0.f, 0.f}, 1, "", false},
        // Just over 100 pixels.
        SwipeCase{"Over100Left", 0, {-100.5f, 0.f}, 1, "ShopPagesGoSecond", false},
        SwipeCase{"LeftOnSecond", 1, {-400.f, 0.f}, 2, "ShopPageGoThird", false},
        SwipeCase{"RightOnSecond", 1, {400.f, 0.f}, 0, "ShopPagesReturnFromTwo", false},
        SwipeCase{"RightOnThird", 2, {400.f, 0.f}, 1, "ShopPagesReturnFromThree", false},
        // Past either end: the sound, and the page stays.
        SwipeCase{"RightOnFirst", 0, {400.f, 0.f}, 0, "", true},
        SwipeCase{"LeftOnThird", 2, {-400.f, 0.f}, 2, "", true},
        // 45 degrees up and to the right (x about 0.707) goes back.
        SwipeCase{"UpRight45OnSecond", 1, {150.f, 150.f}, 0, "ShopPagesReturnFromTwo", false},
        SwipeCase{"UpRight45OnFirst", 0, {150.f, 150.f}, 0, "", true},
        // Straight up or down (x = 0) goes on, as does a swipe only a little to the right.
        SwipeCase{"Up", 0, {0.f, 300.f}, 1, "ShopPagesGoSecond", false},
        SwipeCase{"Down", 1, {0.f, -300.f}, 2, "ShopPageGoThird", false},
        SwipeCase{"MostlyUpALittleRight", 0, {100.f, 300.f}, 1, "ShopPagesGoSecond", false},
        SwipeCase{"DownOnThird", 2, {0.f, -300.f}, 2, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Swipes, BothEndsRefuseWithTheSound) {
    pages().Left();
    EXPECT_EQ(pages().page(), 0);
    EXPECT_TRUE(refused());
    stop_sounds();
    pages().Right();
    pages().Right();
    EXPECT_FALSE(refused());
    pages().Right();
    EXPECT_EQ(pages().page(), 2);
    EXPECT_TRUE(refused());
}

TEST_F(Swipes, TwoQuickSwipesReachTheThirdPageWhileTheFirstMoveRuns) {
    // Where the second page stands in the strip: one page's move.
    const float page_pitch = object("GunsPage").get<ui::Image>()->offset().x;
    EXPECT_GE(page_pitch, object("UpgradesPage").get<ui::Image>()->size().x);
    swipe_by({-300.f, 0.f});
    EXPECT_EQ(pages().page(), 1);
    swipe_by({-300.f, 0.f});
    EXPECT_EQ(pages().page(), 2);
    EXPECT_EQ(page_animator().current_state(), "ShopPageGoThird");
    frames(60);
    EXPECT_FLOAT_EQ(strip_x(), -2.f * page_pitch) << "the third page is the one in view";
    swipe_by({300.f, 0.f});
    swipe_by({300.f, 0.f});
    frames(60);
    EXPECT_EQ(pages().page(), 0);
    EXPECT_FLOAT_EQ(strip_x(), 0.f);
}

TEST_F(Swipes, PagesMoveInRealTimeSoAStoppedGameStillTurnsThem) {
    runtime->clock().set_time_scale(0.f);
    swipe_by({-300.f, 0.f});
    frames(60);
    EXPECT_LT(strip_x(), -1000.f);
}

TEST_F(Swipes, OnlyTheFirstTouchOfAFrameIsFollowed) {
    // The first finger taps in place while a second one swipes across the screen.
    const glm::vec2 at{900.f, 500.f};
    input().set_touches({Touch{1, TouchPhase::Began, at}, Touch{2, TouchPhase::Began, {1500.f, 500.f}}});
    frames(1);
    input().set_touches({Touch{1, TouchPhase::Stationary, at}, Touch{2, TouchPhase::Moved, {1000.f, 500.f}}});
    frames(1);
    input().set_touches({Touch{1, TouchPhase::Ended, at}, Touch{2, TouchPhase::Ended, {300.f, 500.f}}});
    frames(1);
    EXPECT_EQ(pages().page(), 0);
    EXPECT_FALSE(refused());
}

// Only the finger whose start was seen swipes: an end of another finger is not measured from
// that start (two fingers resting apart would turn a page when the second lifts).
TEST_F(Swipes, AnEndWithoutItsBeginTurnsNoPage) {
    swipe({1000.f, 500.f}, {1050.f, 500.f}); // a short drag: no turn
    ASSERT_EQ(pages().page(), 0);
    input().set_touches({Touch{5, TouchPhase::Ended, {700.f, 500.f}}});
    frames(1);
    EXPECT_EQ(pages().page(), 0) << "finger 5 never began here";
    input().set_touches({Touch{3, TouchPhase::Ended, {700.f, 500.f}}});
    frames(1);
    EXPECT_EQ(pages().page(), 0) << "finger 3 ended already";
    EXPECT_FALSE(refused());
}

TEST_F(Swipes, TheArrowButtonsTurnThePagesToo) {
    ui::Button& next = *object("NextPage").get<ui::Button>();
    ui::Button& previous = *object("PreviousPage").get<ui::Button>();
    next.click();
    frames(1);
    EXPECT_EQ(pages().page(), 1);
    EXPECT_EQ(page_animator().current_state(), "ShopPagesGoSecond");
    next.click();
    next.click();
    frames(1);
    EXPECT_EQ(pages().page(), 2);
    EXPECT_TRUE(refused());
    previous.click();
    frames(1);
    EXPECT_EQ(pages().page(), 1);
    EXPECT_EQ(page_animator().current_state(), "ShopPagesReturnFromThree");
}

TEST_F(Swipes, EachLoadOfTheShopStartsOnTheFirstPage) {
    pages().Right();
    pages().Right();
    runtime->load_scene(kShopScene);
    frames(1);
    EXPECT_EQ(pages().page(), 0);
    EXPECT_FLOAT_EQ(strip_x(), 0.f);
}

} // namespace
} // namespace sk::game::shop_test
