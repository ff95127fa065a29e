// Ten seconds of the real arena mixed offline on OpenAL Soft's loopback device: where sounds are
// heard from, how loud the master gets and how the music sits under the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render/camera.h"
#include "game/content/music_tracks.h"
#include "game/content/sounds.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Music.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using test_support::Arena;
using test_support::ArenaSetup;

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

double db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

ArenaSetup on_loopback(bool waves) {
    ArenaSetup s;
    s.waves = waves;
    s.prepare = [](Runtime& r) {
        if (!r.service<AudioSystem>().open_loopback(kRate))
            throw std::runtime_error("no loopback device");
    };
    return s;
}

// Stereo, interleaved.
struct Render {
    std::vector<float> samples;
    void add(AudioSystem& audio, int frames) {
        const std::size_t at = samples.size();
        samples.resize(at + 2 * static_cast<std::size_t>(frames));
        audio.render(samples.data() + at, frames);
    }
    double rms(int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        to = std::min(to, samples.size() / 2);
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }
    double both_rms(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        return std::sqrt(0.5 * (rms(0, from, to) * rms(0, from, to) + rms(1, from, to) * rms(1, from, to)));
    }
    double peak() const {
        float p = 0.f;
        for (float s : samples)
            p = std::max(p, std::abs(s));
        return p;
    }
    /// The loudest 300 ms window, stepped by 50 ms.
    double peak_short_rms() const {
        const std::size_t n = samples.size() / 2, w = kRate * 3 / 10, step = kRate / 20;
        double top = 0.0;
        for (std::size_t i = 0; i + w <= n; i += step)
            top = std::max(top, both_rms(i, i + w));
        return top;
    }
};

// A placed sound left or right of the camera is louder on its own side; in the middle, or not
// placed at all, both sides are the same.
TEST(SoundMix, PlacedSoundsPanByTheirXAgainstTheCamera) {
    struct Case {
        float across; // share of the half view width right of the camera
        bool placed;
        int louder; // -1 left, 0 neither, 1 right
    } cases[] = {{0.f, true, 0}, {-0.8f, true, -1}, {0.8f, true, 1}, {-3.f, true, -1}, {-0.8f, false, 0}};
    double centre_power = 0.0; // of the first case
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "across " << c.across << (c.placed ? " placed" : " unplaced"));
        Arena arena(on_loopback(false));
        AudioSystem& audio = arena.runtime->service<AudioSystem>();
        arena.frames(2);
        Camera* camera = Camera::main(arena.scene());
        ASSERT_NE(camera, nullptr);
        const float half = camera->view().half_extent().x;
        const float x = camera->transform().position().x + c.across * half;
        Object& o = arena.scene().create("Probe");
        o.transform().set_position(glm::vec2(x, 1.f));
        auto& probe = o.add<AudioSource>();
        probe.set_clip(arena.runtime->service<content::SoundLibrary>().get(content::clip_names::kEnemyShot));
        probe.set_placed(c.placed);
        for (AudioSource* s : audio.sources())
            s->set_mute(s != &probe);
        probe.play();
        Render r;
        for (int i = 0; i < 9; ++i) {
            arena.frames(1);
            r.add(audio, kFrameSamples);
        }
        const double left = db(r.rms(0)), right = db(r.rms(1));
        std::printf("pan %+.1f %s: left %.1f dB, right %.1f dB\n", c.across, c.placed ? "placed" : "unplaced",
                    left, right);
        ASSERT_GT(left, -40.0);
        // On the unit circle: the direction changes, the loudness holds.
        const double power = r.rms(0) * r.rms(0) + r.rms(1) * r.rms(1);
        if (centre_power == 0.0)
            centre_power = power;
        EXPECT_NEAR(10.0 * std::log10(power / centre_power), 0.0, 1.0);
        if (c.louder == 0) {
            EXPECT_NEAR(left, right, 0.1);
        } else {
            const double lead = c.louder < 0 ? left - right : right - left;
            EXPECT_GT(lead, 3.0);  // heard from that side
            EXPECT_LT(lead, 15.0); // a gentle pan: still heard on the other
        }
    }
}

enum class Heard { kAll, kMusic, kEffects };

// Ten seconds of a run under fire as waves come, with only what `heard` keeps audible.
Render run(Heard heard) {
    Arena arena(on_loopback(true));
    AudioSystem& audio = arena.runtime->service<AudioSystem>();
    auto& library = arena.runtime->service<content::SoundLibrary>();
    std::set<const AudioClip*> music;
    for (auto name : {content::clip_names::kArenaMusic, content::clip_names::kArenaMusicDrive})
        music.insert(library.get(name).get());
    // A crowd on both sides from the start, so that shots, hits, deaths and blasts all sound.
    const float px = arena.player_at().x;
    for (int kind : {Arena::kBomb, Arena::kWalker, Arena::kShotgun, Arena::kSniper, Arena::kHeavy}) {
        arena.enemy(kind, px + 4.f + 2.f * float(kind));
        arena.enemy(kind, px - 4.f - 2.f * float(kind));
    }
    arena.hold_fire(true);
    Render r;
    for (int f = 0; f < 600; ++f) {
        arena.frames(1);
        if (f % 120 == 60)
            arena.hold_fire(false);
        else if (f % 120 == 0)
            arena.hold_fire(true);
        for (AudioSource* s : audio.sources()) {
            const bool is_music = music.count(s->clip().get()) > 0;
            s->set_mute((heard == Heard::kMusic && !is_music) || (heard == Heard::kEffects && is_music));
        }
        r.add(audio, kFrameSamples);
    }
    return r;
}

TEST(SoundMix, TheMasterStaysUnderOneDecibelBelowFullScale) {
    const Render all = run(Heard::kAll);
    const double peak = db(all.peak());
    std::printf("master peak %.2f dBFS\n", peak);
    ASSERT_GT(all.both_rms(), 1e-4); // it was heard at all
    EXPECT_LE(peak, -1.0);
}

TEST(SoundMix, TheMusicSitsEightToTwelveDecibelsUnderTheLoudestEffects) {
    const Render music = run(Heard::kMusic);
    const Render effects = run(Heard::kEffects);
    // After the first second, once the track is under way.
    const double music_db = db(music.both_rms(kRate));
    const double effects_db = db(effects.peak_short_rms());
    std::printf("music rms %.1f dB, loudest effects %.1f dB, music under effects by %.1f dB\n", music_db,
                effects_db, effects_db - music_db);
    ASSERT_GT(music_db, -60.0);
    EXPECT_GE(effects_db - music_db, 8.0);
    EXPECT_LE(effects_db - music_db, 12.0);
}

// With a device a track's first play makes its loop (a tenth of a second or more in a browser):
// the arena's first frame is drawn before that, and the second starts the track and its layer.
TEST(SoundMix, TheFirstFrameIsDrawnBeforeTheMusicIsMade) {
    Arena arena(on_loopback(false));
    const Music& music = *arena.scene().find_object_of_type<Music>();
    const AudioSource* track = nullptr;
    for (const Sound& s : arena.scene().find_object_of_type<AudioManager>(true)->sounds)
        if (s.name == music.SongName)
            track = s.source;
    ASSERT_NE(track, nullptr);
    ASSERT_NE(music.drive_layer(), nullptr);
    const std::size_t before = content::music_loops_made();
    arena.step(Arena::kFrame);
    EXPECT_EQ(content::music_loops_made(), before);
    EXPECT_FALSE(track->is_playing());
    arena.step(Arena::kFrame);
    EXPECT_EQ(content::music_loops_made(), before + 2) << "the track and its layer";
    EXPECT_TRUE(track->is_playing());
    EXPECT_TRUE(music.drive_layer()->is_playing());
    EXPECT_FLOAT_EQ(music.drive_layer()->time(), track->time()) << "in step";
}

} // namespace
} // namespace sk::game
