/*
 * Gathers figures while a run plays and turns them into a JSON report. after_frame() updates the
 * counts and maxima once a frame; report() joins them with the runtime's closing state and the
 * coins read back from the save file, and write_report() puts the result on disk. The advert
 * listener is registered from after_frame(), so adverts are counted from the first watched frame
 * on.
 */
#include "app/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_service.h"
#include "game/content/tags.h"

namespace sk::app {

// `service` is the one the counter was last registered with, null for none; `started` runs on when
// the service changes.
struct RunWatch::AdCounter final : AdListener {
    AdService* service = nullptr;
    int started = 0;
    void on_ad_started(const std::string&) override { ++started; }
};

namespace {

/// FNV-1a over the bits of every object's pose and every body's place and motion at the end: two
/// runs that went the same to the last bit, on any platform, have the same digest.
std::string state_digest(const Runtime& runtime) {
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](float f) {
        // The float's bits are hashed, not its value, so 0.0 and -0.0 give different digests.
        // Shifting takes the low byte first whatever the machine's byte order.
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        for (int i = 0; i < 4; ++i) {
            h ^= (u >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    if (const Scene* scene = runtime.scene()) {
        // The hash depends on order: the same objects or bodies listed in another order give
        // another digest.
        for (const auto& o : scene->objects()) {
            if (o->tag() == game::kGhostTag)
                continue; // only shown: a run is the same with or without it
            const glm::vec3 p = o->transform().local_position();
            mix(p.x);
            mix(p.y);
            mix(o->transform().local_rotation());
        }
        if (PhysicsWorld* world = scene->find_service<PhysicsWorld>()) {
            for (const b2Body* b = world->box2d().GetBodyList(); b; b = b->GetNext()) {
                mix(b->GetPosition().x);
                mix(b->GetPosition().y);
                mix(b->GetAngle());
                mix(b->GetLinearVelocity().x);
                mix(b->GetLinearVelocity().y);
            }
        }
    }
    // Sixteen hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

bool is_measured_figure(const std::string& key) {
    // "frame_ms_p50" does not end in "_ms" and is caught by its prefix; "game_seconds" matches
    // nothing and counts as played. The size test keeps size() - 3 from wrapping round on a short
    // key.
    return key == "wall_seconds" || (key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0) ||
           key.rfind("frame_ms", 0) == 0;
}

RunWatch::RunWatch(Runtime& runtime)
    : runtime_(&runtime), game_(runtime), adverts_(std::make_unique<AdCounter>()) {}

RunWatch::~RunWatch() {
    // Only the pointers are compared before the call: a service that is no longer the runtime's
    // may be gone and must not be touched.
    if (adverts_->service && adverts_->service == find_advertising(*runtime_))
        adverts_->service->remove_listener(*adverts_);
}

void RunWatch::watch_adverts() {
    AdService* service = find_advertising(*runtime_);
    // Called every frame, so the early return keeps an unchanged service from getting the listener
    // again.
    if (service == adverts_->service)
        return;
    if (service)
        service->add_listener(*adverts_);
    adverts_->service = service;
}

void RunWatch::after_frame(double frame_ms) {
    ++frames_;
    frame_ms_.add(frame_ms);
    watch_adverts();
    game_.after_frame();
    // Between scenes, or in one without physics, the maximum stays as it was.
    if (Scene* scene = runtime_->scene())
        if (auto* world = scene->find_service<PhysicsWorld>())
            bullets_max_ = std::max(bullets_max_, world->projectiles().size());
}

nlohmann::json RunWatch::report(std::uint64_t seed, double wall_seconds,
                                const std::filesystem::path& data_dir) const {
    // Read from the file rather than the running game, so the figure shows what was really saved.
    const game::SavedCoins saved = game::RunObserver::saved_coins(data_dir);
    nlohmann::json r;
    r["seed"] = seed;
    r["frames"] = frames_;
    r["game_seconds"] = runtime_->clock().time();
    r["scene"] = runtime_->active_scene_index();
    r["waves_started"] = game_.waves_started();
    r["kills"] = game_.kills();
    r["score"] = game_.score();
    r["run_over"] = game_.run_over();
    r["coins_before"] = game_.coins_before();
    if (saved.coins) {
        r["coins_after"] = *saved.coins;
    } else {
        // The key stays in the report as null, so that an unreadable save is not taken for a
        // balance of 0.
        r["coins_after"] = nullptr;
        r["coins_after_error"] = saved.problem;
    }
    r["adverts_started"] = adverts_->started;
    r["source_health"] = game_.source_health();
    r["player_health"] = game_.player_health();
    r["player_shield"] = game_.player_shield();
    r["enemies_alive_max"] = game_.enemies_alive_max();
    r["bullets_alive_max"] = bullets_max_;
    r["state_digest"] = state_digest(*runtime_);
    r["frame_ms_p50"] = frame_ms_.percentile(0.50);
    r["frame_ms_p99"] = frame_ms_.percentile(0.99);
    r["frame_ms_max"] = frame_ms_.max();
    r["wall_seconds"] = wall_seconds;
    return r;
}

bool write_report(const std::string& path, const nlohmann::json& report) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << '\n';
    // Closing flushes what is still buffered, so the one test after it covers a failed open, write
    // or flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "sourcekeeper: could not write the report %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace sk::app
