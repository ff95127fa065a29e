#pragma once
// A one-shot burst of particles (explosions, hits, landings, dashes). It emits when its object is
// created, moves the particles in game time, and removes its object once the last one has faded.
// The quality level scales how many particles a burst emits.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/block_pool.h"
#include "engine/render/world_drawable.h"

namespace sk {

/// What a burst looks like; the defaults make a small white puff.
struct ParticleBurstDef {
    int count = 16;
    /// Picture of one particle (a soft dot by default).
    std::string texture = "particle";
    float speed_min = 2.f;
    float speed_max = 6.f;
    float lifetime_min = 0.3f;
    float lifetime_max = 0.7f;
    /// World units across, at birth and at death.
    float size_start = 0.35f;
    float size_end = 0.f;
    glm::vec4 color_start{1.f, 1.f, 1.f, 1.f};
    glm::vec4 color_end{1.f, 1.f, 1.f, 0.f};
    /// Direction of the middle of the spray (degrees, 0 along +x, turned by the object's rotation)
    /// and the full width of the spray; 360 sprays all round.
    float direction_degrees = 90.f;
    float spread_degrees = 360.f;
    /// Particles start anywhere within this radius of the object.
    float radius = 0.f;
    glm::vec2 gravity{0.f, 0.f};
    /// Share of speed lost per second.
    float drag = 1.5f;
    /// Random spin in degrees per second, either way.
    float spin = 0.f;
    /// Particles point along their motion (sparks).
    bool align_to_motion = false;
    /// Stretch along the motion for aligned particles.
    float stretch = 1.f;
    BlendMode blend = BlendMode::Additive;
    /// Effects draw in front of characters by default.
    int sorting_order = 50;
    bool remove_when_done = true;
};

class ParticleBurst final : public WorldDrawable {
  public:
    ParticleBurst() { set_sorting_order(def_.sorting_order); }
    explicit ParticleBurst(ParticleBurstDef def) : def_(std::move(def)) {
        set_sorting_order(def_.sorting_order);
    }

    const ParticleBurstDef& def() const { return def_; }
    ParticleBurstDef& def() { return def_; }

    /// Emits `count` more particles (scaled by the quality level) at the object's position.
    void emit(int count);
    std::size_t alive() const { return particles_.size(); }
    /// Particles emitted so far.
    int emitted() const { return emitted_; }

    void on_created() override;
    void on_update() override;
    void draw(const DrawContext& context) override;

  private:
    struct Particle {
        glm::vec2 position;
        glm::vec2 velocity;
        float age;
        float lifetime;
        float rotation;
        float spin;
    };
    float next_unit();

    ParticleBurstDef def_;
    PoolVector<Particle> particles_; // in the scene's pool once created
    int emitted_ = 0;
    // The burst's own generator: visual randomness must not shift the game's shared draws.
    std::uint64_t rng_ = 0;
};

} // namespace sk
