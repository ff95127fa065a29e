#include "app/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ad_service.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "game/scenes/hud_parts.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/Spawners.h"

namespace sk::app {

namespace {

/// Marks a scene the watch has found the parts of, and tells it of every enemy that goes dead:
/// one that dies where it is removed at once (a bomb carrier in its own blast) is never seen
/// between two frames.
struct Watched final : SceneService {
    explicit Watched(Scene&) {}
    std::set<std::uint64_t>* dead = nullptr;
    void object_removing(Object& o) override {
        if (const auto* e = o.get<game::EnemyAI>(); dead && e && e->EnemyHealth <= 0.f)
            dead->insert(o.id());
    }
};

} // namespace

struct RunWatch::AdCounter final : AdListener {
    AdService* service = nullptr;
    int started = 0;
    void on_ad_started(const std::string&) override { ++started; }
};

bool is_measured_figure(const std::string& key) {
    return key == "wall_seconds" || (key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0) ||
           key.rfind("frame_ms", 0) == 0;
}

RunWatch::RunWatch(Runtime& runtime) : runtime_(&runtime), adverts_(std::make_unique<AdCounter>()) {
    if (Scene* scene = runtime.scene())
        find_parts(*scene);
}

RunWatch::~RunWatch() {
    if (Scene* scene = runtime_->scene())
        if (auto* watched = scene->find_service<Watched>())
            watched->dead = nullptr;
    if (adverts_->service && adverts_->service == find_advertising(*runtime_))
        adverts_->service->remove_listener(*adverts_);
}

void RunWatch::find_parts(Scene& scene) {
    kills_before_ += dead_.size();
    dead_.clear();
    scene.service<Watched>().dead = &dead_;
    record_ = scene.find_object_of_type<game::HighScore>(true);
    player_ = scene.find_object_of_type<game::PlayerMovemnt>(true);
    source_ = scene.find_object_of_type<game::SourceHealth>(true);
    spawners_ = scene.find_object_of_type<game::Spawners>(true);
    points_ = nullptr;
    if (Object* o = scene.find(game::kPointText, true))
        points_ = o->get<game::Point>();
    if (record_ && !have_coins_before_) {
        coins_before_ = record_->CurrentCoins;
        have_coins_before_ = true;
    }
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
    Scene* scene = runtime_->scene();
    if (!scene)
        return;
    if (!scene->find_service<Watched>())
        find_parts(*scene);
    if (record_)
        coins_now_ = record_->CurrentCoins;
    if (spawners_)
        waves_ = spawners_->waves_started();
    if (points_)
        score_ = points_->point;
    if (player_) {
        run_over_ = run_over_ || player_->run_ended();
        player_health_ = player_->Health;
        player_shield_ = player_->PlayerShield;
    }
    if (source_)
        source_health_ = source_->ObjectHealth;
    if (auto* roster = scene->find_service<game::EnemyRoster>()) {
        // An enemy seen with no health left has died (it goes a moment later): a kill, whatever
        // the score says.
        std::size_t alive = 0;
        for (game::EnemyAI* e : roster->live()) {
            if (e->EnemyHealth <= 0.f)
                dead_.insert(e->object().id());
            else
                ++alive;
        }
        enemies_max_ = std::max(enemies_max_, alive);
    }
    if (auto* world = scene->find_service<PhysicsWorld>())
        bullets_max_ = std::max(bullets_max_, world->projectiles().size());
}

nlohmann::json RunWatch::report(std::uint64_t seed, double wall_seconds,
                                const std::filesystem::path& data_dir) const {
    // Only what is on disk: a read that fails is said, never filled in from the game's memory, and
    // reading changes nothing (no recovery from a backup behind the run's back).
    const game::SavedRecord saved = game::SaveSystem::ReadData(data_dir);
    nlohmann::json r;
    r["seed"] = seed;
    r["frames"] = frames_;
    r["game_seconds"] = runtime_->clock().time();
    r["scene"] = runtime_->active_scene_index();
    r["waves_started"] = waves_;
    r["kills"] = kills_before_ + dead_.size();
    r["score"] = score_;
    r["run_over"] = run_over_;
    r["coins_before"] = coins_before_;
    if (saved.status == game::SavedStatus::Loaded) {
        r["coins_after"] = saved.data.CoinCount;
    } else {
        r["coins_after"] = nullptr;
        r["coins_after_error"] = game::SaveSystem::SavePath(data_dir) + ": " + saved.problem;
    }
    r["adverts_started"] = adverts_->started;
    r["source_health"] = source_health_;
    r["player_health"] = player_health_;
    r["player_shield"] = player_shield_;
    r["enemies_alive_max"] = enemies_max_;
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
