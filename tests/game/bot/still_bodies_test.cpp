// Box2D turns a body with the platform's sinf and cosf (b2Rot), which differ between the desktop
// and the browser: a run replays the same on both only while no body with shapes ever turns. The
// game's bodies have fixed rotation; this holds a whole bot run of the real arena to it.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "engine/physics/physics_world.h"
#include "tests/game/bot/bot_arena.h"

namespace sk::game::bot_test {
namespace {

TEST(StillBodies, NoBodyWithShapesTurnsInABotRun) {
    BotArena a(true, 3);
    b2World& world = a.scene().service<PhysicsWorld>().box2d();
    int checked = 0;
    for (int i = 0; i < BotArena::frames_for(120.0); ++i) {
        a.frames(1);
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            if (!b->GetFixtureList())
                continue;
            ++checked;
            const b2Rot q = b->GetTransform().q;
            ASSERT_TRUE(b->GetAngle() == 0.f && q.s == 0.f && q.c == 1.f)
                << "frame " << i << ": a body with shapes turned to " << b->GetAngle() << " rad";
            ASSERT_TRUE(b->GetType() == b2_staticBody || b->IsFixedRotation()) << "frame " << i;
        }
    }
    EXPECT_GT(checked, BotArena::frames_for(120.0) * 10); // the arena's ground, the player, enemies
}

} // namespace
} // namespace sk::game::bot_test
