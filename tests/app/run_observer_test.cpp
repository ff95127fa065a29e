// Two watchers of one run (a run's report and its record's claimed result) see the same run: each
// counts an enemy that dies where it is removed at once, never seen between two frames.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/session.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/scenes/run_observer.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

TEST(RunObserver, TwoWatchersOfOneRunEachCountAKillRemovedAtOnce) {
    test_support::TempDir dir{"sk-observers"};
    Options opt;
    opt.scene = game::kArenaScene;
    const auto runtime = start_runtime(opt, dir.path());
    game::RunObserver first(*runtime);
    game::RunObserver second(*runtime);
    const auto frame = [&] {
        runtime->frame(1.0 / 60.0);
        first.after_frame();
        second.after_frame();
    };
    std::vector<game::EnemyAI*> enemies;
    for (int i = 0; i < 600 && enemies.empty(); ++i) {
        frame();
        enemies = runtime->scene()->service<game::EnemyRoster>().live();
    }
    ASSERT_FALSE(enemies.empty()) << "the first wave came";
    ASSERT_EQ(first.kills(), 0u);
    // Dead and gone within one frame, as a bomb carrier in its own blast.
    enemies.front()->EnemyHealth = 0.f;
    runtime->scene()->remove(enemies.front()->object());
    frame();
    EXPECT_EQ(first.kills(), 1u);
    EXPECT_EQ(second.kills(), 1u);
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(first.kills(), second.kills());
    EXPECT_EQ(first.trace(), second.trace()) << "they saw the same run frame by frame";
}

} // namespace
} // namespace sk::app
