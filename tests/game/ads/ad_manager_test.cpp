// AdManager: registration and the build's settings, what each advert's ending does in each scene,
// game time while an advert plays, the log lines, and nothing heard once its scene has gone.
#include "engine/core/log.h"
#include "tests/game/ads/ads_scene.h"
#include "tests/support/progress_session.h"

namespace sk::game {
namespace {

constexpr const char* kFailedLine = "The ad did not finish due to an error.";
constexpr const char* kNotReadyLine = "Rewarded video is not ready at the moment! Please try again later!";

class Adverts : public ads_test::AdsScene {};

TEST_F(Adverts, EachManagerRegistersWhenStartedWithTheBuildsIdentifierAndTestModeOff) {
    runtime->load_scene(1);
    EXPECT_EQ(find_advertising(*runtime), nullptr) << "nothing before the manager starts";
    frame();
    EXPECT_EQ(manager().rewarded_placement(), "rewardedVideo");
    EXPECT_EQ(manager().skippable_placement(), "video");
    EXPECT_FALSE(manager().test_mode());
    EXPECT_TRUE(ads().initialized());
    EXPECT_EQ(ads().game_id(), manager().game_id());
    EXPECT_FALSE(ads().test_mode());
    EXPECT_EQ(ads().listener_count(), 1u);
    // The game's two placements: a rewarded one and a skippable one.
    const auto& placements = ads().config().placements;
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].id, "rewardedVideo");
    EXPECT_EQ(placements[0].kind, AdKind::Rewarded);
    EXPECT_EQ(placements[1].id, "video");
    EXPECT_EQ(placements[1].kind, AdKind::Skippable);
}

TEST_F(Adverts, OutcomeTableByResultPlacementAndScene) {
    struct Case {
        int scene;
        bool rewarded;
        AdResult result;
        float scale_after; // the game time scale once the ending is heard
        float coins;       // the balance after, from 50 (scene 2: a run of 10 points)
        bool warning;
    };
    constexpr auto F = AdResult::Failed;
    constexpr auto S = AdResult::Skipped;
    constexpr auto D = AdResult::Finished;
    const Case cases[] = {
        // Failed: the warning; the menu and the shop run again, the arena stays stopped.
        {0, true, F, 1.f, 50.f, true},
        {1, true, F, 1.f, 50.f, true},
        {2, true, F, 0.f, 50.f, true},
        {0, false, F, 1.f, 50.f, true},
        {1, false, F, 1.f, 50.f, true},
        {2, false, F, 0.f, 50.f, true},
        // Skipped: no pay; the menu and the shop run again.
        {0, true, S, 1.f, 50.f, false},
        {1, true, S, 1.f, 50.f, false},
        {2, true, S, 0.f, 50.f, false},
        {0, false, S, 1.f, 50.f, false},
        {1, false, S, 1.f, 50.f, false},
        {2, false, S, 0.f, 50.f, false},
        // Finished: the rewarded one pays 75 in the shop (and runs again) or the run's second
        // payment in the arena; the skippable one pays nothing and leaves game time stopped.
        {0, true, D, 0.f, 50.f, false},
        {1, true, D, 1.f, 125.f, false},
        {2, true, D, 0.f, 70.f, false},
        {0, false, D, 0.f, 50.f, false},
        {1, false, D, 0.f, 50.f, false},
        {2, false, D, 0.f, 50.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << (c.rewarded ? " rewarded" : " skippable")
                                        << " result " << static_cast<int>(c.result));
        ASSERT_TRUE(test_support::store_record(*runtime, DataClass{})); // 50 coins
        load(c.scene);
        if (c.scene == 2)
            record().PointScript->point = 10.f;
        runtime->clock().set_time_scale(1.f);
        log::Capture log;

        if (c.rewarded)
            manager().ShowRewardedVideo();
        else
            manager().SkippableVideo();
        ASSERT_NE(ads().showing(), nullptr);
        EXPECT_EQ(ads().showing()->placement->id, c.rewarded ? "rewardedVideo" : "video");
        frame();
        EXPECT_EQ(time_scale(), 0.f) << "every advert that starts stops game time";
        const double game_time = runtime->clock().time();
        seconds(1.0);
        EXPECT_EQ(runtime->clock().time(), game_time) << "and it stays stopped while the advert plays";

        ads().end_advert(c.result);
        frame();
        EXPECT_EQ(time_scale(), c.scale_after);
        EXPECT_FLOAT_EQ(record().CurrentCoins, c.coins);
        EXPECT_EQ(log.has(log::Level::Warning, kFailedLine), c.warning);
        EXPECT_FALSE(log.has(log::Level::Warning, "Ad did an opsie")) << "no error notification here";
        // A paid reward is in the save file at once.
        if (c.coins != 50.f)
            EXPECT_FLOAT_EQ(saved().CoinCount, c.coins);
        else
            EXPECT_FLOAT_EQ(saved().CoinCount, 50.f) << "nothing paid, nothing saved";
    }
}

TEST_F(Adverts, TheShopsRewardedAdvertWatchedToTheEndPaysExactly75AndSaves) {
    DataClass d;
    d.CoinCount = 12.f;
    ASSERT_TRUE(SaveSystem::Write(temp.path(), d));
    load(1);
    runtime->clock().set_time_scale(1.f);
    manager().ShowRewardedVideo();
    frame();
    EXPECT_EQ(time_scale(), 0.f);
    // Left to run: the local advert ends on its own after its real seconds, at game time scale 0.
    seconds(5.5);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 12.f);
    EXPECT_EQ(time_scale(), 0.f);
    seconds(0.5);
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 87.f);
    EXPECT_FLOAT_EQ(saved().CoinCount, 87.f);
    EXPECT_EQ(time_scale(), 1.f);
    // Its placement loads again; a second advert pays again.
    seconds(1.5);
    ASSERT_TRUE(ads().is_ready("rewardedVideo"));
    manager().ShowRewardedVideo();
    frame();
    ads().end_advert(AdResult::Finished);
    frame();
    EXPECT_FLOAT_EQ(saved().CoinCount, 162.f);
}

TEST_F(Adverts, NothingReadyMeansTheInformationLineForTheRewardedAdvertAndNothingElse) {
    runtime->load_scene(1);
    frame(); // started: initialised, still loading
    runtime->clock().set_time_scale(1.f);
    log::Capture log;
    manager().ShowRewardedVideo();
    manager().SkippableVideo();
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_TRUE(log.has(log::Level::Info, kNotReadyLine));
    EXPECT_EQ(log.lines().size(), 1u) << "the skippable one says nothing";
    seconds(0.5);
    EXPECT_EQ(time_scale(), 1.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f);

    // While one advert plays, the other is not ready either.
    ads().finish_loading();
    frame();
    manager().SkippableVideo();
    log.clear();
    manager().ShowRewardedVideo();
    EXPECT_EQ(ads().showing()->placement->id, "video");
    EXPECT_TRUE(log.has(log::Level::Info, kNotReadyLine));
}

TEST_F(Adverts, AnErrorNotificationIsTheWarningOnlyAndABrokenAdvertEndsAsFailed) {
    load(1);
    runtime->clock().set_time_scale(1.f);
    log::Capture log;
    manager().OnAdError("network down");
    EXPECT_TRUE(log.has(log::Level::Warning, "Ad did an opsie"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(time_scale(), 1.f);

    log.clear();
    manager().ShowRewardedVideo();
    frame();
    ads().fail_advert("the film broke");
    frame();
    const std::vector<std::string> expected{"Ad did an opsie", kFailedLine};
    EXPECT_EQ(log.texts(), expected);
    EXPECT_EQ(time_scale(), 1.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f);
}

TEST_F(Adverts, NoNotificationReachesAManagerWhoseSceneHasGone) {
    load(1);
    EXPECT_EQ(ads().listener_count(), 1u);
    manager().ShowRewardedVideo();
    frame();
    // The shop is left while its advert plays; the menu's manager takes over.
    runtime->load_scene(0);
    EXPECT_EQ(ads().listener_count(), 0u) << "the shop's manager withdrew with its scene";
    frame();
    EXPECT_EQ(ads().listener_count(), 1u);
    ads().end_advert(AdResult::Finished);
    frame();
    // Finished in the menu pays nothing; had the shop's manager heard it, 75 coins would be saved.
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f);
    EXPECT_FLOAT_EQ(saved().CoinCount, 50.f);

    // The same when the manager's object is removed within a scene.
    ads().finish_loading();
    frame();
    manager().ShowRewardedVideo();
    frame();
    runtime->clock().set_time_scale(0.5f);
    scene().remove(manager().object());
    frame();
    EXPECT_EQ(ads().listener_count(), 0u);
    ads().end_advert(AdResult::Skipped);
    frame();
    EXPECT_EQ(time_scale(), 0.5f) << "a skip in the menu would have set 1";
}

} // namespace
} // namespace sk::game
