/*
 * Runs the waves from the game clock. Each update turns the elapsed time into the countdown and
 * starts a wave when a new minute begins, while sequences beside it release the pairs, look for an
 * empty arena and hide the fast-forward indicator. Loop links them: the watch clears it on
 * speeding time up, and the next wave sets it and starts a new watch.
 */
#include "game/waves/Spawners.h"

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/ui/Music.h"

namespace sk::game {

namespace {
constexpr glm::vec4 kBlack{0.f, 0.f, 0.f, 1.f};

void set_indicator_text_black(Animator* animator) {
    if (!animator)
        return;
    if (auto* text = animator->object().get<ui::Text>())
        text->set_color(kBlack);
}
} // namespace

void Spawners::on_started() {
    start_sequence(FiveSec());
    StartTime = static_cast<float>(clock().time());
}

int Spawners::Countdown(float t) {
    // Stays within 0 to 60: at t = 59.7 the sum is 0.8, which gives 0, and at t = 60 it is back at
    // 60.
    return static_cast<int>(std::floor(60.f - std::fmod(t, 60.f) + 0.5f));
}

void Spawners::on_update() {
    t = static_cast<float>(clock().time()) - StartTime;
    if (timer)
        timer->set_text(std::to_string(Countdown(t)));
    // minute is both the count of waves started and the minute the next one waits for: 0 at first,
    // so a wave comes at once, and the third comes at t = 120.
    if (static_cast<int>(t) / kWaveRules.wave_seconds == minute) {
        start_sequence(Wave1());
        minute = minute + 1;
        if (Music* music = scene().find_object_of_type<Music>())
            music->SetWave(minute);
        if (FastForwardObj && FastForwardObj->active_in_hierarchy()) {
            if (FastForward)
                FastForward->play("FastForwardTransparent");
            // The indicator stays active one more game second, for the animation just started.
            start_sequence(ActiveFastForward(false));
        }
        runtime().clock().set_time_scale(1.f);
        Loop = true;
        start_sequence(FiveSec());
    }
}

const Template& Spawners::Kind(int k) const {
    switch (k) {
    case 0:
        return BombEnemy;
    case 1:
        return enemy;
    case 2:
        return PumpEnemy;
    case 3:
        return SniperEnemy;
    default:
        return HeavyArEnemy;
    }
}

Sequence Spawners::Wave1() {
    Random& random = runtime().random();
    // The first power, 0.25, makes the bound 2, so two pairs; the next, 0.5, makes three. Power
    // and delay change only after the loop because it reads both on each pass.
    for (int i = 0; 1.f + 4.f * WavePower > static_cast<float>(i); ++i) {
        const Template& right = Kind(random.range(0, kWaveRules.kinds));
        scene().instantiate(right, glm::vec2(spawnerR->transform().position()),
                            spawnerR->transform().rotation());
        const Template& left = Kind(random.range(0, kWaveRules.kinds));
        scene().instantiate(left, glm::vec2(spawnerL->transform().position()),
                            spawnerL->transform().rotation());
        co_await wait(SpawnDelay);
    }
    WavePower = WavePower + kWaveRules.power_step;
    SpawnDelay = SpawnDelay - kWaveRules.spawn_delay_step;
}

Sequence Spawners::FiveSec() {
    while (Loop) {
        // Refilled in place: the watch runs all through a wave.
        Enemy.clear();
        scene().service<EnemyRoster>().for_each_live([this](EnemyAI& e) { Enemy.push_back(&e); });
        if (Enemy.empty()) {
            // The first empty look only sets the flag; a later one starts the fast-forward.
            if (isFirstWavePassed) {
                if (FastForwardObj)
                    FastForwardObj->set_active(true);
                set_indicator_text_black(FastForward);
                if (FastForward)
                    FastForward->play("FastForwardAnim");
                runtime().clock().set_time_scale(kWaveRules.fast_forward_scale);
                Loop = false;
            }
            isFirstWavePassed = true;
        }
        co_await wait(kWaveRules.empty_check_seconds);
    }
}

Sequence Spawners::ActiveFastForward(bool situation) {
    co_await wait(1.f);
    if (FastForwardObj)
        FastForwardObj->set_active(situation);
    set_indicator_text_black(FastForward);
}

} // namespace sk::game
