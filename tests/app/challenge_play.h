#pragma once
// Plays recorded frames in a challenge's run the way a player's program does: the challenge asked
// in the player's own runtime, its set run taken and driven frame by frame by a replayer of those
// frames. Header only: the challenge tests share it.
#include <gtest/gtest.h>

#include <functional>

#include "app/challenge_share.h"
#include "app/record_format.h"
#include "app/replayer.h"
#include "app/set_run.h"
#include "engine/core/runtime.h"
#include "tests/support/temp_dir.h"

namespace sk::app::test_support_challenge {

/// What the run came to. `on_run` sees the set run before its scene is built, `on_play` the run
/// once taken (before its first frame).
inline game::SetRunResult play_in_challenge(const OpenedChallenge& opened, const Recording& frames,
                                            const std::function<void(const game::SetRun&)>& on_run = {},
                                            const std::function<void(SetRunPlay&)>& on_play = {}) {
    test_support::TempDir player{"sk-challenge-player"};
    RuntimeConfig config;
    config.data_dir = player.path();
    Runtime own(config);
    install_set_runs(own);
    install_challenge_sender(own);
    EXPECT_TRUE(ask_challenge(own, opened));
    InputReplayer* replayer = nullptr;
    SetRunPlay::Setup setup;
    setup.devices = false;
    setup.before_scene = [&](Runtime& r, const game::SetRun& run) {
        if (on_run)
            on_run(run);
        replayer = &r.emplace_service<InputReplayer>(r, frames);
    };
    const auto play = take_set_run(own, setup);
    EXPECT_TRUE(play && play->ok());
    if (!play || !replayer)
        return {};
    if (on_play)
        on_play(*play);
    while (!replayer->done() && !play->over()) {
        replayer->dispatch_events();
        play->frame(replayer->next_frame_seconds(), true);
    }
    EXPECT_EQ(replayer->mismatches(), 0u);
    return play->outcome().result;
}

} // namespace sk::app::test_support_challenge
