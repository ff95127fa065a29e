// Aiming: the gun turns to the nearest object tagged "Enemy" within 30 units of the player and
// mirrors to its side; otherwise it faces the run and keeps its angle. And the crosshair.
#include <cmath>

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/weapons/Crosshair.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

// Moves tagged objects around the player and checks the gun's facing flag, the sign of its x scale
// and its rotation after stepping frames. The tests set `extra` before start(), which runs it to
// add their enemies to the scene and fill the pointers they keep. Later moves and stick input take
// effect only when frames() runs, so readings follow a step. The last test drives the pointer
// instead and compares the crosshair with the camera's own mapping.
constexpr float kDeg = 57.29578f;

class GunAiming : public WeaponScene {
  protected:
    glm::vec3 parent() { return player().transform().position(); }
    glm::vec3 scale() { return gun_object().transform().local_scale(); }
    float angle() { return gun_object().transform().rotation(); }
    /// The angle the gun must show when aimed at a point (mirrored guns turn 180 degrees less).
    float aim_at(glm::vec2 p, bool left) {
        glm::vec2 d = p - glm::vec2(gun_object().transform().position());
        // For an offset of (-8, 4), atan2 gives about 153.4 degrees, and the mirrored gun must
        // show 153.4 - 180 = -26.6.
        float a = std::atan2(d.y, d.x) * kDeg - (left ? 180.f : 0.f);
        // Brings the result into -180..180. An offset of (-3, -0.2) gives -176.2 - 180 = -356.2,
        // which becomes 3.8.
        return std::remainder(a, 360.f);
    }
    // Applied to a difference of angles, so 359.999 and 0 count as 0.001 apart rather than a full
    // turn.
    static float wrap(float a) { return std::remainder(a, 360.f); }
};

TEST_F(GunAiming, TurnsToTheNearestEnemyAndMirrorsToItsSide) {
    Object* enemy = nullptr;
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(8.f, 4.f)); };
    start();
    settle();
    struct Case {
        glm::vec2 at;
        bool left;
    };
    // The third point lies left and slightly low, where atan2 jumps from 180 to -180; the last is
    // steep, so a small x offset must still pick the side.
    for (Case c :
         {Case{beside2(8.f, 4.f), false}, Case{beside2(-8.f, 4.f), true}, Case{beside2(-3.f, -0.2f), true},
          Case{beside2(20.f, 12.f), false}, Case{beside2(-1.f, 9.f), true}}) {
        enemy->transform().set_position(c.at);
        frames(1);
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(gun().nearest_enemy(), enemy);
        EXPECT_EQ(gun().isItOnLeft, c.left);
        EXPECT_EQ(scale(), glm::vec3(c.left ? -2.5f : 2.5f, 2.5f, 1.f));
        EXPECT_NEAR(wrap(angle() - aim_at(c.at, c.left)), 0.f, 1e-3f);
    }
}

TEST_F(GunAiming, AtThirtyUnitsTheGunFollowsTheStickAndKeepsItsAngle) {
    Object* enemy = nullptr;
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(-5.f, 5.f)); };
    start();
    settle();
    // The positions below are built from player_at.x, so the player must not have moved sideways.
    // Height is read from the player instead, which keeps the offset purely horizontal.
    ASSERT_EQ(parent().x, player_at.x);
    const float y = parent().y;
    frames(1);
    // Starting on the left makes the later turn to the right a real change.
    ASSERT_TRUE(gun().isItOnLeft);
    const float last = angle();

    enemy->transform().set_position(glm::vec2(player_at.x - 29.9f, y));
    frames(1);
    EXPECT_TRUE(gun().isItOnLeft) << "29.9 is in reach";
    const float level = angle();
    EXPECT_NE(level, last);

    enemy->transform().set_position(glm::vec2(player_at.x - 30.f, y));
    // Exact equality is intended: the limit itself is under test, and a rounding error to 29.99999
    // would put the enemy back in reach.
    ASSERT_EQ(glm::length(glm::vec2(enemy->transform().position()) - glm::vec2(parent())), 30.f);
    // The enemy is still on the left, so facing right can only come from the stick.
    input().set_axis("Horizontal", 1.f);
    frames(1);
    input().set_axis("Horizontal", 0.f);
    EXPECT_EQ(gun().nearest_enemy(), enemy) << "found, but out of reach";
    EXPECT_FALSE(gun().isItOnLeft) << "faces the run";
    EXPECT_EQ(scale(), glm::vec3(2.5f, 2.5f, 1.f));
    EXPECT_FLOAT_EQ(angle(), level) << "keeps the last aim";

    input().set_axis("Horizontal", -1.f);
    frames(1);
    input().set_axis("Horizontal", 0.f);
    EXPECT_TRUE(gun().isItOnLeft);
    EXPECT_EQ(scale(), glm::vec3(-2.5f, 2.5f, 1.f));
    EXPECT_FLOAT_EQ(angle(), level);
}

TEST_F(GunAiming, NoEnemyAndTheStickAtRestChangeNothing) {
    Object* enemy = nullptr;
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(-6.f, 3.f)); };
    start();
    settle();
    frames(1);
    const glm::vec3 s0 = scale();
    const float a0 = angle();
    ASSERT_TRUE(gun().isItOnLeft);
    // The gun faces left by now, so falling back to its unmirrored state would show in the checks
    // below.
    scene().remove(*enemy);
    frames(30);
    EXPECT_EQ(gun().nearest_enemy(), nullptr);
    EXPECT_EQ(scale(), s0);
    EXPECT_FLOAT_EQ(angle(), a0);
    EXPECT_TRUE(gun().isItOnLeft);
}

TEST_F(GunAiming, AnEnemyStraightAboveLeavesFacingAndAngleAlone) {
    Object* enemy = nullptr;
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(-6.f, 3.f)); };
    start();
    settle();
    frames(1);
    const float a0 = angle();
    // Six units is well within reach, so it is the zero x offset from the player, not the
    // distance, that leaves the gun as it was.
    enemy->transform().set_position(glm::vec2(parent().x, parent().y + 6.f));
    input().set_axis("Horizontal", 0.f);
    frames(5);
    EXPECT_TRUE(gun().isItOnLeft);
    EXPECT_EQ(scale(), glm::vec3(-2.5f, 2.5f, 1.f));
    EXPECT_FLOAT_EQ(angle(), a0);
}

TEST_F(GunAiming, TiesGoToTheEnemyListedFirst) {
    for (bool left_first : {true, false}) {
        SCOPED_TRACE(left_first ? "left one made first" : "right one made first");
        Object* first = nullptr;
        extra = [&](Scene& s) {
            // Both enemies have the same height and opposite x offsets of 7. Swapping which side
            // is made first shows that creation order decides the tie, not the side.
            first = &add_target(s, kEnemyTag, beside(left_first ? -7.f : 7.f, 3.5f));
            add_target(s, kEnemyTag, beside(left_first ? 7.f : -7.f, 3.5f));
        };
        start();
        frames(1);
        EXPECT_EQ(gun().FindClosestEnemy(), first);
        EXPECT_EQ(gun().isItOnLeft, left_first);
    }
}

TEST_F(GunAiming, RankedBy3DDistanceButOnlyTheNearestIsTestedForReach) {
    Object* deep = nullptr;
    Object* far = nullptr;
    extra = [&](Scene& s) {
        // By these offsets the 3D distances are about 40.3 here and 31.0 for the other. Ranking in
        // the plane would pick this one at 5 units and aim at it.
        deep = &add_target(s, kEnemyTag, beside(5.f, 0.5f, 40.f)); // plane distance 5, but far in depth
        far = &add_target(s, kEnemyTag, beside(-31.f, 0.5f));
    };
    start();
    settle();
    frames(1);
    EXPECT_EQ(gun().FindClosestEnemy(), far);
    EXPECT_FALSE(gun().isItOnLeft) << "the nearest is out of reach, so nobody is aimed at";
    EXPECT_EQ(scale(), glm::vec3(2.5f, 2.5f, 1.f));

    // At about 20 units the same enemy is still the nearest and now within reach, so the gun turns
    // left to it.
    far->transform().set_position(beside(-20.f, 0.5f));
    frames(1);
    EXPECT_TRUE(gun().isItOnLeft);
    (void)deep;
}

TEST_F(GunAiming, ANewGunsSizeShowsAtTheNextAimingStepThatWritesTheScale) {
    Object* enemy = nullptr;
    // Forty units is out of reach, so aiming writes no scale until the enemy is moved closer.
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(40.f, 3.f)); };
    start();
    settle();
    frames(1);
    // This changes the stored gun size to 0.6, while the object keeps the old 2.5 scale until the
    // gun next aims or follows the stick.
    shooting().ChangeGun("Uzi");
    frames(3);
    EXPECT_EQ(scale(), glm::vec3(2.5f, 2.5f, 1.f)) << "nobody in reach, stick at rest";
    enemy->transform().set_position(beside(10.f, 3.f));
    frames(1);
    EXPECT_EQ(scale(), glm::vec3(0.6f, 0.6f, 1.f));
}

TEST_F(GunAiming, TheCrosshairHidesThePointerFollowsItAndOpensWhilePressed) {
    start();
    settle(); // the arena's camera comes to rest behind the player
    EXPECT_FALSE(runtime().service<Screen>().cursor_visible());
    Object& cross = *scene().find("Crosshair");
    Camera& camera = *Camera::main(scene());
    struct Case {
        glm::vec2 screen;
        bool held;
    };
    // The control goes released, held, released, so the picture is checked both opening and
    // closing again.
    for (Case c : {Case{{960.f, 540.f}, false}, Case{{100.f, 900.f}, true}, Case{{1800.f, 40.f}, false}}) {
        input().set_pointer_position(c.screen);
        input().set_pointer_held(c.held);
        frames(1);
        // Computed after the frame, so it uses the camera position the frame ended with. Only x
        // and y are compared; the depth of 1 just serves the conversion.
        const glm::vec3 want = camera.screen_to_world(glm::vec3(c.screen, 1.f));
        EXPECT_NEAR(cross.transform().position().x, want.x, 1e-4f);
        EXPECT_NEAR(cross.transform().position().y, want.y, 1e-4f);
        EXPECT_EQ(cross.get<Sprite>()->texture(), c.held ? "crosshair_open" : "crosshair_close");
    }
    // The middle of the screen is the middle of the view.
    input().set_pointer_position({960.f, 540.f});
    frames(1);
    EXPECT_NEAR(cross.transform().position().x, camera.transform().position().x, 1e-3f);
    EXPECT_NEAR(cross.transform().position().y, camera.transform().position().y, 1e-3f);
}

} // namespace
} // namespace sk::game
