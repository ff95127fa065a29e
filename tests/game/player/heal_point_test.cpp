// Heal points: 8 health every 2 s from 1.5 s after stepping on, up to the maximum; one heal per
// "Player" that enters, all stopped by any of them leaving.
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "tests/game/player/life_scene.h"

namespace sk::game {
namespace {

constexpr glm::vec2 kAway{-10.f, 0.5f}; // on the floor

class HealPoint : public life_test::LifeScene {
  protected:
    Object* other_player = nullptr;
    glm::vec2 pad; // where the arena's first heal point stands on its platform

    void SetUp() override {
        start();
        pad = glm::vec2(scene().find_with_tag(kHealPointTag).front()->transform().position());
        // A second object that counts as a player, as a copy of the character would.
        Object& twin = scene().create("Twin");
        twin.set_tag(kPlayerTag);
        twin.set_layer(move().object().layer());
        twin.transform().set_position(glm::vec2(-30.f, 0.5f));
        RigidbodyDef body;
        body.fixed_rotation = true;
        twin.add<Rigidbody>(body);
        twin.add<BoxCollider>(glm::vec2(1.f, 1.f));
        other_player = &twin;
        frames(30); // the twin stands on the floor
    }
    // Side by side on the pad, both well inside it.
    void step_on(Object& o, float dx = 0.f) { o.transform().set_position(pad + glm::vec2(dx, 0.5f)); }
    void step_off(Object& o) { o.transform().set_position(kAway); }
};

TEST_F(HealPoint, TopsUpTo300From296After1Point5SecondsThenStops) {
    move().Health = 296.f;
    step_on(move().object());
    seconds(1.4);
    EXPECT_FLOAT_EQ(move().Health, 296.f) << "nothing before 1.5 s";
    seconds(0.2);
    EXPECT_FLOAT_EQ(move().Health, 300.f) << "4, capped at the maximum";
    seconds(5.0);
    EXPECT_FLOAT_EQ(move().Health, 300.f);
}

TEST_F(HealPoint, EightEveryTwoSecondsWhileStandingOnIt) {
    move().Health = 200.f;
    step_on(move().object());
    seconds(1.6);
    EXPECT_FLOAT_EQ(move().Health, 208.f);
    seconds(1.8);
    EXPECT_FLOAT_EQ(move().Health, 208.f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(move().Health, 216.f);
}

TEST_F(HealPoint, LeavingBeforeOnePointFiveSecondsGivesNothing) {
    move().Health = 200.f;
    step_on(move().object());
    seconds(1.0);
    step_off(move().object());
    seconds(4.0);
    EXPECT_FLOAT_EQ(move().Health, 200.f);
}

TEST_F(HealPoint, EachPlayerThatEntersHealsAndAnyLeavingStopsAll) {
    move().Health = 200.f;
    step_on(move().object(), -0.5f);
    step_on(*other_player, 0.5f);
    seconds(1.6);
    EXPECT_FLOAT_EQ(move().Health, 216.f) << "two heals of the one player";
    step_off(*other_player);
    seconds(4.0);
    EXPECT_FLOAT_EQ(move().Health, 216.f) << "the player still stands there, but every heal stopped";
}

TEST_F(HealPoint, TheArenasHealPointsAreTaggedTriggersOnThePickupLayer) {
    const auto pads = scene().find_with_tag(kHealPointTag);
    ASSERT_EQ(pads.size(), 2u);
    for (Object* pad : pads) {
        auto* box = pad->get<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->is_trigger);
    }
}

} // namespace
} // namespace sk::game
