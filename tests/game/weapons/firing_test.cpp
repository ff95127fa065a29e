// Firing: volleys while the fire control is held, their timing in game seconds, one sound and one
// recoil per volley, and each projectile's impulse along the gun with the two spread draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "game/content/sounds.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

constexpr double kFrame = 1.0 / 60.0;

class GunFiring : public WeaponScene {
  protected:
    /// Game times of the volleys fired while the control is held for `seconds` of 1/60 s frames.
    std::vector<double> hold_fire(double seconds) {
        std::vector<double> at;
        // By id: a bullet of an earlier volley may end (on the Source) in the frame of the next.
        std::set<std::uint64_t> seen;
        auto made_new = [&] {
            bool any = false;
            for (Projectile* p : projectiles())
                any = seen.insert(p->object().id()).second || any;
            return any;
        };
        made_new();
        input().set_axis("Vertical", 1.f);
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            frames(1, kFrame);
            if (made_new())
                at.push_back(runtime().clock().time());
        }
        input().set_axis("Vertical", 0.f);
        return at;
    }
    Animator& recoil() { return *gun_object().get<Animator>(); }
};

TEST_F(GunFiring, HeldForNineTenthsOfASecondTheArFiresFourVolleysAQuarterApart) {
    start();
    shooting().ChangeGun("Ar");
    std::vector<double> at = hold_fire(0.9);
    ASSERT_EQ(at.size(), 4u);
    for (std::size_t k = 1; k < at.size(); ++k) {
        const double since = at[k] - at[0];
        EXPECT_GE(since, 0.25 * double(k) - 1e-9) << "volley " << k;
        EXPECT_LT(since, 0.25 * double(k) + kFrame) << "volley " << k << " on the frame it is due";
    }
    // Released, the weapon re-arms and does not fire by itself.
    frames(30, kFrame);
    EXPECT_TRUE(shooting().AllowShooting);
    std::size_t n = projectiles().size();
    frames(30, kFrame);
    EXPECT_EQ(projectiles().size(), n);
}

TEST_F(GunFiring, TheBazookasIntervalOutlastsAChangeToTheUzi) {
    start();
    shooting().ChangeGun("Bazooka");
    input().set_axis("Vertical", 1.f);
    frames(1, kFrame);
    ASSERT_EQ(projectiles().size(), 1u);
    const double first = runtime().clock().time();
    shooting().ChangeGun("Uzi");
    std::vector<double> at = hold_fire(1.6);
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at[0] - first, 1.3 - 1e-9) << "the bazooka's pending re-arm still runs";
    EXPECT_LT(at[0] - first, 1.3 + kFrame);
    EXPECT_LT(at[1] - at[0], 0.05 + kFrame) << "from then on the Uzi's interval";
    EXPECT_GE(at[1] - at[0], 0.05 - 1e-9);
}

TEST_F(GunFiring, APumpVolleyIsSixProjectilesWithOneSoundAndOneRecoil) {
    start();
    shooting().ChangeGun("pump");
    AudioSource& shot = *player_audio().Au;
    EXPECT_FALSE(shot.is_playing());
    input().set_axis("Vertical", 1.f);
    frames(1, kFrame);
    EXPECT_EQ(projectiles().size(), 6u);
    EXPECT_EQ(bullets(), 6u);
    EXPECT_TRUE(shot.is_playing());
    EXPECT_EQ(shot.clip(), runtime().service<content::SoundLibrary>().get("ShotgunShot"));
    EXPECT_EQ(recoil().current_state(), "Recoilnew");
    EXPECT_FALSE(shooting().AllowShooting);
    std::uint64_t newest = 0;
    for (Projectile* p : projectiles())
        newest = std::max(newest, p->object().id());
    for (int i = 0; i < 30; ++i) { // half a second, held
        frames(1, kFrame);
        for (Projectile* p : projectiles())
            EXPECT_LE(p->object().id(), newest) << "re-arming for 0.65 s";
    }
}

TEST_F(GunFiring, EachShotIsTheGunsAxisTimesTheForcePlusTheTwoSpreadDraws) {
    Object* enemy = nullptr;
    extra = [&](Scene& s) { enemy = &add_target(s, kEnemyTag, beside(10.f, 0.5f)); };
    start();
    settle();
    struct Case {
        const char* gun;
        glm::vec2 enemy;
        bool left;
    };
    for (Case c : {Case{"Ar", beside2(12.f, 0.5f), false}, Case{"Ar", beside2(-12.f, 0.5f), true},
                   Case{"sniper", beside2(-7.f, 6.f), true}, Case{"Deagle", beside2(9.f, 5.f), false},
                   Case{"Bazooka", beside2(-15.f, 3.f), true}, Case{"Uzi", beside2(6.f, -0.4f), false}}) {
        SCOPED_TRACE(std::string(c.gun) + (c.left ? " to the left" : " to the right"));
        shooting().ChangeGun(c.gun);
        enemy->transform().set_position(c.enemy);
        input().set_axis("Vertical", 0.f);
        while (!shooting().AllowShooting)
            frames(1);
        frames(1); // aims
        frames(6); // the last recoil is over
        ASSERT_EQ(gun().isItOnLeft, c.left);
        // Where the gun and muzzle stand when the volley leaves (the recoil kicks in after it).
        const glm::vec2 pivot(gun_object().transform().position());
        const glm::vec2 muzzle(shooting().transform().position());

        Random replay = runtime().random();
        std::size_t before = projectiles().size();
        input().set_axis("Vertical", 1.f);
        frames(1);
        input().set_axis("Vertical", 0.f);
        ASSERT_EQ(projectiles().size(), before + 1);
        Projectile& shot = *projectiles().back();

        const float spread = shooting().gun_spread();
        const float sx = replay.range(-spread, spread);
        const float sy = replay.range(-spread, spread);
        // Along the line from the gun's pivot to the enemy, whichever way the gun is mirrored.
        const glm::vec2 axis = glm::normalize(c.enemy - pivot);
        const glm::vec2 impulse = axis * shooting().bullet_force() + glm::vec2(sx, sy);
        const float mass = shot.def().mass;
        EXPECT_NEAR(shot.velocity().x * mass, impulse.x, 1e-3f);
        EXPECT_NEAR(shot.velocity().y * mass, impulse.y, 1e-3f);
        EXPECT_EQ(recoil().current_state(), c.left ? "Recoil-1new" : "Recoilnew");
        // Made at the muzzle with the gun's rotation.
        EXPECT_NEAR(glm::distance(shot.position(), muzzle), 0.f, 1e-4f);
        EXPECT_NEAR(shot.object().transform().rotation(), gun_object().transform().rotation(), 1e-3f);
    }
}

TEST_F(GunFiring, AtTimeScaleZeroAHeldControlFiresOnceMoreAndTheShotsWait) {
    start();
    settle();
    const glm::vec2 muzzle(shooting().transform().position());
    runtime().clock().set_time_scale(0.f);
    std::vector<double> at = hold_fire(1.0);
    ASSERT_EQ(at.size(), 1u);
    Projectile& shot = *projectiles().front();
    const glm::vec2 where = shot.position();
    EXPECT_NEAR(glm::distance(where, muzzle), 0.f, 1e-4f) << "still where it was made";
    EXPECT_FALSE(shooting().AllowShooting) << "re-armed only in game time";
    runtime().clock().set_time_scale(1.f);
    frames(20, kFrame);
    EXPECT_TRUE(shooting().AllowShooting);
    EXPECT_GT(glm::distance(shot.position(), where), 10.f) << "flies once time runs";
}

} // namespace
} // namespace sk::game
