#pragma once
// The written form of the three music tracks, read by the synthesiser (sound_music.cpp). A song
// keeps its instruments, tempo and key all through; it is a run of sections, each with its own
// lines, chords, drum patterns and levels, and the loop is the whole run.
//
// Lines: one token a step, eighth notes: a note ("C5", "F#4", "Bb1"), "-" to hold the last one,
// "." for a rest. Chords: one a bar, notes separated by spaces, bars by "|". Drum patterns: one
// character a step, 'x' a hit, 'o' a soft one, '.' none (spaces are ignored); a pattern shorter
// than its section repeats.
#include <string_view>
#include <vector>

namespace sk::game::content::score {

/// Steps a bar in the lines and the drum patterns (eighth notes).
inline constexpr int kStepsPerBar = 8;
/// Steps a bar in the drive layer's hats (sixteenth notes).
inline constexpr int kFineStepsPerBar = 16;

struct Section {
    /// "theme", "variation", "break", "build" or "return".
    std::string_view kind;
    int bars;
    const char* lead;
    /// A quieter second line on the lead's voice (empty for none).
    const char* harmony;
    const char* bass;
    const char* chords;
    const char* kick;
    const char* snare;
    const char* hat;
    /// Levels of the section, times the song's own.
    float lead_level = 1.f, bass_level = 1.f, pad_level = 1.f, drum_level = 1.f;
    float harmony_level = 0.45f;
    /// The drive layer (only songs that have one): chord tones in `arp_steps` notes a bar (0 for
    /// none) and hats on the sixteenth-note grid.
    int arp_steps = 0;
    float arp_level = 1.f;
    const char* drive_hat = "";
};

struct Song {
    float bpm;
    float lead_gain, bass_gain, pad_gain, drum_gain;
    float lead_duty;
    std::vector<Section> sections;
    /// Whether the song has a drive layer (a second clip played in step with it).
    bool has_drive = false;
    float arp_gain = 0.f, drive_hat_gain = 0.f;
};

const Song& menu_song();
const Song& shop_song();
const Song& arena_song();

/// How many steps a line holds (its tokens).
int line_steps(const char* line);
/// How many bars a chord list holds.
int chord_bars(const char* chords);

} // namespace sk::game::content::score
