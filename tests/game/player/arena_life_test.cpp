// The life parts in the game's own arena: the HUD and its layout on every screen shape, the bars,
// the death barrier, the death screen, retrying, and a score that stops at the payout.
#include <cmath>
#include <memory>
#include <optional>

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/HealthBar.h"
#include "game/player/ShieldBar.h"
#include "game/progress/number_format.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/enemy_parts.h"
#include "tests/game/player/life_scene.h"

namespace sk::game {
namespace {

// Builds the game's arena for each test, changes the player, the record or the enemies directly,
// steps a set number of frames and compares the scene, the HUD and the save file with the expected
// outcome. load() comes first in every test, since arena is null until then and the accessors go
// through it. Layout checks gather rects with widgets_of() and control_rects() and compare them
// with overlap(), whose strict comparisons let rects share an edge. Payout checks start from 50
// coins and add 1.5 coins a point, rounded down.
bool overlap(const ui::CanvasRect& a, const ui::CanvasRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Every widget of the object and below it, hidden ones included.
void collect(Object& o, std::vector<ui::Widget*>& out) {
    // The cast picks up a component of any class derived from Widget, and an object with several
    // widgets adds each of them.
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<ui::Widget*>(c.get()))
            out.push_back(w);
    // Parents come before their children, and the starting object's own widget is in the list too,
    // which is why some callers skip it by name.
    for (Object* child : o.transform().children())
        collect(*child, out);
}

class ArenaLife : public ::testing::Test {
  protected:
    std::unique_ptr<test_support::Arena> arena;

    void TearDown() override { arena.reset(); }
    /// Without waves, the test places the enemies; with a record, the run starts from it.
    void load(bool waves = true, const std::optional<DataClass>& record = std::nullopt) {
        arena = std::make_unique<test_support::Arena>(test_support::ArenaSetup::stepwise(waves, record));
        // Gives the player time to come to rest on the floor before a test starts to measure.
        frames(30);
    }
    Runtime& runtime() const { return *arena->runtime; }
    Scene& scene() const { return arena->scene(); }
    std::filesystem::path save_file() const { return arena->save_file(); }
    void frames(int n) const { arena->frames(n); }
    // Counts in steps of 0.02 s, so seconds(1.5) is 75 frames. The number is fixed beforehand and
    // stays the same when the clock's time scale is 0.
    void seconds(double s) const { frames(life_test::frames_for(s)); }
    EnemyAI& enemy(const EnemyDef& kind, float x, float health) const {
        auto& ai = *arena->enemy(kind, {x, 1.2f}, enemy_drops()).get<EnemyAI>();
        // Replaces the health the enemy was built with before any frame runs, so a test can put it
        // one hit from dying.
        ai.EnemyHealth = health;
        return ai;
    }
    // Looked up afresh at each call, as are the record and the screens, so after a scene change
    // these return the new run's objects. A reference kept from before the change would not.
    PlayerMovemnt& move() const { return *scene().find_object_of_type<PlayerMovemnt>(); }
    HighScore& record() const { return *scene().find_object_of_type<HighScore>(); }
    // The second argument lets the search find inactive objects; this screen is inactive until the
    // run ends.
    Object& dead_screen() const { return *scene().find(kDeadScreen, true); }
    Object& controls() const { return *scene().find(kControlsRoot, true); }
    std::vector<ui::Widget*> widgets_of(std::string_view name) const {
        std::vector<ui::Widget*> out;
        collect(*scene().find(name, true), out);
        return out;
    }
    // Hidden controls count as well, so the result does not depend on whether the run has ended.
    std::vector<ui::CanvasRect> control_rects(bool with_stick) const {
        std::vector<ui::CanvasRect> out;
        for (auto* b : scene().find_objects_of_type<ui::OnScreenButton>(true))
            out.push_back(b->rect());
        if (with_stick)
            for (auto* s : scene().find_objects_of_type<ui::OnScreenJoystick>(true))
                out.push_back(s->rect());
        return out;
    }
};

TEST_F(ArenaLife, HoldsTheCounterTheScreensAndTheReferencesThatJoinThem) {
    load();
    Object* counter = scene().find(kPointText);
    // Asserted, not just expected: the lines below dereference the counter, and a failed
    // expectation would carry on with a null pointer.
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->get<Point>(), nullptr);
    EXPECT_EQ(counter->get<ui::Text>()->text(), "0");
    // Compares addresses: the record must point to the very counter on screen, or points would be
    // added to one and paid from another.
    EXPECT_EQ(record().PointScript, counter->get<Point>());
    EXPECT_NE(record().CoinManager, nullptr);
    EXPECT_NE(record().HighScoreText, nullptr);
    EXPECT_NE(record().NewAnimator, nullptr);
    ASSERT_NE(record().NewText, nullptr);
    EXPECT_FALSE(record().NewText->active_self());
    EXPECT_EQ(move().AliveScreen, scene().find(kAliveScreen));
    EXPECT_EQ(move().DeadScreen, &dead_screen());
    EXPECT_EQ(move().Coins, record().CoinManager);
    EXPECT_FALSE(dead_screen().active_self());
    EXPECT_EQ(scene().find_with_tag(kHealPointTag).size(), 2u);
}

TEST_F(ArenaLife, TheLiveScreenShowsUntilTheRunEndsAndItsAnimationsWaitForTheirCues) {
    load();
    // Long enough for an animation that wrongly starts by itself to show in the opacities and
    // states below.
    seconds(2.0);
    for (ui::Widget* w : widgets_of(kAliveScreen)) {
        EXPECT_TRUE(w->live()) << w->object().name();
        // A widget's effective opacity has to equal its own, so no parent may dim it; the screen's
        // root itself must be at 1.
        EXPECT_FLOAT_EQ(w->effective_opacity(), w->object().name() == kAliveScreen ? 1.f : w->opacity())
            << w->object().name();
    }
    EXPECT_FLOAT_EQ(scene().find(kAliveScreen)->get<ui::Widget>()->opacity(), 1.f);
    Object& counter = *scene().find(kPointText);
    EXPECT_NE(counter.get<Animator>()->current_state(), "PointAnim");
    EXPECT_EQ(counter.transform().local_scale(), glm::vec3(1.f));
    EXPECT_NE(dead_screen().get<Animator>()->current_state(), "DeadScreen");
    EXPECT_NE(record().NewAnimator->current_state(), "Newtext");
}

TEST_F(ArenaLife, BarsShowTheUpgradedMaximumsAndStayWithinThem) {
    DataClass d;
    d.healthMultiplier = 1.5f;
    d.ShieldMultiplier = 2.f;
    load(true, d);
    auto& health = *scene().find_object_of_type<HealthBar>()->object().get<ui::Slider>();
    auto& shield = *scene().find_object_of_type<ShieldBar>()->object().get<ui::Slider>();
    // The multipliers of the record give these maximums: 1.5 x 300 is 450 for health and 2 x 200
    // is 400 for the shield.
    EXPECT_FLOAT_EQ(health.max_value(), 450.f);
    EXPECT_FLOAT_EQ(shield.max_value(), 400.f);
    EXPECT_FLOAT_EQ(health.value(), 450.f);
    EXPECT_FLOAT_EQ(shield.value(), 400.f);

    move().PlayerShield = 20.f;
    // The shield takes 20 of the 50 down to -30, and the 30 it could not cover comes off health:
    // 450 - 30 = 420.
    move().Hit(1.f, 50.f); // shield -30, health 420
    frames(1);
    EXPECT_FLOAT_EQ(shield.value(), 0.f) << "a negative shield shows empty";
    EXPECT_FLOAT_EQ(health.value(), 420.f);
    move().Health = 500.f; // past the maximum, as the heal pickup can
    frames(1);
    EXPECT_FLOAT_EQ(health.value(), 450.f) << "and more than the maximum full";
}

TEST_F(ArenaLife, HudStaysInTheTopStripClearOfTheControlsAndAboveThePlatformsOnEveryScreenShape) {
    load();
    const auto hud = widgets_of(kAliveScreen);
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GE(hud.size(), 5u);
    const auto controls = control_rects(true);
    ASSERT_FALSE(controls.empty());
    const ui::CanvasRect canvas{{0.f, 0.f}, {Viewport::kCanvasWidth, Viewport::kCanvasHeight}};
    float hud_bottom = 0.f;
    for (ui::Widget* w : hud) {
        if (w->object().name() == kAliveScreen)
            continue; // the clear layer the fade works on
        const ui::CanvasRect r = w->rect();
        EXPECT_GE(r.min.x, 0.f) << w->object().name();
        EXPECT_GE(r.min.y, 0.f) << w->object().name();
        EXPECT_LE(r.max().x, canvas.size.x) << w->object().name();
        for (const ui::CanvasRect& c : controls)
            EXPECT_FALSE(overlap(r, c)) << w->object().name();
        // y grows downwards on the canvas, so the largest max().y is the lowest edge of the HUD.
        hud_bottom = std::max(hud_bottom, r.max().y);
    }
    // The highest platform, seen from the start, lies below the HUD on a 4:3, 16:9 and 21:9 screen.
    const arena::Platform& top = arena::kPlatforms.back();
    const Camera& camera = *Camera::main(scene());
    // The first window is taller in shape than the canvas and the last one wider, so the canvas
    // cannot fill either of them exactly.
    for (glm::ivec2 window : {glm::ivec2(1600, 1200), glm::ivec2(1920, 1080), glm::ivec2(2560, 1080)}) {
        const Viewport v = Viewport::fit(window);
        // World y points up, so adding 0.5 moves from the platform's centre towards its upper
        // side. The result is in window pixels, and the HUD's edge is converted through the same
        // viewport to be comparable.
        const float platform_y = camera.world_to_screen(top.center + glm::vec2(0.f, 0.5f), v).y;
        EXPECT_LT(v.canvas_to_window({0.f, hud_bottom}).y, platform_y) << window.x << "x" << window.y;
        EXPECT_GE(v.canvas_to_window({0.f, 0.f}).y, 0.f);
    }
}

TEST_F(ArenaLife, DeathScreenSitsBetweenTheButtonsAndHidesTheControls) {
    load();
    const auto buttons = control_rects(false);
    // The card is measured while still hidden, before the run ends; its rects do not need the
    // screen to be active.
    for (ui::Widget* w : widgets_of("Card"))
        for (const ui::CanvasRect& c : buttons)
            EXPECT_FALSE(overlap(w->rect(), c)) << w->object().name();
    move().Dead();
    frames(1);
    EXPECT_FALSE(controls().active_self()) << "nothing to steer behind the death screen";
}

TEST_F(ArenaLife, FallingIntoTheBarrierEndsTheRunAsDeathDoes) {
    load();
    for (int i = 0; i < 10; ++i)
        record().PointScript->PointUp();
    move().transform().set_position(glm::vec2(0.f, -8.f)); // under the floor, above the barrier
    // Leaves time for the fall and for the end of the run. The remaining frames pass with game
    // time stopped and must not change the payout.
    seconds(1.5);
    EXPECT_TRUE(move().run_ended());
    EXPECT_TRUE(dead_screen().active_self());
    EXPECT_EQ(runtime().clock().time_scale(), 0.f) << "game time stops";
    // Ten points pay floor(1.5 x 10) = 15 on top of the 50 at the start. The record and the file
    // hold the total of 65, while the death screen's line shows only the 15.
    EXPECT_FLOAT_EQ(record().CurrentCoins, 65.f) << "the run's points are paid";
    EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, 65.f);
    EXPECT_FLOAT_EQ(life_test::saved(save_file()).HighScore, 10.f);
    EXPECT_EQ(scene().find("EarnedCoins", true)->get<ui::Text>()->text(), "Coins: 15");
}

TEST_F(ArenaLife, RetryStartsANewRunWithTheClockRunning) {
    load();
    move().Dead();
    frames(5);
    // Belongs to the old scene, so it is used for the click and not after it.
    ui::Button& retry = *scene().find(kRetryButton, true)->get<ui::Button>();
    EXPECT_TRUE(scene().find(kShopButton, true)->get<ui::Button>()->interactable());
    EXPECT_TRUE(scene().find(kMenuButton, true)->get<ui::Button>()->interactable());
    retry.click();
    seconds(1.0); // the scene change's transition, in real seconds while game time is stopped
    frames(1);
    EXPECT_EQ(runtime().clock().time_scale(), 1.f);
    // move() now finds the player of the new scene, whose run has not ended.
    EXPECT_FALSE(move().run_ended());
    EXPECT_FALSE(dead_screen().active_self());
    EXPECT_TRUE(controls().active_self());
    EXPECT_EQ(record().PointScript->point, 0.f);
    // The first run ended without a point, so its payout was 0 and the file still holds 50.
    EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f) << "the record read back from the file";
}

TEST_F(ArenaLife, ThePointEffectIsPlacedAtTheCounterAndGoes) {
    load();
    const std::size_t before = scene().object_count();
    record().PointScript->PointUp();
    // Searched for with no frame in between, so PointUp() itself has to create the effect.
    Object* effect = scene().find("PointParticle");
    ASSERT_NE(effect, nullptr);
    const ui::CanvasRect counter = scene().find(kPointText)->get<ui::Widget>()->rect();
    EXPECT_TRUE(counter.contains(effect->get<ui::Widget>()->rect().center()));
    EXPECT_EQ(effect->transform().parent(), scene().find(kAliveScreen)) << "fades with the live screen";
    seconds(1.0);
    // Counts the whole scene, so this holds only if nothing else is created or removed during that
    // second.
    EXPECT_EQ(scene().object_count(), before);
}

// A bomb carrier's blast that kills the player also kills the enemies beside it, some of them
// after the payout: once the run is paid nothing scores, so the death screen's score is the score
// paid and the record holds exactly floor(1.5 x that).
TEST_F(ArenaLife, KillsAfterThePayoutScoreNothing) {
    // Without waves the four enemies placed below are the only ones that can score.
    load(false);
    for (int i = 0; i < 3; ++i)
        record().PointScript->PointUp();
    // With 1 health and no shield, the blast is sure to be fatal to the player.
    move().Health = 1.f;
    move().PlayerShield = 0.f;
    const float px = move().transform().position().x;
    // The carrier just touches the player; walkers and a sniper stand in its blast, each one hit
    // from dying.
    const std::vector<std::uint64_t> in_reach = {enemy(kEnemyKinds[0], px + 1.3f, 1.f).object().id(),
                                                 enemy(kEnemyKinds[1], px + 2.f, 1.f).object().id(),
                                                 enemy(kEnemyKinds[1], px + 2.6f, 1.f).object().id(),
                                                 enemy(kEnemyKinds[3], px + 1.9f, 1.f).object().id()};
    int n = 0;
    // Stops at the frame in which the run ends, or after 50 frames (one second); the assertion
    // below tells the two apart.
    while (!move().run_ended() && n++ < 50)
        frames(1);
    ASSERT_TRUE(move().run_ended()) << "the blast ended the run";
    // Lets the deaths that follow the payout happen, so that a late point would show in the score.
    frames(10);
    int dead = 0;
    for (std::uint64_t id : in_reach) {
        const Object* o = scene().find_by_id(id); // the carrier goes with its blast
        // An enemy no longer in the scene counts as dead, and that test comes first so a null
        // pointer is not dereferenced. Ids are kept instead of pointers because a removed enemy
        // would leave its pointer dangling.
        dead += !o || o->get<EnemyAI>()->EnemyHealth <= 0.f ? 1 : 0;
    }
    ASSERT_EQ(dead, 4) << "the blast killed everything in its reach";
    const float score = record().PointScript->point;
    const float paid = record().CurrentCoins - 50.f;
    // Ties the two numbers together without fixing how many kills came before the payout: a score
    // of 4 pays 6, a score of 5 pays floor(7.5) = 7.
    EXPECT_EQ(paid, std::floor(1.5f * score)) << "the score shown is the score paid";
    // The bound is 3 + 4 = 7, the score if every kill had counted for one. Staying below it shows
    // that at least one kill really came after the payout, so the case under test did occur.
    EXPECT_LT(score, 3.f + static_cast<float>(dead)) << "the kills after the payout scored nothing";
    EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, record().CurrentCoins);
    EXPECT_EQ(scene().find(kPointText, true)->get<ui::Text>()->text(), format_general(score));
    EXPECT_EQ(scene().find("EarnedCoins", true)->get<ui::Text>()->text(),
              "Coins: " + format_no_decimals(paid));
    record().PointScript->PointUp();
    EXPECT_EQ(record().PointScript->point, score) << "nor does anything later";
}

} // namespace
} // namespace sk::game
