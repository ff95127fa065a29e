// The arena on every screen shape a phone or a monitor has (4:3, 16:9, 20:9, 21:9 and a tall
// phone), drawn on real SDL software surfaces: the picture fills the screen with no bars, the
// touch controls sit at the real screen's edges, inside it and clear of each other and of the HUD,
// and the player, the Source and the walls stay clear of them at the start, wherever the player
// stands on the floor, and through a run with dashes and a fall.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/screen_viewport.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/widget.h"
#include "game/input/touch_controls.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/arena_layout.h"
#include "game/ui/preferences.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

struct Shape {
    const char* name;
    glm::ivec2 size;
};

// The ratio in a name is only a label for messages; the tests work from the pixel sizes. Each
// entry gets its own arena through open(), so nothing carries over from one shape to the next.
const Shape kShapes[] = {
    {"4:3", {1600, 1200}},  {"16:9", {1920, 1080}},         {"20:9", {2400, 1080}},
    {"21:9", {2560, 1080}}, {"18.5:9 phone", {2960, 1440}},
};

std::string describe(const Shape& s) {
    return std::string(s.name) + " " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y);
}

/// A control as a finger and an eye meet it: buttons are round, the stick is its whole touch area.
struct Control {
    std::string name;
    // Picks the geometry covers() uses: the circle of centre and radius when true, the plain rect
    // when false.
    bool round = false;
    glm::vec2 centre{0.f};
    // In canvas units, like the rect. It stays 0 for the stick, whose radius covers() does not
    // read.
    float radius = 0.f;
    ui::CanvasRect rect;
};

// Reads one pixel straight from memory. The pitch is in bytes, so dividing it by 4 gives the row
// length in 32-bit pixels: with a pitch of 7680, pixel (5, 2) is at index 2 * 1920 + 5 = 3845. The
// surface must have 4 bytes per pixel, and x and y must lie inside it, as nothing here checks
// them.
SDL_Color pixel(SDL_Surface* s, int x, int y) {
    const Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool black(SDL_Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// Sums the distances of the three colour channels, from 0 for equal colours to 765 for black
// against white. Alpha is left out.
int difference(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x 100
// and one starting at x 100 are clear of each other.
bool overlap(const ui::CanvasRect& a, const ui::CanvasRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// For a round control, clamping the centre to the rectangle gives the rectangle's nearest point,
// and the two meet when that point is closer than the radius. With the centre at (0, 0), radius 5
// and a rectangle from (3, 4) to (10, 10), the distance is exactly 5, so they touch but do not
// count as covering. A centre inside the rectangle gives distance 0.
bool covers(const Control& c, const ui::CanvasRect& r) {
    if (!c.round)
        return overlap(c.rect, r);
    const glm::vec2 nearest = glm::clamp(c.centre, r.min, r.max());
    return glm::length(c.centre - nearest) < c.radius;
}

// Two circles meet when their centres are closer than the sum of their radii. Otherwise the round
// control, if there is one, goes first, so that its circle is tested against the other's rect;
// with none, the call ends in a plain overlap of both rects.
bool covers(const Control& a, const Control& b) {
    if (a.round && b.round)
        return glm::length(a.centre - b.centre) < a.radius + b.radius;
    return a.round ? covers(a, b.rect) : covers(b, a.rect);
}

// The rest position is a fraction of the touch area, counted from its min corner: for an area
// starting at x 100 and 400 wide, a rest of 0.5 lies at x 300.
glm::vec2 stick_rest(const ui::OnScreenJoystick& s) {
    const ui::CanvasRect r = s.rect();
    return r.min + r.size * s.rest();
}

// The slack of 0.001 on each side lets a box lying flush with the bounds pass in spite of
// rounding.
bool inside(const ui::CanvasRect& r, glm::vec2 lo, glm::vec2 hi) {
    return r.min.x >= lo.x - 1e-3f && r.min.y >= lo.y - 1e-3f && r.max().x <= hi.x + 1e-3f &&
           r.max().y <= hi.y + 1e-3f;
}

class ScreenShapes : public ::testing::Test {
  protected:
    // Empty until open() is called, so a test must open a window before it uses the helpers below.
    std::unique_ptr<test_support::Arena> arena;
    // Kept by open() so that draw() makes a surface of exactly this size and the tests can loop
    // over its pixels.
    glm::ivec2 window{1920, 1080};

    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        // The arena has to go while SDL is still running. Left to the fixture's destructor, it
        // would outlive SDL_Quit().
        arena.reset();
        SDL_Quit();
    }

    /// The game's arena in a window of `size`, a second after it opened (over a settings file
    /// holding `prefs`, and a screen with those insets, when given).
    void open(glm::ivec2 size, std::optional<PlayerPreferences> prefs = std::nullopt,
              SafeInsets insets = {}) {
        // Destroys the previous arena first; the assignment below would otherwise build the new
        // one while the old one still lived.
        arena.reset();
        window = size;
        test_support::ArenaSetup s;
        s.drawing = true;
        s.devices = true;
        s.window = size;
        s.screen = true;
        // The preferences and insets are captured by value, so the callback does not depend on
        // this function's parameters. Without preferences no settings file is written here.
        s.prepare = [prefs, insets](Runtime& r) {
            r.service<Screen>().set_safe_insets(insets);
            if (prefs) {
                ASSERT_TRUE(Preferences::write(r.data_dir(), *prefs));
            }
        };
        arena = std::make_unique<test_support::Arena>(s);
        frames(60);
    }
    void frames(int n) { arena->frames(n); }
    Scene& scene() { return arena->scene(); }
    PlayerMovemnt& player() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    Viewport viewport() const { return screen_viewport(*arena->runtime); }

    SurfacePtr draw() { return arena->draw(window); }

    // Measures the controls afresh at each call, buttons first and the stick last. A caller that
    // keeps the list keeps the rects of that moment.
    std::vector<Control> controls() {
        std::vector<Control> out;
        for (ui::OnScreenButton* b : scene().find_objects_of_type<ui::OnScreenButton>()) {
            const ui::CanvasRect r = b->rect();
            // The circle is the largest that fits the rect: a 200 by 160 button gets radius 80.
            out.push_back({b->object().name(), true, r.center(), std::min(r.size.x, r.size.y) * 0.5f, r});
        }
        for (ui::OnScreenJoystick* s : scene().find_objects_of_type<ui::OnScreenJoystick>())
            out.push_back({s->object().name(), false, s->rect().center(), 0.f, s->rect()});
        return out;
    }
    /// What the interface shows over the world at the start: the HUD, the wave panel and the pause
    /// button (layers stretched over the screen, which show nothing of their own, left out).
    std::vector<ui::Widget*> hud() {
        std::vector<ui::Widget*> out;
        // Equal anchors mean a widget pinned to one point with a size of its own; a stretched
        // layer has two different anchors and would seem to cover everything. The pointers belong
        // to the scene and do not survive the next open().
        for (ui::Widget* w : ui::widgets_in_draw_order(scene(), ui::WidgetLayer::Interface))
            if (w->live() && w->effective_opacity() > 0.01f && w->anchor_min() == w->anchor_max())
                out.push_back(w);
        return out;
    }
    /// A box of the world on the canvas.
    ui::CanvasRect on_canvas(glm::vec2 centre, glm::vec2 size) {
        // World y grows upwards and canvas y downwards, so the box's lower corner comes out with
        // the larger y. Taking the minimum and the absolute difference puts the corners in order
        // again: heights 700 and 650 become a box starting at 650 and 50 high. The result holds
        // only for the camera's view at the time of the call.
        const WorldView view = Camera::main(scene())->view();
        const glm::vec2 a = view.world_to_canvas(centre - size * 0.5f);
        const glm::vec2 b = view.world_to_canvas(centre + size * 0.5f);
        return {glm::min(a, b), glm::abs(b - a)};
    }
    ui::CanvasRect player_box() {
        return on_canvas(glm::vec2(player().transform().position()), arena::kPlayerSize);
    }
    ui::CanvasRect source_box() { return on_canvas(arena::kSourceCenter, arena::kSourceSize); }
    /// The inner faces of the walls, from the floor's top up.
    std::vector<ui::CanvasRect> wall_faces() {
        std::vector<ui::CanvasRect> out;
        for (float side : {-1.f, 1.f}) {
            // The half unit moves the middle of a box 1 unit wide outwards, so its inner face lies
            // at the half width: for a half width of 34 the box spans 34 to 35. Half the wall
            // height as centre puts its lower edge at y 0, the floor's top.
            const glm::vec2 centre{side * (arena::kHalfWidth + 0.5f), arena::kWallHeight * 0.5f};
            out.push_back(on_canvas(centre, {1.f, arena::kWallHeight}));
        }
        return out;
    }
    // Puts the cube at rest at x. Clearing the velocity keeps an earlier run or fall from carrying
    // on, and the camera snaps after the move so that it goes by the new position. The boxes
    // measured on the canvas depend on that view.
    void stand_on_floor(float x) {
        player().transform().set_position(glm::vec2(x, 0.5f));
        player().object().get<Rigidbody>()->set_velocity({0.f, 0.f});
        scene().find_object_of_type<VirtualCamera>()->snap();
        frames(2);
    }
    // Goes through the input devices, which open() switches on, rather than setting the input
    // state directly. Callers feed 0 when they are done, so that the next check does not start
    // with the cube being steered.
    void steer(float x) {
        arena->runtime->find_service<InputDevices>()->feed_axis("test", input::kHorizontal, x);
    }
};

TEST_F(ScreenShapes, ThePictureFillsTheScreenWithTheControlsAtItsRealEdges) {
    for (const Shape& shape : kShapes) {
        open(shape.size);
        const std::string what = describe(shape);
        const Viewport v = viewport();
        EXPECT_GE(v.canvas.x, Viewport::kCanvasWidth) << what;
        EXPECT_GE(v.canvas.y, Viewport::kCanvasHeight) << what;
        // The canvas may exceed the reference on one axis only, so the smaller excess must be
        // about 0: excesses of 480 and 0 pass, 480 and 20 do not.
        EXPECT_NEAR(std::min(v.canvas.x - Viewport::kCanvasWidth, v.canvas.y - Viewport::kCanvasHeight), 0.f,
                    0.5f)
            << what << ": the reference canvas fits exactly one way";

        SurfacePtr with = draw();
        // No bars: the edge rows and columns hold no black pixel (the backdrop is never black).
        int bars = 0;
        // Two pixels deep along every edge. Corner pixels are counted twice, which does not matter
        // as the expected count is 0.
        for (int x = 0; x < window.x; ++x)
            for (int y : {0, 1, window.y - 2, window.y - 1})
                bars += black(pixel(with.get(), x, y)) ? 1 : 0;
        for (int y = 0; y < window.y; ++y)
            for (int x : {0, 1, window.x - 2, window.x - 1})
                bars += black(pixel(with.get(), x, y)) ? 1 : 0;
        EXPECT_EQ(bars, 0) << what;

        // The jump button, anchored to the bottom right, is drawn there on the surface.
        const ui::CanvasRect jump = scene().find(kJumpButton)->get<ui::Widget>()->rect();
        // Widget rects are in canvas units and the surface is in window pixels, so the centre is
        // converted before it is compared or sampled. On a window 1080 high it must lie within 216
        // pixels of the right and bottom edges.
        const glm::vec2 at = v.canvas_to_window(jump.center());
        EXPECT_LT(window.x - at.x, 0.2f * window.y) << what << ": in the screen's corner";
        EXPECT_LT(window.y - at.y, 0.2f * window.y) << what;
        // Drawing again with the controls hidden shows that the button itself was painted at that
        // pixel, without the test knowing its colour. No frame runs between the two drawings, so
        // the world stays in the same state.
        scene().find("OnScreenControls")->set_active(false);
        SurfacePtr without = draw();
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        EXPECT_GT(difference(pixel(with.get(), x, y), pixel(without.get(), x, y)), 20) << what;
    }
}

TEST_F(ScreenShapes, ControlsAreInsideTheScreenAndClearOfEachOtherAndOfTheHud) {
    for (const Shape& shape : kShapes) {
        open(shape.size);
        const std::string what = describe(shape);
        const Viewport v = viewport();
        const std::vector<Control> all = controls();
        // Fixes the count before the loops, which would pass without checking anything on an empty
        // list. The HUD's minimum below does the same.
        ASSERT_EQ(all.size(), 5u) << what << ": four buttons and the stick";
        const auto hud_widgets = hud();
        ASSERT_GE(hud_widgets.size(), 8u) << what;
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(inside(all[i].rect, v.safe_min, v.safe_max)) << what << ": " << all[i].name;
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(covers(all[i], all[j])) << what << ": " << all[i].name << " and " << all[j].name;
            for (ui::Widget* w : hud_widgets)
                EXPECT_FALSE(covers(all[i], w->rect()))
                    << what << ": " << all[i].name << " and " << w->object().name();
        }
    }
}

TEST_F(ScreenShapes, ThePlayerAndTheSourceAreInViewAndClearOfControlsAndHudAtTheStart) {
    for (const Shape& shape : kShapes) {
        open(shape.size);
        const std::string what = describe(shape);
        const Viewport v = viewport();
        const auto hud_widgets = hud();
        for (const auto& [name, box] :
             {std::pair{"player", player_box()}, std::pair{"Source", source_box()}}) {
            // Being in view is measured against the whole canvas, not the safe area that the
            // controls must keep to.
            EXPECT_TRUE(inside(box, {0.f, 0.f}, v.canvas)) << what << ": the " << name << " in view";
            for (const Control& c : controls())
                EXPECT_FALSE(covers(c, box)) << what << ": the " << name << " under " << c.name;
            for (ui::Widget* w : hud_widgets)
                EXPECT_FALSE(overlap(w->rect(), box))
                    << what << ": the " << name << " under " << w->object().name();
        }
    }
}

TEST_F(ScreenShapes, WhereverThePlayerStandsTheControlsLeaveThePlayerTheSourceAndTheWallsClear) {
    for (const Shape& shape : kShapes) {
        open(shape.size);
        // Covers both halves of the arena, from close to the walls to a few units from the Source.
        // A box may lie outside the canvas at some of these positions; that passes, as only being
        // under a control counts here.
        for (float x : {-33.f, -24.f, -12.f, -4.f, 4.f, 12.f, 24.f, 33.f}) {
            stand_on_floor(x);
            const std::string what = describe(shape) + ", player at x " + std::to_string(x);
            std::vector<std::pair<std::string, ui::CanvasRect>> boxes = {{"player", player_box()},
                                                                         {"Source", source_box()}};
            for (const ui::CanvasRect& face : wall_faces())
                boxes.emplace_back("wall", face);
            for (const auto& [name, box] : boxes)
                for (const Control& c : controls())
                    EXPECT_FALSE(covers(c, box)) << what << ": the " << name << " under " << c.name;
        }
    }
}

TEST_F(ScreenShapes, NeitherARunWithDashesNorAFallCarriesTheCubeUnderAControl) {
    for (const Shape& shape : kShapes) {
        open(shape.size);
        const std::string what = describe(shape);
        int checked = 0;
        // Runs n frames and checks the cube after each one. It stops at the first control met, so
        // one bad stretch reports one failure instead of one per frame, and counts the clean
        // frames in checked.
        const auto watch = [&](int n, const char* during) {
            for (int i = 0; i < n; ++i) {
                frames(1);
                const ui::CanvasRect box = player_box();
                for (const Control& c : controls())
                    if (covers(c, box)) {
                        ADD_FAILURE() << what << ": " << during << " carried the cube under " << c.name
                                      << " (cube " << box.min.x << "," << box.min.y << " to " << box.max().x
                                      << "," << box.max().y << ")";
                        return;
                    }
                ++checked;
            }
        };
        for (float direction : {1.f, -1.f}) {
            // Starts 20 units out on the side the run comes from, so that the run heads for the
            // middle.
            stand_on_floor(-direction * 20.f);
            steer(direction);
            for (int dash = 0; dash < 4; ++dash) {
                // Two taps make a dash.
                player().SlideCounter();
                player().SlideCounter();
                watch(20, direction > 0.f ? "running right" : "running left");
            }
            steer(0.f);
        }
        // Off the high platform's end, down to the floor.
        const arena::Platform& top = arena::kPlatforms.back();
        // Half a unit inside the platform's right end and one unit above its centre, so steering
        // right soon takes the cube over the edge.
        player().transform().set_position(top.center + glm::vec2(top.width * 0.5f - 0.5f, 1.f));
        scene().find_object_of_type<VirtualCamera>()->snap();
        steer(1.f);
        watch(150, "a fall from the high platform");
        steer(0.f);
        // Shows that the fall really happened during the watch; on the floor the cube's centre is
        // at about 0.5.
        EXPECT_LT(player().transform().position().y, 1.f) << what << ": it reached the floor";
        // A clean pass counts 2 directions * 4 dashes * 20 frames + 150 frames of falling = 310,
        // so a watch that broke off early by 10 frames or more fails here too.
        EXPECT_GT(checked, 300) << what;
    }
}

// At every control size, on the phones' shapes (a notch's insets too) and upright, the controls
// keep inside the safe area, apart, clear of the HUD and below the floor the arena frames: the
// player and the Source (and the enemies at it) stand clear of them.
TEST_F(ScreenShapes, AtEveryControlSizeTheControlsStayOnScreenAndBelowTheFloor) {
    struct Case {
        const char* name;
        glm::ivec2 size;
        // The default lets the cases that name no insets run with none.
        SafeInsets insets{};
    };
    const Case shapes[] = {
        {"16:9", {1920, 1080}},      {"20:9", {2400, 1080}},
        {"2778x1284", {2778, 1284}}, {"20:9 with a notch", {2400, 1080}, {0.04f, 0.f, 0.03f, 0.04f}},
        {"upright", {1080, 2400}},   {"upright 16:9", {1080, 1920}}};
    for (const Case& shape : shapes)
        for (float size :
             {PlayerPreferences::kMinControlSize, 1.f, 1.25f, PlayerPreferences::kMaxControlSize})
            for (bool left_handed : {false, true}) {
                PlayerPreferences prefs;
                prefs.control_size = size;
                prefs.layout.left_handed = left_handed;
                open(shape.size, prefs, shape.insets);
                const std::string what = std::string(shape.name) + " at size " + std::to_string(size) +
                                         (left_handed ? ", left-handed" : "");
                const Viewport v = viewport();
                std::vector<Control> all = controls();
                ASSERT_EQ(all.size(), 5u) << what;
                auto* stick = scene().find_object_of_type<ui::OnScreenJoystick>();
                // The stick's ring as it is drawn at rest.
                Control ring{"stick's ring", true, stick_rest(*stick), stick->radius() * 1.25f, {}};
                // The checks for the safe area and the floor read the rect, so the circle needs
                // its bounding square: centre (300, 800) and radius 125 give a min corner of (175,
                // 675) and sides of 250.
                ring.rect = {ring.centre - ring.radius, glm::vec2(2.f * ring.radius)};
                all.push_back(ring);
                ui::Widget& pause = *scene().find(kPauseButton)->get<ui::Widget>();
                stand_on_floor(arena::kPlayerStart.x);
                // A box of no size at the world's origin is a single point, and its canvas y is
                // the height of the floor's top. It is measured after the cube is placed, since it
                // depends on the camera.
                const float floor = on_canvas({0.f, 0.f}, {0.f, 0.f}).min.y;
                for (std::size_t i = 0; i < all.size(); ++i) {
                    EXPECT_TRUE(inside(all[i].rect, v.safe_min, v.safe_max))
                        << what << ": " << all[i].name << " " << all[i].rect.min.x << "," << all[i].rect.min.y
                        << " to " << all[i].rect.max().x << "," << all[i].rect.max().y;
                    // Canvas y grows downwards, so a control below the floor has the larger y.
                    EXPECT_GE(all[i].rect.min.y, floor - 1e-3f)
                        << what << ": " << all[i].name << " above the floor";
                    for (std::size_t j = i + 1; j < all.size(); ++j)
                        if (all[i].name != "Joystick" || all[j].name != "stick's ring") {
                            EXPECT_FALSE(covers(all[i], all[j]))
                                << what << ": " << all[i].name << " and " << all[j].name;
                        }
                    EXPECT_FALSE(covers(all[i], pause.rect())) << what << ": " << all[i].name << " and pause";
                }
                // The buttons follow the slider while there is room below the floor.
                const float jump = scene().find(kJumpButton)->get<ui::Widget>()->rect().size.x;
                EXPECT_NEAR(
                    jump,
                    std::min(230.f * size, v.safe_max.y - 16.f - std::max(floor + 8.f, v.safe_min.y + 16.f)),
                    2.f)
                    << what;
                // The player's and the Source's boxes are measured again at each position, as the
                // camera moves, while the controls keep the rects taken above. The two middle
                // positions put the cube close to either side of the Source.
                for (float x : {-12.f, -2.5f, 2.5f, 12.f}) {
                    stand_on_floor(x);
                    for (const auto& [name, box] :
                         {std::pair{"player", player_box()}, std::pair{"Source", source_box()}})
                        for (const Control& c : all)
                            EXPECT_FALSE(covers(c, box))
                                << what << ", player at " << x << ": the " << name << " under " << c.name;
                }
            }
}

} // namespace
} // namespace sk::game
