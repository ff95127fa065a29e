// The settings' layout editor driven by a real finger through the real menu scene: a control
// dragged lands where the finger let it go, one dropped onto another snaps clear of it and of the
// screen's edge, the file keeps the places, and the arena places its controls there; mirror and
// reset too. An old settings file without a layout gives the default.
#include <SDL.h>

#include <fstream>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/platform/event_sink.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "game/content/tags.h"
#include "game/input/touch_layout.h"
#include "game/scenes/layout_editor_screen.h"
#include "game/ui/LayoutEditor.h"
#include "game/ui/LayoutHandle.h"
#include "game/ui/preferences.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

// Must match the window size given in in_screen(): finger() divides by it to get SDL's 0 to 1
// touch coordinates.
constexpr glm::vec2 kWindow{1920.f, 1080.f};

// Runs the game scenes in a 1920 by 1080 window and feeds them touches through SDL's event queue.
// Tests call open_editor() first, then drag or tap, then compare the handles on screen with the
// settings file.
class LayoutEditing : public GameScenes {
  protected:
    LayoutEditing() : GameScenes(in_screen()) {}
    // Static because it runs in the constructor's initializer list, before the base class exists.
    static test_support::SessionSetup in_screen() {
        test_support::SessionSetup s = test_support::in_window(test_support::SessionSetup{}, {1920, 1080});
        s.screen = true;
        return s;
    }
    // Positions are canvas units: (700, 520) is sent as about (0.365, 0.481). The event is
    // dispatched before this returns, but the callers still run a frame for the scene to act on
    // it. Two fingers held at once need different ids.
    void finger(Uint32 type, glm::vec2 canvas, SDL_FingerID id = 3) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = canvas.x / kWindow.x;
        e.tfinger.y = canvas.y / kWindow.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // Empties the whole queue, so events that were already waiting are dispatched too, in
        // order.
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            runtime->service<EventSinks>().dispatch(polled);
    }
    /// A finger that goes down at `from`, moves there in steps, and lets go.
    void drag(glm::vec2 from, glm::vec2 to) {
        finger(SDL_FINGERDOWN, from);
        frames(1);
        // One frame per step, so the drag is seen as movement and not as one jump. The tenth step
        // is exactly `to`, so the finger lifts where it last was.
        for (int i = 1; i <= 10; ++i) {
            finger(SDL_FINGERMOTION, from + (to - from) * (static_cast<float>(i) / 10.f));
            frames(1);
        }
        finger(SDL_FINGERUP, to);
        frames(2);
    }
    void tap(glm::vec2 at) {
        finger(SDL_FINGERDOWN, at);
        frames(1);
        finger(SDL_FINGERUP, at);
        frames(2);
    }
    // Goes the player's way, through the settings panel. The assert at the end leaves only this
    // helper, so a test carries on after it fails.
    void open_editor() {
        load(kMainMenuScene);
        tap(in<ui::Button>("SettingsButton").rect().center());
        // 50 frames, to let the settings panel open before a button inside it is tapped.
        seconds(1.0);
        tap(in<ui::Button>("EditLayoutButton").rect().center());
        ASSERT_TRUE(object(menu::kLayoutEditor).active_self());
    }
    // The handle's object name is "Layout" followed by the same key that names the control in the
    // settings file.
    LayoutHandle& handle(input::Control c) {
        return in<LayoutHandle>("Layout" + std::string(input::control_key(c)));
    }
    glm::vec2 centre(input::Control c) { return handle(c).rect().center(); }
    // Reads from disk at each call. Parsing does not throw: a missing or broken file gives a
    // discarded value, for which is_object() is false.
    nlohmann::json file() const {
        std::ifstream in(temp.file(Preferences::kFileName));
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The place is a centre in fractions of the screen. The json is const, so the keys must
    // already be there: a lookup cannot add them.
    static glm::vec2 place_in(const nlohmann::json& j, input::Control c) {
        const auto& p = j["layout"]["controls"][std::string(input::control_key(c))];
        return {p["x"].get<float>(), p["y"].get<float>()};
    }
};

TEST_F(LayoutEditing, ADraggedControlLandsThereIsSavedAndTheArenaPlacesItThere) {
    open_editor();
    // It opens on the arena's default arrangement.
    const Viewport v = screen_viewport(*runtime);
    // Arrangements are indexed in the order of kControls, which is why `start[i]` can be held
    // against the handle of `kControls[i]`.
    const input::Arrangement start = input::default_arrangement(v, 1.f, false);
    for (std::size_t i = 0; i < input::kControlCount; ++i)
        EXPECT_LT(glm::distance(handle(input::kControls[i]).rect().center(), start[i].centre), 0.5f) << i;

    // Jump to the middle of the left half, over nothing.
    const glm::vec2 grab = centre(input::Control::Jump) + glm::vec2(30.f, -20.f); // off its centre
    const glm::vec2 to{700.f, 520.f};
    drag(grab, to);
    // The control keeps its offset from the finger: grabbed 30 right of and 20 above its centre
    // and let go at (700, 520), it must be centred on (670, 540), not on the finger.
    const glm::vec2 want = to - glm::vec2(30.f, -20.f);
    EXPECT_LT(glm::distance(centre(input::Control::Jump), want), 0.5f);
    // Nothing has been confirmed yet, so letting go of a control is enough to save it.
    nlohmann::json j = file();
    ASSERT_TRUE(j.is_object());
    EXPECT_NEAR(place_in(j, input::Control::Jump).x, want.x / 1920.f, 1e-3f);
    EXPECT_NEAR(place_in(j, input::Control::Jump).y, want.y / 1080.f, 1e-3f);

    // Fire dropped onto jump snaps clear of it; dash dropped past the corner stays on screen.
    drag(centre(input::Control::Fire), centre(input::Control::Jump) + glm::vec2(40.f, 0.f));
    // The point is 5 units from both edges, far less than half of dash's 150 width, so without a
    // correction the control would hang off the screen.
    drag(centre(input::Control::Dash), {1915.f, 1075.f});
    const input::Arrangement& now = in<LayoutEditor>(menu::kLayoutEditor).arrangement();
    // Each control is held against the safe area, and each pair is compared once, so a snap that
    // clears one neighbour by landing on another fails too.
    for (std::size_t i = 0; i < input::kControlCount; ++i) {
        const ui::CanvasRect r = handle(input::kControls[i]).rect();
        EXPECT_TRUE(r.min.x >= v.safe_min.x && r.min.y >= v.safe_min.y && r.max().x <= v.safe_max.x &&
                    r.max().y <= v.safe_max.y)
            << i;
        for (std::size_t k = i + 1; k < input::kControlCount; ++k)
            EXPECT_FALSE(input::too_close(now[i], now[k])) << i << " and " << k;
    }
    // Read after the snap: the arena must use this place, not the one where the finger let go.
    const glm::vec2 fire = centre(input::Control::Fire);

    // The slider sizes the selected control (dash, the last dropped).
    EXPECT_EQ(in<LayoutEditor>(menu::kLayoutEditor).selected(),
              static_cast<std::size_t>(input::Control::Dash));
    // The track runs from 60 to 150 percent, so a size of 100 sits 40/90 along it, and the finger
    // goes down there. It ends 40 units past the track's end, which must give 150 and no more.
    const ui::CanvasRect track = in<ui::Slider>("LayoutSizeSlider").rect();
    drag({track.min.x + track.size.x * (100.f - 60.f) / 90.f, track.center().y},
         {track.max().x + 40.f, track.center().y});
    EXPECT_NEAR(handle(input::Control::Dash).rect().size.x, 150.f * 1.5f, 0.01f);
    EXPECT_NEAR(file()["layout"]["controls"]["dash"]["size"].get<float>(), 1.5f, 1e-4f);
    // Taken after the resize, so that any shift caused by growing in the corner is part of what
    // the arena is compared with.
    const glm::vec2 dash = centre(input::Control::Dash);

    tap(in<ui::Button>("LayoutDone").rect().center());
    EXPECT_FALSE(object(menu::kLayoutEditor).active_self());

    // The arena places its controls where the editor left them.
    load(kArenaScene);
    const auto at = [this](std::string_view name) { return in<ui::OnScreenButton>(name).rect().center(); };
    EXPECT_LT(glm::distance(at(kJumpButton), want), 0.5f);
    EXPECT_LT(glm::distance(at(kFireButton), fire), 0.5f);
    EXPECT_LT(glm::distance(at(kDashButton), dash), 0.5f);
    // Jump was moved but never sized, so it keeps its 230 units; dash has 150 * 1.5 = 225.
    EXPECT_NEAR(in<ui::OnScreenButton>(kJumpButton).rect().size.x, 230.f, 0.01f);
    EXPECT_NEAR(in<ui::OnScreenButton>(kDashButton).rect().size.x, 225.f, 0.01f);
    // The stick's drag area covers no button, wherever they went.
    const ui::CanvasRect area = in<ui::OnScreenJoystick>("Joystick").rect();
    for (std::string_view name : {kJumpButton, kFireButton, kDashButton, kPickUpButton}) {
        const ui::CanvasRect b = in<ui::OnScreenButton>(name).rect();
        // Buttons count as circles: the point of the stick's area nearest to the button's centre
        // must be at least a radius away, 115 units for jump.
        const glm::vec2 nearest = glm::clamp(b.center(), area.min, area.max());
        EXPECT_GE(glm::distance(nearest, b.center()), b.size.x * 0.5f) << name;
    }

    // A new start reads the same file.
    restart();
    // Only some controls were dragged, yet a custom layout holds a place for each of them.
    EXPECT_EQ(preferences(*runtime).get().layout.places.size(), input::kControlCount);
}

TEST_F(LayoutEditing, ASecondFingersPinchSizesTheHeldControl) {
    open_editor();
    const glm::vec2 jump = centre(input::Control::Jump);
    // The first finger stays down and still on jump throughout, as the pinch sizes the control
    // being held.
    finger(SDL_FINGERDOWN, jump, 3);
    frames(1);
    // The second finger lands on nothing, 200 units above the first, and spreads to 260.
    const glm::vec2 second = jump - glm::vec2(0.f, 200.f);
    finger(SDL_FINGERDOWN, second, 5);
    frames(2);
    // Six steps of 10 units take the gap from 200 to 260, a ratio of 1.3, so jump grows from 230
    // to 299.
    for (int i = 1; i <= 6; ++i) {
        finger(SDL_FINGERMOTION, second - glm::vec2(0.f, 10.f * static_cast<float>(i)), 5);
        frames(1);
    }
    EXPECT_NEAR(handle(input::Control::Jump).rect().size.x, 230.f * 1.3f, 1.f);
    // The pinching finger lifts first while the other still holds. The size must survive both
    // releases, hence the second size check at the end.
    finger(SDL_FINGERUP, second - glm::vec2(0.f, 60.f), 5);
    frames(1);
    finger(SDL_FINGERUP, jump, 3);
    frames(2);
    EXPECT_NEAR(file()["layout"]["controls"]["jump"]["size"].get<float>(), 1.3f, 0.01f);
    EXPECT_NEAR(handle(input::Control::Jump).rect().size.x, 230.f * 1.3f, 1.f);
}

TEST_F(LayoutEditing, MirrorSwapsTheSidesAndResetGoesBackToTheDefault) {
    open_editor();
    const Viewport v = screen_viewport(*runtime);
    tap(in<ui::Button>("LayoutMirror").rect().center());
    // Index 0 is the stick and, in `start` below, index 1 is jump, following kControls.
    const input::Arrangement mirrored = input::default_arrangement(v, 1.f, true);
    EXPECT_LT(glm::distance(centre(input::Control::Stick), mirrored[0].centre), 0.5f);
    EXPECT_GT(centre(input::Control::Stick).x, 1920.f / 2.f) << "the stick on the right";
    EXPECT_LT(centre(input::Control::Jump).x, 1920.f / 2.f) << "jump on the left";
    EXPECT_TRUE(file()["layout"]["left_handed"].get<bool>());

    // Moving a control makes the layout custom, which puts "controls" in the file and gives reset
    // something to remove.
    drag(centre(input::Control::Jump), {900.f, 800.f});
    EXPECT_TRUE(file()["layout"].contains("controls"));
    tap(in<ui::Button>("LayoutReset").rect().center());
    // Reset has to undo both the mirror and the moved control. It writes "left_handed" as false
    // but leaves "controls" out altogether.
    const nlohmann::json j = file();
    EXPECT_FALSE(j["layout"]["left_handed"].get<bool>());
    EXPECT_FALSE(j["layout"].contains("controls"));
    const input::Arrangement start = input::default_arrangement(v, 1.f, false);
    EXPECT_LT(glm::distance(centre(input::Control::Jump), start[1].centre), 0.5f);
}

TEST_F(LayoutEditing, AFileFromBeforeTheEditorGivesTheDefaultLayout) {
    {
        // The inner scope closes the stream, so the text is on disk before the restart reads it.
        std::ofstream out(temp.file(Preferences::kFileName));
        out << R"({"control_size": 1.2, "control_opacity": 0.7, "frame_rate_cap": 60, "vibration": false})";
    }
    restart();
    const PlayerPreferences p = preferences(*runtime).get();
    EXPECT_FLOAT_EQ(p.control_size, 1.2f);
    EXPECT_FALSE(p.layout.custom());
    EXPECT_FALSE(p.layout.left_handed);
    load(kArenaScene);
    // The old file's control size still counts: the default places are worked out for 1.2, not 1.
    const input::Arrangement want = input::default_arrangement(screen_viewport(*runtime), 1.2f, false);
    EXPECT_LT(glm::distance(in<ui::OnScreenButton>(kJumpButton).rect().center(), want[1].centre), 0.5f);
}

// A hand-edited layout never breaks the controls: what is not whole gives the default, values out
// of range are taken into range.
TEST(LayoutFile, AnIncompleteOrWrongLayoutGivesTheDefaultAndValuesAreTakenIntoRange) {
    // Six valid places without the outer braces. Cases add a second entry under a key already
    // here, and the later one is meant to win: a jump with only an x replaces the whole one, which
    // makes the layout incomplete.
    const std::string all =
        R"("stick": {"x": 0.1, "y": 0.8, "size": 1}, "jump": {"x": 0.9, "y": 0.8, "size": 1},
        "fire": {"x": 0.7, "y": 0.85, "size": 1}, "dash": {"x": 0.8, "y": 0.6, "size": 1},
        "pickup": {"x": 0.6, "y": 0.6, "size": 1}, "pause": {"x": 0.95, "y": 0.2, "size": 1})";
    struct Case {
        const char* what;
        std::string layout;
        bool custom;
        bool left_handed;
    };
    // The two parts are judged apart: broken "controls" lose the custom places but keep a valid
    // "left_handed". Places are all or nothing, so a single good stick is not enough.
    const Case cases[] = {
        {"whole", R"({"left_handed": true, "controls": {)" + all + "}}", true, true},
        {"not an object", R"("left")", false, false},
        {"one control missing", R"({"controls": {"stick": {"x": 0.1, "y": 0.8, "size": 1}}})", false, false},
        {"a control without y", R"({"controls": {)" + all + R"(, "jump": {"x": 0.5}}})", false, false},
        {"controls not an object", R"({"left_handed": true, "controls": 3})", false, true},
        {"out of range", R"({"controls": {)" + all + R"(, "dash": {"x": 5, "y": 0.5, "size": 9}}})", true,
         false},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir{"sk-layout"};
        {
            std::ofstream out(dir.file(Preferences::kFileName));
            out << R"({"control_size": 1, "layout": )" << c.layout << "}";
        }
        // Reads straight from the directory, so no runtime or scene is needed here.
        const PlayerPreferences p = Preferences::read(dir.path());
        EXPECT_EQ(p.layout.custom(), c.custom) << c.what;
        EXPECT_EQ(p.layout.left_handed, c.left_handed) << c.what;
        // For the out of range case, dash's x of 5 and size of 9 must be brought within the limits
        // while the layout stays custom.
        for (const input::ControlPlace& place : p.layout.places) {
            EXPECT_TRUE(place.at.x >= 0.f && place.at.x <= 1.f && place.at.y >= 0.f && place.at.y <= 1.f)
                << c.what;
            EXPECT_TRUE(place.size >= input::ControlPlace::kMinSize &&
                        place.size <= input::ControlPlace::kMaxSize)
                << c.what;
        }
    }
}

} // namespace
} // namespace sk::game::menus_test
