// How enemies walk: the stops beside the Source and the player, the bomb carrier's rush, the two
// obstacle rays and the jump impulses by kind, the speed cap, hopping the arena's barricades, a
// crowd spacing itself out along the floor, and the kill barrier.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/crowd_spacing.h"
#include "tests/game/enemies/enemy_scene.h"

namespace sk::game::testing {
namespace {

class Locomotion : public EnemyScene {
  protected:
    void SetUp() override {
        player_at = {30.f, 0.5f};
        start();
    }
    void put(Object& o, glm::vec2 at) { o.transform().set_position(at); }
    Object& source_object() { return source().object(); }
};

struct WalkCase {
    const char* what;
    int kind;
    float player_dx; // player's x minus the enemy's
    float source_dx; // Source's x minus the enemy's
    float factor;    // expected step, in units of Speed x step duration
};

TEST_F(Locomotion, StopsBesideTheSourceAndThePlayerAndTheBombRushes) {
    const WalkCase cases[] = {
        {"Source 1.9 ahead: stands", kWalker, 10.f, 1.9f, 0.f},
        {"Source 1.9 behind: stands", kWalker, 10.f, -1.9f, 0.f},
        {"Source 2.0 away: walks on", kWalker, 10.f, 2.f, 1.f},
        {"bomb stops at the Source too", kBomb, -10.f, 1.9f, 0.f},
        {"player 1.9 right: stands", kWalker, 1.9f, 50.f, 0.f},
        {"player 2.0 right: walks", kWalker, 2.f, 50.f, 1.f},
        {"player 2.0 left: walks", kWalker, -2.f, 50.f, -1.f},
        {"player far left", kSniper, -30.f, 50.f, -1.f},
        {"bomb rushes right", kBomb, 1.9f, 50.f, 1.5f},
        {"bomb rushes left", kBomb, -1.9f, 50.f, -1.5f},
        {"bomb at the player's x stands", kBomb, 0.f, 50.f, 0.f},
        {"player straight above stands", kHeavy, 0.f, 50.f, 0.f},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec2 at{0.f, 1.f};
        EnemyAI& ai = spawn(c.kind, at);
        put(player().object(), {at.x + c.player_dx, c.player_dx == 0.f ? 5.f : 0.5f});
        put(source_object(), {at.x + c.source_dx, 1.6f});
        ai.ToPlayer();
        const glm::vec3 p = ai.transform().position();
        EXPECT_FLOAT_EQ(p.x, at.x + c.factor * ai.Speed * 0.02f);
        EXPECT_FLOAT_EQ(p.y, at.y) << "the walk moves along x only";
        scene().remove(ai.object());
        frames(1);
    }
}

TEST_F(Locomotion, WalksBySettingThePositionAtItsSpeed) {
    EnemyAI& ai = spawn(kWalker, {10.f, 0.8f});
    frames(25); // land and settle
    const float x0 = ai.transform().position().x;
    frames(50);
    EXPECT_NEAR(ai.transform().position().x - x0, 50 * 0.02f * ai.Speed, 1e-3f) << "one second at Speed";
}

struct JumpCase {
    const char* name;
    glm::vec2 impulse; // for XInput +1
};

TEST_F(Locomotion, JumpImpulsesGoByTheExactKindName) {
    const JumpCase cases[] = {
        {"Shotgun", {4.f, 3.f}}, {"Sniper", {4.f, 1.5f}},  {"Bomb", {3.f, 1.1f}}, {"shotgun", {4.f, 1.f}},
        {"SNIPER", {4.f, 1.f}},  {"Triangle", {4.f, 1.f}}, {"", {4.f, 1.f}},      {"Bomb ", {4.f, 1.f}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyAI& ai = spawn(kWalker, {0.f, 5.f});
        ai.TriangleName = c.name;
        Rigidbody& body = *ai.body();
        const float m = body.body_mass();
        for (float side : {1.f, -1.f}) {
            body.set_velocity({0.f, 0.f});
            ai.Jump(side);
            EXPECT_NEAR(body.velocity().x * m, side * c.impulse.x, 1e-4f);
            EXPECT_NEAR(body.velocity().y * m, c.impulse.y, 1e-4f);
        }
        scene().remove(ai.object());
        frames(1);
    }
}

struct RayCase {
    const char* what;
    float wall_left;  // distance of a wall's face to the left of the centre (0: none)
    float wall_right; // to the right
    float player_dx;
    float jump; // -1, 0 or +1
};

TEST_F(Locomotion, ObstacleRaysLeftFirstAndOnlyOnThePlayersSide) {
    const RayCase cases[] = {
        {"walls on both sides, player right: the left ray decides, no jump", 1.5f, 1.5f, 10.f, 0.f},
        {"walls on both sides, player left", 1.5f, 1.5f, -10.f, -1.f},
        {"wall only right, player left: no jump", 0.f, 1.5f, -10.f, 0.f},
        {"wall only left, player right: no jump", 1.5f, 0.f, 10.f, 0.f},
        {"wall only right, player right", 0.f, 1.5f, 10.f, 1.f},
        {"wall only left, player left", 1.5f, 0.f, -10.f, -1.f},
        {"wall right just out of reach", 0.f, 2.05f, 10.f, 0.f},
        {"wall right just in reach", 0.f, 1.95f, 10.f, 1.f},
    };
    const glm::vec2 at{12.f, 0.95f}; // a sniper standing on the floor
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Object*> walls;
        if (c.wall_left > 0.f)
            walls.push_back(&wall({at.x - c.wall_left - 0.5f, 1.5f}, {1.f, 3.f}));
        if (c.wall_right > 0.f)
            walls.push_back(&wall({at.x + c.wall_right + 0.5f, 1.5f}, {1.f, 3.f}));
        EnemyAI& ai = spawn(kSniper, at);
        put(player().object(), {at.x + c.player_dx, 0.5f});
        Rigidbody& body = *ai.body();
        const float m = body.body_mass();
        // Against a wall on the player's side it takes the impulse on every step it is in reach.
        for (int step = 1; step <= 3; ++step) {
            ai.raycastGroundCheck();
            EXPECT_NEAR(body.velocity().x * m, c.jump * 4.f * static_cast<float>(step), 1e-3f);
            EXPECT_NEAR(body.velocity().y * m, (c.jump != 0.f ? 1.5f : 0.f) * static_cast<float>(step),
                        1e-3f);
        }
        scene().remove(ai.object());
        for (Object* w : walls)
            scene().remove(*w);
        frames(1);
    }
}

// The rays see only the enemy's ground layers: not the player, the Source, other enemies or their
// hit boxes, however many stand around it; and a wall taken away is seen no more.
TEST_F(Locomotion, ObstacleRaysSeeOnlyTheGroundLayers) {
    const glm::vec2 at{0.f, 0.8f};
    EnemyAI& ai = spawn(kWalker, at);
    for (int i = 0; i < 8; ++i)
        spawn(i % 5, {at.x + 0.4f + 0.2f * static_cast<float>(i), 1.f});
    put(player().object(), {at.x + 1.5f, 0.5f});
    put(source_object(), {at.x + 10.f, 1.6f});
    Object& not_ground = scene().create("Crate");
    not_ground.set_layer(kSourceLayer);
    not_ground.transform().set_position(glm::vec2(at.x + 1.8f, 1.f));
    not_ground.add<BoxCollider>(glm::vec2(0.4f, 2.f));
    put(player().object(), {at.x + 8.f, 0.5f});
    Rigidbody& body = *ai.body();
    ai.raycastGroundCheck();
    EXPECT_FLOAT_EQ(body.velocity().x, 0.f);
    Object& w = wall({at.x + 1.8f, 1.f}, {0.4f, 2.f});
    ai.raycastGroundCheck();
    EXPECT_GT(body.velocity().x, 0.f) << "a ground block is seen at once";
    body.set_velocity({0.f, 0.f});
    scene().remove(w);
    frames(1);
    body.set_velocity({0.f, 0.f});
    ai.raycastGroundCheck();
    EXPECT_FLOAT_EQ(body.velocity().x, 0.f) << "gone with its object";
}

TEST_F(Locomotion, HorizontalSpeedIsCappedAt26ToExactly25AndLosesTheVerticalPart) {
    struct Case {
        glm::vec2 before, after;
    };
    const Case cases[] = {
        {{25.9f, 3.f}, {25.9f, 3.f}},     {{26.f, 3.f}, {25.f, 0.f}},    {{-30.f, 2.f}, {-25.f, 0.f}},
        {{-25.9f, -1.f}, {-25.9f, -1.f}}, {{-26.f, 0.5f}, {-25.f, 0.f}}, {{0.f, 0.f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.x);
        EnemyAI& ai = spawn(kWalker, {0.f, 5.f});
        ai.body()->set_velocity(c.before);
        ai.on_fixed_update();
        EXPECT_FLOAT_EQ(ai.body()->velocity().x, c.after.x);
        EXPECT_FLOAT_EQ(ai.body()->velocity().y, c.after.y);
        scene().remove(ai.object());
        frames(1);
    }
}

// Every kind, walking at the player, meets the arena's left barricade (1.2 wide, 2 tall, at -27),
// hops it within a few seconds and walks on to stand 2 units from the player.
TEST_F(Locomotion, EveryKindHopsABarricadeOnItsWayToThePlayer) {
    const Object& barricade = *scene().find("Barricade L");
    ASSERT_FLOAT_EQ(barricade.transform().position().x, -27.f);
    put(player().object(), {-18.f, 0.5f});
    player().Health = 1e6f; // the armed kinds shoot it while they stand
    for (int kind : {kBomb, kWalker, kShotgun, kSniper, kHeavy}) {
        SCOPED_TRACE(kEnemyKinds[static_cast<std::size_t>(kind)].name);
        EnemyAI& ai = spawn(kind, {-31.f, 1.2f});
        const std::uint64_t id = ai.object().id();
        float highest = 0.f;
        int n = 0;
        for (; n < 500 && ai.transform().position().x < -25.5f; ++n) {
            frames(1);
            highest = std::max(highest, ai.transform().position().y);
        }
        EXPECT_LT(n, 500) << "still behind the barricade";
        EXPECT_GT(highest, 2.f) << "went over, not through";
        if (kind == kBomb) {
            frames(300);
            EXPECT_EQ(scene().find_by_id(id), nullptr) << "rushed the player and blew up";
            continue;
        }
        frames(300);
        // (The bomb's blast pushed the player on a little.)
        EXPECT_NEAR(ai.transform().position().x, player().transform().position().x - 2.f, 0.15f)
            << "stands 2 units short of the player";
        EXPECT_LT(ai.transform().position().y, 1.2f) << "back on the floor";
        scene().remove(ai.object());
        frames(1);
    }
}

struct CrowdCase {
    const char* what;
    int kind;
    float spawn_x;
    float player_x;
};

// Ten of a kind made at one spot walk toward the player as a line, not a heap: every one on the
// way to the Source, each a little apart from the next; at the Source they stand queued, the first
// one 2 units from it as a lone enemy stands.
TEST_F(Locomotion, ACrowdMadeAtOneSpotSpreadsIntoALineAndQueuesAtTheSource) {
    const CrowdCase cases[] = {
        {"walkers going right", kWalker, -20.f, 30.f},
        {"snipers going left", kSniper, 20.f, -30.f},
    };
    player().Health = player().MaxHealth = 1e9f; // the armed kinds shoot while they stand
    source().ObjectHealth = source().MaxHealth = 1e9f;
    const float source_x = source().object().transform().position().x;
    for (const CrowdCase& c : cases) {
        SCOPED_TRACE(c.what);
        put(player().object(), {c.player_x, 0.5f});
        std::vector<EnemyAI*> crowd;
        for (int i = 0; i < 10; ++i)
            crowd.push_back(&spawn(c.kind, {c.spawn_x, 1.2f}));
        const float dir = c.player_x > c.spawn_x ? 1.f : -1.f;
        // Distances ahead along the walk, nearest the Source first.
        auto ahead = [&] {
            std::vector<float> d;
            for (EnemyAI* e : crowd)
                d.push_back((e->transform().position().x - c.spawn_x) * dir);
            std::sort(d.begin(), d.end(), std::greater<float>());
            return d;
        };
        auto smallest_gap = [](const std::vector<float>& d) {
            float gap = 1e9f;
            for (std::size_t i = 1; i < d.size(); ++i)
                gap = std::min(gap, d[i - 1] - d[i]);
            return gap;
        };
        frames(150); // 3 s: the first is 15 units on, short of the Source
        const std::vector<float> walking = ahead();
        EXPECT_GT(walking.back(), 1.f) << "the last one is on its way too";
        EXPECT_LT(walking.front(), std::abs(source_x - c.spawn_x) - 2.f) << "none has reached the Source";
        EXPECT_GE(smallest_gap(walking), CrowdSpacing::kMinGap - 0.05f);

        frames(400); // 8 s more: all at the Source
        const std::vector<float> queued = ahead();
        EXPECT_NEAR(queued.front(), std::abs(source_x - c.spawn_x) - 2.f, 0.11f)
            << "the first stands 2 from the Source";
        EXPECT_GE(smallest_gap(queued), CrowdSpacing::kMinGap - 0.05f);
        EXPECT_LT(queued.front() - queued.back(), 9.f * CrowdSpacing::kRoomAhead) << "a close line";
        frames(50);
        const std::vector<float> later = ahead();
        for (std::size_t i = 0; i < later.size(); ++i)
            EXPECT_NEAR(later[i], queued[i], 1e-3f) << "the queue stands";
        for (EnemyAI* e : crowd)
            scene().remove(e->object());
        frames(1);
    }
}

TEST_F(Locomotion, TheKillBarrierRemovesAnEnemyWithoutPointOrDropOrEffect) {
    ASSERT_NE(scene().find("DeadBarrier"), nullptr);
    EnemyAI& ai = spawn(kWalker, {10.f, -8.f}); // under the floor, above the arena's barrier
    const std::uint64_t id = ai.object().id();
    frames(60);
    EXPECT_EQ(scene().find_by_id(id), nullptr);
    EXPECT_EQ(points().point, 0.f);
    EXPECT_EQ(made["ParticleDead"], 0);
    EXPECT_EQ(drops(), 0);
}

} // namespace
} // namespace sk::game::testing
