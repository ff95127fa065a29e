// Purchases in the game's shop: upgrades at rising prices, guns unlocked once, and a short
// balance that buys nothing and opens the advert offer screen. Every case goes through the
// shop's own buttons and the real save file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

#include "game/content/gun_catalogue.h"
#include "game/progress/shop_goods.h"
#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {
namespace {

// Sets the balance alone and leaves the rest at the defaults of DataClass, which the tests below
// build on: upgrades cost 100, multipliers are 1 and no gun is unlocked.
DataClass with_coins(float coins) {
    DataClass d;
    d.CoinCount = coins;
    return d;
}

// One row of the purchase table. The name finds both the catalogue entry and the card's button,
// and bought is the expected outcome, stated by hand rather than worked out from coins and price.
struct UpgradeCase {
    const char* name;
    float coins;
    bool bought;
};

// Every upgrade at a price of its own, so that a mix-up shows: 100, 150, 200, 250 by BuyCode.
std::int32_t price_of(const UpgradeGood& u) {
    return 50 + 50 * u.BuyCode;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UpgradeCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << c.name << " with " << c.coins << " coins";
}

// ShopScene is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class UpgradePurchase : public ShopScene, public ::testing::WithParamInterface<UpgradeCase> {};

// Each row runs one click and then takes one of two branches: a purchase must move coins,
// multiplier, price, label, sound and file together, while a refusal must leave them all alone and
// open the offer. Both branches end in the same check of the other three upgrades.
TEST_P(UpgradePurchase, BuysWhenTheBalanceCoversThePriceAndTouchesNoOtherUpgrade) {
    const UpgradeCase c = GetParam();
    const UpgradeGood& good = *find_upgrade(std::string_view(c.name));
    const std::int32_t price = price_of(good);
    DataClass start = with_coins(c.coins);
    // All four prices are set whichever upgrade is tested, so a charge taken from the wrong one
    // gives a wrong balance. Damage, for example, must turn 1000 coins into 750; Health's price
    // would leave 900.
    start.healthMultiplierCost = price_of(*find_upgrade(1));
    start.ShieldMultiplierCost = price_of(*find_upgrade(2));
    start.SourceMultiplierCost = price_of(*find_upgrade(3));
    start.DamageMultiplierCost = price_of(*find_upgrade(4));
    open(start);
    // Held by value, because record() hands out the live object that the click changes; a
    // reference would compare the record with itself at the end.
    const ProgressFields before = record();
    EXPECT_EQ(upgrade(c.name).Cost, price) << "the price comes from the record";
    EXPECT_EQ(upgrade(c.name).text->text(), std::to_string(price) + " COINS");
    // With the file gone before the click, its presence or absence afterwards tells whether this
    // click saved.
    std::filesystem::remove(save_file());

    buy_button(c.name).click();
    frames(1);

    HighScore& r = record();
    if (c.bought) {
        EXPECT_TRUE(sound("BuySound").is_playing());
        EXPECT_FALSE(sound("NotEnoughMoney").is_playing());
        EXPECT_FLOAT_EQ(r.CurrentCoins, c.coins - static_cast<float>(price));
        // The good carries pointers to members, so the same lines read the right field for each
        // upgrade. The comparison is exact: one step added to 1 in single precision.
        EXPECT_EQ(r.*good.multiplier, 1.f + kUpgradeStep);
        EXPECT_EQ(r.*good.cost, price + 50);
        EXPECT_EQ(upgrade(c.name).text->text(), std::to_string(price + 50) + " COINS") << "at once";
        EXPECT_FALSE(offer_shown());
        ASSERT_TRUE(std::filesystem::exists(save_file()));
        const DataClass file = saved();
        EXPECT_EQ(file.CoinCount, r.CurrentCoins);
        EXPECT_EQ(file.healthMultiplierCost, r.healthMultiplierCost);
        EXPECT_EQ(file.ShieldMultiplierCost, r.ShieldMultiplierCost);
        EXPECT_EQ(file.SourceMultiplierCost, r.SourceMultiplierCost);
        EXPECT_EQ(file.DamageMultiplierCost, r.DamageMultiplierCost);
        EXPECT_EQ(file.healthMultiplier, r.healthMultiplier);
        EXPECT_EQ(file.DamageMultiplier, r.DamageMultiplier);
    } else {
        EXPECT_TRUE(sound("NotEnoughMoney").is_playing());
        EXPECT_FALSE(sound("BuySound").is_playing());
        EXPECT_EQ(r.CurrentCoins, c.coins);
        EXPECT_EQ(r.*good.multiplier, 1.f);
        EXPECT_EQ(r.*good.cost, price);
        EXPECT_TRUE(offer_shown()) << "the short balance opens the offer screen";
        EXPECT_FALSE(std::filesystem::exists(save_file())) << "nothing is saved";
    }
    // The other three upgrades are as they were.
    for (const UpgradeGood& u : kUpgrades) {
        // Compares addresses, so good must refer to the element of kUpgrades itself. A copy would
        // never be skipped, and a bought upgrade would then fail as if it were an untouched one.
        if (&u == &good)
            continue;
        EXPECT_EQ(r.*u.multiplier, before.*u.multiplier) << u.name;
        EXPECT_EQ(r.*u.cost, before.*u.cost) << u.name;
    }
}

// Against prices of 100, 150, 200 and 250, the rows sit on both sides of the limit: Health and
// Shield with the exact price, Health and Source one coin below it, and Damage far above it.
INSTANTIATE_TEST_SUITE_P(Table, UpgradePurchase,
                         ::testing::Values(UpgradeCase{"Health", 100.f, true}, // exactly enough
                                           UpgradeCase{"Health", 99.f, false}, // one coin short
                                           UpgradeCase{"Shield", 150.f, true},
                                           UpgradeCase{"Source", 199.f, false},
                                           UpgradeCase{"Damage", 1000.f, true}),
                         [](const auto& info) {
                             // Gives names such as HealthBought and HealthShort. GoogleTest needs
                             // them unique, so a second row with the same upgrade and outcome
                             // would need something more in its name.
                             return std::string(info.param.name) + (info.param.bought ? "Bought" : "Short");
                         });

// The limit case at the default price of 100: the balance must reach zero both in the record and
// in the file.
TEST_F(ShopScene, ExactlyEnoughLeavesNoCoins) {
    open(with_coins(100.f));
    buy_button("Health").click();
    frames(1);
    EXPECT_EQ(record().CurrentCoins, 0.f);
    EXPECT_EQ(saved().CoinCount, 0.f);
}

TEST_F(ShopScene, OnTheFirstStartRecordNoUpgradeCanBeBought) {
    open_as_saved(); // no save file: the first-start record, 50 coins
    ASSERT_EQ(record().CurrentCoins, 50.f);
    for (const UpgradeGood& u : kUpgrades) {
        // Silences the refusal of the previous pass; otherwise its sound could still be playing
        // and stand in for this click's.
        stop_sounds();
        buy_button(u.name).click();
        frames(1);
        EXPECT_TRUE(sound("NotEnoughMoney").is_playing()) << u.name;
        EXPECT_EQ(record().*u.multiplier, 1.f);
        EXPECT_EQ(record().*u.cost, 100);
    }
    EXPECT_EQ(record().CurrentCoins, 50.f);
}

// The balance runs 460, 360, 210, 10, and the price ends at 100 + 3 * 50 = 250. The last 10 coins
// show that each click charged the price raised by the one before.
TEST_F(ShopScene, ThreeHealthPurchasesCharge100Then150Then200) {
    open(with_coins(460.f));
    const float charged[] = {100.f, 150.f, 200.f};
    float coins = 460.f;
    for (float price : charged) {
        buy_button("Health").click();
        frames(1);
        coins -= price;
        EXPECT_EQ(record().CurrentCoins, coins);
    }
    EXPECT_EQ(record().CurrentCoins, 10.f);
    EXPECT_EQ(record().healthMultiplierCost, 250);
    // Three single-precision steps of 0.2 from 1.
    EXPECT_EQ(record().healthMultiplier, 1.6000001f);
    // Guards the line above: the two literals are different floats, so a multiplier computed as 1
    // + 3 * 0.2 and rounded once could not pass for three separate additions. The card still shows
    // x1.6.
    EXPECT_NE(record().healthMultiplier, 1.6f);
    EXPECT_EQ(upgrade("Health").text->text(), "250 COINS");
    EXPECT_EQ(child("HealthCard", "Multiplier").get<ui::Text>()->text(), "x1.6");
    const DataClass file = saved();
    EXPECT_EQ(file.healthMultiplier, 1.6000001f);
    EXPECT_EQ(file.healthMultiplierCost, 250);
    EXPECT_EQ(file.CoinCount, 10.f);
    // The refresh from the record keeps the price where the purchases left it.
    frames(40);
    EXPECT_EQ(upgrade("Health").Cost, 250);
    EXPECT_EQ(upgrade("Health").text->text(), "250 COINS");
}

// The five prices add up to 1000, which leaves 4000 coins, and the next price is 100 + 5 * 50 =
// 350. The multiplier keeps the rounding of each addition, so code that compares it with exactly 2
// would miss.
TEST_F(ShopScene, FiveStepsOfTwoTenthsAreNotExactlyTwo) {
    DataClass start = with_coins(5000.f);
    open(start);
    for (int i = 0; i < 5; ++i) {
        buy_button("Damage").click();
        frames(1);
    }
    EXPECT_EQ(record().DamageMultiplier, 2.0000002f);
    EXPECT_EQ(record().DamageMultiplierCost, 350);
    EXPECT_EQ(record().CurrentCoins, 5000.f - (100.f + 150.f + 200.f + 250.f + 300.f));
}

// Calls the record directly, with no button and no frame between. BuyingSomething takes coins and
// raises the multiplier, ModifyPrice raises the price, and the file is removed before each call so
// that each has to write its own.
TEST_F(ShopScene, EachOfTheTwoRecordOperationsSaves) {
    open(with_coins(300.f));
    HighScore& r = record();

    std::filesystem::remove(save_file());
    r.BuyingSomething("Shield", 100);
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    EXPECT_EQ(saved().ShieldMultiplier, 1.2f);
    EXPECT_EQ(saved().ShieldMultiplierCost, 100) << "the price is the other operation's";
    EXPECT_EQ(saved().CoinCount, 200.f);

    std::filesystem::remove(save_file());
    r.ModifyPrice("Shield", 12345);
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    EXPECT_EQ(saved().ShieldMultiplierCost, 150) << "50, whatever Expence says";
    EXPECT_EQ(saved().ShieldMultiplier, 1.2f);

    // A gun's name changes no price, and still saves.
    std::filesystem::remove(save_file());
    r.ModifyPrice("AK", 100);
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    // Only Shield, BuyCode 2, was raised earlier in this test; the others still stand at 100.
    for (const UpgradeGood& u : kUpgrades)
        EXPECT_EQ(r.*u.cost, u.BuyCode == 2 ? 150 : 100) << u.name;

    // A name the record does not know costs the price and changes nothing else.
    std::filesystem::remove(save_file());
    // Names are matched by case: "health" is not "Health", so the multiplier stays at 1 while the
    // balance drops from 200 to 160.
    r.BuyingSomething("health", 40);
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    EXPECT_EQ(r.CurrentCoins, 160.f);
    EXPECT_EQ(r.healthMultiplier, 1.f);
    for (const GunGood& g : kUnlockableGuns)
        EXPECT_FALSE(r.*g.flag) << g.name;
}

// --- Guns. ---

TEST_F(ShopScene, ABoughtGunShowsUnlockedAtOnce) {
    const GunGood& ak = *find_unlockable(std::string_view("AK"));
    open(with_coins(static_cast<float>(ak.Cost)));
    BuyingUnlockable& button = gun("AK");
    ASSERT_EQ(button.Cost, ak.Cost);
    ASSERT_FALSE(button.Status);
    ASSERT_TRUE(button.priceText->object().active_self());
    EXPECT_EQ(button.UnlockText->text(), "UNLOCK");
    EXPECT_EQ(button.priceText->text(), std::to_string(ak.Cost) + " COINS");
    // The first frame has just copied the flag, so the next copy is as far off as it gets.
    buy_button("AK").click();
    // No frame runs between the click and the checks down to the hidden price, so a change that
    // waited for the next update would fail here.
    EXPECT_TRUE(record().AK) << "the flag is set at once";
    EXPECT_EQ(record().CurrentCoins, 0.f);
    EXPECT_TRUE(saved().AK) << "and saved at once";
    EXPECT_EQ(saved().CoinCount, 0.f);
    EXPECT_TRUE(sound("BuySound").is_playing());
    // Not half a second later: a second tap meanwhile must see the gun bought.
    EXPECT_TRUE(button.Status);
    EXPECT_EQ(button.UnlockText->text(), "UNLOCKED");
    EXPECT_FALSE(button.priceText->object().active_self());
    // Long enough for the periodic copy from the record to come round, which must agree with what
    // the click set.
    frames(40);
    EXPECT_TRUE(button.Status);
    EXPECT_EQ(button.UnlockText->text(), "UNLOCKED");
    // No other gun changed.
    for (const GunGood& g : kUnlockableGuns) {
        if (g.Buycode != ak.Buycode) {
            EXPECT_FALSE(record().*g.flag) << g.name;
        }
    }
}

TEST_F(ShopScene, AGunAlreadyUnlockedShowsItInTheFirstFrameAndCannotBeBoughtAgain) {
    // Plenty of coins, so that only the unlocked flag can be what stops the purchase.
    DataClass start = with_coins(5000.f);
    start.Bazooka = true;
    // The save has to be written before the scene loads, since the flag reaches the card from
    // there. The scene is loaded directly so that the label can be seen before any frame has run.
    ASSERT_TRUE(SaveSystem::Write(temp.path(), start));
    runtime->load_scene(kShopScene);
    // The label starts shown, as the scene builds it.
    ASSERT_TRUE(gun("Bazooka").priceText->object().active_self());
    frames(1);
    BuyingUnlockable& button = gun("Bazooka");
    EXPECT_TRUE(button.Status);
    EXPECT_FALSE(button.priceText->object().active_self());
    EXPECT_EQ(button.UnlockText->text(), "UNLOCKED");
    EXPECT_EQ(gun("Uzi").UnlockText->text(), "UNLOCK");
    EXPECT_TRUE(gun("Uzi").priceText->object().active_self());

    std::filesystem::remove(save_file());
    buy_button("Bazooka").click();
    frames(1);
    EXPECT_EQ(record().CurrentCoins, 5000.f);
    // Neither sound plays: a tap on an owned gun is no purchase and no refusal either.
    EXPECT_FALSE(sound("BuySound").is_playing());
    EXPECT_FALSE(sound("NotEnoughMoney").is_playing());
    EXPECT_FALSE(offer_shown());
    EXPECT_FALSE(std::filesystem::exists(save_file())) << "nothing is saved";
}

TEST_F(ShopScene, AGunOneCoinShortBuysNothingAndOpensTheOffer) {
    const GunGood& uzi = *find_unlockable(std::string_view("Uzi"));
    open(with_coins(static_cast<float>(uzi.Cost - 1)));
    std::filesystem::remove(save_file());
    buy_button("Uzi").click();
    frames(1);
    EXPECT_TRUE(sound("NotEnoughMoney").is_playing());
    EXPECT_FALSE(record().Uzi);
    EXPECT_EQ(record().CurrentCoins, static_cast<float>(uzi.Cost - 1));
    EXPECT_TRUE(offer_shown());
    EXPECT_FALSE(std::filesystem::exists(save_file()));
    // Runs past the next flag copy, which must not turn the refused gun into an unlocked one.
    frames(40);
    EXPECT_EQ(gun("Uzi").UnlockText->text(), "UNLOCK");
}

TEST_F(ShopScene, AGunTheRecordUnlockedSinceTheLastCopyIsNotSoldAgain) {
    open(with_coins(1000.f));
    // Changes the record behind the button's back. Its Status is still false, so the click has to
    // ask the record itself or it would charge for the gun twice.
    record().Deagle = true;
    ASSERT_FALSE(gun("Deagle").Status) << "the copy has not come yet";
    buy_button("Deagle").click();
    frames(1);
    EXPECT_EQ(record().CurrentCoins, 1000.f);
    EXPECT_FALSE(sound("BuySound").is_playing());
    EXPECT_EQ(gun("Deagle").UnlockText->text(), "UNLOCKED");
}

TEST_F(ShopScene, TheFlagCopyRestsWhileGameTimeIsStopped) {
    open(with_coins(1000.f));
    record().Deagle = true;               // as another scene's record operation would leave it
    runtime->clock().set_time_scale(0.f); // as an advert that starts does
    // Far more frames than the half second between copies, yet none comes, because the wait is
    // counted in game time. Once time runs again, 32 frames are enough.
    frames(90);
    EXPECT_EQ(gun("Deagle").UnlockText->text(), "UNLOCK");
    runtime->clock().set_time_scale(1.f);
    frames(32);
    EXPECT_EQ(gun("Deagle").UnlockText->text(), "UNLOCKED");
}

TEST_F(ShopScene, EveryGunCardShowsItsCatalogueGunAndItsPrice) {
    open(with_coins(0.f));
    for (const GunGood& g : kUnlockableGuns) {
        BuyingUnlockable& button = gun(g.name);
        EXPECT_EQ(button.Buycode, g.Buycode);
        EXPECT_EQ(button.Cost, g.Cost);
        const std::string& picture =
            child(std::string(g.name) + "Card", "Picture").get<ui::Image>()->picture();
        // Goes from the picture's name to the catalogue gun, so a card that shows one gun and
        // unlocks another is caught by the id.
        const GunDef* def = find_gun(picture);
        ASSERT_NE(def, nullptr) << g.name << " shows " << picture;
        EXPECT_EQ(def->id, g.gun_id) << g.name << " shows the gun its flag unlocks";
    }
}

TEST_F(ShopScene, TheFirstGunIsWithinAFewRunsOfANewRecord) {
    // A new record holds 50 coins; a run of two waves (ten kills) pays 15.
    std::int32_t cheapest = kUnlockableGuns.front().Cost;
    for (const GunGood& g : kUnlockableGuns)
        cheapest = std::min(cheapest, g.Cost);
    // Rounded up, as a part of a run pays nothing here. A cheapest price of 100 needs 50 / 15 =
    // 3.3, so 4 runs; 110 is the highest price that still passes, and 111 would need 5.
    const int runs = static_cast<int>(std::ceil((static_cast<float>(cheapest) - 50.f) / 15.f));
    EXPECT_LE(runs, 4);
    EXPECT_GT(cheapest, 50) << "not bought on the first visit";
}

} // namespace
} // namespace sk::game::shop_test
