// The three music loops: a tiny step sequencer with lead, bass, pad and drums. Notes that ring
// past the end of the loop wrap round to its start, so the loop joins without a seam.
#include <sstream>

#include "game/content/sound_synth.h"
#include "game/content/sounds.h"

namespace sk::game::content {

using namespace synth;
using namespace clip_names;

namespace {

// Music needs less top end than the effects; a lower rate halves the work.
constexpr int kMusicRate = 32000;

struct Song {
    float bpm;
    int steps_per_bar; // eighth notes
    // One token per step: a note ("C5", "F#4", "Bb1"), "-" to hold the last one, "." for a rest.
    const char* lead;
    const char* bass;
    // One chord per bar, notes separated by spaces, bars by "|".
    const char* chords;
    // Drum patterns of one bar, repeated: 'x' hits.
    const char* kick;
    const char* snare;
    const char* hat;
    float lead_gain, bass_gain, pad_gain, drum_gain;
    float lead_duty;
};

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

class Track {
  public:
    Track(float seconds, float step_seconds)
        : out_(silence(seconds, kMusicRate)), step_(step_seconds), osc_(kMusicRate), osc2_(kMusicRate),
          vib_(kMusicRate), filter_(kMusicRate) {}

    // Writes f(t) for t in [0, length) from `start` seconds on, wrapping at the loop's end.
    template <class F> void write(float start, float length, F&& f) {
        const auto s0 = static_cast<std::size_t>(start * kMusicRate);
        const auto n = static_cast<std::size_t>(length * kMusicRate);
        std::size_t j = s0 % out_.size();
        for (std::size_t i = 0; i < n; ++i) {
            out_[j] += f(static_cast<float>(i) / kMusicRate);
            if (++j == out_.size())
                j = 0;
        }
    }

    void lead(const Note& note, float gain, float duty) {
        const float held = note.steps * step_ * 0.92f;
        const float hz = midi_hz(note.midi);
        osc_ = Osc(kMusicRate);
        osc2_ = Osc(kMusicRate);
        vib_ = Osc(kMusicRate);
        filter_ = Filter(kMusicRate);
        filter_.set(std::fmin(hz * 5.f, 6000.f));
        write(note.step * step_, held + 0.12f, [&](float t) {
            const float wobble = t > 0.15f ? 0.006f * vib_.sine(5.5f) : 0.f;
            const float f = hz * (1.f + wobble);
            const float v = 0.6f * osc_.square(f, duty) + 0.4f * osc2_.triangle(f);
            return filter_.low(v) * adsr(t, held, 0.008f, 0.12f, 0.6f, 0.12f) * gain;
        });
    }

    void bass(const Note& note, float gain) {
        const float held = note.steps * step_ * 0.85f;
        const float hz = midi_hz(note.midi);
        osc_ = Osc(kMusicRate);
        osc2_ = Osc(kMusicRate);
        filter_ = Filter(kMusicRate);
        filter_.set(700.f);
        write(note.step * step_, held + 0.06f, [&](float t) {
            const float v = 0.7f * osc_.triangle(hz) + 0.3f * osc2_.saw(hz);
            return filter_.low(v) * adsr(t, held, 0.005f, 0.15f, 0.7f, 0.06f) * gain;
        });
    }

    void pad(float start, float length, const std::vector<int>& chord, float gain) {
        // One filter and envelope for the whole chord; a slightly detuned pair per note for width.
        std::vector<Osc> oscs(chord.size() * 2, Osc(kMusicRate));
        std::vector<float> hz;
        for (int midi : chord)
            for (float detune : {0.997f, 1.003f})
                hz.push_back(midi_hz(midi) * detune);
        filter_ = Filter(kMusicRate);
        filter_.set(1100.f);
        write(start, length + 0.3f, [&](float t) {
            float v = 0.f;
            for (std::size_t k = 0; k < oscs.size(); ++k)
                v += oscs[k].saw(hz[k]);
            return filter_.low(v) * adsr(t, length, 0.25f, 0.3f, 0.8f, 0.3f) * gain;
        });
    }

    void kick(float start, float gain) {
        osc_ = Osc(kMusicRate);
        write(start, 0.3f, [&](float t) {
            return osc_.sine(glide(t, 140.f, 45.f, 0.03f)) * decay(t, 0.09f) * std::fmin(t / 0.002f, 1.f) *
                   gain;
        });
    }

    void snare(float start, float gain, Noise& noise) {
        osc_ = Osc(kMusicRate);
        filter_ = Filter(kMusicRate);
        filter_.set(1900.f, 1.2f);
        write(start, 0.2f, [&](float t) {
            const float body = osc_.triangle(190.f) * decay(t, 0.04f) * 0.5f;
            return (filter_.band(noise.next()) * 1.4f * decay(t, 0.06f) + body) * gain;
        });
    }

    void hat(float start, float gain, Noise& noise) {
        filter_ = Filter(kMusicRate);
        filter_.set(7000.f);
        write(start, 0.06f, [&](float t) { return filter_.high(noise.next()) * decay(t, 0.015f) * gain; });
    }

    std::vector<float> take() { return std::move(out_); }

  private:
    std::vector<float> out_;
    float step_;
    Osc osc_, osc2_, vib_; // one oscillator per waveform: each call steps its phase
    Filter filter_;
};

struct Timing {
    float step;
    float bar;
    int bars;
    float seconds() const { return bar * static_cast<float>(bars); }
};

Timing timing(const Song& song) {
    const float beat = 60.f / song.bpm;
    const float step = beat * 4.f / static_cast<float>(song.steps_per_bar);
    const int bars = static_cast<int>(parse_chords(song.chords).size());
    return {step, step * static_cast<float>(song.steps_per_bar), bars};
}

std::vector<float> render(const Song& song) {
    const Timing tm = timing(song);
    const float step = tm.step;
    const auto lead = parse_line(song.lead);
    const auto bass = parse_line(song.bass);
    const auto chords = parse_chords(song.chords);
    const int bars = tm.bars;
    const float bar = tm.bar;
    Track track(tm.seconds(), step);

    for (const Note& n : lead)
        track.lead(n, song.lead_gain, song.lead_duty);
    for (const Note& n : bass)
        track.bass(n, song.bass_gain);
    for (int b = 0; b < bars; ++b)
        track.pad(bar * static_cast<float>(b), bar, chords[static_cast<std::size_t>(b)], song.pad_gain);

    Noise noise(131);
    const std::string kick = song.kick, snare = song.snare, hat = song.hat;
    for (int b = 0; b < bars; ++b) {
        for (int s = 0; s < song.steps_per_bar; ++s) {
            const float t = bar * static_cast<float>(b) + step * static_cast<float>(s);
            const auto i = static_cast<std::size_t>(s);
            if (i < kick.size() && kick[i] == 'x')
                track.kick(t, song.drum_gain);
            if (i < snare.size() && snare[i] == 'x')
                track.snare(t, song.drum_gain * 0.6f, noise);
            if (i < hat.size() && hat[i] == 'x')
                track.hat(t, song.drum_gain * 0.25f, noise);
        }
    }
    return track.take();
}

// Main menu: calm, A minor to C major, pad-led, a soft pulse.
const Song kMenu = {
    124.f,
    8,
    "E5 - - C5 D5 - E5 -  F5 - E5 - C5 - A4 -  G4 - C5 - E5 - G5 -  F5 - E5 - D5 - - -  "
    "E5 - A5 - G5 - E5 -  F5 - A5 - C6 - A5 -  G5 - E5 - C5 - E5 -  D5 - B4 - D5 - - -",
    "A2 - A3 - A2 - A3 -  F2 - F3 - F2 - F3 -  C3 - C4 - C3 - C4 -  G2 - G3 - G2 - G3 -  "
    "A2 - A3 - A2 - A3 -  F2 - F3 - F2 - F3 -  C3 - C4 - C3 - C4 -  G2 - G3 - G2 - G3 -",
    "A3 C4 E4 | F3 A3 C4 | C4 E4 G4 | G3 B3 D4 | A3 C4 E4 | F3 A3 C4 | C4 E4 G4 | G3 B3 D4",
    "x...x...",
    "........",
    "..x...x.",
    0.22f,
    0.3f,
    0.05f,
    0.5f,
    0.5f,
};

// Shop: bouncy, F major, bright lead over a root-fifth bass.
const Song kShop = {
    132.f,
    8,
    "A4 C5 F5 C5 A4 C5 F5 A5  G5 F5 D5 F5 A5 - F5 -  F5 D5 Bb4 D5 F5 - G5 A5  G5 - E5 - C5 - - .  "
    "C6 - A5 - F5 A5 C6 -  D6 - A5 - F5 - D5 -  D5 F5 Bb5 A5 G5 F5 E5 D5  E5 - G5 - C5 - . .",
    "F2 . C3 . F2 . C3 .  D2 . A2 . D2 . A2 .  Bb1 . F2 . Bb1 . F2 .  C2 . G2 . C2 . G2 .  "
    "F2 . C3 . F2 . C3 .  D2 . A2 . D2 . A2 .  Bb1 . F2 . Bb1 . F2 .  C2 . G2 . C2 . G2 .",
    "F3 A3 C4 | D3 F3 A3 | Bb3 D4 F4 | C4 E4 G4 | F3 A3 C4 | D3 F3 A3 | Bb3 D4 F4 | C4 E4 G4",
    "x...x...",
    "..x...x.",
    "xxxxxxxx",
    0.2f,
    0.34f,
    0.035f,
    0.55f,
    0.25f,
};

// Arena: driving, D minor with the raised seventh, pumping octave bass.
const Song kArena = {
    140.f,
    8,
    "D5 - A4 D5 F5 - E5 D5  F5 - D5 - Bb4 - D5 F5  E5 - C5 E5 G5 - F5 E5  C#5 - E5 - A5 - - .  "
    "D6 - A5 - F5 - D5 F5  G5 F5 D5 F5 Bb5 - A5 G5  A5 G5 E5 G5 C6 - Bb5 A5  A5 - G5 - E5 - C#5 -",
    "D2 D3 D2 D3 D2 D3 D2 D3  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  C2 C3 C2 C3 C2 C3 C2 C3  "
    "A1 A2 A1 A2 A1 A2 A1 A2  D2 D3 D2 D3 D2 D3 D2 D3  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  "
    "C2 C3 C2 C3 C2 C3 C2 C3  A1 A2 A1 A2 A1 A2 A1 A2",
    "D4 F4 A4 | D4 F4 Bb4 | E4 G4 C5 | C#4 E4 A4 | D4 F4 A4 | D4 F4 Bb4 | E4 G4 C5 | C#4 E4 A4",
    "x..xx...",
    "..x...x.",
    "xxxxxxxx",
    0.2f,
    0.3f,
    0.03f,
    0.65f,
    0.5f,
};

} // namespace

ClipRef make_music(std::string_view name) {
    const Song* song = name == kMenuMusic    ? &kMenu
                       : name == kShopMusic  ? &kShop
                       : name == kArenaMusic ? &kArena
                                             : nullptr;
    if (!song)
        return nullptr;
    // A loop takes tens of milliseconds to make and a run without a device never plays it, so it
    // is made when first played; its length is known from the song alone.
    const std::size_t frames = frames_in(timing(*song).seconds(), kMusicRate);
    return sk::make_clip_on_first_use(std::string(name), frames, kMusicRate, [song] {
        std::vector<float> s = render(*song);
        normalise(s);
        return s;
    });
}

} // namespace sk::game::content
