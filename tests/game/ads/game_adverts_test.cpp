// The adverts in the game's own scenes: every scene's AdManager, the death screen's rewarded
// advert for the doubled earnings, the shop's 75 coins, and the skippable advert of a scene change
// that ends in the next scene.
#include "engine/ui/button.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/number_format.h"
#include "game/scenes/ad_parts.h"
#include "game/scenes/scenes.h"
#include "game/ui/ButtonLevelController.h"
#include "tests/game/ads/ads_scene.h"

namespace sk::game {
namespace {

// Runs the tests in the game's own scenes rather than in one made for adverts. The helpers load a
// scene with its adverts ready and look up its objects; the tests step the frames themselves,
// since the number of frames between an action and its check is part of what they hold.
class GameAdverts : public ads_test::AdsScene {
  protected:
    GameAdverts() : AdsScene(test_support::SessionSetup{}) {}
    // The first frame runs the new scene before the pending loads are completed; the second lets
    // its objects see that adverts are ready. A test that starts here can expect an offered button
    // to be clickable at once.
    void load_game_scene(int index) {
        runtime->load_scene(index);
        frame();
        ads().finish_loading();
        frame();
    }
    ui::Button& button(std::string_view name) const {
        // The search has to reach inactive objects too: a run without points leaves the watch
        // button inactive, and its test still asks for it here.
        Object* o = scene().find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o->get<ui::Button>();
    }
    ButtonLevelController& controller() const {
        return *scene().find_object_of_type<ButtonLevelController>(true);
    }
};

TEST_F(GameAdverts, EverySceneHoldsAnAdManagerOnItsRecordThatItsControllerUses) {
    for (int index : {kMainMenuScene, kShopScene, kArenaScene}) {
        SCOPED_TRACE(index);
        load_game_scene(index);
        const auto managers = scene().find_objects_of_type<AdManager>(true);
        ASSERT_EQ(managers.size(), 1u);
        // Addresses are compared, not contents: the manager must work on the session's own record,
        // since coins paid into an equal copy would be lost to the game.
        EXPECT_EQ(managers[0]->SaveScript, &record());
        EXPECT_EQ(controller().ADManager, managers[0]);
        EXPECT_TRUE(ads().initialized());
    }
}

// Follows the coins through one run: 50 at the start, 15 for ten points makes 65, and the advert's
// 20 makes 85. The earnings line counts only the run, so it goes from 15 to 35.
TEST_F(GameAdverts, TheDeathScreensAdvertAfterTenPointsPaysTwentyMoreOnceAndKeepsGameTimeStopped) {
    load_game_scene(kArenaScene);
    for (int i = 0; i < 10; ++i)
        record().PointScript->PointUp();
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    frame();
    ASSERT_EQ(time_scale(), 0.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 65.f) << "50 and the run's 15";
    ui::Text& earnings = *scene().find("EarnedCoins", true)->get<ui::Text>();
    EXPECT_EQ(earnings.text(), "Coins: 15");

    ui::Button& watch = button(kDoubleEarningsButton);
    EXPECT_TRUE(watch.live());
    EXPECT_TRUE(watch.interactable());
    EXPECT_EQ(watch.object().get_in_children<ui::Text>()->text(), "\u25B6  WATCH AD  +20 COINS");
    watch.click();
    ASSERT_NE(ads().showing(), nullptr);
    EXPECT_EQ(ads().showing()->placement->id, "rewardedVideo");
    frame();
    EXPECT_EQ(time_scale(), 0.f);
    ads().end_advert(AdResult::Finished);
    frame();

    EXPECT_FLOAT_EQ(record().CurrentCoins, 85.f);
    // The saved count is checked beside the one in memory, so a payment that was credited but not
    // saved fails here.
    EXPECT_FLOAT_EQ(saved().CoinCount, 85.f);
    // The line shows what the run credited in all, 15 and 20.
    EXPECT_EQ(earnings.text(), "Coins: " + format_no_decimals(35.f));
    EXPECT_EQ(time_scale(), 0.f) << "the player's death keeps game time stopped";
    frame();
    EXPECT_FALSE(watch.object().active_self()) << "the second payment is paid once a run";
    // A freshly loaded advert must not bring the button back, so loading is completed again and a
    // second passes before the last look.
    ads().finish_loading();
    seconds(1.0);
    EXPECT_FALSE(watch.object().active_self());
}

TEST_F(GameAdverts, ASkippedDeathScreenAdvertPaysNothingAndIsOfferedAgain) {
    load_game_scene(kArenaScene);
    for (int i = 0; i < 4; ++i)
        record().PointScript->PointUp();
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    frame();
    ui::Button& watch = button(kDoubleEarningsButton);
    watch.click();
    frame();
    EXPECT_FALSE(watch.interactable()) << "no second advert while one shows";
    ASSERT_TRUE(ads().press_button()); // the close button, before the end
    frame();
    // Four points earned 6 coins, at the same 1.5 a point as the ten above, so 50 becomes 56 and
    // the advert adds nothing.
    EXPECT_FLOAT_EQ(record().CurrentCoins, 56.f);
    EXPECT_EQ(time_scale(), 0.f);
    EXPECT_TRUE(watch.object().active_self());
    EXPECT_FALSE(watch.interactable()) << "its placement loads again";
    // No finish_loading() here: the placement has to become ready by itself as time passes.
    seconds(1.5);
    EXPECT_TRUE(watch.interactable());
}

TEST_F(GameAdverts, ARunWithoutPointsOffersNoAdvert) {
    load_game_scene(kArenaScene);
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    frame();
    EXPECT_FALSE(button(kDoubleEarningsButton).object().active_self());
}

TEST_F(GameAdverts, TheShopsAdvertButtonPays75) {
    load_game_scene(kShopScene);
    ui::Button& watch = button("RewardedAdButton");
    ASSERT_TRUE(watch.interactable());
    watch.click();
    frame();
    EXPECT_EQ(time_scale(), 0.f);
    ads().end_advert(AdResult::Finished);
    frame();
    EXPECT_FLOAT_EQ(record().CurrentCoins, 125.f);
    EXPECT_FLOAT_EQ(saved().CoinCount, 125.f);
    // Unlike on the death screen, nothing else holds the time at 0 in the shop, so it runs again
    // once the advert ends.
    EXPECT_EQ(time_scale(), 1.f);
}

TEST_F(GameAdverts, ASceneChangesSkippableAdvertComesAboutOnceInSixAndTheChangeWaitsForIt) {
    int adverts = 0;
    constexpr int kChanges = 60;
    for (int i = 0; i < kChanges; ++i) {
        const int from = i % 2 == 0 ? kMainMenuScene : kShopScene;
        const int to = from == kMainMenuScene ? kShopScene : kMainMenuScene;
        load_game_scene(from);
        // Each round starts with time running, so the 0 read below comes from this round's advert
        // and not from an earlier one.
        runtime->clock().set_time_scale(1.f);
        if (to == kShopScene)
            controller().Shop();
        else
            controller().MainMenu();
        frame();
        if (!ads().showing())
            continue;
        ++adverts;
        EXPECT_EQ(ads().showing()->placement->id, "video");
        EXPECT_EQ(time_scale(), 0.f);
        // No scene runs under the advert: the change waits for its end, in real time.
        seconds(1.5);
        EXPECT_EQ(runtime->active_scene_index(), from);
        ASSERT_NE(ads().showing(), nullptr);
        ads().end_advert(AdResult::Skipped);
        // The change gets two frames after the advert's end to bring in the next scene.
        frame();
        frame();
        ASSERT_EQ(runtime->active_scene_index(), to);
        EXPECT_EQ(time_scale(), 1.f) << "the next scene's music sets game time going";
    }
    // One in six of 60 changes is 10 on average; the bounds of 4 and 20 leave room for chance
    // while still catching adverts that come at nearly every change or hardly at all.
    EXPECT_GE(adverts, 4) << adverts << " in " << kChanges;
    EXPECT_LE(adverts, 20) << adverts << " in " << kChanges;
}

} // namespace
} // namespace sk::game
