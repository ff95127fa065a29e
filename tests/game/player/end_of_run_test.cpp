// The end of a run takes effect once: one payout, one save, one death screen, however many fatal
// hits arrive in one physics step and whichever of the player and the Source goes first.
#include "engine/core/contact.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "game/waves/SourceHealth.h"
#include "tests/game/player/life_scene.h"

namespace sk::game {
namespace {

// A stand-in for the enemies' bullet, driven by real contacts: it hits the player (or the arena's
// Source) it touches and goes.
class TestBullet final : public Component {
  public:
    float damage = 50.f;
    void on_trigger_enter(const Contact& c) override {
        if (c.other->compare_tag(kPlayerTag))
            c.other->get<PlayerMovemnt>()->Hit(1.f, damage);
        else if (c.other->compare_tag(kSourceTag))
            c.other->get<SourceHealth>()->GotHit(damage);
        else
            return;
        scene().remove(object());
    }
};

class EndOfRun : public life_test::LifeScene {
  protected:
    void SetUp() override { start(); }
    SourceHealth& source() const { return arena->source(); }
    // A bullet parked far off, to be moved onto its target between two frames.
    Object& bullet() {
        Object& b = scene().create("EnemyBullet");
        b.set_tag(kEnemyBulletTag);
        b.transform().set_position(glm::vec2(-50.f, 20.f));
        // Dynamic (without gravity), so that it meets the static Source as well as the player.
        RigidbodyDef def;
        def.gravity_scale = 0.f;
        b.add<Rigidbody>(def);
        ColliderDef trigger;
        trigger.is_trigger = true;
        b.add<BoxCollider>(glm::vec2(0.3f, 0.3f), trigger);
        b.add<TestBullet>();
        return b;
    }
};

TEST_F(EndOfRun, FatalHitsInOneStepPayOnceAndWriteTheSaveOnce) {
    struct Case {
        int on_player;
        int on_source;
    };
    for (Case c : {Case{2, 0}, Case{1, 1}, Case{3, 1}, Case{0, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << c.on_player << " on the player, " << c.on_source << " on the Source");
        std::filesystem::remove(save_file());
        std::filesystem::remove(backup_file());
        test_support::new_session(runtime()); // first start: writes the first-start record
        reload();
        runtime().clock().set_time_scale(1.f);
        frames(30);
        source().ObjectHealth = 30.f; // one bullet ends it
        score(3);
        move().PlayerShield = 0.f;
        move().Health = 10.f;
        std::vector<Object*> shots;
        for (int i = 0; i < c.on_player + c.on_source; ++i)
            shots.push_back(&bullet());
        frames(1);
        const glm::vec2 player_at(move().transform().position());
        for (int i = 0; i < c.on_player + c.on_source; ++i)
            shots[i]->transform().set_position(i < c.on_player ? player_at : arena->source_at());
        frames(1);

        EXPECT_TRUE(move().run_ended());
        EXPECT_EQ(time_scale(), 0.f);
        EXPECT_TRUE(dead_screen().active_self());
        EXPECT_FLOAT_EQ(record().CurrentCoins, 54.f) << "50 and floor(1.5 x 3), once";
        EXPECT_EQ(record().CurrentHighScore, 3.f);
        EXPECT_EQ(earned_line().text(), "Coins: 4");
        EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, 54.f);
        // The file a write replaces is kept as the backup: still the first-start record, so the
        // end of the run wrote the file exactly once.
        EXPECT_FLOAT_EQ(life_test::saved(backup_file()).CoinCount, 50.f);

        frames(60);
        EXPECT_FLOAT_EQ(record().CurrentCoins, 54.f);
        EXPECT_EQ(time_scale(), 0.f);
    }
}

TEST_F(EndOfRun, DeadShowsTheDeathScreenFadesTheLiveOneAndStopsGameTime) {
    Object& alive = *scene().find(kAliveScreen);
    EXPECT_FALSE(dead_screen().active_self());
    move().Dead();
    EXPECT_TRUE(dead_screen().active_self());
    EXPECT_EQ(alive.get<Animator>()->current_state(), "UI Fade Away");
    EXPECT_EQ(dead_screen().get<Animator>()->current_state(), "DeadScreen");
    EXPECT_EQ(time_scale(), 0.f);

    // The screens animate in real time with the game stopped; the game does not move on.
    const double game_time = runtime().clock().time();
    const glm::vec3 at = move().transform().position();
    seconds(1.0);
    EXPECT_EQ(runtime().clock().time(), game_time);
    EXPECT_EQ(move().transform().position(), at);
    EXPECT_TRUE(dead_screen().get<Animator>()->state_finished());
    EXPECT_FLOAT_EQ(alive.get<ui::Widget>()->opacity(), 0.f);
    EXPECT_FLOAT_EQ(dead_screen().get<ui::Widget>()->opacity(), 1.f);
}

TEST_F(EndOfRun, ASecondDeadInTheSameRunChangesNothing) {
    score(10);
    move().Dead();
    const auto bytes = life_test::read_file(save_file());
    move().Dead();
    move().Hit(1.f, 1000.f);
    EXPECT_FLOAT_EQ(record().CurrentCoins, 65.f);
    EXPECT_EQ(life_test::read_file(save_file()), bytes);
    EXPECT_FLOAT_EQ(life_test::saved(backup_file()).CoinCount, 50.f);
}

// The arena's barrier is solid; a trigger barrier (under the floor, above the arena's own) ends
// the run the same way.
TEST_F(EndOfRun, ATriggerBarrierEndsTheRunAndPays) {
    Object& barrier = scene().create("DeadBarrier");
    barrier.set_tag(kDeadBarrierTag);
    barrier.transform().set_position(glm::vec2(20.f, -6.f));
    ColliderDef trigger;
    trigger.is_trigger = true;
    barrier.add<BoxCollider>(glm::vec2(20.f, 2.f), trigger);
    score(4);
    move().transform().set_position(glm::vec2(20.f, -3.f));
    seconds(1.0);
    EXPECT_TRUE(move().run_ended());
    EXPECT_EQ(time_scale(), 0.f);
    EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, 56.f);
}

} // namespace
} // namespace sk::game
