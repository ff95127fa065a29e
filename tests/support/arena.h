#pragma once
// The game's own arena, built by the scene builder: a record in a temporary data directory, the
// runtime stepped in the exact 1/60 s frames of a headless run. Without waves, the spawner is
// taken out before it starts, so that a test puts the enemies and pickups where it wants them.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "game/content/content_cache.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scenes.h"
#include "game/waves/SourceHealth.h"
#include "tests/support/temp_dir.h"

namespace sk::test_support {

class Arena {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    /// Indices into kEnemyKinds.
    enum Kind { kBomb = 0, kWalker = 1, kShotgun = 2, kSniper = 3, kHeavy = 4 };

    TempDir temp{"sk-arena"};
    std::unique_ptr<Runtime> runtime;

    /// With `content_cache`, the pictures and sounds are kept there, as the game keeps them.
    explicit Arena(bool waves, std::uint64_t seed = 1, const std::filesystem::path& content_cache = {}) {
        RuntimeConfig config;
        config.data_dir = temp.path();
        config.seed = seed;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        if (!content_cache.empty())
            game::content::keep_content_in(*runtime, content_cache);
        game::register_scenes(*runtime);
        runtime->load_scene(game::kArenaScene);
        if (!waves)
            if (Object* spawners = scene().find("Spawners"))
                scene().remove(*spawners);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    Scene& scene() const { return *runtime->scene(); }
    InputState& input() const { return runtime->service<InputState>(); }
    game::PlayerMovemnt& player() const { return *scene().find_object_of_type<game::PlayerMovemnt>(); }
    glm::vec2 player_at() const { return glm::vec2(player().transform().position()); }
    Object& source_object() const { return *scene().find_first_with_tag("Rodar Source"); }
    game::SourceHealth& source() const { return *source_object().get<game::SourceHealth>(); }
    glm::vec2 source_at() const { return glm::vec2(source_object().transform().position()); }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            runtime->frame(kFrame);
    }
    static int frames_for(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }
    /// Holds the fire control down (or lets it go).
    void hold_fire(bool down) const { input().set_axis("Vertical", down ? 1.f : 0.f); }

    /// An enemy of the kind, made from the arena's own template, standing at x on the floor; with
    /// `health`, that much instead of its kind's, so that it lasts under fire.
    Object& enemy(int kind, float x, float health = 0.f) const {
        Object& o = scene().instantiate(
            game::enemy_template(game::kEnemyKinds[static_cast<std::size_t>(kind)], game::enemy_drops()),
            {x, 1.2f});
        if (health > 0.f)
            o.get<game::EnemyAI>()->EnemyHealth = health;
        return o;
    }
};

} // namespace sk::test_support
