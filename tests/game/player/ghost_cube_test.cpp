// The ghost of a raced run in the real arena: it follows its path by the arena's game time, waits
// while the game is paused, fades out where the path ends, has no body, and is not drawn when the
// player's "ghosts" setting is off.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <box2d/box2d.h>

#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/player/GhostCube.h"
#include "game/player/ghost_track.h"
#include "game/scenes/arena_layout.h"
#include "game/ui/preferences.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

GhostTrack test_track() {
    GhostTrack t;
    t.samples = {{0.0, {-8.f, 2.f}, false}, {1.0, {-4.f, 2.f}, true}, {2.0, {-4.f, 5.f}, true}};
    t.ended = true;
    t.source = "a test";
    return t;
}

struct GhostArena {
    std::optional<GhostTrack> track;
    bool ghosts = true;
    bool drawing = false;

    test_support::ArenaSetup setup() const {
        test_support::ArenaSetup s;
        s.waves = false;
        s.drawing = drawing;
        s.prepare = [track = track, ghosts = ghosts](Runtime& runtime) {
            if (track)
                runtime.service<GhostRace>().set(*track);
            PlayerPreferences p = preferences(runtime).get();
            p.ghosts = ghosts;
            ASSERT_TRUE(preferences(runtime).set(p));
        };
        return s;
    }
};

GhostCube* ghost_in(const test_support::Arena& arena) {
    Object* o = arena.scene().find_first_with_tag(kGhostTag);
    return o ? o->get<GhostCube>() : nullptr;
}

glm::vec2 at(const GhostCube& g) {
    return glm::vec2(g.transform().position());
}

TEST(GhostCube, FollowsItsPathByGameTimeWaitsInAPauseAndFadesOutWhereItEnds) {
    test_support::Arena arena(GhostArena{test_track()}.setup());
    GhostCube* ghost = ghost_in(arena);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(at(*ghost), glm::vec2(-8.f, 2.f)) << "where the raced run's player was put";
    EXPECT_TRUE(ghost->shown());

    const struct {
        double seconds; // game time since the arena was built
        glm::vec2 expected;
        float opacity;
        bool facing_left;
    } cases[] = {
        {0.5, {-6.f, 2.f}, GhostCube::kOpacity, false},
        {1.5, {-4.f, 3.5f}, GhostCube::kOpacity, true},
        {2.5, {-4.f, 5.f}, GhostCube::kOpacity * 0.5f, true}, // half a second past the end
    };
    double elapsed = 0.0;
    for (const auto& c : cases) {
        arena.seconds(c.seconds - elapsed);
        elapsed = c.seconds;
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(ghost->elapsed(), c.seconds, 1e-4);
        EXPECT_NEAR(at(*ghost).x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at(*ghost).y, c.expected.y, 1e-3f);
        EXPECT_NEAR(ghost->opacity(), c.opacity, 1e-3f);
        EXPECT_EQ(ghost->object().get<Sprite>()->flip_x(), c.facing_left);
        EXPECT_TRUE(ghost->shown());
    }

    // A pause stops game time: the ghost waits where it is.
    arena.runtime->clock().set_time_scale(0.f);
    arena.seconds(2.0);
    EXPECT_NEAR(ghost->elapsed(), 2.5, 1e-4);
    EXPECT_NEAR(ghost->opacity(), GhostCube::kOpacity * 0.5f, 1e-3f);
    arena.runtime->clock().set_time_scale(1.f);

    arena.seconds(0.6);
    EXPECT_FALSE(ghost->shown()) << "faded out a second after the path's end";
    EXPECT_EQ(at(*ghost), glm::vec2(-4.f, 5.f)) << "where the raced run ended";
}

TEST(GhostCube, HasNoBodyAndLeavesThePlayerAsItIs) {
    test_support::Arena with(GhostArena{test_track()}.setup());
    test_support::Arena without(GhostArena{}.setup());
    ASSERT_NE(ghost_in(with), nullptr);
    EXPECT_EQ(ghost_in(without), nullptr) << "no path, no ghost";
    const Object& ghost = ghost_in(with)->object();
    EXPECT_EQ(ghost.get<Rigidbody>(), nullptr);
    // The player walks into where the ghost stands and on through it, as it walks without one.
    for (const test_support::Arena* a : {&with, &without}) {
        a->place_player({-6.f, 1.2f});
        a->input().set_axis("Horizontal", -1.f);
    }
    for (int i = 0; i < 90; ++i) {
        with.frames(1);
        without.frames(1);
        ASSERT_EQ(with.player_at(), without.player_at()) << "frame " << i;
    }
    EXPECT_LT(with.player_at().x, -8.5f) << "it walked on past the ghost's start";
    EXPECT_EQ(with.scene().service<PhysicsWorld>().box2d().GetBodyCount(),
              without.scene().service<PhysicsWorld>().box2d().GetBodyCount());
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    return a->w == b->w && a->h == b->h && a->pitch == b->pitch &&
           std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h) == 0;
}

TEST(GhostCube, TheSettingHidesIt) {
    // The path holds the ghost beside the player's start, in view.
    GhostTrack beside;
    beside.samples = {{0.0, arena::kPlayerStart + glm::vec2(3.f, 0.f), false}};
    const glm::ivec2 size{480, 270};
    const auto frame = [&](std::optional<GhostTrack> track, bool ghosts) {
        GhostArena g{std::move(track), ghosts, true};
        test_support::Arena a(g.setup());
        a.frames(10);
        if (GhostCube* ghost = ghost_in(a)) {
            EXPECT_EQ(ghost->shown(), ghosts);
        }
        return a.draw(size);
    };
    const SurfacePtr none = frame(std::nullopt, true);
    const SurfacePtr on = frame(beside, true);
    const SurfacePtr off = frame(beside, false);
    EXPECT_FALSE(same_pixels(on.get(), none.get())) << "the ghost is drawn";
    EXPECT_TRUE(same_pixels(off.get(), none.get())) << "switched off, nothing of it is drawn";
}

} // namespace
} // namespace sk::game
