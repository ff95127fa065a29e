#pragma once
// Scenes 0, 1 and 2 reduced to what the adverts touch: the record (in a temporary data directory,
// so every save is the real file), the AdManager and, in scene 2, the run's score counter and
// earnings line. The advertising service is the game's local one, driven by real frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/local_ad_service.h"
#include "engine/ui/text.h"
#include "game/ads/AdManager.h"
#include "game/ads/local_adverts.h"
#include "game/progress/DataClass.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/session.h"

namespace sk::game::ads_test {

/// Real seconds a frame, exact in binary, so that countdowns end on a known frame.
constexpr double kFrame = 0.0625;

inline void build_reduced_scene(Scene& s) {
    HighScore& record = s.create("HighScore").add<HighScore>();
    if (s.build_index() == 2) {
        Object& counter = s.create("PointText");
        counter.add<ui::Text>("0", 40.f);
        counter.add<Animator>().state("PointAnim");
        record.PointScript = &counter.add<Point>();
        Object& line = s.create("EarnedCoins");
        line.add<ui::Text>("", 40.f);
        auto& earned = line.add<EarnedCoins>();
        earned.PointScript = record.PointScript;
        record.CoinManager = &earned;
    }
    s.create("AdManager").add<AdManager>().SaveScript = &record;
}

/// The reduced scenes in place of the game's.
inline test_support::SessionSetup reduced_scenes() {
    test_support::SessionSetup s;
    s.game_scenes = false;
    s.prepare = [](Runtime& runtime) {
        for (int index : {0, 1, 2})
            runtime.register_scene(index, "Scene " + std::to_string(index),
                                   [](Scene& s) { build_reduced_scene(s); });
    };
    return s;
}

class AdsScene : public ::testing::Test, public test_support::Session {
  protected:
    /// The reduced scenes, or (with a setup of the game's scenes) the game's own.
    explicit AdsScene(const test_support::SessionSetup& setup = reduced_scenes()) : Session(setup) {}

    /// Loads the scene and runs until every placement is ready.
    void load(int index) {
        runtime->load_scene(index);
        frame();
        ads().finish_loading();
        frame();
        ASSERT_TRUE(ads().is_ready("rewardedVideo"));
        ASSERT_TRUE(ads().is_ready("video"));
    }
    void frame() const { runtime->frame(kFrame); }
    void seconds(double s) const {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i)
            frame();
    }

    HighScore& record() const { return *scene().find_object_of_type<HighScore>(); }
    AdManager& manager() const { return *scene().find_object_of_type<AdManager>(); }
    LocalAdService& ads() const {
        auto* local = dynamic_cast<LocalAdService*>(find_advertising(*runtime));
        EXPECT_NE(local, nullptr) << "the AdManager puts the local service in place";
        return *local;
    }
    float time_scale() const { return runtime->clock().time_scale(); }
};

} // namespace sk::game::ads_test
