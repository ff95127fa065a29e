// The interface at a phone's real size: each phone shape at its device pixel ratio, the real
// scenes laid out as a window of that size lays them out, every control of each screen measured
// in points (CSS pixels): at least 48 on its shorter side, at least 8 from the next, inside the
// screen, and every text at least 14 points high (12 for a caption). A desktop's screen keeps
// the reference layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/screen.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"
#include "game/ui/ButtonLevelController.h"
#include "tests/support/session.h"

namespace sk::game {
namespace {

// A window in device pixels and the pixels per point. Dividing gives the size in points, so
// 2778x1284 at 3 is 926x428.
struct Phone {
    const char* name;
    glm::ivec2 pixels;
    float ratio;
};

// What the browser test opens: 2400x1080 at 2.6 is 923x415 points.
const Phone kPhones[] = {
    {"20:9 2400x1080", {2400, 1080}, 2.6f},
    {"16:9 1920x1080", {1920, 1080}, 2.6f},
    {"19.5:9 2778x1284", {2778, 1284}, 3.f},
};

// Both are in points, so lengths in canvas units must be multiplied by points_per_unit before they
// are compared with these.
constexpr float kMinControl = 48.f, kMinGap = 8.f;

// Decides what check_screen measures as a control. A new kind of pressable widget has to be added
// here, or its size and spacing go unchecked.
bool is_control(const ui::Widget& w) {
    return dynamic_cast<const ui::Button*>(&w) || dynamic_cast<const ui::Toggle*>(&w) ||
           dynamic_cast<const ui::Slider*>(&w) || dynamic_cast<const ui::OnScreenButton*>(&w);
}

// Climbs the parent chain from the object itself, so the root counts as under itself. The climb
// ends at an object without a parent.
bool under(const Object& o, const Object& root) {
    for (const Object* p = &o; p; p = p->transform().parent())
        if (p == &root)
            return true;
    return false;
}

float gap(const ui::CanvasRect& a, const ui::CanvasRect& b) {
    const float dx = std::max(a.min.x - b.max().x, b.min.x - a.max().x);
    const float dy = std::max(a.min.y - b.max().y, b.min.y - a.max().y);
    return std::max(dx, dy); // negative: they overlap
}

// A test calls open() for a window and a scene, brings up a screen, steps frames until it has
// settled, then passes its root object to check_screen. The helpers all work on the session open()
// made last.
class PhoneSizes : public ::testing::Test {
  protected:
    void open(glm::ivec2 pixels, float ratio, int scene) {
        // Dropped first, because the assignment below would build the new session while the old
        // one still lived. References into the old scene are dead from here on.
        session.reset();
        test_support::SessionSetup s;
        s.ui = true;
        s.screen = true;
        s.window = pixels;
        s.prepare = [pixels, ratio](Runtime& rt) {
            // The second value is the screen's shorter side in points, for example 1080 / 2.6,
            // about 415.
            rt.service<Screen>().set_physical_size(ratio,
                                                   static_cast<float>(std::min(pixels.x, pixels.y)) / ratio);
            rt.service<SetRuns>(); // the DAILY screen's PLAY shows
        };
        session = std::make_unique<test_support::Session>(s);
        session->runtime->load_scene(scene);
        // Sixty steps of a sixtieth make one second, time for the scene to settle before it is
        // measured.
        frames(60);
    }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            session->step(1.0 / 60.0);
    }
    Scene& scene() const { return session->scene(); }
    // Also finds inactive objects, which the tests rely on to switch panels on. A wrong name
    // throws with that name in the message, so callers need no null check.
    Object& object(std::string_view name) const {
        Object* o = scene().find(name, true);
        if (!o)
            throw std::logic_error("no object " + std::string(name));
        return *o;
    }
    Viewport viewport() const { return screen_viewport(*session->runtime); }

    /// Checks the live controls and texts under `root` (the screen that is up).
    void check_screen(const std::string& what, const Object& root, bool on_screen_only = false) const {
        SCOPED_TRACE(what);
        const Viewport v = viewport();
        // A fatal failure leaves only this function, and the calling test goes on to its next
        // screen.
        ASSERT_TRUE(v.compact());
        const float ppu = v.points_per_unit();
        std::vector<const ui::Widget*> controls;
        int texts = 0;
        for (ui::WidgetLayer layer : {ui::WidgetLayer::Interface, ui::WidgetLayer::Controls})
            for (const ui::Widget* w : ui::widgets_in_draw_order(scene(), layer)) {
                // Hidden or almost transparent widgets and those of other screens are left out, so
                // a panel still fading in could be missed if measured too early.
                if (!w->live() || w->effective_opacity() <= 0.05f || !under(w->object(), root))
                    continue;
                // The shop's other pages wait beside the screen.
                if (on_screen_only && !ui::CanvasRect{glm::vec2(0.f), v.canvas}.contains(w->rect().center()))
                    continue;
                if (const auto* t = dynamic_cast<const ui::Text*>(w); t && !t->text().empty()) {
                    ++texts;
                    // The size as drawn: 28 units at scale 1 and 0.5 points per unit are 14
                    // points, just enough. The absolute value keeps a flipped text from counting
                    // as negative.
                    const float points = t->font_size_now() * std::fabs(t->frame().scale.y) * ppu;
                    EXPECT_GE(points + 0.01f, t->caption() ? 12.f : 14.f)
                        << "text " << t->object().name() << " '" << t->text() << "'";
                }
                // A control that cannot be pressed at the moment is not held to the thumb sizes.
                if (is_control(*w) && w->raycast_target() && w->interactable())
                    controls.push_back(w);
            }
        // Without these two checks a wrong root or a screen that never opened would pass, as the
        // loops would have nothing to measure.
        EXPECT_GE(controls.size(), 1u);
        EXPECT_GE(texts, 1);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ui::CanvasRect r = controls[i]->rect();
            const std::string name = controls[i]->object().name();
            // At 0.5 points per unit a 120x90 control is 60x45 points and fails on its height.
            EXPECT_GE(std::min(r.size.x, r.size.y) * ppu, kMinControl)
                << name << " is " << r.size.x * ppu << "x" << r.size.y * ppu << " points";
            // The edges are compared in canvas units against the safe area, with half a unit
            // allowed for rounding.
            EXPECT_GE(r.min.x, v.safe_min.x - 0.5f) << name;
            EXPECT_GE(r.min.y, v.safe_min.y - 0.5f) << name;
            EXPECT_LE(r.max().x, v.safe_max.x + 0.5f) << name;
            EXPECT_LE(r.max().y, v.safe_max.y + 0.5f) << name;
            // Starting at i + 1 takes each pair once and never sets a control against itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_GE(gap(r, controls[j]->rect()) * ppu, kMinGap)
                    << name << " and " << controls[j]->object().name();
        }
    }

    // Null until open() has run, and the other helpers dereference it unchecked.
    std::unique_ptr<test_support::Session> session;
};

TEST_F(PhoneSizes, TheMenuAndItsSettingsAreSizedForThumbs) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kMainMenuScene);
        check_screen("the menu", object("MainScreen"));
        Object& settings = object(kSettingsMenu);
        settings.set_active(true);
        // The panel is switched on directly here, not through the controller, so the test plays
        // its opening animation itself and gives it a second to finish.
        settings.get<Animator>()->play("AboutScreenAnim");
        frames(60);
        check_screen("the settings", settings);
        settings.set_active(false);
        Object& daily = object("DailyMenu");
        daily.set_active(true);
        daily.get<Animator>()->play("AboutScreenAnim");
        frames(60);
        check_screen("the daily runs", daily);
        EXPECT_TRUE(object("DailyPlay").active_in_hierarchy());
        daily.set_active(false);
        // Looked up anew for each phone, because open() destroys the scene that held the previous
        // one.
        auto& controller = *scene().find_object_of_type<ButtonLevelController>();
        // Pairs the controller method that opens a panel with the controller field that holds it,
        // so one loop can open, measure and hide all four.
        struct Panel {
            const char* what;
            void (ButtonLevelController::*open)();
            Object* ButtonLevelController::*panel;
        };
        for (const Panel& panel :
             {Panel{"about", &ButtonLevelController::AboutMenu, &ButtonLevelController::AboutMenuObject},
              Panel{"how to play", &ButtonLevelController::HowToPlayMenuOpen,
                    &ButtonLevelController::HowtoPlayMenu},
              Panel{"the controls", &ButtonLevelController::RealHowToPlayMenuOpen,
                    &ButtonLevelController::RealHowToPlay},
              Panel{"the quit question", &ButtonLevelController::QuitRequest,
                    &ButtonLevelController::QuitMenu}}) {
            (controller.*panel.open)();
            frames(60);
            check_screen(panel.what, *(controller.*panel.panel));
            (controller.*panel.panel)->set_active(false);
        }
    }
}

TEST_F(PhoneSizes, TheShopAndItsAdvertOfferAreSizedForThumbs) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kShopScene);
        // Pages, top bar and arrows are separate roots, so spacing is checked within each of them
        // but not between them.
        check_screen("the shop's pages", object("ShopPages"), true);
        check_screen("the shop's top bar", object("TopBar"));
        check_screen("the shop's arrows", object("PageArrows"));
        scene().find_object_of_type<ButtonLevelController>()->AdScreenStart();
        frames(60);
        check_screen("the advert offer", object("ADScreen"));
    }
}

TEST_F(PhoneSizes, TheArenasPauseAndDeathScreensAreSizedForThumbs) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kArenaScene);
        object(kPauseButton).get<ui::Button>()->click();
        frames(60);
        check_screen("the pause panel", object(kPauseMenu));
        // The pause is ended and its panel hidden before the player dies, so that the death screen
        // is measured without it.
        scene().find_object_of_type<ButtonLevelController>()->PouseEnd();
        object(kPauseMenu).set_active(false);
        scene().find_object_of_type<PlayerMovemnt>()->Dead();
        frames(90);
        check_screen("the death screen", object(kDeadScreen));
    }
}

// A desktop monitor (1080 points high) keeps the reference layout in a window of any size.
TEST_F(PhoneSizes, ADesktopKeepsTheReferenceLook) {
    for (glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        open(window, 1.f, kMainMenuScene);
        // open() has just given the window's own height as the screen's, 720 for the first window.
        // This replaces it with the monitor's 1080, so the layout has to follow the screen, not
        // the window.
        session->runtime->service<Screen>().set_physical_size(1.f, 1080.f);
        EXPECT_FALSE(viewport().compact());
        const ui::CanvasRect play = object("PlayButton").get<ui::Button>()->rect();
        EXPECT_FLOAT_EQ(play.size.x, 520.f);
        EXPECT_FLOAT_EQ(play.size.y, 124.f);
        // Seven buttons down the left (RUNS among them): the smaller ones 76 high.
        EXPECT_FLOAT_EQ(object("QuitButton").get<ui::Button>()->rect().size.y, 76.f);
        EXPECT_FLOAT_EQ(object("Tagline").get<ui::Text>()->font_size_now(), 40.f);
        // The same screen as a phone's lays the menu out by size.
        session->runtime->service<Screen>().set_physical_size(2.6f, 415.f);
        // No frame is stepped after the change, so the viewport and the rectangles must answer for
        // the new screen at once.
        EXPECT_TRUE(viewport().compact());
        EXPECT_GT(object("QuitButton").get<ui::Button>()->rect().size.y, 84.f);
    }
}

} // namespace
} // namespace sk::game
