// The music loops: a small synthesiser of lead, bass, pad and drums that plays a song's score
// (music_songs.cpp). Every note is made by fresh oscillators, so equal notes are equal samples:
// each is made once and mixed in wherever it falls, which keeps a minute of music to a few tens
// of milliseconds. Notes that ring past the end of the loop wrap round to its start, so the loop
// joins without a seam.
#include <algorithm>
#include <atomic>
#include <map>
#include <sstream>
#include <string>

#include "game/content/music_score.h"
#include "game/content/music_tracks.h"
#include "game/content/sound_synth.h"
#include "game/content/sounds.h"

namespace sk::game::content {

using namespace synth;
using namespace clip_names;
using score::Section;
using score::Song;

namespace {

// Music needs less top end than the effects; a lower rate halves the work.
constexpr int kMusicRate = 32000;
// The drive layer sits under the track: at its loudest it plays at this share of the track's
// volume (both clips peak at the same level).
constexpr float kDriveTop = 0.45f;
// Waves after the first over which the drive layer comes up to its loudest.
constexpr int kDriveWaves = 3;
// Different noise for successive snare and hat hits.
constexpr int kNoiseVariants = 4;

std::atomic<std::size_t> loops_made{0};

int parse_note(const std::string& token) {
    static constexpr int letter[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int n = letter[token[0] - 'A'];
    std::size_t i = 1;
    if (i < token.size() && token[i] == '#')
        ++n, ++i;
    else if (i < token.size() && token[i] == 'b')
        --n, ++i;
    const int octave = token[i] - '0';
    return 12 * (octave + 1) + n;
}

struct Note {
    int step;
    int steps;
    int midi;
};

std::vector<Note> parse_line(const char* line) {
    std::vector<Note> notes;
    std::istringstream in(line);
    std::string token;
    int step = 0;
    bool holding = false;
    while (in >> token) {
        if (token == "-") {
            if (holding)
                ++notes.back().steps;
        } else if (token == ".") {
            holding = false;
        } else {
            notes.push_back({step, 1, parse_note(token)});
            holding = true;
        }
        ++step;
    }
    return notes;
}

std::vector<std::vector<int>> parse_chords(const char* text) {
    std::vector<std::vector<int>> bars(1);
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|")
            bars.emplace_back();
        else
            bars.back().push_back(parse_note(token));
    }
    return bars;
}

/// The level of every step of a drum pattern: 1 for 'x', 0.5 for 'o', 0 otherwise.
std::vector<float> parse_pattern(const char* text) {
    std::vector<float> levels;
    for (const char* c = text; *c; ++c)
        if (*c != ' ')
            levels.push_back(*c == 'x' ? 1.f : *c == 'o' ? 0.5f : 0.f);
    return levels;
}

struct Timing {
    float step;
    float bar;
    int bars;
    float seconds() const { return bar * static_cast<float>(bars); }
};

Timing timing(const Song& song) {
    const float beat = 60.f / song.bpm;
    const float step = beat * 4.f / static_cast<float>(score::kStepsPerBar);
    int bars = 0;
    for (const Section& s : song.sections)
        bars += s.bars;
    return {step, step * static_cast<float>(score::kStepsPerBar), bars};
}

std::size_t loop_frames(const Song& song) {
    return frames_in(timing(song).seconds(), kMusicRate);
}

/// The instruments. Each call returns one note at unit gain, made the first time it is asked
/// for and kept.
class Voices {
  public:
    explicit Voices(float step) : step_(step) {}

    const std::vector<float>& lead(int midi, int steps, float duty) {
        const float held = static_cast<float>(steps) * step_ * 0.92f;
        return piece({0, midi, steps, static_cast<int>(duty * 1000.f)}, held + 0.12f, [&](auto&& write) {
            const float hz = midi_hz(midi);
            Osc osc(kMusicRate), osc2(kMusicRate), vib(kMusicRate);
            Filter filter(kMusicRate);
            filter.set(std::fmin(hz * 5.f, 6000.f));
            write([&](float t) {
                const float wobble = t > 0.15f ? 0.006f * vib.sine(5.5f) : 0.f;
                const float f = hz * (1.f + wobble);
                const float v = 0.6f * osc.square(f, duty) + 0.4f * osc2.triangle(f);
                return filter.low(v) * adsr(t, held, 0.008f, 0.12f, 0.6f, 0.12f);
            });
        });
    }

    const std::vector<float>& bass(int midi, int steps) {
        const float held = static_cast<float>(steps) * step_ * 0.85f;
        return piece({1, midi, steps}, held + 0.06f, [&](auto&& write) {
            const float hz = midi_hz(midi);
            Osc osc(kMusicRate), osc2(kMusicRate);
            Filter filter(kMusicRate);
            filter.set(700.f);
            write([&](float t) {
                const float v = 0.7f * osc.triangle(hz) + 0.3f * osc2.saw(hz);
                return filter.low(v) * adsr(t, held, 0.005f, 0.15f, 0.7f, 0.06f);
            });
        });
    }

    // One filter and envelope for the whole chord; a slightly detuned pair per note for width.
    const std::vector<float>& pad(const std::vector<int>& chord, float length) {
        std::vector<int> key = {2, static_cast<int>(length * 1000.f)};
        key.insert(key.end(), chord.begin(), chord.end());
        return piece(std::move(key), length + 0.3f, [&](auto&& write) {
            std::vector<Osc> oscs(chord.size() * 2, Osc(kMusicRate));
            std::vector<float> hz;
            for (int midi : chord)
                for (float detune : {0.997f, 1.003f})
                    hz.push_back(midi_hz(midi) * detune);
            Filter filter(kMusicRate);
            filter.set(1100.f);
            write([&](float t) {
                float v = 0.f;
                for (std::size_t k = 0; k < oscs.size(); ++k)
                    v += oscs[k].saw(hz[k]);
                return filter.low(v) * adsr(t, length, 0.25f, 0.3f, 0.8f, 0.3f);
            });
        });
    }

    // The drive layer's chord tones: a narrow pulse, plucked, a little darker than the lead.
    const std::vector<float>& arp(int midi, float length) {
        const float held = length * 0.6f;
        return piece({3, midi, static_cast<int>(length * 1000.f)}, held + 0.05f, [&](auto&& write) {
            const float hz = midi_hz(midi);
            Osc osc(kMusicRate);
            Filter filter(kMusicRate);
            filter.set(std::fmin(hz * 4.f, 3500.f));
            write([&](float t) {
                return filter.low(osc.square(hz, 0.25f)) * adsr(t, held, 0.004f, 0.06f, 0.35f, 0.05f);
            });
        });
    }

    const std::vector<float>& kick() {
        return piece({4}, 0.3f, [&](auto&& write) {
            Osc osc(kMusicRate);
            write([&](float t) {
                return osc.sine(glide(t, 140.f, 45.f, 0.03f)) * decay(t, 0.09f) * std::fmin(t / 0.002f, 1.f);
            });
        });
    }

    const std::vector<float>& snare(int variant) {
        return piece({5, variant}, 0.2f, [&](auto&& write) {
            Osc osc(kMusicRate);
            Filter filter(kMusicRate);
            filter.set(1900.f, 1.2f);
            Noise noise(131u + 7919u * static_cast<std::uint32_t>(variant));
            write([&](float t) {
                const float body = osc.triangle(190.f) * decay(t, 0.04f) * 0.5f;
                return filter.band(noise.next()) * 1.4f * decay(t, 0.06f) + body;
            });
        });
    }

    const std::vector<float>& hat(int variant) {
        return piece({6, variant}, 0.06f, [&](auto&& write) {
            Filter filter(kMusicRate);
            filter.set(7000.f);
            Noise noise(977u + 104729u * static_cast<std::uint32_t>(variant));
            write([&](float t) { return filter.high(noise.next()) * decay(t, 0.015f); });
        });
    }

  private:
    // `make` is handed a writer that fills the piece with f(t), t in seconds from its start.
    template <class Make> const std::vector<float>& piece(std::vector<int> key, float seconds, Make&& make) {
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        std::vector<float> out(static_cast<std::size_t>(seconds * kMusicRate));
        make([&out](auto&& f) {
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = f(static_cast<float>(i) / kMusicRate);
        });
        return cache_.emplace(std::move(key), std::move(out)).first->second;
    }

    float step_;
    std::map<std::vector<int>, std::vector<float>> cache_;
};

/// The loop's samples; a piece added near the end wraps round to the start.
class Loop {
  public:
    explicit Loop(std::size_t frames) : out_(frames, 0.f) {}

    void add(const std::vector<float>& piece, double start_seconds, float gain) {
        if (out_.empty() || gain == 0.f)
            return;
        std::size_t j = static_cast<std::size_t>(start_seconds * kMusicRate) % out_.size();
        std::size_t i = 0;
        while (i < piece.size()) {
            const std::size_t run = std::min(piece.size() - i, out_.size() - j);
            for (std::size_t k = 0; k < run; ++k)
                out_[j + k] += piece[i + k] * gain;
            i += run;
            j = 0;
        }
    }

    std::vector<float> take() { return std::move(out_); }

  private:
    std::vector<float> out_;
};

enum class Part { Track, Drive };

void play_track(Loop& loop, Voices& voices, const Song& song, const Section& sec, double start,
                const Timing& tm, int& snares, int& hats) {
    const float lead = song.lead_gain * sec.lead_level;
    const float duty = song.lead_duty;
    for (const Note& n : parse_line(sec.lead))
        loop.add(voices.lead(n.midi, n.steps, duty), start + n.step * static_cast<double>(tm.step), lead);
    for (const Note& n : parse_line(sec.harmony))
        loop.add(voices.lead(n.midi, n.steps, duty), start + n.step * static_cast<double>(tm.step),
                 lead * sec.harmony_level);
    for (const Note& n : parse_line(sec.bass))
        loop.add(voices.bass(n.midi, n.steps), start + n.step * static_cast<double>(tm.step),
                 song.bass_gain * sec.bass_level);
    const auto chords = parse_chords(sec.chords);
    for (std::size_t b = 0; b < chords.size(); ++b)
        loop.add(voices.pad(chords[b], tm.bar), start + static_cast<double>(b) * tm.bar,
                 song.pad_gain * sec.pad_level);

    const auto kick = parse_pattern(sec.kick), snare = parse_pattern(sec.snare), hat = parse_pattern(sec.hat);
    const float drums = song.drum_gain * sec.drum_level;
    auto at = [](const std::vector<float>& p, int s) {
        return p.empty() ? 0.f : p[static_cast<std::size_t>(s) % p.size()];
    };
    for (int s = 0; s < sec.bars * score::kStepsPerBar; ++s) {
        const double t = start + static_cast<double>(s) * tm.step;
        if (const float k = at(kick, s); k > 0.f)
            loop.add(voices.kick(), t, drums * k);
        if (const float k = at(snare, s); k > 0.f)
            loop.add(voices.snare(snares++ % kNoiseVariants), t, drums * 0.6f * k);
        if (const float k = at(hat, s); k > 0.f)
            loop.add(voices.hat(hats++ % kNoiseVariants), t, drums * 0.25f * k);
    }
}

void play_drive(Loop& loop, Voices& voices, const Song& song, const Section& sec, double start,
                const Timing& tm, int& hats) {
    if (sec.arp_steps > 0) {
        const auto chords = parse_chords(sec.chords);
        const float length = tm.bar / static_cast<float>(sec.arp_steps);
        for (std::size_t b = 0; b < chords.size(); ++b) {
            if (chords[b].empty())
                continue;
            // Up through the chord and the root an octave higher.
            std::vector<int> tones = chords[b];
            tones.push_back(chords[b].front() + 12);
            for (int k = 0; k < sec.arp_steps; ++k)
                loop.add(voices.arp(tones[static_cast<std::size_t>(k) % tones.size()], length),
                         start + static_cast<double>(b) * tm.bar + static_cast<double>(k) * length,
                         song.arp_gain * sec.arp_level);
        }
    }
    const auto hat = parse_pattern(sec.drive_hat);
    if (hat.empty())
        return;
    const float fine = tm.bar / static_cast<float>(score::kFineStepsPerBar);
    for (int s = 0; s < sec.bars * score::kFineStepsPerBar; ++s)
        if (const float k = hat[static_cast<std::size_t>(s) % hat.size()]; k > 0.f)
            loop.add(voices.hat(hats++ % kNoiseVariants), start + static_cast<double>(s) * fine,
                     song.drive_hat_gain * sec.drum_level * k);
}

std::vector<float> render(const Song& song, Part part) {
    const Timing tm = timing(song);
    Loop loop(loop_frames(song));
    Voices voices(tm.step);
    int snares = 0, hats = 0;
    int bar = 0;
    for (const Section& sec : song.sections) {
        const double start = static_cast<double>(bar) * tm.bar;
        if (part == Part::Track)
            play_track(loop, voices, song, sec, start, tm, snares, hats);
        else
            play_drive(loop, voices, song, sec, start, tm, hats);
        bar += sec.bars;
    }
    ++loops_made;
    return loop.take();
}

struct Found {
    const Song* song = nullptr;
    Part part = Part::Track;
};

Found find(std::string_view name) {
    if (name == kMenuMusic)
        return {&score::menu_song(), Part::Track};
    if (name == kShopMusic)
        return {&score::shop_song(), Part::Track};
    if (name == kArenaMusic)
        return {&score::arena_song(), Part::Track};
    if (name == kArenaMusicDrive)
        return {&score::arena_song(), Part::Drive};
    return {};
}

} // namespace

ClipRef make_music(std::string_view name) {
    const Found f = find(name);
    if (!f.song)
        return nullptr;
    // A loop takes tens of milliseconds to make and a run without a device never plays it, so it
    // is made when first played; its length is known from the score alone.
    const Song* song = f.song;
    const Part part = f.part;
    return sk::make_clip_on_first_use(std::string(name), loop_frames(*song), kMusicRate, [song, part] {
        std::vector<float> s = render(*song, part);
        normalise(s, kMusicPeak);
        return s;
    });
}

std::vector<MusicSection> music_sections(std::string_view track) {
    const Found f = find(track);
    std::vector<MusicSection> out;
    if (!f.song)
        return out;
    const Timing tm = timing(*f.song);
    int bar = 0;
    for (const Section& s : f.song->sections) {
        out.push_back({s.kind, static_cast<double>(bar) * tm.bar, static_cast<double>(s.bars) * tm.bar});
        bar += s.bars;
    }
    return out;
}

std::string_view music_layer(std::string_view track) {
    const Found f = find(track);
    return f.song && f.part == Part::Track && f.song->has_drive ? kArenaMusicDrive : std::string_view();
}

float music_layer_level(int wave) {
    const int past = std::clamp(wave - 1, 0, kDriveWaves);
    return kDriveTop * static_cast<float>(past) / static_cast<float>(kDriveWaves);
}

std::size_t music_loops_made() {
    return loops_made.load();
}

} // namespace sk::game::content
