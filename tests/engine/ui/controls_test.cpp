/*
 * Sends mouse and finger events to buttons, sliders and toggles and checks what they report back.
 * Each test builds its own scene through the harness, queues events in canvas coordinates, runs a
 * frame to have them handled, and then reads widget state and the values its callbacks recorded.
 * Positions are chosen from the widgets' placement on a 1920x1080 canvas, so changing a size or an
 * offset means working out the touch points again. The last test leaves input aside and follows an
 * animated fade down to a child widget.
 */
#include "tests/engine/ui/ui_harness.h"

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/widget_input.h"

namespace sk::ui::testing {
namespace {

// with_button() may be called again within a test to get an untouched button in a new scene. The
// clicks counter lives in the fixture and carries on across those calls.
class Controls : public UiHarness {
protected:
    // A 300x120 button in the middle of the canvas (810..1110 x 480..600).
    void with_button() {
        start([this](Scene& s) {
            Object& o = s.create("PauseButton");
            button = &o.add<Button>();
            button->place({0.5f, 0.5f}, {0.f, 0.f}, {300.f, 120.f});
            // With anchor and pivot both in the middle, a zero offset centres the button: 960 -
            // 150 to 960 + 150 across and 540 - 60 to 540 + 60 down.
            button->set_pivot({0.5f, 0.5f});
            button->on_click().add([this] { ++clicks; });
        });
    }
    Button* button = nullptr;
    int clicks = 0;
    const glm::vec2 centre{960.f, 540.f};
};

TEST_F(Controls, MouseClickCallsTheBoundOperationOnceInsideTheNextFrame) {
    with_button();
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    // Handles the queued events without running a frame, which lets the test look at the state
    // between input and callback.
    dispatch();
    EXPECT_TRUE(button->pressed());
    // The release is about 14.4 units from the press, close enough to count as a tap.
    mouse(SDL_MOUSEBUTTONUP, centre + glm::vec2(12.f, 8.f));
    dispatch();
    EXPECT_EQ(clicks, 0) << "bound operations wait for the frame";
    EXPECT_FALSE(button->pressed());
    runtime().frame(1.0 / 60.0);
    EXPECT_EQ(clicks, 1);
    // A second frame shows that the click was taken off the queue and is not delivered again.
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, OnePhysicalPressIsOneClickWhateverSdlSynthesises) {
    with_button();
    // SDL can report a touch as a mouse event too, and a mouse click as a touch. If both copies
    // counted, this tap would bring the counter to 2 and the mouse click after it would add two
    // more.
    finger_tap_with_synthetic_mouse(42, centre);
    frame();
    EXPECT_EQ(clicks, 1);
    click_with_synthetic_touch(centre);
    frame();
    EXPECT_EQ(clicks, 2);
}

// A press taps only when it is released over the button without having wandered further than the
// slop (20 canvas units) from where it went down: further is a drag, a swipe across the screen.
TEST_F(Controls, ReleaseDecidesTheClick) {
    // The press goes down at down, moves to via in the first frame, then moves to up and is
    // released there in the second.
    struct Case {
        const char* what;
        glm::vec2 down, via, up;
        int clicks;
    };
    // The wobble ends 14 units off on both axes, a distance of about 19.8 and so just inside the
    // limit of 20, while the case after it ends 21 away. "Dragged away and back" is released where
    // it started and still fails, so the furthest point counts and not just the last. The flick
    // stays on the button all the way, which shows that being over it is not enough.
    const Case cases[] = {
        {"still", {960.f, 540.f}, {960.f, 540.f}, {960.f, 540.f}, 1},
        {"wobble within the slop", {960.f, 540.f}, {972.f, 550.f}, {974.f, 554.f}, 1},
        {"just past the slop", {960.f, 540.f}, {975.f, 540.f}, {981.f, 540.f}, 0},
        {"dragged across it", {820.f, 490.f}, {960.f, 540.f}, {1100.f, 590.f}, 0},
        {"a 120 unit flick on it", {1090.f, 540.f}, {1030.f, 540.f}, {970.f, 540.f}, 0},
        {"dragged away and back", {960.f, 540.f}, {1060.f, 540.f}, {960.f, 540.f}, 0},
        {"slid off", {960.f, 540.f}, {1100.f, 540.f}, {1200.f, 540.f}, 0},
        {"pressed beside, released on it", {700.f, 540.f}, {800.f, 540.f}, {960.f, 540.f}, 0},
        {"just outside", {805.f, 540.f}, {805.f, 540.f}, {805.f, 540.f}, 0},
    };
    for (const Case& c : cases) {
        with_button();
        finger(SDL_FINGERDOWN, 1, c.down);
        finger(SDL_FINGERMOTION, 1, c.via);
        // A frame between the two moves makes sure that via is handled as a step of its own.
        frame();
        finger(SDL_FINGERMOTION, 1, c.up);
        finger(SDL_FINGERUP, 1, c.up);
        frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // A new scene does not reset the fixture's counter, so each case has to start from zero by
        // hand.
        clicks = 0;
    }
    // The release point counts even with no move before it (a mouse that jumps).
    with_button();
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    // The release at x 1060 is still on the button, whose edge is at 1110, so only the distance
    // from the press can rule the click out.
    mouse(SDL_MOUSEBUTTONUP, centre + glm::vec2(100.f, 0.f));
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Controls, ADragNeverFlipsAToggle) {
    Toggle* vibration = nullptr;
    start([&](Scene& s) {
        vibration = &s.create("Vibration").add<Toggle>();
        vibration->place({0.5f, 0.5f}, {0.f, 0.f}, {300.f, 80.f}); // x 810..1110
        vibration->set_pivot({0.5f, 0.5f});
    });
    // The drag starts and ends on the toggle and covers 240 units, so only its length keeps the
    // toggle from flipping.
    finger(SDL_FINGERDOWN, 2, {840.f, 540.f});
    finger(SDL_FINGERMOTION, 2, {960.f, 540.f});
    finger(SDL_FINGERUP, 2, {1080.f, 540.f});
    frame();
    EXPECT_FALSE(vibration->is_on());
    finger(SDL_FINGERDOWN, 2, {960.f, 540.f});
    finger(SDL_FINGERMOTION, 2, {970.f, 545.f});
    finger(SDL_FINGERUP, 2, {970.f, 545.f});
    frame();
    EXPECT_TRUE(vibration->is_on()) << "a tap within the slop flips it";
}

TEST_F(Controls, HiddenCoveredOrDisabledButtonsDoNotClick) {
    // Each change is made to a fresh scene before the press, so the cases do not influence one
    // another.
    struct Case {
        const char* what;
        std::function<void(Scene&, Button&)> change;
    };
    const Case cases[] = {
        {"inactive", [](Scene&, Button& b) { b.object().set_active(false); }},
        {"disabled component", [](Scene&, Button& b) { b.set_enabled(false); }},
        {"not interactable", [](Scene&, Button& b) { b.set_interactable(false); }},
        {"faded out", [](Scene&, Button& b) { b.set_opacity(0.f); }},
        {"under a panel",
         [](Scene& s, Button&) { s.create("Cover").add<Panel>(glm::vec4(0.f, 0.f, 0.f, 0.5f)).stretch(); }},
    };
    for (const Case& c : cases) {
        with_button();
        c.change(scene(), *button);
        mouse(SDL_MOUSEBUTTONDOWN, centre);
        mouse(SDL_MOUSEBUTTONUP, centre);
        frame();
        // The counter is not reset between cases because it has to stay at zero. Once a case
        // clicks, the later ones fail too, so the first message names the cause.
        EXPECT_EQ(clicks, 0) << c.what;
    }
    // A transparent overlay that catches nothing (a transition picture) lets taps through.
    with_button();
    // Created after the button, like the covering panel above, so it also lies on top of it.
    scene().create("Transition").add<Image>(glm::vec4(0.f)).stretch();
    mouse(SDL_MOUSEBUTTONDOWN, centre);
    mouse(SDL_MOUSEBUTTONUP, centre);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ButtonHiddenWhilePressedDoesNotClickLater) {
    with_button();
    finger(SDL_FINGERDOWN, 1, centre);
    frame();
    EXPECT_TRUE(button->pressed());
    button->object().set_active(false);
    frame();
    EXPECT_FALSE(button->pressed());
    // The button is shown again before the finger lifts, so the release lands on a visible button.
    // It still must not click, because hiding it has ended the press.
    button->object().set_active(true);
    finger(SDL_FINGERUP, 1, centre);
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Controls, SliderFollowsTheDragWithinItsRange) {
    Slider* slider = nullptr;
    std::vector<float> seen;
    start([&](Scene& s) {
        slider = &s.create("MusicSlider").add<Slider>();
        // The value follows the share of the width to the left of the finger. With a maximum of
        // 100, x 760 gives (760 - 560) / 800 = 0.25 and so 25, and x 1160 gives 75.
        slider->place({0.5f, 0.5f}, {0.f, 0.f}, {800.f, 40.f});  // x 560..1360
        slider->set_pivot({0.5f, 0.5f});
        slider->set_max_value(100.f);
        // Set without notifying, so that seen holds only what the drag causes.
        slider->set_value_without_notify(50.f);
        slider->on_value_changed().add([&](float v) { seen.push_back(v); });
    });
    finger(SDL_FINGERDOWN, 7, {760.f, 540.f});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 25.f);
    finger(SDL_FINGERMOTION, 7, {1160.f, 700.f});  // off the bar vertically: the drag goes on
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 75.f);
    // Beyond the right end at 1360, so the value stops at the maximum. Move and release at the
    // same spot add a single entry to seen.
    finger(SDL_FINGERMOTION, 7, {1500.f, 540.f});
    finger(SDL_FINGERUP, 7, {1500.f, 540.f});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 100.f);
    EXPECT_EQ(seen, (std::vector<float>{25.f, 75.f, 100.f}));

    slider->set_whole_numbers(true);
    // A third of the way along, where the plain value would be about 33.3, to show that it becomes
    // a whole number.
    mouse(SDL_MOUSEBUTTONDOWN, {560.f + 800.f * 0.333f, 540.f});
    mouse(SDL_MOUSEBUTTONUP, {560.f + 800.f * 0.333f, 540.f});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 33.f);
}

// A drag calls on_value_changed at every step and on_value_committed once, at its end, with the
// last value; a change from code commits at once; a drag that ends where it began commits nothing.
TEST_F(Controls, SliderCommitsOnceWhenTheDragEnds) {
    Slider* slider = nullptr;
    std::vector<float> changed, committed;
    start([&](Scene& s) {
        slider = &s.create("MusicSlider").add<Slider>();
        // A width of 1000 for a range of 100 makes ten canvas units one whole step, which the loop
        // below relies on.
        slider->place({0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 40.f}); // x 460..1460
        slider->set_pivot({0.5f, 0.5f});
        slider->set_max_value(100.f);
        slider->set_whole_numbers(true);
        slider->set_value_without_notify(100.f);
        slider->on_value_changed().add([&](float v) { changed.push_back(v); });
        slider->on_value_committed().add([&](float v) { committed.push_back(v); });
    });
    // Pressed exactly where the value already is, so going down changes nothing and the hundred
    // moves from 99 to 0 account for all hundred changes.
    finger(SDL_FINGERDOWN, 4, {1460.f, 540.f});
    frame();
    EXPECT_TRUE(slider->dragging());
    for (int v = 99; v >= 0; --v) {
        finger(SDL_FINGERMOTION, 4, {460.f + 10.f * static_cast<float>(v), 540.f});
        frame();
        ASSERT_FLOAT_EQ(slider->value(), static_cast<float>(v));
    }
    EXPECT_EQ(changed.size(), 100u);
    EXPECT_TRUE(committed.empty()) << "nothing is committed while the finger is down";
    finger(SDL_FINGERUP, 4, {460.f, 540.f});
    frame();
    EXPECT_FALSE(slider->dragging());
    EXPECT_EQ(committed, (std::vector<float>{0.f}));

    // Down, away and back to the start: changes, but nothing to commit.
    changed.clear();
    committed.clear();
    // The value is 0 at this point, and x 460 stands for 0 as well, so the press itself changes
    // nothing.
    mouse(SDL_MOUSEBUTTONDOWN, {460.f, 540.f});
    mouse(SDL_MOUSEMOTION, {960.f, 540.f});
    // The frame lets the step to 50 be handled before the pointer goes back.
    frame();
    mouse(SDL_MOUSEMOTION, {460.f, 540.f});
    mouse(SDL_MOUSEBUTTONUP, {460.f, 540.f});
    frame();
    EXPECT_EQ(changed, (std::vector<float>{50.f, 0.f}));
    EXPECT_TRUE(committed.empty());

    // A drag cut short (the slider hidden under the finger) commits what it reached.
    finger(SDL_FINGERDOWN, 5, {760.f, 540.f});
    frame();
    // No release is ever sent for this finger. Hiding the slider alone has to end the drag.
    slider->object().set_active(false);
    frame();
    EXPECT_FALSE(slider->dragging());
    EXPECT_EQ(committed, (std::vector<float>{30.f}));

    committed.clear();
    slider->set_value(70.f); // from code
    // Checked without running a frame, since a change from code commits inside the call.
    EXPECT_EQ(committed, (std::vector<float>{70.f}));
}

TEST_F(Controls, SliderValueStaysInItsRange) {
    Slider* bar = nullptr;
    start([&](Scene& s) {
        bar = &s.create("HealthBar").add<Slider>();
        // Blocks only the user's input. Setting the value from code still works, as a display bar
        // needs.
        bar->set_interactable(false);
    });
    struct Case {
        float max, value, shown;
    };
    // The values cover one in range, one below zero, one above the maximum and one that fits only
    // after the maximum has grown.
    const Case cases[] = {{100.f, 40.f, 40.f}, {100.f, -20.f, 0.f}, {100.f, 250.f, 100.f}, {140.f, 120.f, 120.f}};
    for (const Case& c : cases) {
        // The maximum is set before the value. In the other order the last case would have its 120
        // cut to the earlier maximum of 100.
        bar->set_max_value(c.max);
        bar->set_value(c.value);
        EXPECT_FLOAT_EQ(bar->value(), c.shown);
    }
    bar->set_value(100.f);
    // The maximum is still 140 here, so 100 was accepted as it is. Lowering the maximum has to
    // pull the stored value down with it, which leaves the bar full.
    bar->set_max_value(60.f);
    EXPECT_FLOAT_EQ(bar->value(), 60.f);
    EXPECT_FLOAT_EQ(bar->normalized_value(), 1.f);
    // Not interactable: a drag changes nothing.
    finger(SDL_FINGERDOWN, 1, {960.f, 540.f});
    finger(SDL_FINGERUP, 1, {960.f, 540.f});
    frame();
    EXPECT_FLOAT_EQ(bar->value(), 60.f);
}

TEST_F(Controls, ToggleGroupKeepsOneOfThreeOn) {
    Toggle* t[3] = {};
    std::vector<std::pair<int, bool>> changes;
    start([&](Scene& s) {
        Object& panel = s.create("Quality");
        ToggleGroup& group = panel.add<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            t[i] = &s.create("Toggle" + std::to_string(i), &panel).add<Toggle>();
            // The centres lie at x 660, 960 and 1260, which is the same spacing the tap helper
            // uses.
            t[i]->place({0.5f, 0.5f}, {-300.f + 300.f * i, 0.f}, {100.f, 100.f});
            t[i]->set_pivot({0.5f, 0.5f});
            t[i]->set_group(&group);
            // The index is captured by copy, because the loop variable is gone by the time a
            // toggle changes.
            t[i]->on_value_changed().add([&changes, i](bool on) { changes.emplace_back(i, on); });
        }
        // The middle toggle starts on without notifying, so changes is still empty at the first
        // tap.
        t[1]->set_is_on_without_notify(true);
    });
    auto tap = [&](int i) {
        const glm::vec2 p{660.f + 300.f * i, 540.f};
        finger(SDL_FINGERDOWN, 5, p);
        finger(SDL_FINGERUP, 5, p);
        frame();
    };
    tap(2);
    EXPECT_FALSE(t[0]->is_on());
    EXPECT_FALSE(t[1]->is_on());
    EXPECT_TRUE(t[2]->is_on());
    // The order matters: the toggle that goes off reports before the one that comes on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    changes.clear();
    tap(2);  // the one that is on stays on
    EXPECT_TRUE(t[2]->is_on());
    EXPECT_TRUE(changes.empty());
    t[0]->set_is_on(true);  // from code, as the settings screen does
    EXPECT_TRUE(t[0]->is_on());
    EXPECT_FALSE(t[2]->is_on());
    EXPECT_EQ(t[0]->group()->active(), t[0]);

    // With this allowed, tapping the toggle that is on turns it off, and the group is left with no
    // active toggle.
    t[0]->group()->set_allow_switch_off(true);
    tap(0);
    EXPECT_FALSE(t[0]->is_on());
    EXPECT_EQ(t[0]->group()->active(), nullptr);
}

TEST_F(Controls, ToggleOutsideAGroupFlips) {
    Toggle* sound = nullptr;
    int calls = 0;
    start([&](Scene& s) {
        sound = &s.create("SoundSwitch").add<Toggle>();
        sound->on_value_changed().add([&](bool) { ++calls; });
        // Two handlers on the same event must both be called, so three taps make six calls.
        sound->on_value_changed().add([&](bool) { ++calls; });
    });
    for (bool expected : {true, false, true}) {
        mouse(SDL_MOUSEBUTTONDOWN, {960.f, 540.f});
        mouse(SDL_MOUSEBUTTONUP, {960.f, 540.f});
        frame();
        EXPECT_EQ(sound->is_on(), expected);
    }
    EXPECT_EQ(calls, 6);
}

TEST_F(Controls, AnimatedFadeReachesChildWidgets) {
    Image* child = nullptr;
    Animator* anim = nullptr;
    start([&](Scene& s) {
        Object& screen = s.create("AliveScreen");
        screen.add<Panel>(glm::vec4(0.f)).stretch();
        anim = &screen.add<Animator>();
        anim->state("UI Fade Away").duration(0.5f).fade(1.f, 0.f);
        child = &s.create("Bar", &screen).add<Image>();
        child->set_opacity(0.5f);
    });
    anim->play("UI Fade Away");
    // Fifteen frames are 0.25 s, half of the fade, so the parent stands at 0.5. Times the child's
    // own 0.5 that gives the expected 0.25.
    for (int i = 0; i < 15; ++i)
        runtime().frame(1.0 / 60.0);
    EXPECT_NEAR(child->effective_opacity(), 0.25f, 1e-3f);
    // Runs on to 0.75 s in total, past the end of the fade, to show that the last value is kept.
    for (int i = 0; i < 30; ++i)
        runtime().frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(child->effective_opacity(), 0.f);
    EXPECT_EQ(WidgetInput::hit_test(scene(), {960.f, 540.f}), nullptr) << "a faded panel catches nothing";
}

} // namespace
} // namespace sk::ui::testing
