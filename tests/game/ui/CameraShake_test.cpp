/*
 * Drives CameraShake inside a small scene and reads the amplitude and frequency gains it leaves on
 * the camera noise. The Arena builds and loads that scene, then steps the runtime either by fixed
 * frames or by one frame ending at a chosen time. Tests start a shake, step to 2 ms before and
 * after an expected end, and compare the gains. Overlapping shakes run as separate sequences on
 * the same noise component, so the first to end zeroes the amplitude for all of them, while the
 * frequency stays as last set.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "game/ui/CameraShake.h"

namespace sk::game {
namespace {

constexpr double kFrame = 0.05;
// Checks are made just before and just after each moment the behaviour changes.
constexpr double kJust = 0.002;

// The scene builder holds a pointer to this Arena and fills its raw pointers during load_scene, so
// an Arena must stay where it was constructed. The scene's objects belong to the runtime, and the
// pointers are good only while that scene is loaded.
struct Arena {
    Runtime runtime;
    CameraShake* shake = nullptr;
    CameraNoise* noise = nullptr;
    Camera* camera = nullptr;
    VirtualCamera* vcam = nullptr;
    explicit Arena(bool with_camera = true) {
        // with_camera is captured by value because the registered builder outlives the
        // constructor's parameter.
        runtime.register_scene(2, "Arena", [&, with_camera](Scene& s) {
            camera = &s.create("Main Camera").add<Camera>();
            Object& player = s.create("Player");
            if (with_camera) {
                Object& v = s.create("CM vcam1");
                vcam = &v.add<VirtualCamera>();
                vcam->set_follow(&player);
                noise = &v.add<CameraNoise>();
                // 0.5 differs from every shake's frequency, so reading 2 later proves that the
                // shake wrote it.
                noise->set_frequency_gain(0.5f); // the scene's gains before the first shake
            }
            shake = &s.create("CameraShake").add<CameraShake>();
            // Stays null when the Arena is built without a virtual camera.
            shake->VirtualCamera = vcam;
        });
        runtime.load_scene(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.frame(kFrame);
    }
    /// Runs one frame that ends at game (and real) time t.
    void to(double t) { runtime.frame(t - runtime.clock().real_time()); }
    // Both gain readers dereference noise, so they must not be called on an Arena built with
    // false.
    float amplitude() const { return noise->amplitude_gain(); }
    float frequency() const { return noise->frequency_gain(); }
};

TEST(CameraShake, DefaultsAreTheNineSettings) {
    Arena a;
    EXPECT_FLOAT_EQ(a.shake->DashShakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(a.shake->DashShakeAmplitude, 3.04f);
    EXPECT_FLOAT_EQ(a.shake->DashShakeFrequency, 2.f);
    EXPECT_FLOAT_EQ(a.shake->HitShakeDuration, 0.25f);
    EXPECT_FLOAT_EQ(a.shake->HitShakeAmplitude, 2.62f);
    EXPECT_FLOAT_EQ(a.shake->HitShakeFrequency, 2.f);
    EXPECT_FLOAT_EQ(a.shake->ExplosionDuration, 0.25f);
    EXPECT_FLOAT_EQ(a.shake->ExplosionShakeAmplitude, 4.1f);
    EXPECT_FLOAT_EQ(a.shake->ExplosionShakeFrequency, 2.f);
    EXPECT_EQ(a.shake->virtualCameraNoise, a.noise); // found when created
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
}

struct Single {
    const char* name;
    void (CameraShake::*entry)();
    float amplitude;
    double duration;
};

class EachShake : public ::testing::TestWithParam<Single> {};

TEST_P(EachShake, SetsBothGainsForItsDurationThenStillsTheView) {
    const Single c = GetParam();
    Arena a;
    // Starting at 0.1 rather than 0 shows that the duration counts from the call: a dash ends at
    // 0.3, checked at 0.298 and 0.302.
    a.to(0.1);
    (a.shake->*c.entry)();
    EXPECT_FLOAT_EQ(a.amplitude(), c.amplitude) << c.name;
    EXPECT_FLOAT_EQ(a.frequency(), 2.f);
    a.to(0.1 + c.duration - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), c.amplitude) << c.name << " ended early";
    a.to(0.1 + c.duration + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f) << c.name << " did not end on time";
    EXPECT_FLOAT_EQ(a.frequency(), 2.f); // never reset
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachShake,
                         ::testing::Values(Single{"dash", &CameraShake::CameraShakeVoid, 3.04f, 0.2},
                                           Single{"hit", &CameraShake::GotHit, 2.62f, 0.25},
                                           Single{"explosion", &CameraShake::Exploison, 4.1f, 0.25}));

TEST(CameraShake, ADashThenAnExplosionStillsTheViewAtTheDashsEnd) {
    Arena a;
    a.shake->CameraShakeVoid(); // t = 0
    a.to(0.1 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 3.04f);
    a.to(0.1);
    a.shake->Exploison();
    EXPECT_FLOAT_EQ(a.amplitude(), 4.1f);
    a.to(0.2 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 4.1f);
    a.to(0.2 + kJust); // the dash's end stills the view, not the explosion's at 0.35
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    a.to(0.35 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    a.to(0.35 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    EXPECT_FLOAT_EQ(a.frequency(), 2.f);
    // Both sequences have run out by now; the explosion's was not cancelled when the dash zeroed
    // the amplitude.
    EXPECT_EQ(a.runtime.scene()->sequence_count(), 0u);
}

TEST(CameraShake, TwoDashesApartShakeOnlyUntilTheFirstOnesEnd) {
    Arena a;
    a.shake->CameraShakeVoid();
    a.to(0.1);
    a.shake->CameraShakeVoid();
    a.to(0.2 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 3.04f);
    // The first dash, started at 0, ends here and cuts off the second, which had 0.1 s left to
    // run.
    a.to(0.2 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    a.to(0.3 + kJust); // the second one's own end
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    EXPECT_FLOAT_EQ(a.frequency(), 2.f);
    EXPECT_EQ(a.runtime.scene()->sequence_count(), 0u);
}

TEST(CameraShake, ThePausedGameKeepsTheGainsUntilGameTimeHasRunTheDuration) {
    Arena a;
    a.frames(1);
    a.runtime.clock().set_time_scale(0.f);
    a.shake->GotHit();
    // With a time scale of 0 these frames advance real time by 40 x 0.05 = 2 s and game time by
    // nothing, so the 0.25 s hit does not progress.
    a.frames(40); // two real seconds
    EXPECT_FLOAT_EQ(a.amplitude(), 2.62f);
    a.runtime.clock().set_time_scale(1.f);
    // Game time now lags real time by the pause, so the end is measured from here: real time is
    // 2.05, and the hit ends at 2.3.
    const double resumed = a.runtime.clock().real_time();
    a.to(resumed + 0.25 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 2.62f);
    a.to(resumed + 0.25 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
}

TEST(CameraShake, RequestsInOneFrameLeaveTheLastGainsAndTheShortestEnd) {
    Arena a;
    // Three different frequencies are needed to tell which request wrote last, since the defaults
    // are all 2.
    a.shake->HitShakeFrequency = 3.f;
    a.shake->DashShakeFrequency = 5.f;
    a.shake->ExplosionShakeFrequency = 7.f;
    a.shake->GotHit();
    a.shake->Exploison();
    a.shake->CameraShakeVoid(); // the last: its gains hold; its 0.2 s is the shortest
    EXPECT_FLOAT_EQ(a.amplitude(), 3.04f);
    EXPECT_FLOAT_EQ(a.frequency(), 5.f);
    a.to(0.2 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 3.04f);
    a.to(0.2 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    // The hit and the explosion reach their own ends at 0.25, which changes neither gain.
    a.to(0.25 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    EXPECT_FLOAT_EQ(a.frequency(), 5.f); // the last one started
}

TEST(CameraShake, ValuesAreReadWhenTheSequenceStarts) {
    Arena a;
    a.shake->Exploison();
    // Changed after the start, these two must not reach the running shake: it keeps 4.1 and still
    // ends at 0.25, not at 5.
    a.shake->ExplosionShakeAmplitude = 9.f;
    a.shake->ExplosionDuration = 5.f;
    a.to(0.25 - kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 4.1f);
    a.to(0.25 + kJust);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
}

TEST(CameraShake, StartingTheSequenceDirectlyIsTheSameAsTheEntry) {
    Arena a;
    a.shake->start_sequence(a.shake->ExploisonShake());
    EXPECT_FLOAT_EQ(a.amplitude(), 4.1f);
    // Six frames make 0.3 s, just past the explosion's 0.25 s.
    a.frames(6);
    EXPECT_FLOAT_EQ(a.amplitude(), 0.f);
    a.shake->start_sequence(a.shake->ShakeNew());
    EXPECT_FLOAT_EQ(a.amplitude(), 3.04f);
    // Started while the dash is still running: the new gains replace the old ones at once, without
    // waiting for a frame.
    a.shake->start_sequence(a.shake->HitShake());
    EXPECT_FLOAT_EQ(a.amplitude(), 2.62f);
}

TEST(CameraShake, TheCameraMovesWhileShakingAndStandsStillAfter) {
    Arena a;
    a.frames(2);
    const glm::vec2 rest(a.camera->transform().position());
    a.shake->Exploison();
    float moved = 0.f;
    for (int i = 0; i < 4; ++i) {
        a.frames(1);
        // The largest offset over four frames is kept because a single frame may happen to fall
        // close to the rest position.
        moved = std::max(moved, glm::distance(glm::vec2(a.camera->transform().position()), rest));
    }
    EXPECT_GT(moved, 0.05f);
    // Four frames reached 0.2 s, inside the shake; two more reach 0.3 s, past its end at 0.25. The
    // view must then be back at exactly the rest position, with no drift left over.
    a.frames(2);
    EXPECT_EQ(glm::vec2(a.camera->transform().position()), rest);
}

TEST(CameraShake, WithoutAVirtualCameraTheShakesDoNothingAndDoNotFail) {
    Arena a(false);
    EXPECT_EQ(a.shake->virtualCameraNoise, nullptr);
    a.shake->CameraShakeVoid();
    a.shake->GotHit();
    a.shake->Exploison();
    // Half a second outlasts every shake's duration, so a sequence still counted afterwards would
    // be one that never finished.
    a.frames(10);
    EXPECT_EQ(a.runtime.scene()->sequence_count(), 0u);
}

} // namespace
} // namespace sk::game
