#pragma once
// The crowd the arena is built to hold without reaching the heap in the middle of play: the
// scene's block pool takes its chunks when the arena loads, for every enemy of a late wave with
// its share of shots, effects and their lists. A larger crowd (the wave table has no limit) takes
// a chunk when it first gets there, as before.
#include <cstddef>

#include "game/waves/wave_rules.h"

namespace sk::game {

/// Wave 20: 42 enemies at once, more than twice the most a bot's run with five of each upgrade
/// reaches.
inline constexpr int kLargestCrowd = enemies_of_wave(20);
static_assert(kLargestCrowd == 42);

/// The pool's bytes an enemy brings into play with its shots, their trails and effects (measured
/// with bench_wave20's crowd: the pool's peak over its enemies, with room to spare).
inline constexpr std::size_t kPoolBytesPerEnemy = 16 * 1024;

inline constexpr std::size_t kCrowdPoolBytes = static_cast<std::size_t>(kLargestCrowd) * kPoolBytesPerEnemy;

} // namespace sk::game
