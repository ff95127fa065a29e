// How the shop's offers look: an offer the balance cannot cover looks out of reach (and its tap
// still opens the advert offer), an unlocked gun reads as a state and not as a button, and every
// good's name keeps inside its card.
#include <string>

#include "engine/ui/fonts.h"
#include "engine/ui/image.h"
#include "game/progress/shop_goods.h"
#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {
namespace {

using ShopLook = ShopScene;

DataClass with_coins(float coins) {
    DataClass d;
    d.CoinCount = coins;
    return d;
}

ui::Text& caption_of(const ui::Button& b) {
    return *b.object().get_in_children<ui::Text>(true);
}

// 150 coins: the upgrades (100) and the Uzi (100) and AK (150) are in reach, the rest not.
TEST_F(ShopLook, AnOfferTheBalanceCannotCoverLooksDimmedAndItsTapStillSaysWhy) {
    open(with_coins(150.f));
    frames(1);
    for (const UpgradeGood& u : kUpgrades) {
        EXPECT_FALSE(buy_button(u.name).dimmed()) << u.name;
        EXPECT_FLOAT_EQ(caption_of(buy_button(u.name)).opacity(), 1.f) << u.name;
    }
    for (const GunGood& g : kUnlockableGuns) {
        const bool short_of_coins = g.Cost > 150;
        ui::Button& b = buy_button(g.name);
        EXPECT_EQ(b.dimmed(), short_of_coins) << g.name;
        EXPECT_TRUE(b.interactable()) << g.name;
        EXPECT_EQ(caption_of(b).opacity() < 1.f, short_of_coins) << g.name;
    }
    // Spending the balance puts the upgrades out of reach at the next frame.
    buy_button("Health").click();
    frames(1);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f);
    EXPECT_TRUE(buy_button("Health").dimmed());
    EXPECT_TRUE(buy_button("Shield").dimmed());
    EXPECT_TRUE(buy_button("AK").dimmed());
    // A dimmed offer is tapped as before: the sound and the advert offer, no purchase.
    stop_sounds();
    buy_button("Bazooka").click();
    frames(2);
    EXPECT_TRUE(sound("NotEnoughMoney").is_playing());
    EXPECT_TRUE(offer_shown());
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f);
    EXPECT_FALSE(record().Bazooka);
}

TEST_F(ShopLook, AnUnlockedGunReadsAsAStateNotAButton) {
    DataClass d = with_coins(1000.f);
    d.AK = true;
    open(d);
    frames(1);
    ui::Button& unlocked = buy_button("AK");
    EXPECT_EQ(caption_of(unlocked).text(), "UNLOCKED");
    EXPECT_FALSE(unlocked.interactable());
    EXPECT_FLOAT_EQ(unlocked.color().a, 0.f) << "no button behind the word";
    EXPECT_EQ(caption_of(unlocked).color(), kUnlockedColor);
    ui::Button& locked = buy_button("Uzi");
    EXPECT_EQ(caption_of(locked).text(), "UNLOCK");
    EXPECT_TRUE(locked.interactable());
    EXPECT_FALSE(locked.dimmed());
    EXPECT_GT(locked.color().a, 0.5f);
    EXPECT_NE(caption_of(locked).color(), kUnlockedColor);

    // Buying the Uzi turns its button into the state at once.
    locked.click();
    frames(1);
    EXPECT_TRUE(record().Uzi);
    EXPECT_EQ(caption_of(locked).text(), "UNLOCKED");
    EXPECT_FALSE(locked.interactable());
    EXPECT_FLOAT_EQ(locked.color().a, 0.f);
}

// Measured with the real font: each good's name, at the size it is drawn, within its box, and the
// box within the card.
TEST_F(ShopLook, EveryNameKeepsInsideItsCard) {
    open(with_coins(0.f));
    ui::Fonts& fonts = runtime->service<ui::Fonts>();
    ASSERT_TRUE(fonts.available());
    std::vector<std::string> goods;
    for (const UpgradeGood& u : kUpgrades)
        goods.emplace_back(u.name);
    for (const GunGood& g : kUnlockableGuns)
        goods.emplace_back(g.name);
    for (const std::string& good : goods) {
        const ui::CanvasRect card = object(good + "Card").get<ui::Image>()->rect();
        const ui::Text& name = *child(good + "Card", "Name").get<ui::Text>();
        const ui::CanvasRect box = name.rect();
        const float size = name.drawn_font_size(fonts);
        const int width = fonts.line_width(name.text(), static_cast<int>(size), true);
        SCOPED_TRACE(good + " " + name.text() + " at " + std::to_string(size) + ": " + std::to_string(width));
        EXPECT_GT(width, 0);
        EXPECT_LE(static_cast<float>(width), box.size.x);
        EXPECT_GE(box.min.x, card.min.x + 10.f);
        EXPECT_LE(box.max().x, card.max().x - 10.f);
        EXPECT_GE(size, name.font_size() * 0.75f) << "still a heading";
    }
}

} // namespace
} // namespace sk::game::shop_test
