#pragma once
// The wave spawner: the run's clock, the countdown to the next wave, a wave at every full minute
// of game time (each one pair larger and faster than the last, without a limit), released in
// pairs at the right and left spawn points with a random kind for each, and fast-forward (game
// time at 1.4) while the arena stands empty between waves.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/template.h"
#include "game/waves/wave_rules.h"

namespace sk {
class Animator;
class Object;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class EnemyAI;

class Spawners final : public Component {
  private:
    float StartTime = 0.f;

  public:
    ui::Text* timer = nullptr;
    /// Kind 1, the walker.
    Template enemy;
    /// Kind 0, the bomb carrier.
    Template BombEnemy;
    Template PumpEnemy;
    Template SniperEnemy;
    Template HeavyArEnemy;
    Object* spawnerR = nullptr;
    Object* spawnerL = nullptr;
    /// The fast-forward indicator's animations ("FastForwardAnim", "FastForwardTransparent"); its
    /// object carries the indicator's text.
    Animator* FastForward = nullptr;
    Object* FastForwardObj = nullptr;

  private:
    float WavePower = kWaveRules.first_power;
    float SpawnDelay = kWaveRules.first_spawn_delay;
    float t = 0.f;
    int minute = 0;
    std::vector<EnemyAI*> Enemy;
    bool Loop = true;
    bool isFirstWavePassed = false;

  public:
    // Read-only views for the interface and tests.
    float clock_seconds() const { return t; }
    int waves_started() const { return minute; }
    float wave_power() const { return WavePower; }
    float spawn_delay() const { return SpawnDelay; }
    bool first_wave_passed() const { return isFirstWavePassed; }

    void on_started() override;
    void on_update() override;

    /// The countdown text for a clock of t game seconds: 60 - (t mod 60), to the nearest whole
    /// number (a half goes up).
    static int Countdown(float t);

  private:
    Sequence Wave1();
    Sequence FiveSec();
    Sequence ActiveFastForward(bool situation);
    const Template& Kind(int k) const;
};

} // namespace sk::game
