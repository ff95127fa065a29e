// What a new player must be able to read in the real arena, drawn in software at 1280x720: enemy
// shots, a hurt enemy's health bar, the wave number and its announcement, the gun's name, pickups
// in front of enemies, the marker toward an off-screen Source, the player's death headline and a
// FAST FORWARD banner that hides no play.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/png_file.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/render/world_drawable.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealthBar.h"
#include "game/player/PlayerDeathHeadline.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/arena_layout.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/SourceMarker.h"
#include "game/waves/Spawners.h"
#include "game/waves/WaveAnnouncement.h"
#include "game/weapons/PickupHalo.h"
#include "game/weapons/Shooting.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

using test_support::Arena;
using test_support::ArenaSetup;

constexpr glm::ivec2 k720{1280, 720};

ArenaSetup drawn_arena(bool waves) {
    ArenaSetup s = test_support::drawn<ArenaSetup>(3);
    s.waves = waves;
    return s;
}

struct Frame {
    SurfacePtr surface;
    WorldView view;
    glm::vec4 at(glm::vec2 window) const {
        return Painter(surface.get()).pixel(static_cast<int>(window.x), static_cast<int>(window.y));
    }
};

Frame draw(const Arena& arena, glm::ivec2 size = k720) {
    const WorldView view = Camera::main(arena.scene())->view(Viewport::fit(size));
    return {arena.draw(size), view};
}

float difference(glm::vec4 a, glm::vec4 b) {
    const glm::vec4 d = glm::abs(a - b);
    return std::max(std::max(d.r, d.g), d.b);
}

// The highest sorting order drawn by the object and its children.
int front_order(const Object& o) {
    int front = -1000;
    for (WorldDrawable* d : o.get_all<WorldDrawable>())
        front = std::max(front, d->sorting_order());
    for (const Object* c : o.transform().children())
        front = std::max(front, front_order(*c));
    return front;
}

Object* child(const Object& o, std::string_view name) {
    for (Object* c : o.transform().children())
        if (c->name() == name)
            return c;
    return nullptr;
}

ui::Text& text_of(const Arena& a, std::string_view name) {
    return *a.scene().find(name, true)->get<ui::Text>();
}

TEST(AtAGlance, EnemyShotsAreRedDotsOfAtLeastEightPixelsWithAGlowAt720p) {
    for (int kind : {Arena::kWalker, Arena::kShotgun, Arena::kSniper, Arena::kHeavy}) {
        Arena arena(drawn_arena(false));
        arena.frames(30); // the camera settles
        const glm::vec2 at = arena.player_at() + glm::vec2(5.f, 4.f);
        const Frame before = draw(arena);
        arena.scene().instantiate(enemy_bullet(Arena::kind_def(kind)), at);
        const Frame after = draw(arena);
        const glm::vec2 w = after.view.world_to_window(at);
        // The run of the row through its middle that turned red, and that changed at all (the glow).
        int red = 0, changed = 0;
        for (int x = static_cast<int>(w.x) - 30; x <= static_cast<int>(w.x) + 30; ++x) {
            const glm::vec2 p{static_cast<float>(x), w.y};
            const glm::vec4 c = after.at(p);
            if (difference(c, before.at(p)) > 0.08f)
                ++changed;
            if (c.r > 0.8f && c.r - c.g > 0.3f && c.r - c.b > 0.15f && difference(c, before.at(p)) > 0.2f)
                ++red;
        }
        const glm::vec4 middle = after.at(w);
        EXPECT_GE(red, 8) << Arena::kind_def(kind).name;
        EXPECT_GE(changed, red + 6) << Arena::kind_def(kind).name << ": a glow around the dot";
        // Nothing like the player's cyan: red leads.
        EXPECT_GT(middle.r, middle.b) << Arena::kind_def(kind).name;
    }
}

TEST(AtAGlance, AHealthBarShowsOnlyOnceAnEnemyIsHurtAndShrinksWithItsHealth) {
    Arena arena(drawn_arena(false));
    arena.frames(30);
    Object& enemy = arena.enemy(Arena::kHeavy, arena.player_at().x + 7.f);
    arena.frames(20);
    auto& ai = *enemy.get<EnemyAI>();
    auto& bar = *enemy.get<EnemyHealthBar>();
    EXPECT_FALSE(bar.shown());
    const Frame whole = draw(arena);
    auto bar_row = [&](const Frame& f) {
        // Pixels of the bar's middle row that the bar turned (the track and the fill).
        const glm::vec2 mid = glm::vec2(enemy.transform().position()) + glm::vec2(0.f, bar.lift);
        const glm::vec2 w = f.view.world_to_window(mid);
        const float half = EnemyHealthBar::kWidth * 0.5f * f.view.pixels_per_unit();
        int fill = 0, touched = 0;
        for (int x = static_cast<int>(w.x - half) - 6; x <= static_cast<int>(w.x + half) + 6; ++x) {
            const glm::vec2 p{static_cast<float>(x), w.y};
            const glm::vec4 c = f.at(p);
            if (difference(c, whole.at(p)) > 0.1f)
                ++touched;
            if (c.g > 0.4f || c.r > 0.6f)
                ++fill;
        }
        return glm::ivec2(fill, touched);
    };
    EXPECT_EQ(bar_row(whole).y, 0) << "nothing over an enemy whose health is whole";

    ai.Hit(3.f); // the player's bullets through the real damage entry
    ASSERT_GT(ai.EnemyHealth, 0.f);
    ASSERT_LT(ai.EnemyHealth, ai.EnemyMaxHealth);
    EXPECT_TRUE(bar.shown());
    const float first = bar.fraction();
    const glm::ivec2 hurt = bar_row(draw(arena));
    EXPECT_GT(hurt.y, 30);
    const float ppu = whole.view.pixels_per_unit();
    EXPECT_NEAR(hurt.x, first * EnemyHealthBar::kWidth * ppu, 4.f);

    ai.Hit(3.f);
    ASSERT_GT(ai.EnemyHealth, 0.f);
    const glm::ivec2 worse = bar_row(draw(arena));
    EXPECT_LT(bar.fraction(), first);
    EXPECT_NEAR(worse.x, bar.fraction() * EnemyHealthBar::kWidth * ppu, 4.f);
    EXPECT_LT(worse.x, hurt.x - 10);
}

TEST(AtAGlance, TheWaveNumberSitsBesideTheCountdownAndEachWaveIsAnnounced) {
    Arena arena(true);
    auto& spawners = *arena.scene().find_object_of_type<Spawners>();
    auto& announcer = *arena.scene().find_object_of_type<WaveAnnouncement>();
    arena.frames(1);
    EXPECT_EQ(text_of(arena, kWaveNumber).text(), "1");
    EXPECT_TRUE(announcer.showing());
    EXPECT_EQ(text_of(arena, "WaveAnnouncement").text(), "WAVE 1");
    arena.seconds(WaveAnnouncement::kShowSeconds + 0.1);
    EXPECT_FALSE(announcer.showing());

    // Beside the countdown, in the same panel and row.
    const ui::CanvasRect timer = arena.scene().find("WaveTimer")->get<ui::Text>()->rect();
    const ui::CanvasRect wave = text_of(arena, kWaveNumber).rect();
    EXPECT_EQ(arena.scene().find(kWaveNumber)->transform().parent(),
              arena.scene().find("WaveTimer")->transform().parent());
    EXPECT_FLOAT_EQ(wave.min.y, timer.min.y);
    EXPECT_GE(wave.min.x, timer.max().x);

    // Through the second wave's start, with the player and the Source kept alive.
    while (spawners.waves_started() < 2) {
        arena.player().Health = arena.player().MaxHealth;
        arena.source().ObjectHealth = arena.source().MaxHealth;
        arena.frames(30);
    }
    EXPECT_GE(spawners.clock_seconds(), 60.f);
    EXPECT_EQ(text_of(arena, kWaveNumber).text(), "2");
    EXPECT_TRUE(announcer.showing());
    EXPECT_EQ(text_of(arena, "WaveAnnouncement").text(), "WAVE 2");
}

TEST(AtAGlance, TheGunsNameShowsWhenItChangesAndGoesAgain) {
    Arena arena(false);
    arena.frames(2);
    ui::Text& name = text_of(arena, kGunName);
    EXPECT_EQ(name.text(), "") << "the gun the run starts with is not announced";
    auto& weapon = *arena.scene().find_object_of_type<Shooting>();
    const struct {
        const char* id;
        const char* title;
    } guns[] = {{"Uzi", "UZI"}, {"GrenadeLauncher", "GRENADE LAUNCHER"}, {"Ar+", "IMPROVED AR"}};
    for (const auto& g : guns) {
        weapon.ChangeGun(g.id);
        arena.frames(1);
        EXPECT_EQ(name.text(), g.title);
        arena.seconds(1.0);
        EXPECT_EQ(name.text(), g.title) << "still";
    }
    arena.seconds(1.1);
    EXPECT_EQ(name.text(), "");
    weapon.ChangeGun("Heal"); // health, not a gun
    arena.frames(2);
    EXPECT_EQ(name.text(), "");
}

TEST(AtAGlance, PickupsAreDrawnInFrontOfEnemiesWithAHalo) {
    Arena arena(drawn_arena(false));
    arena.frames(30);
    const float x = arena.player_at().x + 6.f;
    Object& enemy = arena.enemy(Arena::kHeavy, x);
    Object& pickup = arena.pickup("Uzi", {x, 1.5f});
    arena.frames(40);
    enemy.get<EnemyAI>()->Hit(4.f); // its health bar too
    Object* look = child(pickup, "PickupLook");
    ASSERT_NE(look, nullptr);
    auto& icon = *look->get<Sprite>();
    auto& halo = *look->get<PickupHalo>();
    EXPECT_GT(halo.sorting_order(), front_order(enemy));
    EXPECT_GT(icon.sorting_order(), halo.sorting_order());

    // The halo lights a ring around the icon.
    const Frame with = draw(arena);
    const glm::vec4 colour = halo.colour;
    halo.colour.a = 0.f;
    const Frame without = draw(arena);
    halo.colour = colour;
    const glm::vec2 centre(look->transform().position());
    const float edge = icon.resolved_size(arena.runtime->service<TextureRegistry>()).x * 0.5f + 0.12f;
    int lit = 0;
    for (glm::vec2 side : {glm::vec2(1.f, 0.f), glm::vec2(-1.f, 0.f), glm::vec2(0.f, 1.f)}) {
        const glm::vec2 w = with.view.world_to_window(centre + side * edge);
        const glm::vec4 a = with.at(w), b = without.at(w);
        if (a.r + a.g + a.b > b.r + b.g + b.b + 0.1f)
            ++lit;
    }
    EXPECT_EQ(lit, 3);
}

TEST(AtAGlance, AMarkerPointsToTheSourceWhileItIsOffScreen) {
    Arena arena(drawn_arena(false));
    auto& marker = *arena.source_object().get<SourceMarker>();
    arena.frames(30);
    draw(arena);
    EXPECT_FALSE(marker.shown()) << "the Source is in view where the run starts";

    for (float side : {1.f, -1.f}) {
        arena.place_player({side * 31.f, 1.f});
        arena.seconds(3.0);
        const Frame f = draw(arena);
        ASSERT_TRUE(marker.shown()) << side;
        const glm::vec2 to_source = arena.source_at() - f.view.centre;
        EXPECT_GT(glm::dot(marker.direction(), glm::normalize(to_source)), 0.99f) << side;
        // At the view's edge on the Source's side, inside the view.
        const glm::vec2 w = f.view.world_to_window(marker.at());
        EXPECT_GT(w.x, 0.f);
        EXPECT_LT(w.x, static_cast<float>(k720.x));
        EXPECT_GT(w.y, 0.f);
        EXPECT_LT(w.y, static_cast<float>(k720.y));
        EXPECT_LT(side > 0.f ? w.x : k720.x - w.x, 80.f) << side;
        // Golden where it is drawn.
        const glm::vec4 c = f.at(w);
        EXPECT_GT(c.r, 0.8f) << side;
        EXPECT_GT(c.g, 0.55f) << side;
        EXPECT_LT(c.b, 0.5f) << side;
        // The picture in docs/ (the marker at the left edge).
        if (const char* out = std::getenv("SK_SOURCE_MARKER_PNG"); out && side > 0.f) {
            ASSERT_TRUE(write_png(f.surface.get(), out));
        }
    }
    arena.place_player(arena::kPlayerStart);
    arena.seconds(3.0);
    draw(arena);
    EXPECT_FALSE(marker.shown());
}

TEST(AtAGlance, ThePlayersDeathHasAHeadlineAndTheSourcesKeepsItsOwn) {
    for (bool source_falls : {false, true}) {
        Arena arena(false);
        arena.frames(2);
        Object& player_text = *arena.scene().find("PlayerDeadText", true);
        Object& source_text = *arena.scene().find("DeadText", true);
        if (source_falls)
            arena.source().GotHit(1e6f);
        else
            arena.player().Hit(1.f, 1e6f);
        arena.frames(2);
        ASSERT_TRUE(arena.player().run_ended());
        EXPECT_EQ(player_text.active_self(), !source_falls) << source_falls;
        EXPECT_EQ(source_text.active_self(), source_falls) << source_falls;
        EXPECT_EQ(player_text.get<ui::Text>()->text(), PlayerDeathHeadline::kText);
    }
}

// FAST FORWARD says that game time runs fast between waves; once the run is over (game time
// stopped behind the death screen, and the challenge's results over it) it is gone, whoever ended it.
TEST(AtAGlance, TheFastForwardBannerGoesWhenTheRunEnds) {
    for (bool source_falls : {false, true}) {
        SCOPED_TRACE(source_falls ? "the Source destroyed" : "the player killed");
        Arena arena(true);
        arena.player().Health = 1e6f;
        arena.source().ObjectHealth = 1e9f;
        // The first wave down, the arena stands empty: the next check runs time fast.
        arena.seconds(5.0);
        for (EnemyAI* e : arena.scene().find_objects_of_type<EnemyAI>())
            e->Hit(1e6f);
        arena.seconds(1.5);
        Object& indicator = *arena.scene().find(kFastForwardIndicator, true);
        ASSERT_TRUE(indicator.active_in_hierarchy()) << "fast forward is on";
        ASSERT_GT(arena.runtime->clock().time_scale(), 1.f);
        if (source_falls)
            arena.source().GotHit(1e12f);
        else
            arena.player().Hit(1.f, 1e12f);
        arena.seconds(1.0);
        ASSERT_TRUE(arena.player().run_ended());
        EXPECT_FALSE(indicator.active_in_hierarchy());
    }
}

TEST(AtAGlance, TheFastForwardBannerHidesNoPlay) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        Arena arena(false);
        arena.frames(30);
        Object& indicator = *arena.scene().find("FastForwardIndicator", true);
        indicator.set_active(true);
        const ui::CanvasRect banner = indicator.get<ui::Image>()->rect();
        const WorldView view = Camera::main(arena.scene())->view(Viewport::fit(size));
        // Below the floor line and the top platform as the arena frames the run's start.
        const arena::Platform& top = arena::kPlatforms.back();
        const glm::vec2 top_low = view.world_to_canvas(top.center - glm::vec2(top.width * 0.5f, 0.3f));
        EXPECT_GT(banner.min.y, view.world_to_canvas({0.f, 0.f}).y + 150.f) << size.x;
        EXPECT_GT(banner.min.y, top_low.y) << size.x;
        // Clear of every on-screen control and of the HUD's panels.
        for (const ui::OnScreenButton* b : arena.scene().find_objects_of_type<ui::OnScreenButton>(true)) {
            const ui::CanvasRect r = b->rect();
            const bool apart = r.max().x <= banner.min.x || r.min.x >= banner.max().x ||
                               r.max().y <= banner.min.y || r.min.y >= banner.max().y;
            EXPECT_TRUE(apart) << b->object().name();
        }
    }
}

} // namespace
} // namespace sk::game
