// Pickups on a real floor: taken only with the pick-up control held while the player overlaps
// them, giving their gun or a heal with the pick-up sound; dropped ones go after three minutes;
// nothing but the player can take them.
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/weapons/AwardGuns.h"
#include "tests/game/weapons/weapon_scene.h"

namespace sk::game {
namespace {

using testing::WeaponScene;

// Plays gun and heal pickups through the real arena frame by frame and reads the outcome from the
// scene: whether a pickup's id can still be found, which texture the gun's sprite shows and
// whether the pick-up sound plays. Ids are kept because a taken pickup is removed from the scene,
// after which a reference to it must not be used. Each test calls start() before it touches the
// scene, and settle() where the player has to be at rest on the floor first.
class GunPickups : public WeaponScene {
  protected:
    Object& drop(std::string_view gun, glm::vec2 at) { return scene().instantiate(gun_pickup(gun), at); }
    bool exists(std::uint64_t id) { return scene().find_by_id(id) != nullptr; }
    std::string gun_picture() { return gun_object().get<Sprite>()->texture(); }
};

TEST_F(GunPickups, StandingOnOneTakesItOnlyWhileTheControlIsHeld) {
    start();
    settle();
    const std::uint64_t id = drop("Bazooka", glm::vec2(player().transform().position())).id();
    frames(60);
    EXPECT_TRUE(exists(id)) << "not taken without the control";
    EXPECT_EQ(gun_picture(), "Ar");
    EXPECT_FALSE(named_sound("PickUpSound").is_playing());
    input().set_axis("PickUp", 1.f);
    frames(1);
    EXPECT_FALSE(exists(id));
    EXPECT_EQ(gun_picture(), "Bazooka");
    EXPECT_FLOAT_EQ(shooting().fire_rate(), 1.3f);
    EXPECT_TRUE(named_sound("PickUpSound").is_playing());
}

TEST_F(GunPickups, WalkingOntoOneWithTheControlHeldTakesItAtTheFirstStepOfTheOverlap) {
    start();
    settle();
    Object& pickup = drop("Uzi", beside2(5.f, 3.f));
    const std::uint64_t id = pickup.id();
    frames(60); // it falls and comes to rest on the floor
    ASSERT_TRUE(exists(id));
    // The left edge of the pickup's area, 0.6 from its centre; the player's right edge below is
    // likewise 0.5 from theirs.
    const float area_left = pickup.transform().position().x - 0.6f;
    EXPECT_NEAR(pickup.transform().position().y, 0.25f, 0.05f) << "rests on its feet";
    input().set_axis("PickUp", 1.f);
    input().set_axis("Horizontal", 1.f);
    float right_edge = 0.f;
    int n = 0;
    // The edge is read after each frame, so it ends as the value from the frame in which the
    // pickup vanished. The limit of 100 keeps a pickup that is never taken from hanging the test.
    while (exists(id) && n++ < 100) {
        frames(1);
        right_edge = player().transform().position().x + 0.5f;
    }
    ASSERT_FALSE(exists(id));
    EXPECT_GE(right_edge, area_left - 0.05f);
    // At 20 units a second one 0.02 s step covers 0.4, so the overlap may be at most one step deep
    // when the pickup goes.
    EXPECT_LT(right_edge, area_left + 20.f * 0.02f + 1e-3f) << "taken in the step the player reached it";
    EXPECT_EQ(gun_picture(), "Uzi");
}

TEST_F(GunPickups, AHealPickupHealsSeventyAndKeepsTheGun) {
    start();
    settle();
    // A gun other than the starting Ar, so that a reset to the default would show as well.
    shooting().ChangeGun("Deagle");
    move().Health = 100.f;
    drop("Heal", glm::vec2(player().transform().position()));
    input().set_axis("PickUp", 1.f);
    frames(1);
    EXPECT_FLOAT_EQ(move().Health, 170.f);
    EXPECT_EQ(gun_picture(), "Deagle");
    EXPECT_FLOAT_EQ(shooting().fire_rate(), 0.75f);
}

TEST_F(GunPickups, NothingButThePlayerCanTakeOne) {
    Object* enemy = nullptr;
    // Must be set before start(), which runs it while building the arena.
    extra = [&](Scene& s) {
        // A walking body on the enemies' layer, standing where the pickup will fall.
        enemy = &s.create("Enemy");
        enemy->set_tag(kEnemyTag);
        enemy->set_layer(kEnemyLayer);
        enemy->transform().set_position(beside2(-10.f, 0.5f));
        enemy->add<Rigidbody>(RigidbodyDef{.fixed_rotation = true});
        enemy->add<BoxCollider>(glm::vec2(1.f, 1.f));
    };
    start();
    input().set_axis("PickUp", 1.f);
    const std::uint64_t on_floor = drop("sniper", beside2(16.f, 0.3f)).id();
    const std::uint64_t on_enemy = drop("Ak47", beside2(-10.f, 0.5f)).id();
    frames(100);
    EXPECT_TRUE(exists(on_floor)) << "the floor does not take it";
    EXPECT_TRUE(exists(on_enemy)) << "an enemy does not take it";
    EXPECT_EQ(gun_picture(), "Ar");
    EXPECT_FALSE(named_sound("PickUpSound").is_playing());
}

TEST_F(GunPickups, ADroppedPickupGoesAfterThreeMinutesAndOtherTagsStay) {
    start();
    // An ordinary pump pickup with its tag replaced afterwards, so the tag is what sets it apart
    // from a dropped one.
    const Template untagged{"Pickup", [](Object& o) {
                                gun_pickup("pump").build(o);
                                o.set_tag("Untagged");
                            }};
    const std::uint64_t dropped = drop("Ar+", {10.f, 2.f}).id();
    const std::uint64_t placed = scene().instantiate(untagged, {-10.f, 2.f}).id();
    frames(8995); // 179.9 s
    EXPECT_TRUE(exists(dropped));
    // 9005 frames in all, 180.1 s, just past the three minutes.
    frames(10);
    EXPECT_FALSE(exists(dropped));
    frames(500);
    EXPECT_TRUE(exists(placed));
}

TEST_F(GunPickups, TheControlsValueIsKeptWhileOverlappingAndClearedWhenTheOverlapEnds) {
    start();
    settle();
    Object& pickup = drop("pump", glm::vec2(player().transform().position()));
    AwardGuns& award = *pickup.get<AwardGuns>();
    input().set_axis("PickUp", -0.5f); // not above 0: seen, but not taken
    frames(5);
    EXPECT_FLOAT_EQ(award.button_value(), -0.5f);
    EXPECT_FALSE(pickup.marked_for_removal());
    input().set_axis("Horizontal", 1.f);
    frames(20); // walks off it
    // The axis still reads -0.5 here, so the zero comes from the overlap ending and not from the
    // control.
    EXPECT_FLOAT_EQ(award.button_value(), 0.f);
    EXPECT_FALSE(pickup.marked_for_removal());
    EXPECT_EQ(gun_picture(), "Ar");
}

} // namespace
} // namespace sk::game
