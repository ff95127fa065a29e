// The sound effects: shots, blasts, hits, pickups, shop and button sounds.
#include <functional>
#include <map>

#include "game/content/sound_synth.h"
#include "game/content/sounds.h"

namespace sk::game::content {

using namespace synth;
using namespace clip_names;

namespace {

using Samples = std::vector<float>;

// Sample index to seconds. The makers write their envelopes and glides in seconds through this, so
// their timing does not depend on kRate.
float at(std::size_t i) { return static_cast<float>(i) / static_cast<float>(kRate); }

// A gun report: a bright crack, a body of noise whose brightness falls, a low thump.
struct Report {
    // Seconds. The shots fill this struct by position, 14 values in a row, so moving or inserting
    // a field shifts the numbers of each gun without a compile error.
    float length;
    float crack_tau, crack_gain;
    float body_from_hz, body_to_hz, body_glide, body_tau, body_gain;
    float thump_from_hz, thump_to_hz, thump_tau, thump_gain;
    float drive;
    std::uint32_t seed;
};

// The crack and the body filter the same noise sample, one keeping its highs and the other its
// lows, while the thump is a separate sine. Filters and oscillators carry state from sample to
// sample, so the loop must visit the samples in order, once each.
Samples report(const Report& r) {
    Samples out = silence(r.length);
    Noise noise(r.seed);
    Filter crack_hp, body_lp;
    crack_hp.set(2500.f);
    Osc thump;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        const float n = noise.next();
        body_lp.set(glide(t, r.body_from_hz, r.body_to_hz, r.body_glide), 0.9f);
        const float crack = crack_hp.high(n) * decay(t, r.crack_tau) * r.crack_gain;
        const float body = body_lp.low(n) * decay(t, r.body_tau) * r.body_gain;
        const float low =
            thump.sine(glide(t, r.thump_from_hz, r.thump_to_hz, 0.03f)) * decay(t, r.thump_tau) * r.thump_gain;
        out[i] = crack + body + low;
    }
    // This works on the mix, not on each layer, so raising one layer's gain also changes how hard
    // the others are driven.
    saturate(out, r.drive);
    return out;
}

Samples ar_shot() {
    return report({0.22f, 0.006f, 2.2f, 3400.f, 800.f, 0.04f, 0.04f, 5.f, 170.f, 80.f, 0.035f, 0.5f, 1.8f, 11});
}

Samples shotgun_shot() {
    // The 0.6 s leave room for the pump: its second click starts at 0.45 s and is cut at 0.49 s.
    // The clicks are added after report() has saturated the blast, so they stay undriven.
    Samples out =
        report({0.6f, 0.01f, 2.5f, 2600.f, 400.f, 0.08f, 0.09f, 7.f, 130.f, 60.f, 0.07f, 0.6f, 2.4f, 23});
    // The pump racking back and forth after the blast.
    Noise noise(29);
    // One filter and one noise stream serve both clicks, so the second carries on from the first
    // instead of starting afresh.
    Filter click_bp;
    click_bp.set(2800.f, 3.f);
    for (float start : {0.36f, 0.45f}) {
        const auto s0 = static_cast<std::size_t>(start * kRate);
        for (std::size_t i = s0; i < out.size(); ++i) {
            const float t = at(i - s0);
            if (t > 0.04f)
                break;
            out[i] += click_bp.band(noise.next()) * decay(t, 0.006f) * 0.9f;
        }
    }
    return out;
}

Samples sniper_shot() {
    Samples out =
        report({1.0f, 0.004f, 3.f, 4800.f, 600.f, 0.05f, 0.06f, 5.f, 180.f, 70.f, 0.06f, 0.6f, 2.2f, 37});
    // A long dark tail and the echo give the heavy rifle its space.
    Noise noise(41);
    Filter tail_lp;
    tail_lp.set(450.f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        // The tail fades in over 20 ms (half level at 0.01 s), which leaves the crack at the front
        // clear.
        out[i] += tail_lp.low(noise.next()) * decay(t, 0.25f) * std::fmin(t / 0.02f, 1.f) * 1.2f;
    }
    add_echo(out, 0.13f, 0.3f);
    // This echo runs on the result of the one before, so it repeats that echo too; swapping or
    // merging the calls may change the sound.
    add_echo(out, 0.29f, 0.15f);
    return out;
}

Samples bazooka_shot() {
    // A thud as the rocket leaves, then its whoosh rising away.
    Samples out = silence(0.8f);
    Noise noise(53);
    Filter whoosh;
    Osc thud;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        // The band climbs from 300 Hz to 2100 Hz over 0.6 s and then stays there: at 0.3 s it is
        // at 1200 Hz.
        whoosh.set(300.f + 1800.f * std::fmin(t / 0.6f, 1.f), 1.8f);
        const float rise = std::fmin(t / 0.04f, 1.f) * decay(t, 0.25f);
        const float w = whoosh.band(noise.next()) * rise * 3.f;
        const float th = thud.sine(glide(t, 120.f, 55.f, 0.05f)) * decay(t, 0.08f) * 0.6f;
        out[i] = w + th;
    }
    saturate(out, 1.5f);
    return out;
}

Samples enemy_shot() {
    // A falling "pew": enemies sound unlike the player's guns.
    Samples out = silence(0.18f);
    Osc osc;
    Filter lp;
    lp.set(3500.f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        const float hz = glide(t, 1700.f, 300.f, 0.05f);
        out[i] = lp.low(0.6f * osc.square(hz, 0.3f)) * decay(t, 0.05f);
    }
    return out;
}

Samples enemy_death() {
    // The enemy's object goes 0.1 s after its death clip starts, so the pop says it all early.
    Samples out = silence(0.3f);
    Osc osc;
    Noise noise(67);
    Filter hp;
    hp.set(1800.f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        // The decay times of the pop and the crunch, 0.05 s and 0.025 s, both lie inside that 0.1
        // s; longer ones would be lost.
        const float pop = osc.triangle(glide(t, 950.f, 110.f, 0.03f)) * decay(t, 0.05f);
        const float crunch = hp.high(noise.next()) * decay(t, 0.025f) * 0.8f;
        out[i] = pop + crunch;
    }
    return out;
}

Samples explosion() {
    Samples out = silence(1.5f);
    Noise noise(79);
    Filter rumble, crack;
    crack.set(3000.f);
    Osc sub;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        const float n = noise.next();
        rumble.set(glide(t, 2800.f, 240.f, 0.2f), 1.1f);
        // The body takes 4 ms to fade in while the crack below starts at full level, so the crack
        // marks the onset.
        const float body = rumble.low(n) * decay(t, 0.35f) * std::fmin(t / 0.004f, 1.f) * 4.f;
        const float top = crack.high(n) * decay(t, 0.015f) * 2.f;
        const float low = sub.sine(glide(t, 90.f, 45.f, 0.2f)) * decay(t, 0.25f) * 0.5f;
        out[i] = body + top + low;
    }
    saturate(out, 2.f);
    return out;
}

Samples enemy_hurt() {
    // A short thwack: it plays on every hit, so it stays brief and soft-edged.
    Samples out = silence(0.13f);
    Osc osc;
    Noise noise(83);
    Filter lp, bp;
    lp.set(2200.f);
    bp.set(1300.f, 2.f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        const float tone = lp.low(osc.square(glide(t, 420.f, 150.f, 0.03f))) * decay(t, 0.04f);
        const float slap = bp.band(noise.next()) * decay(t, 0.012f) * 1.5f;
        out[i] = tone * 0.7f + slap;
    }
    return out;
}

Samples bell() {
    // Inharmonic partials of a small bell, the higher ones dying first.
    struct Partial {
        float ratio, gain, tau;
    };
    // Ratios are multiples of f0, about 1046.5 Hz, so 2.76 sounds near 2888 Hz. Each partial gets
    // its own oscillator and is added in its own pass over the clip.
    static constexpr Partial partials[] = {
        {1.f, 1.f, 0.55f}, {2.f, 0.45f, 0.4f}, {2.76f, 0.35f, 0.25f}, {4.07f, 0.2f, 0.14f}, {5.4f, 0.12f, 0.09f},
    };
    const float f0 = midi_hz(84); // C6
    Samples out = silence(1.4f);
    for (const Partial& p : partials) {
        Osc osc;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = at(i);
            out[i] += osc.sine(f0 * p.ratio) * p.gain * decay(t, p.tau);
        }
    }
    Noise noise(89);
    Filter hp;
    hp.set(5000.f);
    for (std::size_t i = 0; i < out.size() && at(i) < 0.02f; ++i)
        out[i] += hp.high(noise.next()) * decay(at(i), 0.003f) * 0.3f;
    return out;
}

Samples player_hurt() {
    // A falling, voice-like "oof" through a vowel formant, over a soft thud.
    Samples out = silence(0.32f);
    Osc voice, vib, thud;
    Filter formant, lp;
    formant.set(750.f, 2.5f);
    lp.set(2400.f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        // The vibrato swings the pitch by 3 percent, 28 times a second: around 330 Hz that is
        // about 10 Hz either way.
        const float hz = glide(t, 330.f, 150.f, 0.12f) * (1.f + 0.03f * vib.sine(28.f));
        const float env = std::fmin(t / 0.006f, 1.f) * decay(t, 0.09f);
        const float v = voice.saw(hz);
        const float body = (lp.low(v) * 1.f + formant.band(v) * 2.4f) * env;
        out[i] = body + thud.sine(glide(t, 120.f, 60.f, 0.03f)) * decay(t, 0.05f) * 0.4f;
    }
    return out;
}

Samples slide() {
    // The dash: a quick whoosh that rises and falls away.
    Samples out = silence(0.38f);
    Noise noise(97);
    Filter bp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        const float u = t / 0.38f;
        // The band peaks at 3700 Hz when u * 1.4 is 0.5, about 0.14 s in, and is back at 500 Hz by
        // 0.27 s, well before the loudness envelope reaches zero. The 0.38 in u must match the
        // clip's length.
        bp.set(500.f + 3200.f * std::sin(std::numbers::pi_v<float> * std::fmin(u * 1.4f, 1.f)), 1.6f);
        const float env = std::sin(std::numbers::pi_v<float> * u) * (1.f - 0.5f * u);
        out[i] = bp.band(noise.next()) * env;
    }
    return out;
}

// A short tone with a soft edge, for melodic cues.
void tone(Samples& out, float start, float length, float hz, float gain, float tau, float duty = 0.5f) {
    Osc square, sine;
    Filter lp;
    lp.set(std::fmin(hz * 4.f, 9000.f));
    const auto s0 = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        const float t = at(i);
        const float env = std::fmin(t / 0.004f, 1.f) * decay(t, tau) * std::fmin((length - t) / 0.01f, 1.f);
        out[s0 + i] += lp.low(0.55f * square.square(hz, duty) + 0.45f * sine.sine(hz)) * gain * env;
    }
}

Samples pick_up() {
    // A rising two-note chirp: something good was taken.
    Samples out = silence(0.3f);
    tone(out, 0.f, 0.07f, midi_hz(81), 0.8f, 0.2f, 0.25f);   // A5
    // Starts 5 ms before the first note ends, so there is no gap, and ends exactly with the clip:
    // 0.065 + 0.235 = 0.3.
    tone(out, 0.065f, 0.235f, midi_hz(88), 1.f, 0.08f, 0.25f); // E6
    return out;
}

Samples buy() {
    // Cash register: a metallic "cha", then a bright "ching" over two coin notes.
    Samples out = silence(0.7f);
    Noise noise(101);
    Filter hp;
    hp.set(4000.f);
    for (std::size_t i = 0; i < out.size() && at(i) < 0.06f; ++i)
        out[i] += hp.high(noise.next()) * decay(at(i), 0.015f) * 0.6f;
    tone(out, 0.04f, 0.12f, midi_hz(83), 0.7f, 0.2f); // B5
    tone(out, 0.12f, 0.58f, midi_hz(88), 0.8f, 0.2f); // E6
    // The ring starts with the E6 at 0.12 s. Its sines lie an octave above that note and a fifth
    // above that octave.
    Osc ring1, ring2;
    const auto s0 = static_cast<std::size_t>(0.12f * kRate);
    for (std::size_t i = s0; i < out.size(); ++i) {
        const float t = at(i - s0);
        out[i] += (ring1.sine(2637.f) * 0.35f + ring2.sine(3951.f) * 0.25f) * decay(t, 0.18f);
    }
    return out;
}

Samples not_enough_money() {
    // Two low, falling buzzes: "no".
    Samples out = silence(0.42f);
    // The first buzz ends at 0.14 s, 30 ms before the second starts; the second ends with the clip
    // at 0.17 + 0.25 = 0.42 s.
    for (auto [start, len, note] : {std::tuple{0.f, 0.14f, 62}, std::tuple{0.17f, 0.25f, 57}}) {
        Osc a, b;
        Filter lp;
        lp.set(1300.f);
        const auto s0 = static_cast<std::size_t>(start * kRate);
        const float hz = midi_hz(note);
        for (std::size_t i = 0; s0 + i < out.size() && at(i) < len; ++i) {
            const float t = at(i);
            const float env = std::fmin(t / 0.005f, 1.f) * std::fmin((len - t) / 0.02f, 1.f);
            out[s0 + i] += lp.low(a.square(hz) * 0.5f + b.saw(hz * 1.006f) * 0.5f) * env;
        }
    }
    return out;
}

Samples button(float hz) {
    Samples out = silence(0.08f);
    Osc a, b;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = at(i);
        out[i] = (a.sine(hz) + 0.35f * b.sine(hz * 2.f)) * std::fmin(t / 0.001f, 1.f) * decay(t, 0.014f);
    }
    return out;
}

} // namespace

// Looks the maker up by name, runs it, then levels, fades and wraps the samples. Nothing is cached
// here: each call synthesises the sound again. Only the table is kept, and it holds views of the
// names, whose text must outlive it.
ClipRef make_effect(std::string_view name) {
    static const std::map<std::string_view, std::function<Samples()>> makers = {
        {kArShot, ar_shot},
        {kShotgunShot, shotgun_shot},
        {kSniperShot, sniper_shot},
        {kBazookaShot, bazooka_shot},
        {kEnemyShot, enemy_shot},
        {kEnemyDeath, enemy_death},
        {kExplosion, explosion},
        {kEnemyHurt, enemy_hurt},
        {kBell, bell},
        {kPlayerHurt, player_hurt},
        {kSlide, slide},
        {kPickUp, pick_up},
        {kBuy, buy},
        {kNotEnoughMoney, not_enough_money},
        {kButtonTap, [] { return button(1250.f); }},
        {kButtonBack, [] { return button(830.f); }},
    };
    auto it = makers.find(name);
    // An unknown name gives a null clip, not an error, so callers have to check for it.
    if (it == makers.end())
        return nullptr;
    Samples s = it->second();
    // Makers add layers freely past full scale, so the level is set here, once for all of them.
    // Their gains therefore shape the balance inside a sound more than its final loudness.
    normalise(s, kEffectPeak);
    // No fade at the start, which would blunt the attack; 10 ms at the end, so a sound still
    // ringing when its clip runs out does not click.
    fade_ends(s, 0.f, 0.01f);
    return sk::make_clip(std::string(name), std::move(s), kRate);
}

} // namespace sk::game::content
