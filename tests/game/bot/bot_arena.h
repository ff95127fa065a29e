#pragma once
// The game's own arena (tests/support/arena.h) with the bot at the controls.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/autoplay.h"
#include "game/scenes/weapon_parts.h"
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

    /// A dropped pickup of the gun (or "Heal") at a point; it falls onto what is below.
    Object& pickup(const std::string& gun, glm::vec2 at) const {
        return scene().instantiate(gun_pickup(gun), at);
    }
};

} // namespace sk::game::bot_test
