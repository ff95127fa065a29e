#pragma once
// The game's own arena with the bot at the controls: a record in a temporary data directory, the
// runtime stepped in the exact 1/60 s frames of a headless run. Without waves, the spawner is
// taken out before it starts, so that a test puts the enemies and pickups where it wants them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "game/bot/autoplay.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/weapon_parts.h"
#include "tests/support/temp_dir.h"

namespace sk::game::bot_test {

constexpr double kFrame = 1.0 / 60.0;

class BotArena {
  public:
    test_support::TempDir temp{"sk-bot"};
    std::unique_ptr<Runtime> runtime;
    bot::Autoplay* bot = nullptr;

    explicit BotArena(bool waves, std::uint64_t seed = 1, bot::AutoplayTuning tuning = {},
                      bool with_bot = true) {
        RuntimeConfig config;
        config.data_dir = temp.path();
        config.seed = seed;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        register_scenes(*runtime);
        runtime->load_scene(kArenaScene);
        if (!waves)
            if (Object* spawners = scene().find("Spawners"))
                scene().remove(*spawners);
        if (with_bot)
            bot = &runtime->emplace_service<bot::Autoplay>(*runtime, bot::bot_seed(seed), tuning);
    }

    Scene& scene() const { return *runtime->scene(); }
    InputState& input() const { return runtime->service<InputState>(); }
    PlayerMovemnt& player() const { return *scene().find_object_of_type<PlayerMovemnt>(); }
    glm::vec2 player_at() const { return glm::vec2(player().transform().position()); }
    glm::vec2 source_at() const {
        return glm::vec2(scene().find_first_with_tag("Rodar Source")->transform().position());
    }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            runtime->frame(kFrame);
    }
    static int frames_for(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }

    /// An enemy of the kind (0 bomb carrier, 1 walker, ...) standing at x on the floor; with
    /// `health`, that much instead of its kind's, so that it lasts under fire.
    Object& enemy(int kind, float x, float health = 0.f) const {
        Object& o = scene().instantiate(
            enemy_template(kEnemyKinds[static_cast<std::size_t>(kind)], enemy_drops()), {x, 1.2f});
        if (health > 0.f)
            o.get<EnemyAI>()->EnemyHealth = health;
        return o;
    }
    /// A dropped pickup of the gun (or "Heal") at a point; it falls onto what is below.
    Object& pickup(const std::string& gun, glm::vec2 at) const {
        return scene().instantiate(gun_pickup(gun), at);
    }
};

} // namespace sk::game::bot_test
