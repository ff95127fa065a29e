#pragma once
// What the game and its checks may know about the music tracks beyond their clips: where each
// section of a loop lies, which track has a drive layer, and how loud that layer plays as the
// waves go on.
#include <cstddef>
#include <string_view>
#include <vector>

namespace sk::game::content {

struct MusicSection {
    /// "theme", "variation", "break", "build" or "return".
    std::string_view kind;
    /// Seconds from the start of the loop.
    double start;
    double seconds;
};

/// The sections of a music track (or of its drive layer, which has the same ones), in order;
/// empty for a name that is not music.
std::vector<MusicSection> music_sections(std::string_view track);

/// The clip played in step with the track, louder as the run goes on; empty when it has none.
std::string_view music_layer(std::string_view track);

/// The drive layer's level, 0 to 1 of the track's own volume, while the wave of that number (1
/// for the first) is on: silent in the first wave, rising over the next three.
float music_layer_level(int wave);

/// How many music loops (tracks and layers) this process has synthesised so far.
std::size_t music_loops_made();

} // namespace sk::game::content
