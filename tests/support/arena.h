#pragma once
// The game's own arena, built by the scene builder on a session (tests/support/session.h: drawing,
// input devices and a screen when asked): a record in a temporary data directory, the runtime
// stepped in the exact 1/60 s frames of a headless run (or one physics step a frame, for tests
// that count steps). Without waves, the spawner is taken out before it starts, so that a
// test puts the enemies and pickups where it wants them; with a record, that record is the save
// file the session starts from.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/weapon_parts.h"
#include "game/ui/AudioManager.h"
#include "game/waves/SourceHealth.h"
#include "tests/support/progress_session.h"
#include "tests/support/session.h"

namespace sk::test_support {

struct ArenaSetup : SessionSetup {
    bool waves = true;
    /// Written as the save file, and the session started from it, before the arena loads.
    std::optional<game::DataClass> record;
    /// Game seconds a frame; 0.02 is one physics step a frame, which keeps step counts exact.
    double frame = 1.0 / 60.0;

    /// One physics step a frame.
    static ArenaSetup stepwise(bool waves, std::optional<game::DataClass> record = std::nullopt,
                               std::uint64_t seed = 1) {
        ArenaSetup s;
        s.waves = waves;
        s.seed = seed;
        s.record = std::move(record);
        s.frame = 0.02;
        return s;
    }
};

class Arena : public Session {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    /// Indices into kEnemyKinds.
    enum Kind { kBomb = 0, kWalker = 1, kShotgun = 2, kSniper = 3, kHeavy = 4 };

    explicit Arena(const ArenaSetup& setup) : Session(setup), setup_(setup) { load(setup.record); }
    explicit Arena(bool waves, std::uint64_t seed = 1) : Arena(with_waves(waves, seed)) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    /// Loads the arena (again), as a retry does; over `record` when given, as a new session.
    void load(const std::optional<game::DataClass>& record = std::nullopt) {
        if (record && !store_record(*runtime, *record))
            throw std::runtime_error("the record was not written");
        runtime->load_scene(game::kArenaScene);
        if (!setup_.waves)
            if (Object* spawners = scene().find("Spawners"))
                scene().remove(*spawners);
    }

    game::HighScore& record() const { return *scene().find_object_of_type<game::HighScore>(); }
    game::PlayerMovemnt& player() const { return *scene().find_object_of_type<game::PlayerMovemnt>(); }
    glm::vec2 player_at() const { return glm::vec2(player().transform().position()); }
    /// Puts the player at a point, at rest.
    void place_player(glm::vec2 at) const {
        player().transform().set_position(at);
        if (auto* body = player().object().get<Rigidbody>())
            body->set_velocity({0.f, 0.f});
    }
    Object& source_object() const { return *scene().find_first_with_tag(game::kSourceTag); }
    game::SourceHealth& source() const { return *source_object().get<game::SourceHealth>(); }
    glm::vec2 source_at() const { return glm::vec2(source_object().transform().position()); }
    /// The catalogue entry's source (named sounds play on their own sources).
    AudioSource& sound(std::string_view name) const {
        for (game::Sound& s : scene().find_object_of_type<game::AudioManager>()->sounds)
            if (s.name == name)
                return *s.source;
        throw std::logic_error("no sound " + std::string(name));
    }

    double frame_length() const { return setup_.frame; }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            step(setup_.frame);
    }
    /// Frames of 1/60 s for `seconds`.
    static int frames_for(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }
    /// Frames of this arena's length for `seconds`.
    int frames_of(double seconds) const { return static_cast<int>(seconds / setup_.frame + 0.5); }
    void seconds(double s) const { frames(frames_of(s)); }
    /// Holds the fire control down (or lets it go).
    void hold_fire(bool down) const { input().set_axis("Vertical", down ? 1.f : 0.f); }

    /// An enemy of the kind, made from the arena's own template, standing at x on the floor; with
    /// `health`, that much instead of its kind's, so that it lasts under fire.
    Object& enemy(int kind, float x, float health = 0.f) const {
        Object& o = enemy(kind_def(kind), {x, 1.2f}, game::enemy_drops());
        if (health > 0.f)
            o.get<game::EnemyAI>()->EnemyHealth = health;
        return o;
    }
    /// An enemy of the definition made from the arena's template at a point, with these drops.
    Object& enemy(const game::EnemyDef& def, glm::vec2 at, const game::EnemyDrops& drops) const {
        return scene().instantiate(game::enemy_template(def, drops), at);
    }
    static const game::EnemyDef& kind_def(int kind) {
        return game::kEnemyKinds[static_cast<std::size_t>(kind)];
    }

    /// A dropped pickup of the gun (or "Heal") at a point; it falls onto what is below.
    Object& pickup(const std::string& gun, glm::vec2 at) const {
        return scene().instantiate(game::gun_pickup(gun), at);
    }

  private:
    static ArenaSetup with_waves(bool waves, std::uint64_t seed) {
        ArenaSetup s;
        s.waves = waves;
        s.seed = seed;
        return s;
    }

    ArenaSetup setup_;
};

} // namespace sk::test_support
