/*
 * Checks the playback state kept by AudioSource and AudioSystem without opening an output device.
 * The fixture loads an empty scene, tests add sources to it, and rt.frame moves their playback
 * time on by the real frame time times pitch. The AudioSystem service is shared by the sources of
 * a runtime: it lists them and holds the group and master volumes that scale their gain. The last
 * test looks at clip data alone.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

// A clip of `seconds` at a low rate: its samples do not matter here, only its length.
ClipRef clip_of(float seconds, const char* name = "tone") {
    // The sample count is seconds times this rate, so a 1.25 s clip would hold 1250 samples.
    constexpr int rate = 1000;
    return make_clip(name, std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.25f), rate);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.register_scene(0, "Audio", [](Scene&) {});
        rt.load_scene(0);
    }
    // Each call creates an object of its own. The scene owns it, so the returned reference is good
    // only until that object is removed or the scene is replaced.
    AudioSource& new_source(ClipRef clip, bool loop = false) {
        Object& o = rt.scene()->create("Speaker");
        auto& s = o.add<AudioSource>();
        s.set_clip(std::move(clip));
        s.set_loop(loop);
        return s;
    }
    Runtime rt;
};

TEST_F(AudioSourceTest, PlayingAdvancesWithRealFrameTimeTimesPitch) {
    AudioSource& s = new_source(clip_of(10.f));
    EXPECT_FALSE(s.is_playing());
    s.play();
    EXPECT_TRUE(s.is_playing());
    EXPECT_FLOAT_EQ(s.time(), 0.f);
    rt.frame(0.5);
    EXPECT_NEAR(s.time(), 0.5f, 1e-5f);
    // A pitch change affects only time still to come: 0.5 s already played plus 0.5 * 2 gives 1.5
    // s.
    s.set_pitch(2.f);
    rt.frame(0.5);
    EXPECT_NEAR(s.time(), 1.5f, 1e-5f);
    // Audio runs in real time: a stopped game clock does not pause it.
    rt.clock().set_time_scale(0.f);
    // One real second at half pitch adds 0.5 s, although game time stands still.
    s.set_pitch(0.5f);
    rt.frame(1.0);
    EXPECT_NEAR(s.time(), 2.0f, 1e-5f);
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingSourceFromTheBeginning) {
    AudioSource& s = new_source(clip_of(5.f));
    s.play();
    rt.frame(1.25);
    ASSERT_NEAR(s.time(), 1.25f, 1e-5f);
    // Play on a running source starts it over; it neither ignores the call nor resumes.
    s.play();
    EXPECT_TRUE(s.is_playing());
    EXPECT_FLOAT_EQ(s.time(), 0.f);
    rt.frame(0.5);
    EXPECT_NEAR(s.time(), 0.5f, 1e-5f);
}

TEST_F(AudioSourceTest, EndOfClipStopsOrWraps) {
    struct Case {
        bool loop;
        float pitch;
        double played;
        bool playing;
        float time;
    };
    // A 1 s clip.
    const Case cases[] = {
        {false, 1.f, 0.75, true, 0.75f}, {false, 1.f, 1.25, false, 0.f}, {false, 2.f, 0.75, false, 0.f},
        {true, 1.f, 1.25, true, 0.25f},  {true, 2.f, 0.75, true, 0.5f},  {true, 1.f, 3.5, true, 0.5f},
    };
    // Time played is frames times pitch: 0.75 s at pitch 2 is 1.5 s of clip, which wraps to 0.5
    // when looping. Without looping the source stops and its time goes back to 0 instead of
    // resting at the end. At 3.5 s the clip has wrapped more than once and the remainder is still
    // 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch << " played " << c.played);
        AudioSource& s = new_source(clip_of(1.f), c.loop);
        s.set_pitch(c.pitch);
        s.play();
        // Steps of 0.25 s; the small margin keeps rounding in t from adding a frame. A played time
        // of 1.25 gives five frames.
        for (double t = 0; t + 1e-9 < c.played; t += 0.25)
            rt.frame(0.25);
        EXPECT_EQ(s.is_playing(), c.playing);
        EXPECT_NEAR(s.time(), c.time, 1e-4f);
    }
}

TEST_F(AudioSourceTest, MutedSourceKeepsPlayingSilently) {
    AudioSource& s = new_source(clip_of(4.f));
    s.set_volume(0.6f);
    s.set_mute(true);
    s.play(); // started while muted: stays silent, still plays
    rt.frame(1.0);
    EXPECT_TRUE(s.is_playing());
    EXPECT_NEAR(s.time(), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(s.effective_gain(), 0.f);
    // Unmuting brings back the volume set before the mute, so muting must not overwrite it.
    s.set_mute(false);
    EXPECT_FLOAT_EQ(s.effective_gain(), 0.6f);
    rt.frame(1.0);
    EXPECT_NEAR(s.time(), 2.f, 1e-5f);
}

TEST_F(AudioSourceTest, GroupAndMasterVolumesScaleTheGain) {
    AudioSystem& audio = rt.service<AudioSystem>();
    AudioSource& music = new_source(clip_of(1.f));
    AudioSource& sound = new_source(clip_of(1.f));
    music.set_output_group("Music");
    sound.set_output_group("Sound");
    music.set_volume(0.8f);
    sound.set_volume(0.5f);
    // A group whose volume was never set counts as full volume.
    EXPECT_FLOAT_EQ(audio.group_volume("Music"), 1.f);
    audio.set_group_volume("Music", 0.25f);
    // The gain is the product of the volumes: 0.8 * 0.25 = 0.2, and with a master volume of 0.5 it
    // is 0.1. The other group is untouched by the Music setting.
    EXPECT_FLOAT_EQ(music.effective_gain(), 0.2f);
    EXPECT_FLOAT_EQ(sound.effective_gain(), 0.5f);
    audio.set_master_volume(0.5f);
    EXPECT_FLOAT_EQ(music.effective_gain(), 0.1f);
    EXPECT_FLOAT_EQ(sound.effective_gain(), 0.25f);
    audio.set_group_volume("Sound", 3.f); // clamped
    EXPECT_FLOAT_EQ(audio.group_volume("Sound"), 1.f);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndPitchNeverNegative) {
    AudioSource& s = new_source(clip_of(1.f));
    s.set_volume(1.05f);
    EXPECT_FLOAT_EQ(s.volume(), 1.f);
    s.set_volume(-0.5f);
    EXPECT_FLOAT_EQ(s.volume(), 0.f);
    // A negative pitch becomes 0, so playback time can't run backwards.
    s.set_pitch(-1.f);
    EXPECT_FLOAT_EQ(s.pitch(), 0.f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipAndAClipChangeStops) {
    Object& o = rt.scene()->create("Empty");
    auto& s = o.add<AudioSource>();
    // With no clip, play leaves the source stopped and is not remembered: the clip set below still
    // needs its own play call.
    s.play();
    EXPECT_FALSE(s.is_playing());
    s.set_clip(clip_of(2.f));
    s.play();
    rt.frame(0.5);
    ASSERT_TRUE(s.is_playing());
    // The new clip has the same length, yet changing it stops the source and resets its time.
    s.set_clip(clip_of(2.f, "other"));
    EXPECT_FALSE(s.is_playing());
    EXPECT_FLOAT_EQ(s.time(), 0.f);
}

TEST_F(AudioSourceTest, DeactivatedOrRemovedObjectStopsItsSource) {
    AudioSource& a = new_source(clip_of(5.f));
    AudioSource& b = new_source(clip_of(5.f));
    a.play();
    b.play();
    a.object().set_active(false);
    rt.scene()->remove(b.object());
    rt.frame(0.1); // b's object goes at the end of this frame
    EXPECT_FALSE(a.is_playing());
    // Only the removed object's source leaves the system. The deactivated one is stopped but stays
    // listed.
    EXPECT_EQ(rt.service<AudioSystem>().sources().size(), 1u);
}

TEST_F(AudioSourceTest, ActiveSourcesListSkipsInactiveObjects) {
    AudioSource& a = new_source(clip_of(1.f));
    AudioSource& b = new_source(clip_of(1.f));
    AudioSource& c = new_source(clip_of(1.f));
    Object& parent = rt.scene()->create("Parent");
    Object& child = rt.scene()->create("Child", &parent);
    auto& d = child.add<AudioSource>();
    b.object().set_active(false);
    // The list follows the order of creation and takes in sources on child objects.
    EXPECT_EQ(active_audio_sources(*rt.scene()), (std::vector<AudioSource*>{&a, &c, &d}));
    // The child is not switched off itself; an inactive parent is enough to leave its source out.
    parent.set_active(false);
    EXPECT_EQ(active_audio_sources(*rt.scene()), (std::vector<AudioSource*>{&a, &c}));
    // The system's own list still counts the inactive ones, unlike active_audio_sources.
    EXPECT_EQ(rt.service<AudioSystem>().sources().size(), 4u);
}

TEST_F(AudioSourceTest, SourcesOfAnUnloadedSceneLeaveTheSystem) {
    new_source(clip_of(1.f)).play();
    ASSERT_EQ(rt.service<AudioSystem>().sources().size(), 1u);
    // Loading the same scene index again still replaces the scene, so its playing source has to
    // go.
    rt.load_scene(0);
    EXPECT_TRUE(rt.service<AudioSystem>().sources().empty());
}

TEST(AudioClipTest, LengthPeakAndDeviceCopy) {
    // One sample lies outside the range -1 to 1. The peak reports it as it is, 1.25, while the
    // 16-bit copy clamps it first, giving -32767. 0.5 * 32767 is 16383.5, which rounds to 16384.
    ClipRef c = make_clip("c", {0.f, 0.5f, -1.25f, 1.f}, 4);
    EXPECT_EQ(c->name(), "c");
    EXPECT_FLOAT_EQ(c->length(), 1.f);
    EXPECT_FLOAT_EQ(c->peak(), 1.25f);
    EXPECT_EQ(c->to_int16(), (std::vector<std::int16_t>{0, 16384, -32767, 32767}));
}

} // namespace
} // namespace sk
