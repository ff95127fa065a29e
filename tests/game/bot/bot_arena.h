#pragma once
// The game's own arena (tests/support/arena.h) with the bot at the controls.
#include <gtest/gtest.h>

#include "game/bot/autoplay.h"
#include "tests/support/arena.h"

namespace sk::game::bot_test {

constexpr double kFrame = test_support::Arena::kFrame;

class BotArena : public test_support::Arena {
  public:
    bot::Autoplay* bot = nullptr;

    explicit BotArena(bool waves, std::uint64_t seed = 1, bot::AutoplayTuning tuning = {},
                      bool with_bot = true)
        : Arena(waves, seed) {
        if (with_bot)
            bot = &runtime->emplace_service<bot::Autoplay>(*runtime, bot::bot_seed(seed), tuning);
    }
};

} // namespace sk::game::bot_test
