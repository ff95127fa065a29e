#include "app/report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_service.h"

namespace sk::app {

struct RunWatch::AdCounter final : AdListener {
    AdService* service = nullptr;
    int started = 0;
    void on_ad_started(const std::string&) override { ++started; }
};

bool is_measured_figure(const std::string& key) {
    return key == "wall_seconds" || (key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0) ||
           key.rfind("frame_ms", 0) == 0;
}

RunWatch::RunWatch(Runtime& runtime)
    : runtime_(&runtime), game_(runtime), adverts_(std::make_unique<AdCounter>()) {}

RunWatch::~RunWatch() {
    if (adverts_->service && adverts_->service == find_advertising(*runtime_))
        adverts_->service->remove_listener(*adverts_);
}

void RunWatch::watch_adverts() {
    AdService* service = find_advertising(*runtime_);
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
    if (Scene* scene = runtime_->scene())
        if (auto* world = scene->find_service<PhysicsWorld>())
            bullets_max_ = std::max(bullets_max_, world->projectiles().size());
}

nlohmann::json RunWatch::report(std::uint64_t seed, double wall_seconds,
                                const std::filesystem::path& data_dir) const {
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
        r["coins_after"] = nullptr;
        r["coins_after_error"] = saved.problem;
    }
    r["adverts_started"] = adverts_->started;
    r["source_health"] = game_.source_health();
    r["player_health"] = game_.player_health();
    r["player_shield"] = game_.player_shield();
    r["enemies_alive_max"] = game_.enemies_alive_max();
    r["bullets_alive_max"] = bullets_max_;
    r["frame_ms_p50"] = frame_ms_.percentile(0.50);
    r["frame_ms_p99"] = frame_ms_.percentile(0.99);
    r["frame_ms_max"] = frame_ms_.max();
    r["wall_seconds"] = wall_seconds;
    return r;
}

bool write_report(const std::string& path, const nlohmann::json& report) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << '\n';
    out.close();
    if (!out) {
        std::fprintf(stderr, "sourcekeeper: could not write the report %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace sk::app
