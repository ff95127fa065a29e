// The shop's ways to an advert: the rewarded-advert button and the offer screen that a short
// balance opens, played through to the end with the game's local adverts.
#include "engine/ui/button.h"
#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {
namespace {

class AdvertOffer : public ShopScene {
  protected:
    void click(std::string_view button) { object(button).get<ui::Button>()->click(); }
    /// Frames until the local advert can be shown (it loads for a moment after the scene starts).
    void until_ready() { frames(120); }
};

TEST_F(AdvertOffer, TheRewardedButtonPays75CoinsOnceTheAdvertEnds) {
    open(DataClass{});
    EXPECT_FALSE(object("RewardedAdButton").get<ui::Button>()->interactable()) << "no advert loaded yet";
    until_ready();
    ASSERT_TRUE(object("RewardedAdButton").get<ui::Button>()->interactable());
    click("RewardedAdButton");
    frames(2);
    EXPECT_EQ(runtime->clock().time_scale(), 0.f) << "the advert stops game time";
    EXPECT_EQ(record().CurrentCoins, 50.f) << "nothing before the end";
    frames(60 * 8);
    EXPECT_EQ(record().CurrentCoins, 125.f);
    EXPECT_EQ(saved().CoinCount, 125.f);
    EXPECT_EQ(runtime->clock().time_scale(), 1.f);
}

TEST_F(AdvertOffer, AShortBalanceOffersTheAdvertAndAcceptingThanksThenCloses) {
    open(DataClass{});
    until_ready();
    buy_button("Health").click();
    frames(1);
    ASSERT_TRUE(offer_shown());
    frames(30);
    EXPECT_FLOAT_EQ(object("ADScreen").get<ui::Image>()->opacity(), 1.f) << "faded in";

    click("WatchAdButton");
    frames(1);
    EXPECT_FALSE(child("ADScreen", "Offer").active_self());
    EXPECT_TRUE(child("ADScreen", "Thanks").active_self());
    // The screen closes a game second after the thanks; game time stands while the advert plays.
    frames(60 * 3);
    EXPECT_TRUE(child("ADScreen", "Shade").active_self()) << "still up behind the advert";
    frames(60 * 6);
    EXPECT_EQ(record().CurrentCoins, 125.f);
    EXPECT_FALSE(child("ADScreen", "Shade").active_self()) << "closed after the advert and its second";

    // Now the balance covers the upgrade.
    buy_button("Health").click();
    frames(1);
    EXPECT_EQ(record().CurrentCoins, 25.f);
    EXPECT_EQ(record().healthMultiplier, 1.2f);
}

TEST_F(AdvertOffer, NoThanksClosesTheOfferAndItOpensAgainWithTheOfferShown) {
    open(DataClass{});
    buy_button("AK").click();
    frames(1);
    ASSERT_TRUE(offer_shown());
    click("NoAdButton");
    frames(30);
    EXPECT_FALSE(child("ADScreen", "Shade").active_self());
    EXPECT_EQ(record().CurrentCoins, 50.f);
    buy_button("Uzi").click();
    frames(1);
    EXPECT_TRUE(offer_shown());
}

} // namespace
} // namespace sk::game::shop_test
