// The arena as the game builds it: what it holds, in what order, and its effects cleaning up.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/render/sprite.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/scenes.h"
#include "game/ui/AudioManager.h"
#include "tests/support/arena.h"
#include "tests/support/session.h"

namespace sk::game {
namespace {

TEST(Arena, EveryScenePutsItsRecordFirstAndHasACatalogue) {
    test_support::Session session;
    for (int index : {kMainMenuScene, kShopScene, kArenaScene}) {
        session.runtime->load_scene(index);
        ASSERT_FALSE(session.scene().objects().empty());
        EXPECT_NE(session.scene().objects().front()->get<HighScore>(), nullptr) << "scene " << index;
        EXPECT_NE(session.scene().find_object_of_type<AudioManager>(), nullptr) << "scene " << index;
        EXPECT_TRUE(std::filesystem::exists(session.save_file()));
    }
}

TEST(Arena, HoldsTheTaggedPiecesThePlayerStandsOn) {
    test_support::Arena arena(true);
    EXPECT_EQ(arena.scene().find_with_tag("Player").size(), 1u);
    EXPECT_EQ(arena.scene().find_with_tag("Rodar Source").size(), 1u);
    EXPECT_EQ(arena.scene().find_with_tag("DeadBarrier").size(), 1u);
    EXPECT_GE(arena.scene().find_with_tag("Platform").size(), 3u);
    EXPECT_GE(arena.scene().find_with_tag("Ground").size(), 3u) << "floor and two walls";
    auto& move = *arena.scene().find_object_of_type<PlayerMovemnt>();
    EXPECT_NE(move.camera_shake(), nullptr);
    EXPECT_NE(move.audio(), nullptr);

    // The character lands on the floor, is stopped by the Source, and runs into a wall rather
    // than out of the arena.
    arena.runtime->run_for(1.0);
    EXPECT_TRUE(move.Grounded);
    arena.runtime->service<InputState>().set_axis("Horizontal", 1.f);
    arena.runtime->run_for(1.0);
    EXPECT_NEAR(move.transform().position().x, -1.7f, 0.1f);
    move.transform().set_position(glm::vec2(5.f, 1.f));
    arena.runtime->run_for(5.0);
    EXPECT_LT(move.transform().position().x, 34.f);
    EXPECT_GT(move.transform().position().x, 25.f);
    EXPECT_GT(move.transform().position().y, -0.5f) << "still on the floor";
}

TEST(Arena, DashEffectsAndLandingDustRemoveThemselves) {
    test_support::Arena arena(true);
    arena.scene().find("Spawners")->set_active(false); // no waves: only the dash's objects come and go
    arena.runtime->run_for(0.5);
    std::size_t before = arena.scene().object_count();
    auto& move = *arena.scene().find_object_of_type<PlayerMovemnt>();
    move.SlideCounter();
    move.SlideCounter();
    arena.runtime->run_for(0.3);
    EXPECT_GE(arena.scene().object_count(), before + 7) << "a burst and six after-images";
    arena.runtime->run_for(3.5);
    EXPECT_EQ(arena.scene().object_count(), before);
}

} // namespace
} // namespace sk::game
