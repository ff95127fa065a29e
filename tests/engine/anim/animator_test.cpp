/*
 * Checks how an Animator component drives its object's position and scale, and the colour and
 * opacity of a Tintable component, for which Swatch stands in. The Animator tests chain calls to
 * build states, start one with play or a trigger, usually step the runtime in frames of 0.1 s, and
 * compare the result with values worked out by hand. World owns a fresh runtime and scene, so
 * nothing carries over between tests or table rows. The last test calls the easing function
 * directly, without a scene.
 */
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/tintable.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

// The smallest thing an animation can colour and fade.
class Swatch final : public Component, public Tintable {
public:
    glm::vec4 color() const override { return color_; }
    void set_color(glm::vec4 c) override { color_ = c; }
    float opacity() const override { return opacity_; }
    void set_opacity(float v) override { opacity_ = v; }

private:
    glm::vec4 color_{1.f};
    float opacity_ = 1.f;
};

struct World {
    Runtime runtime;
    Object* obj = nullptr;
    Animator* anim = nullptr;
    Swatch* swatch = nullptr;

    World() {
        // The builder runs inside load_scene, so obj, swatch and anim are set once the constructor
        // returns. It captures this, so a World must stay at its address for as long as its scene
        // may be built again.
        runtime.register_scene(0, "test", [this](Scene& s) {
            obj = &s.create("Panel");
            swatch = &obj->add<Swatch>();
            anim = &obj->add<Animator>();
        });
        runtime.load_scene(0);
    }
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i)
            runtime.frame(seconds);
    }
};

TEST(Animator, FadeValuesAtGivenTimes) {
    struct Case {
        int frames;
        float opacity;
    };
    // Played in frame 1 (t = 0), so frame 1 + n shows n * 0.1 s.
    const Case cases[] = {{0, 1.f}, {1, 0.8f}, {2, 0.6f}, {4, 0.2f}, {5, 0.f}, {9, 0.f}};
    for (const Case& c : cases) {
        World w;
        // The fade loses 1 / 0.5 = 2 of opacity per second, or 0.2 per frame: two frames after
        // play it is 1 - 0.4 = 0.6.
        w.anim->state("UI Fade Away").duration(0.5f).fade(1.f, 0.f);
        w.frames(1);
        w.anim->play("UI Fade Away");
        // Playing writes the value for time 0 at once, before another frame runs.
        EXPECT_FLOAT_EQ(w.swatch->opacity(), 1.f);
        w.frames(c.frames);
        EXPECT_NEAR(w.swatch->opacity(), c.opacity, 1e-5f) << "after " << c.frames << " frames";
        // The end time itself counts as finished: five frames make 0.5 s, the full duration. The
        // nine-frame row shows that the last value then stays.
        EXPECT_EQ(w.anim->state_finished(), c.frames >= 5);
    }
}

TEST(Animator, GameTimeStopsAtScaleZeroRealTimeDoesNot) {
    struct Case {
        bool realtime;
        float scale;
        float position_x;
    };
    // Five frames are 0.5 s of real time. In game time at scale 0.5 that is 0.25 s, so x reaches a
    // quarter of 100; a realtime state gets to 50 at scale 0 and at scale 2 alike.
    const Case cases[] = {{false, 1.f, 50.f}, {false, 0.f, 0.f}, {true, 0.f, 50.f}, {false, 0.5f, 25.f},
                          {true, 2.f, 50.f}};
    for (const Case& c : cases) {
        World w;
        w.anim->state("DeadScreen").duration(1.f).realtime(c.realtime).move({0.f, 0.f}, {100.f, 0.f});
        w.runtime.clock().set_time_scale(c.scale);
        w.anim->play("DeadScreen");
        w.frames(5);
        EXPECT_NEAR(w.obj->transform().local_position().x, c.position_x, 1e-3f)
            << "realtime " << c.realtime << " scale " << c.scale;
    }
}

TEST(Animator, SequentialTweensOfOnePropertyHandOver) {
    World w;
    // The first tween fills 0 to 0.2 s and the second the rest up to 0.4 s. At any moment only one
    // of them may decide the scale, or the later tween's start value of 2 would show from the
    // beginning.
    w.anim->state("PointAnim")
        .duration(0.4f)
        .scale({1.f, 1.f}, {2.f, 2.f}, tween::over(0.2f))
        .scale({2.f, 2.f}, {1.f, 1.f}, tween::after(0.2f));
    w.anim->play("PointAnim");
    // One value per frame: halfway up, the handover at 0.2 s, halfway down, the end at 0.4 s, and
    // one frame past the end, where the scale holds.
    const float expected[] = {1.5f, 2.f, 1.5f, 1.f, 1.f};
    for (float e : expected) {
        w.frames(1);
        EXPECT_NEAR(w.obj->transform().local_scale().x, e, 1e-4f);
        EXPECT_NEAR(w.obj->transform().local_scale().y, e, 1e-4f);
    }
    // The tweens give x and y only, so z must keep its 1.
    EXPECT_FLOAT_EQ(w.obj->transform().local_scale().z, 1.f);
}

TEST(Animator, PlayingRestartsTheStateAtOnce) {
    World w;
    w.anim->state("Recoilnew").duration(0.2f).move({-1.f, 0.f}, {0.f, 0.f});
    w.anim->play("Recoilnew");
    w.frames(1);
    EXPECT_NEAR(w.obj->transform().local_position().x, -0.5f, 1e-5f);
    // Playing the state that is already running rewinds it and writes its start value again, with
    // no frame in between.
    w.anim->play("Recoilnew");
    EXPECT_NEAR(w.obj->transform().local_position().x, -1.f, 1e-5f);
    EXPECT_EQ(w.anim->state_time(), 0.f);
}

TEST(Animator, ToTweensStartFromTheCurrentValue) {
    World w;
    w.obj->transform().set_local_position({10.f, 20.f, 3.f});
    w.swatch->set_color({0.f, 0.f, 0.f, 1.f});
    // No start values are given here, so the tweens begin at what the setters above left: x goes
    // from 10 to 20 and y from 20 to 40, which is 15 and 30 after half the duration. Alpha falls
    // from 1 to 0 while red rises, so both pass 0.5.
    w.anim->state("Slide").duration(1.f).move_to({20.f, 40.f}).tint_to({1.f, 1.f, 1.f, 0.f});
    w.anim->play("Slide");
    w.frames(5);
    const glm::vec3 p = w.obj->transform().local_position();
    EXPECT_NEAR(p.x, 15.f, 1e-4f);
    EXPECT_NEAR(p.y, 30.f, 1e-4f);
    // A two-component target must leave the depth alone.
    EXPECT_FLOAT_EQ(p.z, 3.f);
    EXPECT_NEAR(w.swatch->color().r, 0.5f, 1e-5f);
    EXPECT_NEAR(w.swatch->color().a, 0.5f, 1e-5f);
}

TEST(Animator, EndedStateWritesNoMore) {
    World w;
    w.anim->state("FastForwardTransparent").duration(0.2f).tint({1.f, 1.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 0.f});
    w.anim->play("FastForwardTransparent");
    // 0.3 s is past the 0.2 s duration, so the final values have been written before the colour is
    // changed by hand.
    w.frames(3);
    EXPECT_TRUE(w.anim->state_finished());
    // Black with full alpha differs from the white, transparent end value, so a late write by the
    // ended state would show.
    w.swatch->set_color({0.f, 0.f, 0.f, 1.f});
    w.frames(3);
    EXPECT_EQ(w.swatch->color(), glm::vec4(0.f, 0.f, 0.f, 1.f));
}

TEST(Animator, TriggerMovesAlongTheTransitionOfThePlayingState) {
    World w;
    w.anim->state("Open").duration(0.f).fade(0.f, 0.f).on_trigger("Trigger", "Cover");
    w.anim->state("Cover").duration(1.f).realtime().fade(0.f, 1.f);
    w.frames(1);  // the default (first) state starts
    EXPECT_EQ(w.anim->current_state(), "Open");
    // With game time stopped, only the realtime flag on the next state can make its fade advance.
    w.runtime.clock().set_time_scale(0.f);
    // The playing state has a matching transition, so it is taken inside this call and the trigger
    // is used up; no frame is needed.
    w.anim->set_trigger("Trigger");
    EXPECT_EQ(w.anim->current_state(), "Cover");
    EXPECT_FALSE(w.anim->trigger_pending("Trigger"));
    w.frames(5);
    EXPECT_NEAR(w.swatch->opacity(), 0.5f, 1e-5f);
    EXPECT_NEAR(w.anim->normalized_time(), 0.5f, 1e-5f);
}

TEST(Animator, TriggerWithoutTransitionWaitsUntilAStateTakesIt) {
    World w;
    w.anim->state("A").duration(1.f);
    w.anim->state("B").duration(1.f).on_trigger("Go", "C");
    w.anim->state("C").duration(1.f);
    w.anim->play("A");
    // State A has no transition for this trigger, so it stays pending instead of being dropped.
    w.anim->set_trigger("Go");
    EXPECT_EQ(w.anim->current_state(), "A");
    EXPECT_TRUE(w.anim->trigger_pending("Go"));
    w.anim->play("B");
    // The pending trigger is taken once B is playing, and is cleared by that.
    w.frames(1);
    EXPECT_EQ(w.anim->current_state(), "C");
    EXPECT_FALSE(w.anim->trigger_pending("Go"));

    w.anim->set_trigger("Go");
    // Resetting removes the pending trigger, so this time B is still playing two frames later,
    // well inside its 1 s.
    w.anim->reset_trigger("Go");
    w.anim->play("B");
    w.frames(2);
    EXPECT_EQ(w.anim->current_state(), "B");
}

TEST(Animator, AnyStateTransitionAndThen) {
    World w;
    w.anim->state("Idle");
    w.anim->state("Hit").duration(0.2f).then("Idle");
    w.anim->any_state_on_trigger("Hurt", "Hit");
    w.anim->play("Idle");
    w.anim->set_trigger("Hurt");
    EXPECT_EQ(w.anim->current_state(), "Hit");
    w.anim->set_trigger("Hurt");  // already in Hit: not restarted, left pending
    EXPECT_TRUE(w.anim->trigger_pending("Hurt"));
    // Without this reset the pending trigger would still be there when Idle comes back, and could
    // start Hit again.
    w.anim->reset_trigger("Hurt");
    // Two frames reach the 0.2 s end of Hit, where the follow-up state takes over.
    w.frames(2);
    EXPECT_EQ(w.anim->current_state(), "Idle");
}

TEST(Animator, LoopingStateWrapsAndCountsRuns) {
    World w;
    int pulses = 0;
    // An event at time 0 fires when the state is played and again each time it wraps. 0.5 s of a
    // 0.4 s loop is 1.25 runs: two pulses, and an opacity of 1 - 0.25 = 0.75.
    w.anim->state("FastForwardAnim").duration(0.4f).looping().fade(1.f, 0.f).event(0.f, [&] { ++pulses; });
    w.anim->play("FastForwardAnim");
    EXPECT_EQ(pulses, 1);
    w.frames(5);  // 0.5 s
    EXPECT_NEAR(w.swatch->opacity(), 0.75f, 1e-4f);
    // The whole part counts completed runs, so this value passes 1 for a looping state.
    EXPECT_NEAR(w.anim->normalized_time(), 1.25f, 1e-4f);
    EXPECT_EQ(pulses, 2);
    EXPECT_FALSE(w.anim->state_finished());
}

TEST(Animator, ChildTargetsAndValueSetters) {
    World w;
    Object& child = w.runtime.scene()->create("Marker", w.obj);
    // Starts outside the 0 to 10 range of the tween, so a setter that is not called would be
    // noticed.
    float bar = -1.f;
    // The scale tween finds its target by the child's name and must leave the parent's scale at 1.
    // At half time the quadratic curve gives 0.5 * 0.5 = 0.25, so the setter receives 2.5 where a
    // linear one would get 5.
    w.anim->state("Newtext")
        .duration(1.f)
        .scale({0.f, 0.f}, {1.f, 1.f}, tween::on("Marker"))
        .value([&](float v) { bar = v; }, 0.f, 10.f, tween::eased(Ease::InQuad));
    w.anim->play("Newtext");
    w.frames(5);
    EXPECT_NEAR(child.transform().local_scale().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(w.obj->transform().local_scale().x, 1.f);
    EXPECT_NEAR(bar, 2.5f, 1e-4f);
}

TEST(Animator, UnknownStateWarnsAndKeepsPlaying) {
    World w;
    w.anim->state("A").duration(1.f).fade(1.f, 0.f);
    w.anim->play("A");
    // The capture has to exist before the call that logs the warning.
    log::Capture capture;
    w.anim->play("Nope");
    EXPECT_TRUE(capture.has(log::Level::Warning, "Animator: no state \"Nope\" on Panel"));
    EXPECT_EQ(w.anim->current_state(), "A");
}

TEST(Animator, StatePlayedInCreatedHookIsNotOverriddenByTheDefault) {
    Runtime runtime;
    Animator* anim = nullptr;
    runtime.register_scene(0, "t", [&](Scene& s) {
        Object& o = s.create("Dash");
        anim = &o.add<Animator>();
        anim->state("Idle");
        anim->state("DashAnimation").duration(1.f).scale({1.f, 1.f}, {0.f, 0.f});
    });
    runtime.load_scene(0);
    // Comes after the load but before the first frame, the frame in which the default state Idle
    // would start if nothing had been played.
    anim->play("DashAnimation");
    runtime.frame(0.1);
    EXPECT_EQ(anim->current_state(), "DashAnimation");
}

TEST(Ease, CurvesRunFromZeroToOne) {
    const Ease all[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::OutBack, Ease::Step};
    for (Ease e : all) {
        EXPECT_NEAR(ease(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(ease(e, 1.f), 1.f, 1e-6f);
        // Input past 1 is held at the end value.
        EXPECT_NEAR(ease(e, 2.f), 1.f, 1e-6f);
    }
    EXPECT_GT(ease(Ease::OutQuad, 0.5f), ease(Ease::Linear, 0.5f));
    EXPECT_LT(ease(Ease::InQuad, 0.5f), ease(Ease::Linear, 0.5f));
    // OutBack overshoots its target before settling, so users of this curve must accept values
    // above 1.
    EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.f);
}

} // namespace
} // namespace sk
