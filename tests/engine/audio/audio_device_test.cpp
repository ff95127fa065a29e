// The OpenAL path, on OpenAL Soft's null output (no sound card, nothing heard).
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

// Opens a real OpenAL device on the null driver before each test, so device_state reports what the
// device itself holds. Where no such device can be opened, the skip in SetUp keeps the test body
// from running.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        // An empty scene is enough, as new_source adds a speaker object to it for each source.
        rt.register_scene(0, "Audio", [](Scene&) {});
        rt.load_scene(0);
        if (!rt.service<AudioSystem>().open_device())
            GTEST_SKIP() << "OpenAL Soft's null output is not available here";
    }
    AudioSource& new_source(float seconds, bool loop) {
        auto& s = rt.scene()->create("Speaker").add<AudioSource>();
        // The sample count is seconds times the rate: 0.5 s gives 4000 samples.
        s.set_clip(make_clip("tone", std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.5f), 8000));
        s.set_loop(loop);
        return s;
    }
    AudioSystem& audio() { return rt.service<AudioSystem>(); }
    Runtime rt;
};

TEST_F(AudioDeviceTest, DeviceSourceFollowsTheSource) {
    AudioSource& s = new_source(2.f, true);
    EXPECT_FALSE(audio().device_state(s)); // made at the first play
    s.set_output_group("Music");
    audio().set_group_volume("Music", 0.5f);
    s.set_volume(0.8f);
    s.set_pitch(1.5f);
    s.play();
    auto st = audio().device_state(s);
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->playing);
    EXPECT_TRUE(st->looping);
    // Source volume times group volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(st->gain, 0.4f);
    EXPECT_FLOAT_EQ(st->pitch, 1.5f);
    // Muting only takes the gain to 0; the device source keeps playing, so it stays in step.
    s.set_mute(true);
    EXPECT_FLOAT_EQ(audio().device_state(s)->gain, 0.f);
    EXPECT_TRUE(audio().device_state(s)->playing);
    s.stop();
    EXPECT_FALSE(audio().device_state(s)->playing);
}

TEST_F(AudioDeviceTest, FinishedSourceStopsOnTheDeviceToo) {
    AudioSource& s = new_source(0.5f, false);
    s.play();
    ASSERT_TRUE(audio().device_state(s)->playing);
    // One frame of 0.6 s passes the end of the 0.5 s clip.
    rt.frame(0.6);
    EXPECT_FALSE(s.is_playing());
    EXPECT_FALSE(audio().device_state(s)->playing);
    s.play(); // and plays again
    EXPECT_TRUE(audio().device_state(s)->playing);
}

TEST_F(AudioDeviceTest, SourcesAndDeviceCloseCleanly) {
    AudioSource& a = new_source(1.f, false);
    a.play();
    new_source(1.f, true).play();
    // Closed while both sources play, one of them looping, so closing has to cope with live device
    // sources.
    audio().close_device();
    EXPECT_FALSE(audio().has_device());
    EXPECT_FALSE(audio().device_state(a));
    EXPECT_TRUE(a.is_playing()); // our state carries on silently
    rt.frame(0.25);
    EXPECT_NEAR(a.time(), 0.25f, 1e-5f);
}

} // namespace
} // namespace sk
