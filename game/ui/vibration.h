#pragma once
// The game's short vibrations, played through the runtime's Rumble (controllers, a phone's
// vibrator) when the player's vibration switch is on.
#include <cstdint>

namespace sk {
class Runtime;
}

namespace sk::game {

struct Vibration {
    /// 0 to 1.
    float strength = 0.5f;
    std::uint32_t milliseconds = 150;
};

/// The player takes damage: a light tap.
inline constexpr Vibration kHitVibration{0.45f, 120};
/// A blast (a grenade's, a bomb's): longer and harder.
inline constexpr Vibration kBlastVibration{0.85f, 240};

/// Plays `v` unless the preferences' vibration switch is off.
void vibrate(Runtime& runtime, const Vibration& v);

} // namespace sk::game
