/*
 * Keeps a burst's particles in one vector through their whole life. on_created() seeds the
 * generator before the first emit(), which draws from it; on_update() then moves the particles and
 * drops the expired ones, and draw() turns the rest into quads for the shared batch without
 * changing them.
 */
#include "engine/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/quality_settings.h"

namespace sk {

float ParticleBurst::next_unit() {
    // splitmix64
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215 / 16777216 and
    // never reaches 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleBurst::on_created() {
    // Objects with different ids get different seeds even within one frame, so bursts created
    // together do not look alike.
    rng_ = object().id() * 0x2545F4914F6CDD1Dull ^ runtime().clock().frame_count();
    if (particles_.empty())
        particles_ = PoolVector<Particle>(PoolAllocator<Particle>(scene().pool()));
    emit(def_.count);
}

void ParticleBurst::emit(int count) {
    const int n = runtime().service<QualitySettings>().scaled_count(count);
    const glm::vec2 origin(transform().position());
    const float base = def_.direction_degrees + transform().rotation();
    particles_.reserve(particles_.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Centres the spray on base: a spread of 90 gives base - 45 to base + 45.
        const float a = glm::radians(base + (next_unit() - 0.5f) * def_.spread_degrees);
        const float speed = def_.speed_min + (def_.speed_max - def_.speed_min) * next_unit();
        const glm::vec2 dir(std::cos(a), std::sin(a));
        // The root spreads the starts evenly over the disc; without it half of them would fall
        // within half the radius, a quarter of the area.
        const float r = def_.radius * std::sqrt(next_unit());
        const float ra = next_unit() * glm::two_pi<float>();
        Particle p;
        p.position = origin + glm::vec2(std::cos(ra), std::sin(ra)) * r;
        p.velocity = dir * speed;
        p.age = 0.f;
        // The floor keeps the division by lifetime in draw() defined.
        p.lifetime =
            std::max(0.01f, def_.lifetime_min + (def_.lifetime_max - def_.lifetime_min) * next_unit());
        p.rotation = next_unit() * 360.f;
        p.spin = (next_unit() * 2.f - 1.f) * def_.spin;
        particles_.push_back(p);
    }
    emitted_ += n;
}

void ParticleBurst::on_update() {
    const float dt = clock().delta_time();
    if (dt > 0.f) {
        // Exponential decay makes drag independent of the frame rate: at drag 1.5, two steps of
        // 0.05 s keep exp(-0.075) twice, the same exp(-0.15) as one step of 0.1 s.
        const float keep = std::exp(-def_.drag * dt);
        for (Particle& p : particles_) {
            p.age += dt;
            p.velocity = p.velocity * keep + def_.gravity * dt;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    // Stands outside the dt check, so an empty burst goes even while game time is stopped.
    if (particles_.empty() && def_.remove_when_done && !object().marked_for_removal())
        scene().remove(object());
}

void ParticleBurst::draw(const DrawContext& ctx) {
    if (particles_.empty())
        return;
    SDL_Texture* tex = ctx.texture(def_.texture);
    if (!tex)
        return;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    verts.reserve(particles_.size() * 4);
    idx.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        const float size = def_.size_start + (def_.size_end - def_.size_start) * t;
        if (size <= 0.f)
            continue;
        const glm::vec4 c = def_.color_start + (def_.color_end - def_.color_start) * t;
        glm::vec2 ax, ay;
        // A particle almost at rest has no direction to normalise, so it falls back to its own
        // rotation.
        if (def_.align_to_motion && glm::length(p.velocity) > 1e-4f) {
            ax = glm::normalize(p.velocity);
            ay = glm::vec2(-ax.y, ax.x);
            ax *= def_.stretch;
        } else {
            const float a = glm::radians(p.rotation);
            ax = glm::vec2(std::cos(a), std::sin(a));
            ay = glm::vec2(-ax.y, ax.x);
        }
        ax *= size * 0.5f;
        ay *= size * 0.5f;
        // Counts within this burst's vertices only; the batch adds its own offset.
        const int b = static_cast<int>(verts.size());
        verts.push_back(ctx.vertex(p.position - ax - ay, c, {0.f, 1.f}));
        verts.push_back(ctx.vertex(p.position + ax - ay, c, {1.f, 1.f}));
        verts.push_back(ctx.vertex(p.position + ax + ay, c, {1.f, 0.f}));
        verts.push_back(ctx.vertex(p.position - ax + ay, c, {0.f, 0.f}));
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    ctx.batch->add(tex, def_.blend, verts, idx);
}

} // namespace sk
