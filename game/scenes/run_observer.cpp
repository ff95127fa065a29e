#include "game/scenes/run_observer.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "game/scenes/hud_parts.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/Spawners.h"

namespace sk::game {

namespace {

/// Marks a scene the observer has found the parts of, and tells it of every enemy that goes dead:
/// one that dies where it is removed at once (a bomb carrier in its own blast) is never seen
/// between two frames.
struct Watched final : SceneService {
    explicit Watched(Scene&) {}
    std::set<std::uint64_t>* dead = nullptr;
    void object_removing(Object& o) override {
        if (const auto* e = o.get<EnemyAI>(); dead && e && e->EnemyHealth <= 0.f)
            dead->insert(o.id());
    }
};

} // namespace

RunObserver::RunObserver(Runtime& runtime) : runtime_(&runtime) {
    if (Scene* scene = runtime.scene())
        find_parts(*scene);
}

RunObserver::~RunObserver() {
    if (Scene* scene = runtime_->scene())
        if (auto* watched = scene->find_service<Watched>())
            watched->dead = nullptr;
}

void RunObserver::find_parts(Scene& scene) {
    kills_before_ += dead_.size();
    dead_.clear();
    scene.service<Watched>().dead = &dead_;
    record_ = scene.find_object_of_type<HighScore>(true);
    player_ = scene.find_object_of_type<PlayerMovemnt>(true);
    source_ = scene.find_object_of_type<SourceHealth>(true);
    spawners_ = scene.find_object_of_type<Spawners>(true);
    points_ = nullptr;
    if (Object* o = scene.find(kPointText, true))
        points_ = o->get<Point>();
    if (record_ && !have_coins_before_) {
        coins_before_ = record_->CurrentCoins;
        have_coins_before_ = true;
    }
}

void RunObserver::after_frame() {
    Scene* scene = runtime_->scene();
    if (!scene)
        return;
    if (!scene->find_service<Watched>())
        find_parts(*scene);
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
    if (auto* roster = scene->find_service<EnemyRoster>()) {
        // An enemy seen with no health left has died (it goes a moment later): a kill, whatever
        // the score says.
        std::size_t alive = 0;
        roster->for_each_live([&](EnemyAI& e) {
            if (e.EnemyHealth <= 0.f)
                dead_.insert(e.object().id());
            else
                ++alive;
        });
        enemies_max_ = std::max(enemies_max_, alive);
    }
}

SavedCoins RunObserver::saved_coins(const std::filesystem::path& data_dir) {
    // Only what is on disk: reading changes nothing (no recovery from a backup behind the run's back).
    const SavedRecord saved = SaveSystem::ReadData(data_dir);
    SavedCoins coins;
    if (saved.status == SavedStatus::Loaded)
        coins.coins = saved.data.CoinCount;
    else
        coins.problem = SaveSystem::SavePath(data_dir) + ": " + saved.problem;
    return coins;
}

} // namespace sk::game
