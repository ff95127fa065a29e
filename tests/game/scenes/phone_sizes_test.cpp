// The interface at a phone's real size: each phone shape at its device pixel ratio, the real
// scenes laid out as a window of that size lays them out, every control of each screen measured
// in points (CSS pixels): at least 48 on its shorter side, at least 8 from the next, inside the
// screen, and every text at least 14 points high (12 for a caption). A desktop's screen keeps
// the reference layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/screen.h"
#include "engine/render/png_file.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/fonts.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/daily_runs.h"
#include "game/progress/run_history.h"
#include "game/scenes/challenges.h"
#include "game/scenes/layout_editor_screen.h"
#include "game/scenes/run_keeper.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"
#include "game/ui/ButtonLevelController.h"
#include "tests/support/session.h"

namespace sk::game {
namespace {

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

constexpr float kMinControl = 48.f, kMinGap = 8.f;

bool is_control(const ui::Widget& w) {
    return dynamic_cast<const ui::Button*>(&w) || dynamic_cast<const ui::Toggle*>(&w) ||
           dynamic_cast<const ui::Slider*>(&w) || dynamic_cast<const ui::OnScreenButton*>(&w);
}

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

class PhoneSizes : public ::testing::Test {
  protected:
    void open(glm::ivec2 pixels, float ratio, int scene, std::function<void(Runtime&)> more = {}) {
        session.reset();
        test_support::SessionSetup s;
        s.ui = true;
        s.drawing = pictures() != nullptr;
        s.screen = true;
        s.window = pixels;
        s.prepare = [pixels, ratio, more](Runtime& rt) {
            rt.service<Screen>().set_physical_size(ratio,
                                                   static_cast<float>(std::min(pixels.x, pixels.y)) / ratio);
            rt.service<SetRuns>(); // the DAILY screen's PLAY shows
            if (more)
                more(rt);
        };
        session = std::make_unique<test_support::Session>(s);
        session->runtime->load_scene(scene);
        frames(60);
    }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            session->step(1.0 / 60.0);
    }
    Scene& scene() const { return session->scene(); }
    Object& object(std::string_view name) const {
        Object* o = scene().find(name, true);
        if (!o)
            throw std::logic_error("no object " + std::string(name));
        return *o;
    }
    Viewport viewport() const { return screen_viewport(*session->runtime); }

    /// SK_PHONE_PICTURES=DIR: each checked screen is also drawn there, to be looked at.
    static const char* pictures() { return std::getenv("SK_PHONE_PICTURES"); }
    void picture(const std::string& name) const {
        if (!pictures())
            return;
        const SurfacePtr frame = session->draw(viewport().window);
        ASSERT_TRUE(write_png(frame.get(), std::string(pictures()) + "/" + name + ".png"));
    }

    /// Checks the live controls and texts under `root` (the screen that is up).
    void check_screen(const std::string& what, const Object& root, bool on_screen_only = false) const {
        check_screen(what, std::vector<const Object*>{&root}, on_screen_only);
    }
    /// The same for a screen built of several roots, together.
    void check_screen(const std::string& what, const std::vector<const Object*>& roots,
                      bool on_screen_only = false) const {
        SCOPED_TRACE(what);
        const auto under_roots = [&roots](const Object& o) {
            return std::any_of(roots.begin(), roots.end(), [&o](const Object* r) { return under(o, *r); });
        };
        const Viewport v = viewport();
        ASSERT_TRUE(v.compact());
        const float ppu = v.points_per_unit();
        std::vector<const ui::Widget*> controls;
        std::vector<std::pair<std::string, ui::CanvasRect>> drawn_texts;
        int texts = 0;
        for (ui::WidgetLayer layer : {ui::WidgetLayer::Interface, ui::WidgetLayer::Controls})
            for (const ui::Widget* w : ui::widgets_in_draw_order(scene(), layer)) {
                if (!w->live() || w->effective_opacity() <= 0.05f || !under_roots(w->object()))
                    continue;
                // The shop's other pages wait beside the screen.
                if (on_screen_only && !ui::CanvasRect{glm::vec2(0.f), v.canvas}.contains(w->rect().center()))
                    continue;
                if (const auto* t = dynamic_cast<const ui::Text*>(w); t && !t->text().empty()) {
                    ++texts;
                    const float points = t->font_size_now() * std::fabs(t->frame().scale.y) * ppu;
                    EXPECT_GE(points + 0.01f, t->caption() ? 12.f : 14.f)
                        << "text " << t->object().name() << " '" << t->text() << "'";
                    if (v.compact_upright()) {
                        // Upright, every line stays on the screen, across its narrow width too,
                        // and clear of every other.
                        const ui::CanvasRect r = t->drawn_rect(session->runtime->service<ui::Fonts>());
                        for (const auto& [name, other] : drawn_texts)
                            EXPECT_GT(gap(r, other), -1.f)
                                << t->object().name() << " '" << t->text() << "' runs into " << name;
                        drawn_texts.emplace_back(t->object().name() + " '" + t->text() + "'", r);
                        EXPECT_TRUE(r.min.x >= v.safe_min.x - 0.5f && r.max().x <= v.safe_max.x + 0.5f &&
                                    r.min.y >= v.safe_min.y - 0.5f && r.max().y <= v.safe_max.y + 0.5f)
                            << "text " << t->object().name() << " '" << t->text() << "' leaves the screen";
                    }
                }
                if (is_control(*w) && w->raycast_target() && w->interactable())
                    controls.push_back(w);
            }
        EXPECT_GE(controls.size(), 1u);
        EXPECT_GE(texts, 1);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ui::CanvasRect r = controls[i]->rect();
            const std::string name = controls[i]->object().name();
            EXPECT_GE(std::min(r.size.x, r.size.y) * ppu, kMinControl)
                << name << " is " << r.size.x * ppu << "x" << r.size.y * ppu << " points";
            EXPECT_GE(r.min.x, v.safe_min.x - 0.5f) << name;
            EXPECT_GE(r.min.y, v.safe_min.y - 0.5f) << name;
            EXPECT_LE(r.max().x, v.safe_max.x + 0.5f) << name;
            EXPECT_LE(r.max().y, v.safe_max.y + 0.5f) << name;
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_GE(gap(r, controls[j]->rect()) * ppu, kMinGap)
                    << name << " and " << controls[j]->object().name();
        }
    }

    std::unique_ptr<test_support::Session> session;
};

TEST_F(PhoneSizes, TheMenuAndItsSettingsAreSizedForThumbs) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kMainMenuScene);
        check_screen("the menu", object("MainScreen"));
        Object& settings = object(kSettingsMenu);
        settings.set_active(true);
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
        auto& controller = *scene().find_object_of_type<ButtonLevelController>();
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
        scene().find_object_of_type<ButtonLevelController>()->PouseEnd();
        object(kPauseMenu).set_active(false);
        scene().find_object_of_type<PlayerMovemnt>()->Dead();
        frames(90);
        check_screen("the death screen", object(kDeadScreen));
    }
}

bool is_control_part(const Object& o) {
    for (const Object* p = &o; p; p = p->transform().parent())
        if (const ui::Widget* w = p->get<ui::Widget>();
            w && (is_control(*w) || dynamic_cast<const ui::OnScreenJoystick*>(w)))
            return true;
    return false;
}

// Runs kept with records, WATCH and SHARE where they can be used, and days kept with records:
// the RUNS and DAILY screens' tables full, with their widest figures.
struct Kept final : RunRecords {
    std::string record_so_far() override { return ""; }
    std::uint64_t frames_recorded() const override { return 0; }
    bool watch(const std::string&, const RunSummary&) override { return true; }
};
struct Sent final : ChallengeSender {
    std::string share(const std::string&, std::uint64_t, std::uint64_t, const std::string&) override {
        return "sent";
    }
};
void keep_runs_and_days(Runtime& rt) {
    install_run_keeper(rt, std::make_unique<Kept>());
    install_challenges(rt, std::make_unique<Sent>());
    RunHistory history = RunHistory::load(rt.data_dir());
    DailyRuns days = DailyRuns::load(rt.data_dir());
    std::string why;
    for (int i = 1; i <= 12; ++i) {
        RunSummary run;
        run.date = 1'798'000'000 + i * 86'400;
        run.score = 88888.f;
        run.waves = 88;
        run.kills = 8888;
        run.coins = 88888.f;
        run.ended = "Source destroyed";
        run.gun = "GatlingGun";
        ASSERT_TRUE(history.add(run, "record", why)) << why;
        DailyResult day;
        day.date = "2026-12-" + std::to_string(10 + i);
        day.seed = daily_seed(*parse_daily_date(day.date));
        day.score = 88888.0;
        day.waves = 88;
        day.kills = 8888;
        day.time = 3599.0;
        day.trace = "ab";
        ASSERT_NE(days.add(day, "record", why), DailyRuns::Kept::Failed) << why;
        day.score = 8888.0;
        ASSERT_NE(days.add(day, "record", why), DailyRuns::Kept::Failed) << why; // a practice run
    }
}

// The texts of a screen as drawn: none runs into another or over a control.
void expect_apart(const Scene& scene, const Object& root, ui::Fonts& fonts) {
    std::vector<std::pair<std::string, ui::CanvasRect>> texts, controls;
    for (ui::WidgetLayer layer : {ui::WidgetLayer::Interface, ui::WidgetLayer::Controls})
        for (const ui::Widget* w : ui::widgets_in_draw_order(scene, layer)) {
            if (!w->live() || w->effective_opacity() <= 0.05f || !under(w->object(), root))
                continue;
            const auto* t = dynamic_cast<const ui::Text*>(w);
            if (t && !t->text().empty() && !is_control_part(t->object()))
                texts.emplace_back(t->object().name() + " '" + t->text() + "'", t->drawn_rect(fonts));
            else if (is_control(*w) && w->raycast_target())
                controls.emplace_back(w->object().name(), w->rect());
        }
    EXPECT_GE(texts.size(), 20u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_GT(gap(texts[i].second, texts[j].second), 0.f)
                << texts[i].first << " runs into " << texts[j].first;
        for (const auto& c : controls)
            EXPECT_GT(gap(texts[i].second, c.second), 0.f) << texts[i].first << " runs over " << c.first;
    }
}

TEST_F(PhoneSizes, TheRunsAndDailyTablesAreSizedForThumbsAndRead) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kMainMenuScene, keep_runs_and_days);
        for (const char* name : {"RunsMenu", "DailyMenu"}) {
            Object& screen = object(name);
            screen.set_active(true);
            screen.get<Animator>()->play("AboutScreenAnim");
            frames(60);
            check_screen(name, screen);
            expect_apart(scene(), screen, session->runtime->service<ui::Fonts>());
            EXPECT_TRUE(object(std::string(name) == "RunsMenu" ? "Run0" : "Day0").active_in_hierarchy());
            picture(std::string(name) + " " + p.name);
            screen.set_active(false);
        }
    }
}

TEST_F(PhoneSizes, TheChallengesResultsAreSizedForThumbs) {
    for (const Phone& p : kPhones) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kArenaScene);
        SenderResult theirs, mine;
        theirs.score = 88888.0;
        mine.score = 8888.0;
        Object& results = add_challenge_results(scene(), theirs, mine, [] {});
        frames(60);
        check_screen("the challenge's results", results);
    }
}

// The arena's HUD as drawn: no two texts' lines touch, none runs over a touch control or the
// pause button, and all stay on the screen, with the counters at their widest and a gun's long
// name shown. On the phones' shapes (where texts grow to their least size in points) and on a
// desktop.
TEST_F(PhoneSizes, TheArenasHudTextsStandApartAndClearOfTheControls) {
    struct Shape {
        const char* name;
        glm::ivec2 pixels;
        float ratio, points;
    };
    std::vector<Shape> shapes;
    for (const Phone& p : kPhones)
        shapes.push_back(
            {p.name, p.pixels, p.ratio, static_cast<float>(std::min(p.pixels.x, p.pixels.y)) / p.ratio});
    shapes.push_back({"a desktop 1920x1080", {1920, 1080}, 1.f, 1080.f});
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        open(shape.pixels, shape.ratio, kArenaScene);
        session->runtime->service<Screen>().set_physical_size(shape.ratio, shape.points);
        EXPECT_EQ(viewport().compact(), shape.ratio > 1.f);
        object(kPointText).get<ui::Text>()->set_text("88888");
        object(kWaveNumber).get<ui::Text>()->set_text("88");
        object("WaveTimer").get<ui::Text>()->set_text("60");
        object(kGunName).get<ui::Text>()->set_text("GRENADE LAUNCHER");
        auto& fonts = session->runtime->service<ui::Fonts>();
        ASSERT_TRUE(fonts.available());
        struct Drawn {
            std::string name;
            ui::CanvasRect rect;
        };
        std::vector<Drawn> texts, controls;
        for (ui::WidgetLayer layer : {ui::WidgetLayer::Interface, ui::WidgetLayer::Controls})
            for (const ui::Widget* w : ui::widgets_in_draw_order(scene(), layer)) {
                if (!w->live() || w->effective_opacity() <= 0.05f)
                    continue;
                const auto* t = dynamic_cast<const ui::Text*>(w);
                if (t && !t->text().empty() && !is_control_part(t->object()))
                    texts.push_back({t->object().name() + " '" + t->text() + "'", t->drawn_rect(fonts)});
                else if ((is_control(*w) && w->raycast_target()) ||
                         dynamic_cast<const ui::OnScreenJoystick*>(w))
                    controls.push_back({w->object().name(), w->rect()});
            }
        EXPECT_GE(texts.size(), 8u);
        EXPECT_GE(controls.size(), 5u); // the stick, JUMP, FIRE, DASH and the pause button at least
        const Viewport v = viewport();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const ui::CanvasRect& r = texts[i].rect;
            EXPECT_GT(r.size.x, 0.f) << texts[i].name;
            EXPECT_TRUE(r.min.x >= v.safe_min.x && r.min.y >= v.safe_min.y && r.max().x <= v.safe_max.x &&
                        r.max().y <= v.safe_max.y)
                << texts[i].name << " leaves the screen";
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_GT(gap(r, texts[j].rect), 0.f)
                    << texts[i].name << " runs into " << texts[j].name << " by " << -gap(r, texts[j].rect);
            for (const Drawn& c : controls)
                EXPECT_GT(gap(r, c.rect), 0.f) << texts[i].name << " runs over " << c.name;
        }
        picture(std::string("hud ") + shape.name);
    }
}

// A phone held upright: the menus, their panels, the shop and the death screen lay out down the
// narrow screen, sized for thumbs as sideways; a run waits behind a cover, paused.
const Phone kUpright[] = {
    {"upright 20:9 1080x2400", {1080, 2400}, 2.6f},
    {"upright 19.5:9 1284x2778", {1284, 2778}, 3.f},
};

TEST_F(PhoneSizes, UprightTheMenusAndTheirPanelsGoDownOneColumn) {
    for (const Phone& p : kUpright) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kMainMenuScene);
        ASSERT_TRUE(viewport().compact_upright());
        check_screen("the menu", object("MainScreen"));
        picture(std::string("menu ") + p.name);
        struct Opened {
            const char* what;
            const char* button; // what opens it
            const char* panel;
        };
        for (const Opened& s :
             {Opened{"the settings", "SettingsButton", kSettingsMenu.data()},
              Opened{"the runs", "RunsButton", "RunsMenu"}, Opened{"about", "AboutButton", nullptr},
              Opened{"how to play", "HowToPlayButton", nullptr}}) {
            object(s.button).get<ui::Button>()->click();
            frames(60);
            auto& controller = *scene().find_object_of_type<ButtonLevelController>();
            Object* panel = s.panel                                  ? &object(s.panel)
                            : std::string(s.button) == "AboutButton" ? controller.AboutMenuObject
                                                                     : controller.HowtoPlayMenu;
            ASSERT_TRUE(panel && panel->active_self()) << s.what;
            check_screen(s.what, *panel);
            picture(std::string(s.what) + " " + p.name);
            panel->set_active(false);
            frames(2);
        }
    }
}

TEST_F(PhoneSizes, UprightTheShopAndTheDeathScreenGoDownOneColumn) {
    for (const Phone& p : kUpright) {
        SCOPED_TRACE(p.name);
        open(p.pixels, p.ratio, kShopScene);
        check_screen("the shop", {&object("ShopPages"), &object("TopBar"), &object("PageArrows")}, true);
        picture(std::string("shop ") + p.name);

        // The run ends sideways; then the phone is turned.
        open({p.pixels.y, p.pixels.x}, p.ratio, kArenaScene);
        scene().find_object_of_type<PlayerMovemnt>()->Dead();
        frames(90);
        session->runtime->service<Screen>().set_window_size(p.pixels);
        frames(30);
        ASSERT_TRUE(viewport().compact_upright());
        EXPECT_FALSE(object("TurnSidewaysCover").active_self()) << "the death screen works upright";
        check_screen("the death screen", object(kDeadScreen));
        picture(std::string("death screen ") + p.name);
    }
}

// Upright, the arena's run pauses behind a cover that takes every tap; turned sideways again, the
// cover goes and the pause panel waits for the player.
TEST_F(PhoneSizes, UprightARunWaitsPausedBehindACover) {
    const Phone sideways = kPhones[0];
    open(sideways.pixels, sideways.ratio, kArenaScene);
    ASSERT_GT(session->runtime->clock().time_scale(), 0.f);
    EXPECT_FALSE(object("TurnSidewaysCover").active_self());
    EXPECT_EQ(scene().find(kPauseMenu), nullptr);

    Screen& screen = session->runtime->service<Screen>();
    screen.set_window_size({1080, 2400});
    frames(30);
    Object& cover = object("TurnSidewaysCover");
    EXPECT_TRUE(cover.active_self());
    EXPECT_NE(scene().find(kPauseMenu), nullptr) << "the run paused";
    EXPECT_EQ(session->runtime->clock().time_scale(), 0.f);
    EXPECT_FALSE(object(kControlsRoot).active_self());
    const ui::CanvasRect shade = cover.get<ui::Widget>()->rect();
    EXPECT_FLOAT_EQ(shade.size.x, viewport().canvas.x);
    EXPECT_FLOAT_EQ(shade.size.y, viewport().canvas.y);
    const auto* words = object("TurnText").get<ui::Text>();
    EXPECT_EQ(words->text(), "Turn your phone sideways to play");
    picture("arena upright");

    screen.set_window_size(sideways.pixels);
    frames(30);
    EXPECT_FALSE(cover.active_self());
    EXPECT_NE(scene().find(kPauseMenu), nullptr) << "paused until the player resumes";
    EXPECT_EQ(session->runtime->clock().time_scale(), 0.f);
}

// The layout editor shapes the sideways arena: upright it asks for the phone to be turned.
TEST_F(PhoneSizes, UprightTheLayoutEditorAsksToBeTurned) {
    const Phone upright = kUpright[0];
    open(upright.pixels, upright.ratio, kMainMenuScene);
    Object& cover = object("TurnSidewaysCover");
    EXPECT_FALSE(cover.active_self()) << "the menu works upright";
    object(kSettingsMenu).set_active(true);
    object("EditLayoutButton").get<ui::Button>()->click();
    frames(10);
    ASSERT_TRUE(object(menu::kLayoutEditor).active_self());
    EXPECT_TRUE(cover.active_self());
    session->runtime->service<Screen>().set_window_size({upright.pixels.y, upright.pixels.x});
    frames(10);
    EXPECT_FALSE(cover.active_self());
    EXPECT_TRUE(object(menu::kLayoutEditor).active_self());
}

// A desktop monitor (1080 points high) keeps the reference layout in a window of any size.
TEST_F(PhoneSizes, ADesktopKeepsTheReferenceLook) {
    for (glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        open(window, 1.f, kMainMenuScene);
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
        EXPECT_TRUE(viewport().compact());
        EXPECT_GT(object("QuitButton").get<ui::Button>()->rect().size.y, 84.f);
    }
}

} // namespace
} // namespace sk::game
