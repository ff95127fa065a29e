#include "game/scenes/run_observer.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::uint64_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

/// Marks a scene the observers have found the parts of, and tells each of every enemy that goes
/// dead: one that dies where it is removed at once (a bomb carrier in its own blast) is never seen
/// between two frames. Several observers may watch one scene (a run's report and its record).
struct Watched final : SceneService {
    explicit Watched(Scene&) {}
    std::vector<std::set<std::uint64_t>*> dead;
    bool has(const std::set<std::uint64_t>* set) const {
        return std::find(dead.begin(), dead.end(), set) != dead.end();
    }
    void object_removing(Object& o) override {
        if (const auto* e = o.get<EnemyAI>(); e && e->EnemyHealth <= 0.f)
            for (std::set<std::uint64_t>* set : dead)
                set->insert(o.id());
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
            watched->dead.erase(std::remove(watched->dead.begin(), watched->dead.end(), &dead_),
                                watched->dead.end());
}

void RunObserver::find_parts(Scene& scene) {
    kills_before_ += dead_.size();
    dead_.clear();
    if (Watched& watched = scene.service<Watched>(); !watched.has(&dead_))
        watched.dead.push_back(&dead_);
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
    if (const Watched* watched = scene->find_service<Watched>(); !watched || !watched->has(&dead_))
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
    glm::vec3 at(0.f);
    if (player_)
        at = player_->transform().position();
    for (const std::uint64_t v : {bits(at.x), bits(at.y), bits(player_health_), bits(player_shield_),
                                  bits(source_health_), bits(score_), kills(), static_cast<std::uint64_t>(waves_)})
        trace_ = mix(trace_, v);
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
