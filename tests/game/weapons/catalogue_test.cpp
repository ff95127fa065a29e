// The gun catalogue as ChangeGun applies it: every identifier's values, the damage multiplier,
// "Heal", identifiers that are not in it, and the four shot sounds.
#include "engine/audio/audio_source.h"
#include "engine/render/sprite.h"
#include "game/content/gun_catalogue.h"
#include "game/content/sounds.h"
#include "game/content/tags.h"
#include "game/progress/shop_goods.h"
#include "game/weapons/ExplosiveBullet.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

// The catalogue as the game's design gives it, written out independently of the code's table.
struct Row {
    const char* id;
    // Seconds of game time between volleys while the control is held.
    float rate;
    // Projectiles made by one volley.
    int count;
    // Bound of two random draws, one per axis, each from -spread to spread and added to the
    // impulse; 0 means a perfectly straight shot.
    float spread;
    // Impulse along the gun's axis, so the speed is this divided by the projectile's mass.
    float force;
    // Damage before the record's multiplier is applied.
    float damage;
    // Explosive projectiles carry an ExplosiveBullet component and lack the ordinary bullet tag.
    bool explosive;
    const char* picture;
    // Magnitude of the gun's x and y scale once aiming writes it; mirroring only flips the sign of
    // x.
    float size;
    // Local position of the shooting object, where projectiles are made; its z is 0.
    glm::vec2 muzzle;
    const char* sound;
};
constexpr Row kRows[] = {
    {"pump", 0.65f, 6, 15.f, 55.f, 18.f, false, "pump", 1.5f, {0.52f, 0.09f}, "ShotgunShot"},
    {"Ar", 0.25f, 1, 4.1f, 80.f, 34.f, false, "Ar", 2.5f, {0.405f, 0.027f}, "ArShot"},
    {"sniper", 0.9f, 1, 2.2f, 80.f, 80.f, false, "sniper", 2.5f, {0.493f, 0.05f}, "SniperShot"},
    {"Ar+", 0.2f, 1, 3.95f, 80.f, 38.f, false, "Ar+", 1.8f, {0.779f, 0.125f}, "ArShot"},
    {"GatlingGun", 0.1f, 1, 9.5f, 60.f, 23.f, false, "GatlingGun", 2.5f, {0.443f, -0.048f}, "ArShot"},
    {"Bazooka", 1.3f, 1, 0.f, 30.f, 100.f, true, "Bazooka", 3.f, {0.497f, 0.066f}, "BazookaShot"},
    {"Ak47", 0.25f, 1, 6.95f, 60.f, 45.f, false, "Ak47", 2.f, {0.789f, 0.105f}, "ArShot"},
    {"PumpShotgun", 0.5f, 4, 11.f, 65.f, 30.f, false, "PumpShotgun", 2.f, {0.694f, 0.052f}, "ShotgunShot"},
    {"Uzi", 0.05f, 1, 8.5f, 50.f, 9.5f, false, "Uzi", 0.6f, {1.3f, 0.23f}, "ArShot"},
    {"GrenadeLauncher",
     0.95f,
     1,
     0.5f,
     55.f,
     85.f,
     true,
     "GrenadeLauncher",
     1.f,
     {1.56f, 0.2f},
     "BazookaShot"},
    {"Deagle", 0.75f, 1, 3.f, 80.f, 75.f, false, "Deagle", 0.6f, {1.83f, 0.52f}, "SniperShot"},
};

// Fixture that can fire a single volley and take a snapshot of the state ChangeGun may touch,
// which is spread over the shooting, gun, player and audio components. Tests compare that state
// with kRows, or with an earlier snapshot when a call should change little or nothing.
class GunCatalogue : public WeaponScene {
  protected:
    // Holds the fire control for one frame and returns what that volley made.
    std::vector<Projectile*> one_volley() {
        // The previous gun's interval may still be running, and a held control fires nothing until
        // it ends. Re-arming needs game time, hence the frames.
        while (!shooting().AllowShooting)
            frames(1);
        std::size_t before = projectiles().size();
        input().set_axis("Vertical", 1.f);
        frames(1);
        input().set_axis("Vertical", 0.f);
        std::vector<Projectile*> all = projectiles();
        // Counts on new projectiles being listed last and on no earlier one ending during this
        // frame. With 3 before and 9 after, the last 6 are returned.
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    ClipRef clip(std::string_view key) { return runtime().service<content::SoundLibrary>().get(key); }

    struct Weapon {
        float rate, spread, force, size, damage, health;
        int count;
        std::string picture;
        glm::vec3 muzzle;
        ClipRef clip;
    };
    Weapon weapon() {
        // The values must follow the field order of Weapon: the first six are all floats, so
        // swapping two would still compile.
        return {shooting().fire_rate(),
                shooting().gun_spread(),
                shooting().bullet_force(),
                gun().gunSize,
                move().PlayerBulletDamage,
                move().Health,
                shooting().number_of_bullets(),
                gun_object().get<Sprite>()->texture(),
                shooting().transform().local_position(),
                player_audio().Au->clip()};
    }
    // Compares exactly, without a tolerance, because untouched values must stay identical and not
    // merely close.
    static void expect_same(const Weapon& a, const Weapon& b, const std::string& what) {
        EXPECT_EQ(a.rate, b.rate) << what;
        EXPECT_EQ(a.spread, b.spread) << what;
        EXPECT_EQ(a.force, b.force) << what;
        EXPECT_EQ(a.size, b.size) << what;
        EXPECT_EQ(a.damage, b.damage) << what;
        EXPECT_EQ(a.health, b.health) << what;
        EXPECT_EQ(a.count, b.count) << what;
        EXPECT_EQ(a.picture, b.picture) << what;
        EXPECT_EQ(a.muzzle, b.muzzle) << what;
        EXPECT_EQ(a.clip, b.clip) << what;
    }
};

TEST_F(GunCatalogue, EveryGunTakesItsRowWithTheDamageUpgrade) {
    start();
    // Must be set before ChangeGun, since the multiplied damage is read right after that call with
    // no frame between.
    record().DamageMultiplier = 1.2f;
    // Backwards, so every row overwrites a different gun than the catalogue order would.
    for (auto it = std::rbegin(kRows); it != std::rend(kRows); ++it) {
        const Row& r = *it;
        SCOPED_TRACE(r.id);
        shooting().ChangeGun(r.id);
        EXPECT_FLOAT_EQ(shooting().fire_rate(), r.rate);
        EXPECT_EQ(shooting().number_of_bullets(), r.count);
        EXPECT_FLOAT_EQ(shooting().gun_spread(), r.spread);
        EXPECT_FLOAT_EQ(shooting().bullet_force(), r.force);
        EXPECT_EQ(gun_object().get<Sprite>()->texture(), r.picture);
        EXPECT_FLOAT_EQ(gun().gunSize, r.size);
        EXPECT_EQ(shooting().transform().local_position(), glm::vec3(r.muzzle, 0.f));
        EXPECT_NEAR(move().PlayerBulletDamage, r.damage * 1.2f, 1e-4f);
        EXPECT_EQ(player_audio().Au->clip(), clip(r.sound));
        // Two empty clips would also compare equal above, so this makes sure there is a sound at
        // all.
        ASSERT_TRUE(player_audio().Au->clip());

        std::vector<Projectile*> volley = one_volley();
        ASSERT_EQ(volley.size(), static_cast<std::size_t>(r.count));
        for (Projectile* p : volley) {
            EXPECT_EQ(p->object().get<ExplosiveBullet>() != nullptr, r.explosive);
            EXPECT_EQ(p->object().compare_tag(kBulletTag), !r.explosive);
        }
    }
    // A fixed figure, 80 * 1.2 = 96, checks the multiplier without repeating the calculation used
    // in the loop.
    shooting().ChangeGun("sniper");
    EXPECT_FLOAT_EQ(move().PlayerBulletDamage, 96.f);
}

TEST_F(GunCatalogue, TheRunStartsWithTheScenesGunAndTheDataModelsDefaults) {
    // No ChangeGun follows, so the values below are those the scene itself supplies.
    start();
    EXPECT_FLOAT_EQ(shooting().fire_rate(), 0.25f);
    EXPECT_EQ(shooting().number_of_bullets(), 1);
    EXPECT_FLOAT_EQ(shooting().gun_spread(), 4.2f) << "not the Ar row's 4.1";
    EXPECT_FLOAT_EQ(shooting().bullet_force(), 80.f);
    EXPECT_TRUE(shooting().AllowShooting);
    EXPECT_EQ(gun_object().get<Sprite>()->texture(), "Ar");
    EXPECT_FLOAT_EQ(gun().gunSize, 2.5f);
    EXPECT_EQ(player_audio().Au->clip(), clip("ArShot"));
    EXPECT_FLOAT_EQ(move().PlayerBulletDamage, 34.f);
    std::vector<Projectile*> volley = one_volley();
    ASSERT_EQ(volley.size(), 1u);
    EXPECT_TRUE(volley[0]->object().compare_tag(kBulletTag));
}

TEST_F(GunCatalogue, HealAddsSeventyWithoutCapAndKeepsTheGun) {
    start();
    // Not the gun the run starts with, so a reset to the starting gun would be noticed.
    shooting().ChangeGun("GatlingGun");
    // 280 + 70 = 350 passes the maximum of 300, so a cap would show up as 300.
    move().Health = 280.f;
    Weapon before = weapon();
    shooting().ChangeGun("Heal");
    EXPECT_FLOAT_EQ(move().Health, 350.f);
    EXPECT_FLOAT_EQ(move().MaxHealth, 300.f);
    // Health is the one field expected to differ; with it adjusted, the comparison proves the rest
    // is unchanged.
    before.health = 350.f;
    expect_same(weapon(), before, "Heal");
}

TEST_F(GunCatalogue, IdentifiersOutsideTheCatalogueChangeNothing) {
    start();
    shooting().ChangeGun("PumpShotgun");
    const Weapon before = weapon();
    // Near misses in letter case and spacing, plus a partial name: identifiers must match exactly.
    for (const char* id :
         {"ar", "Shotgun", "", "heal", "HEAL", "Heal ", "bazooka", "AR+", "Grenade Launcher"}) {
        shooting().ChangeGun(id);
        expect_same(weapon(), before, std::string("\"") + id + "\"");
    }
}

TEST_F(GunCatalogue, UnlockFlagsOfTheRecordBelongToEightGuns) {
    struct Unlock {
        const char* id;
        // Null marks a gun without an unlock flag.
        bool HighScore::*flag;
    };
    for (Unlock u :
         {Unlock{"pump", nullptr}, Unlock{"Ar", nullptr}, Unlock{"sniper", nullptr},
          Unlock{"Ar+", &HighScore::ImpAR}, Unlock{"GatlingGun", &HighScore::GatlingGun},
          Unlock{"Bazooka", &HighScore::Bazooka}, Unlock{"Ak47", &HighScore::AK},
          Unlock{"PumpShotgun", &HighScore::PumpShotgun}, Unlock{"Uzi", &HighScore::Uzi},
          Unlock{"GrenadeLauncher", &HighScore::GrenadeLauncher}, Unlock{"Deagle", &HighScore::Deagle}}) {
        ASSERT_NE(find_gun(u.id), nullptr) << u.id;
        // The shop's row of the gun holds the flag; a gun always available has no row.
        bool ProgressFields::*flag = nullptr;
        // Runs through all rows without stopping at a match, so that a second row for the same gun
        // is caught.
        for (const GunGood& good : kUnlockableGuns)
            if (good.gun_id == u.id) {
                EXPECT_EQ(flag, nullptr) << u.id << " has two rows in the shop";
                flag = good.flag;
            }
        // The cast turns a HighScore member pointer into one of its base, ProgressFields, so the
        // types match. Null stays null, which is what guns without a shop row must give.
        EXPECT_EQ(flag, static_cast<bool ProgressFields::*>(u.flag)) << u.id;
    }
    EXPECT_EQ(find_gun("Heal"), nullptr) << "Heal is not a gun";
    // A gun added to the catalogue but not to kRows would escape the row-by-row test; the equal
    // counts prevent that.
    EXPECT_EQ(std::size(kRows), kGuns.size());
}

TEST_F(GunCatalogue, ChangeSoundPicksTheClipOfAKeyAndKeepsItForOthers) {
    start();
    PlayerAudio& audio = player_audio();
    struct Key {
        const char* key;
        // Selects the PlayerAudio field that should hold this key's clip, so the field and the
        // library entry are both checked against the playing source.
        ClipRef PlayerAudio::*clip;
    };
    for (Key k : {Key{"ShotgunShot", &PlayerAudio::ShotgunFire}, Key{"SniperShot", &PlayerAudio::SniperFire},
                  Key{"BazookaShot", &PlayerAudio::BazookaFire}, Key{"ArShot", &PlayerAudio::ArFire}}) {
        audio.ChangeSound(k.key);
        EXPECT_EQ(audio.Au->clip(), audio.*k.clip) << k.key;
        EXPECT_EQ(audio.Au->clip(), clip(k.key)) << k.key;
    }
    // The loop ended on ArShot. Switching to the sniper's clip first makes a fallback to the Ar
    // sound visible for keys such as "arshot" and "Ar".
    audio.ChangeSound("SniperShot");
    // Gun identifiers and the name of another sound are not keys here, so the last clip chosen
    // must stay.
    for (const char* other : {"arshot", "Ar", "pump", "", "ExplosionSound2"}) {
        audio.ChangeSound(other);
        EXPECT_EQ(audio.Au->clip(), audio.SniperFire) << other;
    }
}

} // namespace
} // namespace sk::game
