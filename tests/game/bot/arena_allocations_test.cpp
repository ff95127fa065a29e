// Allocations in the real arena's frames, counted through the replaced operator new: once warm, a
// frame allocates nothing, neither for its own looks at the scene, lists or sorts, nor for what it
// makes (shots, effects, their components and lists, sequences, delayed calls): the scene's pool
// hands back what the shots and effects that went before it left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/geometry_batch.h"
#include "engine/render/texture_registry.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_drawable.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/enemy_roster.h"
#include "game/scenes/arena_crowd.h"
#include "game/scenes/run_observer.h"
#include "tests/game/bot/bot_arena.h"
#include "tests/support/counting_new.h"

namespace sk::game::bot_test {
namespace {

struct Made {
    std::uint64_t objects, sequences, calls;
    std::uint64_t started; ///< components started
    static Made in(const Scene& s) {
        return {s.objects_made(), s.sequences_started(), s.calls_scheduled(), s.components_started()};
    }
    bool same_as(const Made& o) const {
        return objects == o.objects && sequences == o.sequences && calls == o.calls && started == o.started;
    }
};

struct Counted {
    int quiet = 0;          ///< frames that made nothing
    std::size_t allocs = 0; ///< allocations in those frames
    std::string first;      ///< the first quiet frame that allocated
    int making = 0;         ///< frames that made something
    std::size_t making_allocs = 0; ///< allocations in those frames
    std::string first_making;      ///< the first of those that allocated
};

// Frames of the arena with the run watch after each, as a headless run steps them.
Counted count(BotArena& a, RunObserver& watch, int frames) {
    Counted c;
    for (int i = 0; i < frames; ++i) {
        const Made before = Made::in(a.scene());
        const std::size_t n = test_support::allocation_count();
        a.frames(1);
        watch.after_frame();
        const std::size_t made = test_support::allocation_count() - n;
        if (!Made::in(a.scene()).same_as(before)) {
            ++c.making;
            c.making_allocs += made;
            if (made && c.first_making.empty())
                c.first_making = "frame " + std::to_string(i) + ": " + std::to_string(made);
            continue;
        }
        ++c.quiet;
        c.allocs += made;
        if (made && c.first.empty())
            c.first = "frame " + std::to_string(i) + ": " + std::to_string(made);
    }
    return c;
}

struct Case {
    const char* name;
    bool bot;
};

class ArenaAllocations : public ::testing::TestWithParam<Case> {};

// A fight held in place: armed enemies that last, the player (the bot, or standing) and the
// Source under their fire, no wave starting or ending.
void hold_fight(BotArena& a) {
    const float x = a.source_at().x;
    for (int k = 0; k < 5; ++k) {
        a.enemy(BotArena::kShotgun, x + 9.f + 2.f * static_cast<float>(k), 1e7f);
        a.enemy(BotArena::kSniper, x - 9.f - 2.f * static_cast<float>(k), 1e7f);
    }
    a.player().Health = a.player().MaxHealth = 1e7f;
    a.source().ObjectHealth = a.source().MaxHealth = 1e7f;
}

TEST_P(ArenaAllocations, AFrameThatMakesNothingAllocatesNothing) {
    BotArena a(false, 3, {}, GetParam().bot);
    hold_fight(a);
    RunObserver watch(*a.runtime);
    count(a, watch, BotArena::frames_for(30.0)); // lists grow to their room
    const int frames = BotArena::frames_for(30.0);
    const std::uint64_t made_before = a.scene().objects_made();
    const Counted c = count(a, watch, frames);
    EXPECT_GE(c.quiet, frames / 2) << "too few frames that make nothing to count";
    EXPECT_EQ(c.allocs, 0u) << c.quiet << " quiet frames; first that allocated: " << c.first;
    EXPECT_GE(a.scene().objects_made() - made_before, 30u) << "no fight: hardly a shot made";
}

TEST_P(ArenaAllocations, AFrameThatMakesShotsAndEffectsAllocatesNothing) {
    BotArena a(false, 3, {}, GetParam().bot);
    hold_fight(a);
    RunObserver watch(*a.runtime);
    count(a, watch, BotArena::frames_for(30.0)); // the pool and lists grow to the fight's room
    const int frames = BotArena::frames_for(30.0);
    const std::uint64_t made_before = a.scene().objects_made();
    const std::uint64_t sequences_before = a.scene().sequences_started();
    const Counted c = count(a, watch, frames);
    EXPECT_EQ(c.making_allocs, 0u) << c.making
                                   << " frames that made something; first that allocated: " << c.first_making;
    EXPECT_GE(c.making, frames / 10) << "too few frames that make something to count";
    EXPECT_GE(a.scene().objects_made() - made_before, 200u) << "hardly a shot or an effect made";
    EXPECT_GE(a.scene().sequences_started() - sequences_before, 10u) << "hardly a sequence started";
}

// The shots' trails as a drawn frame draws them (a real software renderer on a real surface): once
// the first frames have drawn some, drawing them builds its lists in room kept from before, for
// the trails of new shots too.
TEST(ArenaTrails, DrawingTheShotsTrailsAllocatesNothingOnceWarm) {
    BotArena a(false, 3, {}, false);
    a.runtime->service<QualitySettings>().set_quality_level(QualitySettings::kHigh);
    const SurfacePtr surface = make_surface(640, 360);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    a.hold_fire(true);
    std::size_t allocs = 0;
    int drawn = 0;
    std::uint64_t trails_seen = 0;
    // One batch for every frame: its own lists (not the trails') grow once.
    auto batch = std::make_unique<GeometryBatch>(renderer);
    for (int frame = 0; frame < BotArena::frames_for(4.0); ++frame) {
        a.frames(1);
        const std::vector<TrailRenderer*> trails = a.scene().find_objects_of_type<TrailRenderer>();
        DrawContext ctx;
        ctx.renderer = renderer;
        ctx.quality = &a.runtime->service<QualitySettings>();
        ctx.batch = batch.get();
        ctx.time = a.runtime->clock().time();
        const std::size_t before = test_support::allocation_count();
        for (TrailRenderer* t : trails)
            if (t->enabled()) {
                t->draw(ctx);
                ++drawn;
            }
        const std::size_t made = test_support::allocation_count() - before;
        batch->flush();
        if (frame >= BotArena::frames_for(1.0)) { // the lists have grown to a trail's room
            allocs += made;
            trails_seen += trails.size();
        }
    }
    const int draw_calls = batch->draw_calls();
    batch.reset();
    SDL_DestroyRenderer(renderer);
    EXPECT_GT(drawn, 100) << "hardly a trail drawn";
    EXPECT_GT(draw_calls, 10) << "the trails drew nothing";
    EXPECT_GT(trails_seen, 100u);
    EXPECT_EQ(allocs, 0u);
}

// The fight warms up with ten enemies; then the largest crowd the arena is built for comes in, a
// pair between two frames, more than its pool has ever held: the pool serves them, their starts
// and their fight from the room the arena reserved when it was built, without a chunk from the
// heap. (Other lists still grow at such a peak: the allocations are recorded, not yet held to 0.)
TEST_P(ArenaAllocations, ACrowdNotSeenBeforeTakesNoPoolChunk) {
    BotArena a(false, 3, {}, GetParam().bot);
    hold_fight(a);
    RunObserver watch(*a.runtime);
    count(a, watch, BotArena::frames_for(30.0));
    std::vector<Template> kinds;
    const game::EnemyDrops drops = game::enemy_drops();
    for (const game::EnemyDef& kind : game::kEnemyKinds)
        kinds.push_back(game::enemy_template(kind, drops));
    const glm::vec2 gates[2] = {{a.source_at().x - 20.f, 1.5f}, {a.source_at().x + 20.f, 1.5f}};
    const std::size_t chunks_before = a.scene().pool().chunks();
    int most = 0;
    std::size_t next = 0;
    Counted c;
    for (int frame = 0; frame < BotArena::frames_for(20.0); ++frame) {
        int live = 0;
        a.scene().service<game::EnemyRoster>().for_each_live([&live](game::EnemyAI&) { ++live; });
        for (int gate = 0; gate < 2 && live < game::kLargestCrowd; ++gate, ++live)
            a.scene()
                .instantiate(kinds[next++ % kinds.size()], gates[gate])
                .get<game::EnemyAI>()
                ->EnemyHealth = 1e7f;
        most = std::max(most, live);
        const Counted one = count(a, watch, 1);
        c.allocs += one.allocs + one.making_allocs;
        if (c.first.empty() && !one.first.empty())
            c.first = "frame " + std::to_string(frame) + " (quiet)";
        if (c.first.empty() && !one.first_making.empty())
            c.first = "frame " + std::to_string(frame);
    }
    EXPECT_EQ(most, game::kLargestCrowd) << "the crowd did not come in";
    RecordProperty("allocations_in_frames", static_cast<int>(c.allocs));
    EXPECT_EQ(a.scene().pool().chunks(), chunks_before)
        << "the crowd took chunks from the heap (" << c.allocs << " allocations in its frames, first "
        << c.first << ")";
}

INSTANTIATE_TEST_SUITE_P(Frames, ArenaAllocations,
                         ::testing::Values(Case{"Idle", false}, Case{"Autoplay", true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
} // namespace sk::game::bot_test
