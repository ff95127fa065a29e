// The cube in the arena as the game builds it, on a real Box2D world: it stands on what it is drawn
// on, its picture meets what its body meets, and it jumps from whatever it stands on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_registry.h"
#include "game/player/GRoundCehckImp.h"
#include "game/player/PlayerMovemnt.h"
#include "game/waves/Spawners.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

// One pixel at 720p: the arena's camera shows 21 units from top to bottom.
constexpr float kPixel = 21.f / 720.f;

/// Where a sprite's painted (not transparent) part lies in the world, measured on its picture's
/// middle row and column. Sprites here are neither rotated nor scaled.
struct Painted {
    float left, right, bottom, top;
};

Painted painted(const Sprite& sprite, const TextureRegistry& textures) {
    const Picture* picture = textures.find(sprite.texture());
    EXPECT_NE(picture, nullptr) << sprite.texture();
    SDL_Surface* s = picture->surface.get();
    auto opaque = [s](int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b, &a);
        return a >= 128;
    };
    int top = 0, bottom = s->h - 1, left = 0, right = s->w - 1;
    while (top < s->h && !opaque(s->w / 2, top))
        ++top;
    while (bottom > 0 && !opaque(s->w / 2, bottom))
        --bottom;
    while (left < s->w && !opaque(left, s->h / 2))
        ++left;
    while (right > 0 && !opaque(right, s->h / 2))
        --right;

    const glm::vec2 size = sprite.resolved_size(textures);
    const glm::vec2 lo = glm::vec2(sprite.transform().position()) - size * sprite.resolved_pivot(textures);
    // A tiled picture repeats every tile; its first tile starts at the sprite's top left.
    const glm::vec2 tile = sprite.tile().x > 0.f ? sprite.tile() : size;
    const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
    return {lo.x + tile.x * static_cast<float>(left) / w, lo.x + size.x - tile.x * (w - 1.f - right) / w,
            lo.y + size.y - tile.y * static_cast<float>(bottom + 1) / h, lo.y + size.y - tile.y * top / h};
}

/// The arena with the game's pictures, to measure what is drawn where.
test_support::ArenaSetup with_pictures() {
    test_support::ArenaSetup s;
    s.art = true;
    return s;
}

class Footing : public ::testing::Test {
  protected:
    test_support::Arena arena{with_pictures()};

    void SetUp() override {
        // No waves: these tests are about the cube and what it stands on, not about enemies.
        Spawners* waves = scene().find_object_of_type<Spawners>();
        ASSERT_NE(waves, nullptr);
        waves->object().set_active(false);
    }

    Scene& scene() { return arena.scene(); }
    InputState& input() { return arena.input(); }
    PlayerMovemnt& move() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    Rigidbody& body() { return *move().body(); }
    Object& source() { return *scene().find_first_with_tag("Rodar Source"); }
    Object& floor() { return *scene().find("Ground"); }
    Painted picture_of(Object& o) {
        return painted(*o.get_in_children<Sprite>(), arena.runtime->service<TextureRegistry>());
    }
    /// The top of a solid's box, as its collider makes it.
    static float box_top(Object& o) {
        return o.transform().position().y + o.get<BoxCollider>()->size.y * 0.5f;
    }
    /// The lowest point of a shape of the cube as Box2D collides it (its polygon's skin included).
    static float bottom_of(const BoxCollider& c) { return c.fixture()->GetAABB(0).lowerBound.y; }
    float body_bottom() { return bottom_of(*move().object().get<BoxCollider>()); }
    float foot_bottom() {
        return bottom_of(*scene().find_object_of_type<GRoundCehckImp>()->object().get<BoxCollider>());
    }
    void frames(int n) { arena.frames(n); }
    void place(glm::vec2 at) {
        move().transform().set_position(at);
        body().set_velocity({0.f, 0.f});
        frames(60);
    }
    /// Presses jump for one frame and says how far the cube rises in the next ten.
    float jump_rise() {
        const float y0 = move().transform().position().y;
        input().set_button("Jump", true);
        frames(1);
        input().set_button("Jump", false);
        frames(10);
        return move().transform().position().y - y0;
    }
};

TEST_F(Footing, AtRestTheCubeStandsOnTheFloorItIsDrawnOn) {
    frames(60);
    ASSERT_TRUE(move().Grounded);
    const float floor_top = box_top(floor());
    EXPECT_NEAR(foot_bottom(), floor_top, kPixel) << "the foot touches the floor";
    // Only the foot, whose friction stops the cube: Box2D puts weight on any shape within two skins.
    EXPECT_GT(body_bottom() - foot_bottom(), 2.f * b2_polygonRadius - b2_linearSlop)
        << "the body keeps off the floor";
    EXPECT_NEAR(picture_of(floor()).top, floor_top, 1e-4f) << "the floor is drawn up to its box";
    EXPECT_NEAR(picture_of(move().object()).bottom, floor_top, 1e-3f) << "the cube's picture meets the floor";

    // Running does not change that.
    input().set_axis("Horizontal", -1.f);
    frames(20);
    EXPECT_NEAR(picture_of(move().object()).bottom, floor_top, 1e-3f);
}

TEST_F(Footing, TheCubesPictureStopsAtTheSourcesPicture) {
    frames(30);
    input().set_axis("Horizontal", 1.f);
    frames(90);
    const float source_left = picture_of(source()).left;
    EXPECT_NEAR(source_left, source().transform().position().x - source().get<BoxCollider>()->size.x * 0.5f,
                1e-4f)
        << "the Source is drawn up to its box";
    // The stick moves the cube 0.4 into the Source each step; Box2D pushes it back out but for
    // a sliver.
    const float pushing = picture_of(move().object()).right - source_left;
    EXPECT_LT(std::abs(pushing), 1.5f * kPixel) << "while the stick pushes";
    EXPECT_TRUE(move().Grounded);

    input().set_axis("Horizontal", 0.f);
    frames(30);
    EXPECT_NEAR(picture_of(move().object()).right, source_left, 1e-3f) << "at rest against it";
}

TEST_F(Footing, PushingIntoTheSourceKeepsTheCubeOnTheFloorAndReadyToJump) {
    frames(30);
    input().set_axis("Horizontal", 1.f);
    frames(60);
    auto& check = *scene().find_object_of_type<GRoundCehckImp>();
    const int landings = check.landings();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_TRUE(move().Grounded) << "frame " << i;
        EXPECT_NEAR(picture_of(move().object()).bottom, box_top(floor()), 1e-3f) << "frame " << i;
    }
    EXPECT_EQ(check.landings(), landings) << "meeting the Source's side is no landing";
    EXPECT_GT(jump_rise(), 2.f) << "jumps with the stick still pushing into the Source";
}

TEST_F(Footing, JumpsFromWhateverItStandsOn) {
    struct Stand {
        const char* what;
        glm::vec2 at;
        float stick;
    };
    // Platform 1 spans x -21.5 to -14.5 with its top at 3.8; the Source spans x -1.2 to 1.2 with
    // its top at 3.2.
    for (const Stand& s :
         {Stand{"the floor", {-8.f, 0.5f}, 0.f}, Stand{"the floor against the Source", {-1.7f, 0.5f}, 1.f},
          Stand{"the top of the Source", {0.f, 3.7f}, 0.f},
          Stand{"the Source's last corner", {-1.6f, 3.7f}, 0.f}, Stand{"a platform", {-18.f, 4.3f}, 0.f},
          Stand{"a platform's last corner", {-14.1f, 4.3f}, 0.f}}) {
        input().set_axis("Horizontal", s.stick);
        place(s.at);
        EXPECT_NEAR(move().transform().position().y, s.at.y, 0.01f) << "stands on " << s.what;
        EXPECT_TRUE(move().Grounded) << s.what;
        EXPECT_GT(jump_rise(), 2.f) << "jumps from " << s.what;
        input().set_axis("Horizontal", 0.f);
        frames(90);
    }
}

// Pressed against a side (the stick held toward it), a jump rises as high as one in the open. Box2D
// shares the side's push between the cube's body and its foot as the contacts' order falls, which
// follows the run so far: each side is met after a few different approaches, each in a fresh arena.
TEST(JumpAgainstASide, RisesAsHighAsInTheOpen) {
    struct Side {
        const char* what;
        float from; // where the cube starts, a little way off the side
        float stick;
    };
    // The barricades' inner faces at x -26.4 and 26.4, the walls' at -34 and 34, the Source's
    // sides at -1.2 and 1.2.
    const Side sides[] = {{"the left barricade", -25.9f, -1.f},  {"the right barricade", 25.9f, 1.f},
                          {"the left wall", -32.f, -1.f},        {"the right wall", 32.f, 1.f},
                          {"the Source's left side", -3.f, 1.f}, {"the Source's right side", 3.f, -1.f}};
    const auto rise = [](const Side& s, int wait, int push) {
        test_support::ArenaSetup setup;
        setup.waves = false;
        test_support::Arena arena(setup);
        arena.place_player({s.from, 0.5f});
        arena.frames(wait);
        arena.input().set_axis("Horizontal", s.stick);
        arena.frames(push);
        const float y0 = arena.player_at().y;
        arena.input().set_button("Jump", true);
        arena.frames(1);
        arena.input().set_button("Jump", false);
        float top = y0;
        for (int i = 0; i < 45; ++i) {
            arena.frames(1);
            top = std::max(top, arena.player_at().y);
        }
        return top - y0;
    };
    const float open = rise({"the open floor", -8.f, 0.f}, 20, 30);
    ASSERT_GT(open, 3.5f);
    for (const Side& s : sides)
        for (int push : {30, 52}) {
            SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(push) + " frames pushing");
            EXPECT_GT(rise(s, 20, push), 0.97f * open) << "in the open " << open;
        }
}

TEST_F(Footing, AWallBesideTheCubeIsNothingToJumpFrom) {
    // Sliding down the Source's side, slowly, with the stick pushing into it.
    frames(30);
    input().set_axis("Horizontal", 1.f);
    body().set_gravity_scale(0.2f);
    move().transform().set_position(glm::vec2(-1.7f, 2.f));
    body().set_velocity({0.f, 0.f});
    frames(5);
    ASSERT_GT(move().transform().position().y, 1.f) << "still beside the Source";
    EXPECT_FALSE(move().Grounded);
    const float vy = body().velocity().y;
    input().set_button("Jump", true);
    frames(1);
    input().set_button("Jump", false);
    EXPECT_LE(body().velocity().y, vy + 1e-3f) << "no jump off a wall";
}

} // namespace
} // namespace sk::game
