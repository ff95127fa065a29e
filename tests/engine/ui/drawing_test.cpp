/*
 * Draws widgets to an off-screen surface and checks the result by counting lit pixels or reading
 * single colours. Most tests place a widget, draw it on a surface of known size and compare the
 * pixels with the area its anchors, offset and size should give. On a 960x540 surface canvas units
 * are halved, and on 1920x1080 they are pixels. One test checks nested rectangles by numbers
 * alone, and the last one draws a whole settings screen and saves it as a picture.
 */
#include "tests/engine/ui/ui_harness.h"

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/widget_input.h"

namespace sk::ui::testing {
namespace {

class Drawing : public UiHarness {};

TEST_F(Drawing, TextPutsPixelsOnASoftwareSurface) {
    Text* text = nullptr;
    start([&](Scene& s) {
        text = &s.create("PointText").add<Text>("Score 128", 80.f);
        text->place({0.f, 0.f}, {0.f, 0.f}, {960.f, 200.f});
        text->set_color({1.f, 0.9f, 0.2f, 1.f});
    });
    ASSERT_TRUE(runtime().service<Fonts>().available()) << "fonts-dejavu-core is a build dependency";
    Canvas canvas({960, 540});
    ASSERT_TRUE(canvas.ok()) << SDL_GetError();
    canvas.draw(runtime());
    // The text box is the canvas' top-left 960x200, i.e. 480x100 pixels at this size.
    const int inside = canvas.lit(0, 0, 480, 100);
    EXPECT_GT(inside, 300);
    // Starts ten pixels under the box, which leaves a little room at its lower edge.
    EXPECT_EQ(canvas.lit(0, 110, 960, 540), 0) << "nothing below the box";
    // Centred: about as much ink left of the middle as right of it.
    const int left = canvas.lit(0, 0, 240, 100), right = canvas.lit(240, 0, 480, 100);
    EXPECT_GT(left, inside / 4);
    EXPECT_GT(right, inside / 4);
    // Colour follows the widget (red and green high, blue low).
    bool yellow = false;
    // One pixel of the full colour is enough, since pixels at the edge of a letter may be blended
    // with the background. The colour set above is about 255, 230, 51, so the limits leave some
    // margin.
    for (int y = 0; y < 100 && !yellow; ++y)
        for (int x = 0; x < 480 && !yellow; ++x) {
            const SDL_Color c = canvas.at(x, y);
            yellow = c.r > 200 && c.g > 170 && c.b < 90;
        }
    EXPECT_TRUE(yellow);

    text->set_text("");
    // Draws on the canvas that held the text before, so a count of zero also shows that a draw
    // clears the earlier picture.
    canvas.draw(runtime());
    EXPECT_EQ(canvas.lit(0, 0, 960, 540), 0);
}

TEST_F(Drawing, AlignmentMovesTheInk) {
    struct Case {
        HAlign h;
        int x0, x1; // where the ink must be, in pixels of a 960 wide surface
    };
    const Case cases[] = {{HAlign::Left, 0, 320}, {HAlign::Center, 320, 640}, {HAlign::Right, 640, 960}};
    for (const Case& c : cases) {
        Text* text = nullptr;
        start([&](Scene& s) {
            text = &s.create("T").add<Text>("ab", 60.f);
            text->stretch();
            text->set_alignment(c.h, VAlign::Middle);
        });
        Canvas canvas({960, 540});
        canvas.draw(runtime());
        const int all = canvas.lit(0, 0, 960, 540);
        // Without this check a blank surface would pass the next one, as both counts would be
        // zero.
        EXPECT_GT(all, 50);
        // If the expected third holds as many lit pixels as the whole surface, there is no ink
        // anywhere else.
        EXPECT_EQ(canvas.lit(c.x0, 0, c.x1, 540), all) << static_cast<int>(c.h);
    }
}

TEST_F(Drawing, WithoutAFontFileTextIsSkippedWithOneError) {
    Text* text = nullptr;
    start([&](Scene& s) {
        text = &s.create("T").add<Text>("Coins: 5", 60.f);
        text->stretch();
    });
    // The path does not exist, so opening the font fails once text is drawn.
    runtime().service<Fonts>().use_files("/nonexistent/font.ttf", {});
    log::Capture capture;
    Canvas canvas({480, 270});
    canvas.draw(runtime());
    // The second draw matters: an error reported on each draw would make the count two.
    canvas.draw(runtime());
    EXPECT_EQ(canvas.lit(0, 0, 480, 270), 0);
    int errors = 0;
    for (const auto& l : capture.lines())
        errors += l.level == log::Level::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(runtime().service<Fonts>().available());
}

TEST_F(Drawing, AnchorsKeepAWidgetInTheCanvasCornerOnEveryWindow) {
    // From square through 4:3 and 16:9 to wider than 2:1, so that both kinds of departure from
    // 16:9 are covered.
    const glm::ivec2 windows[] = {{1920, 1080}, {1280, 720}, {2400, 1080},
                                  {1024, 768},  {800, 800},  {2960, 1440}};
    for (glm::ivec2 window : windows) {
        start(
            [](Scene& s) {
                Image& img = s.create("Corner").add<Image>(glm::vec4(1.f, 0.f, 0.f, 1.f));
                // Anchored to the lower right corner and moved 40 units in. The box therefore
                // reaches from 240 to 40 units left of the corner and from 140 to 40 above it,
                // which is what lo and hi are computed from.
                img.place({1.f, 1.f}, {-40.f, -40.f}, {200.f, 100.f});
            },
            window);
        // The canvas takes the window's shape, so its corner is the window's (800x800, squarer than
        // any screen, has bars above and below).
        const Viewport v = Viewport::fit(window);
        const glm::vec2 corner = v.canvas_to_window(v.canvas);
        EXPECT_NEAR(corner.x, static_cast<float>(window.x), 0.5f);
        if (window != glm::ivec2(800, 800)) {
            EXPECT_NEAR(corner.y, static_cast<float>(window.y), 0.5f);
        }
        const glm::vec2 lo = v.canvas_to_window(v.canvas - glm::vec2(240.f, 140.f));
        const glm::vec2 hi = v.canvas_to_window(v.canvas - glm::vec2(40.f, 40.f));
        Canvas canvas(window);
        canvas.draw(runtime());
        const auto red = [&](glm::vec2 p) {
            const SDL_Color c = canvas.at(static_cast<int>(p.x), static_cast<int>(p.y));
            return c.r > 200 && c.g < 50;
        };
        const std::string w = std::to_string(window.x) + "x" + std::to_string(window.y);
        // Probing two pixels inside and four outside leaves room for rounding when canvas units
        // become pixels.
        EXPECT_TRUE(red(lo + 2.f)) << w;
        EXPECT_TRUE(red(hi - 2.f)) << w;
        EXPECT_FALSE(red(hi + 4.f)) << w;
        EXPECT_FALSE(red(lo - 4.f)) << w;
        // The same spot catches a tap there.
        Object* obj = scene().find("Corner");
        // The image is made to catch taps here, as hit_test is expected to return it.
        obj->get<Image>()->set_raycast_target(true);
        // The middle of the box is taken in window pixels and converted back, which checks the two
        // conversions against each other.
        const glm::vec2 tap_canvas = v.window_to_canvas((lo + hi) * 0.5f);
        EXPECT_EQ(WidgetInput::hit_test(scene(), tap_canvas), obj->get<Image>()) << w;
    }
}

TEST_F(Drawing, NestedWidgetsFollowTheirParentsRectAndScale) {
    Image* child = nullptr;
    Image* parent = nullptr;
    start([&](Scene& s) {
        Object& p = s.create("Page");
        parent = &p.add<Image>();
        parent->place({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 200.f});
        parent->set_pivot({0.5f, 0.5f}); // 760..1160 x 440..640
        child = &s.create("Bar", &p).add<Image>();
        // Both anchors lie on the parent's bottom edge, from its left end to its right end.
        child->set_anchors({0.f, 1.f}, {1.f, 1.f}); // along the bottom edge, full width
        child->set_pivot({0.5f, 1.f});
        // On the stretched axis the size is added to the parent's, so the width is 400 - 20 = 380.
        // The height is a plain 30 and ends at the parent's lower edge, 640, which puts the top at
        // 610.
        child->set_size({-20.f, 30.f});
    });
    CanvasRect r = child->rect();
    EXPECT_EQ(r.min, glm::vec2(770.f, 610.f));
    EXPECT_EQ(r.size, glm::vec2(380.f, 30.f));
    // Distances from the pivot at (960, 540) double: the child's left edge goes from 770 to 960 -
    // 380 = 580, and its top from 610 to 540 + 140 = 680.
    parent->transform().set_local_scale({2.f, 2.f, 1.f}); // about the parent's pivot
    r = child->rect();
    EXPECT_EQ(r.min, glm::vec2(580.f, 680.f));
    EXPECT_EQ(r.size, glm::vec2(760.f, 60.f));
    parent->set_offset({100.f, -50.f});
    // The parent's offset is not multiplied by its scale, so the child moves by exactly (100,
    // -50).
    EXPECT_EQ(child->rect().min, glm::vec2(680.f, 630.f));
}

TEST_F(Drawing, BarFillShowsTheValue) {
    Image* bar = nullptr;
    start([&](Scene& s) {
        bar = &s.create("HealthFill").add<Image>(glm::vec4(0.f, 1.f, 0.f, 1.f));
        // Full canvas width and 100 units high, which is 960x50 pixels on the surface used below.
        bar->place({0.f, 0.f}, {0.f, 0.f}, {1920.f, 100.f});
    });
    struct Case {
        float fill;
        FillOrigin origin;
        int lit_from, lit_to;
    };
    // A fill of 0.25 from the left lights 240 of the 960 columns, and 0.5 from the right lights
    // the columns from 480 on. An empty bar must leave no pixel at all.
    const Case cases[] = {{0.25f, FillOrigin::Left, 0, 240},
                          {0.5f, FillOrigin::Right, 480, 960},
                          {0.f, FillOrigin::Left, 0, 0}};
    for (const Case& c : cases) {
        bar->set_fill_amount(c.fill);
        bar->set_fill_origin(c.origin);
        Canvas canvas({960, 540});
        canvas.draw(runtime());
        // The first count rules out stray pixels and the second puts the lit ones in the expected
        // columns. For a quarter both have to be 240 * 50 = 12000.
        EXPECT_EQ(canvas.lit(0, 0, 960, 540), (c.lit_to - c.lit_from) * 50) << c.fill;
        EXPECT_EQ(canvas.lit(c.lit_from, 0, c.lit_to, 50), (c.lit_to - c.lit_from) * 50) << c.fill;
    }
}

// Draws a screen with every kind of widget and the on-screen controls, writes it as a PNG (kept
// in the test temp directory for a person to look at) and checks it in a few places.
TEST_F(Drawing, SampleScreen) {
    start([](Scene& s) {
        Object& bg = s.create("Background");
        bg.add<Panel>(glm::vec4(0.08f, 0.1f, 0.18f, 1.f)).stretch();

        Text& title = s.create("Title", &bg).add<Text>("Settings", 90.f);
        title.place({0.5f, 0.f}, {0.f, 40.f}, {900.f, 120.f});
        title.set_pivot({0.5f, 0.f});
        title.set_bold(true);

        Slider& music = s.create("MusicSlider", &bg).add<Slider>();
        music.place({0.5f, 0.f}, {0.f, 260.f}, {700.f, 36.f});
        music.set_max_value(100.f);
        music.set_value(70.f);
        Text& ml = s.create("MusicLabel", &bg).add<Text>("Music", 44.f);
        ml.place({0.5f, 0.f}, {-500.f, 250.f}, {250.f, 60.f});

        Slider& health = s.create("HealthBar", &bg).add<Slider>();
        health.set_interactable(false);
        health.set_color({0.9f, 0.2f, 0.25f, 1.f});
        health.place({0.f, 0.f}, {40.f, 40.f}, {420.f, 30.f});
        health.set_max_value(100.f);
        health.set_value(45.f);

        ToggleGroup& group = bg.add<ToggleGroup>();
        const char* names[] = {"Low", "Med", "High"};
        for (int i = 0; i < 3; ++i) {
            Toggle& t = s.create(names[i], &bg).add<Toggle>();
            t.place({0.5f, 0.f}, {-300.f + 300.f * i, 380.f}, {80.f, 80.f});
            t.set_group(&group);
            // The label is a child of its toggle and hangs from the toggle's lower edge with a gap
            // of 10 units, so it moves along with it.
            Text& label = s.create(std::string(names[i]) + "Label", &t.object()).add<Text>(names[i], 36.f);
            label.place({0.5f, 1.f}, {0.f, 10.f}, {200.f, 50.f});
            label.set_pivot({0.5f, 0.f});
        }
        // Done after all three have joined the group. Index 1 is the medium toggle, whose mark is
        // looked for below.
        group.toggles()[1]->set_is_on(true);

        Button& b = s.create("BackButton", &bg).add<Button>();
        b.set_color({0.25f, 0.6f, 1.f, 1.f});
        b.place({0.5f, 0.f}, {0.f, 560.f}, {360.f, 110.f});
        b.set_pivot({0.5f, 0.f});
        add_label(b.object(), "Back", 50.f).set_bold(true);

        OnScreenLayout controls;
        controls.stick = OnScreenStickDef{};
        controls.buttons.push_back(
            {.name = "Go", .label = "GO", .offset = {-190.f, -200.f}, .diameter = 240.f});
        add_on_screen_controls(s, controls);
    });
    Canvas canvas({1920, 1080});
    canvas.draw(runtime());
    const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "sk_ui_sample.png";
    // IMG_SavePNG returns 0 when the file has been written.
    EXPECT_EQ(IMG_SavePNG(canvas.surface(), out.string().c_str()), 0) << IMG_GetError();

    // The background, the button's blue, the slider's fill and the medium toggle's mark.
    const SDL_Color bg = canvas.at(20, 540);
    // The background's blue of 0.18 comes to about 46 of 255.
    EXPECT_NEAR(bg.b, 46, 3);
    // Near the button's left end, clear of the label centred on it.
    const SDL_Color blue = canvas.at(960 - 150, 570);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 100);
    // The slider starts at x 610 and its fill of 70 percent reaches 1100, so a point 100 units in,
    // at half height, lies on the fill.
    const SDL_Color fill = canvas.at(960 - 350 + 100, 278);
    EXPECT_GT(fill.g, 180);
    // The centre of the middle toggle, while the one read after it is the centre of the left
    // toggle, 300 units to the side.
    const SDL_Color mark = canvas.at(960, 420);
    EXPECT_GT(mark.b, 200);
    EXPECT_LT(mark.r, 100);
    const SDL_Color off = canvas.at(660, 420);
    EXPECT_GT(off.r, 200) << "an off toggle shows its plain box";
    // Title ink and the round button's ring in the lower right.
    EXPECT_GT(canvas.lit(560, 40, 1360, 160, 120), 1000);
    // The button's centre is 190 and 200 units in from the corner and its radius is 120, so it
    // spans 1610 to 1850 across and 760 to 1000 down. The area counted adds ten pixels on each
    // side.
    EXPECT_GT(canvas.lit(1920 - 320, 1080 - 330, 1920 - 60, 1080 - 70, 120), 500);
}

} // namespace
} // namespace sk::ui::testing
