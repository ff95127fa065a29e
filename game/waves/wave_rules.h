#pragma once
// The wave table: how large and how fast each wave comes, and when the arena fast-forwards. The
// spawner plays by these numbers alone, and a record's rules digest is taken of them.
namespace sk::game {

struct WaveRules {
    /// Game seconds from one wave to the next.
    int wave_seconds = 60;
    /// The first wave's power: a wave releases pairs while 1 + 4 x power is above their count.
    float first_power = 0.25f;
    /// Added to the power after each wave.
    float power_step = 0.25f;
    /// Seconds between two pairs of the first wave.
    float first_spawn_delay = 2.5f;
    /// Taken off the delay after each wave.
    float spawn_delay_step = 0.25f;
    /// Kinds a pair's enemies are drawn from (the first of the enemy kinds).
    int kinds = 5;
    /// Seconds between two looks for an empty arena.
    float empty_check_seconds = 3.f;
    /// Game time's scale while the arena stands empty between waves.
    float fast_forward_scale = 1.4f;
};

inline constexpr WaveRules kWaveRules{};

/// The enemies wave `wave` (from 1) releases: pairs while 1 + 4 x its power is above their count.
constexpr int enemies_of_wave(int wave, const WaveRules& rules = kWaveRules) {
    const float power = rules.first_power + static_cast<float>(wave - 1) * rules.power_step;
    int pairs = 0;
    while (1.f + 4.f * power > static_cast<float>(pairs))
        ++pairs;
    return 2 * pairs;
}

} // namespace sk::game
