// Fingers on the shop as a touch screen reports them: a tap buys, a flick across a button or an
// arrow only turns a page (one), a second tap on a gun pays nothing, and fingers that never
// moved turn nothing.
#include <ostream>
#include <string>
#include <vector>

#include "game/progress/shop_goods.h"
#include "tests/game/shop/shop_touch.h"

namespace sk::game::shop_test {
namespace {

constexpr float kCoins = 5000.f;

DataClass rich() {
    DataClass d;
    d.CoinCount = kCoins;
    return d;
}

class ShopFingers : public ShopTouch {
  protected:
    /// Shows `page` and lets its move end, so its buttons are on the screen.
    void show_page(int page) {
        while (pages().page() < page)
            pages().Right();
        frames(40);
        stop_sounds();
    }
    ui::CanvasRect rect_of(std::string_view control) const {
        if (control == "NextPage" || control == "PreviousPage")
            return object(control).get<ui::Button>()->rect();
        return buy_button(control).rect();
    }
    bool refused() const { return sound("NotEnoughMoney").is_playing(); }
};

// --- A gun is paid once, whatever the taps. ---

struct DoubleTap {
    const char* name;
    int frames_between; // from the first tap's up to the second tap's down
};

void PrintTo(const DoubleTap& c, std::ostream* os) {
    *os << c.name;
}

class GunDoubleTap : public ShopFingers, public ::testing::WithParamInterface<DoubleTap> {};

TEST_P(GunDoubleTap, ChargesOnceAndShowsUnlockedAtOnce) {
    const GunGood& ak = *find_unlockable(std::string_view("AK"));
    DataClass start;
    start.CoinCount = 2.f * static_cast<float>(ak.Cost) + 100.f; // enough for two
    open(start);
    show_page(1);
    const glm::vec2 at = rect_of("AK").center();
    BuyingUnlockable& button = gun("AK");
    ASSERT_EQ(button.UnlockText->text(), "UNLOCK");

    tap(at);
    EXPECT_TRUE(record().AK);
    EXPECT_EQ(record().CurrentCoins, start.CoinCount - static_cast<float>(ak.Cost));
    EXPECT_EQ(button.UnlockText->text(), "UNLOCKED") << "the button shows the purchase at once";
    EXPECT_FALSE(button.priceText->object().active_self());
    EXPECT_TRUE(sound("BuySound").is_playing());

    stop_sounds();
    frames(GetParam().frames_between);
    tap(at);
    frames(40);
    EXPECT_EQ(record().CurrentCoins, start.CoinCount - static_cast<float>(ak.Cost)) << "paid once";
    EXPECT_EQ(saved().CoinCount, start.CoinCount - static_cast<float>(ak.Cost));
    EXPECT_TRUE(saved().AK);
    EXPECT_EQ(button.UnlockText->text(), "UNLOCKED");
    EXPECT_FALSE(sound("BuySound").is_playing()) << "the second tap plays nothing";
    EXPECT_FALSE(refused());
}

INSTANTIATE_TEST_SUITE_P(Table, GunDoubleTap,
                         ::testing::Values(DoubleTap{"NextFrame", 0}, DoubleTap{"Apart015s", 8},
                                           DoubleTap{"Apart04s", 23}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A flick is a drag: it turns at most one page and taps nothing. ---

struct Flick {
    const char* name;
    int start_page;
    const char* control; // the good whose buy button, or the arrow, the flick starts on
    glm::vec2 from;      // 0..1 of the control's rectangle
    glm::vec2 move;      // canvas units
    int page_after;
    bool buys;
    bool refused; // "NotEnoughMoney" for a turn past an end
};

void PrintTo(const Flick& c, std::ostream* os) {
    *os << c.name;
}

class FlickTable : public ShopFingers, public ::testing::WithParamInterface<Flick> {};

TEST_P(FlickTable, TurnsAtMostOnePageAndBuysOnlyOnATap) {
    const Flick c = GetParam();
    open(rich());
    show_page(c.start_page);
    const ui::CanvasRect r = rect_of(c.control);
    const glm::vec2 from = r.min + r.size * c.from;
    const glm::vec2 to = from + c.move;
    ASSERT_TRUE(r.contains(from) && r.contains(to)) << "starts and ends on the control";

    flick(from, to);
    frames(2);

    EXPECT_EQ(pages().page(), c.page_after);
    EXPECT_EQ(record().CurrentCoins != kCoins, c.buys) << "coins " << record().CurrentCoins;
    EXPECT_EQ(refused(), c.refused);
    EXPECT_FALSE(offer_shown());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlickTable,
    ::testing::Values(
        // Sideways across a buy button: the page turns, nothing is bought.
        Flick{"UpgradeLeft120", 0, "Health", {0.8f, 0.5f}, {-120.f, 0.f}, 1, false, false},
        Flick{"UpgradeLeft260", 0, "Shield", {0.93f, 0.5f}, {-260.f, 0.f}, 1, false, false},
        Flick{"UpgradeRight200OnFirstPage", 0, "Damage", {0.1f, 0.5f}, {200.f, 0.f}, 0, false, true},
        Flick{"GunLeft180", 1, "AK", {0.8f, 0.5f}, {-180.f, 0.f}, 2, false, false},
        Flick{"GunRight150", 1, "Uzi", {0.2f, 0.5f}, {150.f, 0.f}, 0, false, false},
        Flick{"HeavyGunLeft120", 2, "Bazooka", {0.7f, 0.5f}, {-120.f, 0.f}, 2, false, true},
        // A move within the slop is still a tap; a drag that is no swipe taps nothing either.
        Flick{"StillTapBuys", 0, "Health", {0.5f, 0.5f}, {0.f, 0.f}, 0, true, false},
        Flick{"WobbleOf15Buys", 1, "AK", {0.5f, 0.5f}, {12.f, 9.f}, 1, true, false},
        Flick{"Drag60NoSwipeNoBuy", 0, "Health", {0.3f, 0.5f}, {60.f, 0.f}, 0, false, false},
        // On the arrows: the swipe turns one page, the arrow is not tapped as well.
        Flick{"VerticalOnNext", 0, "NextPage", {0.5f, 0.05f}, {0.f, 150.f}, 1, false, false},
        Flick{"VerticalOnNextSecondPage", 1, "NextPage", {0.5f, 0.95f}, {0.f, -150.f}, 2, false, false},
        Flick{"RightOnPrevious", 2, "PreviousPage", {0.02f, 0.5f}, {105.f, 0.f}, 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopFingers, ATapOnTheArrowsTurnsOnePage) {
    open(rich());
    tap(rect_of("NextPage").center());
    EXPECT_EQ(pages().page(), 1);
    tap(rect_of("NextPage").center());
    EXPECT_EQ(pages().page(), 2);
    tap(rect_of("PreviousPage").center());
    EXPECT_EQ(pages().page(), 1);
}

// --- Fingers that never moved turn nothing. ---

struct TwoFingers {
    const char* name;
    std::vector<std::vector<int>> lifts; // per frame, the fingers (0 or 1) that go up
};

void PrintTo(const TwoFingers& c, std::ostream* os) {
    *os << c.name;
}

class TwoStillFingers : public ShopFingers, public ::testing::WithParamInterface<TwoFingers> {};

TEST_P(TwoStillFingers, TurnNoPage) {
    open(rich());
    show_page(1);
    // Far apart on the page, off every button.
    const glm::vec2 at[2] = {{400.f, 200.f}, {1500.f, 200.f}};
    finger(SDL_FINGERDOWN, at[0], 10);
    frames(1);
    finger(SDL_FINGERDOWN, at[1], 11);
    frames(3);
    for (const std::vector<int>& lift : GetParam().lifts) {
        for (int f : lift)
            finger(SDL_FINGERUP, at[f], 10 + f);
        frames(1);
    }
    frames(2);
    EXPECT_EQ(pages().page(), 1);
    EXPECT_FALSE(refused());
    EXPECT_EQ(record().CurrentCoins, kCoins);
}

INSTANTIATE_TEST_SUITE_P(Table, TwoStillFingers,
                         ::testing::Values(TwoFingers{"FirstThenSecond", {{0}, {1}}},
                                           TwoFingers{"SecondThenFirst", {{1}, {0}}},
                                           TwoFingers{"BothTogether", {{0, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sk::game::shop_test
