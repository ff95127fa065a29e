// The arena as the game builds it: what it holds, in what order, and its effects cleaning up.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/scenes.h"
#include "game/ui/AudioManager.h"
#include "tests/support/temp_dir.h"

namespace sk::game {
namespace {

// Each test starts with an empty data directory of its own and a Runtime that knows the scenes but
// has none loaded. A test has to call load_scene before scene(), which dereferences the runtime's
// current scene without a check.
class Arena : public ::testing::Test {
protected:
    test_support::TempDir temp{"sk-arena"};
    // Members are initialised in declaration order, so this must stay below temp, whose path it
    // takes.
    std::filesystem::path dir = temp.path();
    std::unique_ptr<Runtime> runtime;
    void SetUp() override {
        RuntimeConfig config;
        config.data_dir = dir;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        register_scenes(*runtime);
    }
    void TearDown() override {
        // Members are destroyed after TearDown, so the runtime is gone before its data directory
        // is.
        runtime.reset();
    }
    Scene& scene() { return *runtime->scene(); }
};

TEST_F(Arena, EveryScenePutsItsRecordFirstAndHasACatalogue) {
    for (int index : {kMainMenuScene, kShopScene, kArenaScene}) {
        runtime->load_scene(index);
        // A fatal check, because front() on an empty list is undefined.
        ASSERT_FALSE(scene().objects().empty());
        EXPECT_NE(scene().objects().front()->get<HighScore>(), nullptr) << "scene " << index;
        EXPECT_NE(scene().find_object_of_type<AudioManager>(), nullptr) << "scene " << index;
        EXPECT_TRUE(std::filesystem::exists(dir / "Data.binary"));
    }
}

TEST_F(Arena, HoldsTheTaggedPiecesThePlayerStandsOn) {
    runtime->load_scene(kArenaScene);
    EXPECT_EQ(scene().find_with_tag(kPlayerTag).size(), 1u);
    EXPECT_EQ(scene().find_with_tag(kSourceTag).size(), 1u);
    EXPECT_EQ(scene().find_with_tag(kDeadBarrierTag).size(), 1u);
    EXPECT_GE(scene().find_with_tag(kPlatformTag).size(), 3u);
    EXPECT_GE(scene().find_with_tag(kGroundTag).size(), 3u) << "floor and two walls";
    auto& move = *scene().find_object_of_type<PlayerMovemnt>();
    EXPECT_NE(move.camera_shake(), nullptr);
    EXPECT_NE(move.audio(), nullptr);

    // The character lands on the floor, is stopped by the Source, and runs into a wall rather
    // than out of the arena.
    runtime->run_for(1.0);
    EXPECT_TRUE(move.Grounded);
    runtime->service<InputState>().set_axis("Horizontal", 1.f);
    runtime->run_for(1.0);
    EXPECT_NEAR(move.transform().position().x, -1.7f, 0.1f);
    // This puts the player beyond the Source that stopped it at -1.7. The axis is still held at 1,
    // so it runs on from x = 5 and must end between 25 and 34.
    move.transform().set_position(glm::vec2(5.f, 1.f));
    runtime->run_for(5.0);
    EXPECT_LT(move.transform().position().x, 34.f);
    EXPECT_GT(move.transform().position().x, 25.f);
    EXPECT_GT(move.transform().position().y, -0.5f) << "still on the floor";
}

TEST_F(Arena, DashEffectsAndLandingDustRemoveThemselves) {
    runtime->load_scene(kArenaScene);
    scene().find("Spawners")->set_active(false); // no waves: only the dash's objects come and go
    runtime->run_for(0.5);
    // The last check wants exactly this count again, so whatever is alive now must still be alive
    // then.
    std::size_t before = scene().object_count();
    auto& move = *scene().find_object_of_type<PlayerMovemnt>();
    move.SlideCounter();
    move.SlideCounter();
    runtime->run_for(0.3);
    EXPECT_GE(scene().object_count(), before + 7) << "a burst and six after-images";
    // By now 3.8 seconds have passed since the dash, and an effect that lives longer fails the
    // test.
    runtime->run_for(3.5);
    EXPECT_EQ(scene().object_count(), before);
}

} // namespace
} // namespace sk::game
