// The bot at the controls of the game's own arena: what it does, seen through the controls it
// works (InputState) and where that takes the player; and that it plays a run the same way again
// from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/content/gun_catalogue.h"
#include "game/input/bindings.h"
#include "game/weapons/Shooting.h"
#include "tests/game/bot/bot_arena.h"

namespace sk::game::bot_test {
namespace {

using bot::Autoplay;
using bot::AutoplayTuning;

constexpr float kSourceTop = 3.2f;
constexpr glm::vec2 kHighPlatform{-8.f, 6.8f}; // the left one over the Source's side, its top
// The heal point is on this platform: feet within 0.1 of this height and less than 0.7 to the side
// count as standing on it.
constexpr glm::vec2 kLowPlatform{-18.f, 3.8f};

// Reads the control the bot sets, not the shots that come of it, so the gun's own fire rate has no
// part in the timings below.
float fire(const BotArena& a) {
    return a.input().axis(input::kFire);
}

TEST(Autoplay, HoldsFireOnlyWhileAnEnemyIsInReachAndReactsAfterAMoment) {
    BotArena a(false);
    for (int i = 0; i < BotArena::frames_for(2.0); ++i) {
        a.frames(1);
        ASSERT_EQ(fire(a), 0.f) << "no enemy, frame " << i;
    }
    // With a million health the enemy outlasts the bot's fire, so only the removal further down
    // can end the fight.
    Object& enemy = a.enemy(1, a.player_at().x + 14.f, 1e6f);
    int waited = 0;
    // The cap of 120 frames ends the wait if the bot never fires; the upper bound below then fails
    // instead of the test hanging.
    while (fire(a) == 0.f && waited < 120) {
        a.frames(1);
        ++waited;
    }
    // A reaction time: one look to see it, a look later to act on it (0.12 to 0.25 s apart).
    EXPECT_GE(waited, 7);
    // At 60 frames a second 0.12 s is about 7 frames, and two looks 0.25 s apart take 30; the
    // limit allows two more.
    EXPECT_LE(waited, 32);
    for (int i = 0; i < BotArena::frames_for(2.0); ++i) {
        a.frames(1);
        ASSERT_GT(fire(a), 0.f) << "an enemy in reach, frame " << i;
    }
    a.scene().remove(enemy);
    // Longer than two of the slowest looks, 0.5 s together, so the bot has had time to notice that
    // the enemy is gone.
    a.frames(BotArena::frames_for(0.6));
    EXPECT_EQ(fire(a), 0.f) << "fire let go once the enemy is gone";
}

// The first two seconds let the bot settle and are not checked; after that every frame must be
// idle and within 8 units of the Source.
TEST(Autoplay, StaysNearTheSourceWithNothingToFight) {
    BotArena a(false);
    a.frames(BotArena::frames_for(2.0));
    for (int i = 0; i < BotArena::frames_for(12.0); ++i) {
        a.frames(1);
        ASSERT_LE(std::abs(a.player_at().x - a.source_at().x), 8.f) << "frame " << i;
        ASSERT_EQ(a.bot->mode(), Autoplay::Mode::Idle);
    }
}

TEST(Autoplay, CrossesOverTheSourceAndKeepsItsDistanceFromAnEnemyThere) {
    BotArena a(false);
    a.frames(BotArena::frames_for(1.0));
    ASSERT_LT(a.player_at().x, a.source_at().x - 2.f) << "it starts on the left";
    // The enemy is put on the far side from the player, so defending that side means getting over
    // the Source first.
    Object& enemy = a.enemy(1, 20.f, 1e6f);
    float highest_over_source = 0.f;
    int frames = 0, apart = 0;
    for (int i = 0; i < BotArena::frames_for(16.0); ++i) {
        a.frames(1);
        const glm::vec2 p = a.player_at();
        const glm::vec2 e(enemy.transform().position());
        // Only heights within 1.2 units of the Source's middle count, so a jump made elsewhere
        // cannot pass for a jump over it.
        if (std::abs(p.x - a.source_at().x) < 1.2f)
            highest_over_source = std::max(highest_over_source, p.y - 0.5f);
        // The first four seconds are for the crossing. The side and distance rules hold in each of
        // the remaining twelve.
        if (i < BotArena::frames_for(4.0))
            continue;
        ++frames;
        // Counted rather than asserted in each frame, because the bot may pass close to the enemy
        // for a while; more than 80% of the frames must be at least 2.5 units apart.
        apart += std::abs(p.x - e.x) >= 2.5f ? 1 : 0;
        ASSERT_GT(p.x, a.source_at().x + 1.f) << "it defends the enemy's side, frame " << i;
        ASSERT_LT(p.x - a.source_at().x, 17.f) << "and stays near the Source, frame " << i;
    }
    EXPECT_GT(highest_over_source, kSourceTop) << "it jumped the Source";
    EXPECT_GT(apart, frames * 8 / 10) << "apart from the enemy most of the time";
}

TEST(Autoplay, ClimbsToAGunOnAHighPlatformAndTakesIt) {
    AutoplayTuning tuning;
    // A chance of 1 takes luck out of whether the bot wants the gun, leaving only the climb to be
    // tested.
    tuning.take_gun_chance = 1.f;
    BotArena a(false, 1, tuning);
    a.frames(BotArena::frames_for(1.0));
    Object& gun = a.pickup("Uzi", kHighPlatform + glm::vec2(1.f, 0.5f));
    // The pickup is gone from the scene once it is taken, so it is followed by its id and the
    // reference is not used again.
    const std::uint64_t id = gun.id();
    float highest = 0.f;
    int frames = 0;
    while (a.scene().find_by_id(id) && frames < BotArena::frames_for(10.0)) {
        a.frames(1);
        highest = std::max(highest, a.player_at().y - 0.5f);
        ++frames;
    }
    EXPECT_EQ(a.scene().find_by_id(id), nullptr) << "the pickup is taken";
    EXPECT_GE(highest, kHighPlatform.y - 0.1f) << "from the platform, two jumps up";
    // The pickup's disappearance alone would not show who got what; the fire rate must now be the
    // catalogue's for the Uzi.
    EXPECT_EQ(a.scene().find_object_of_type<Shooting>()->fire_rate(), find_gun("Uzi")->fire_rate);
}

TEST(Autoplay, TakesAHealItStandsOnWhenHurt) {
    BotArena a(false);
    a.frames(BotArena::frames_for(1.0));
    PlayerMovemnt& player = a.player();
    player.PlayerShield = 0.f;
    player.Health = player.MaxHealth * 0.6f;
    a.frames(BotArena::frames_for(0.5));
    // Read after half a second of play, so that a change in health during that time is not
    // mistaken for the pickup's effect.
    const float before = player.Health;
    Object& heal = a.pickup("Heal", a.player_at() + glm::vec2(0.f, 0.6f));
    const std::uint64_t id = heal.id();
    a.frames(BotArena::frames_for(1.5));
    EXPECT_EQ(a.scene().find_by_id(id), nullptr);
    EXPECT_GE(player.Health, before + 69.f);
}

// No pickup is placed here, so the health must come from the heal point. The bot has twelve
// seconds to get there and must spend more than four of them on it.
TEST(Autoplay, GoesToAHealPointWhenLowAndNothingIsNear) {
    BotArena a(false);
    a.frames(BotArena::frames_for(1.0));
    PlayerMovemnt& player = a.player();
    player.PlayerShield = 0.f;
    player.Health = player.MaxHealth * 0.3f;
    int on_pad = 0;
    for (int i = 0; i < BotArena::frames_for(12.0); ++i) {
        a.frames(1);
        const glm::vec2 p = a.player_at();
        if (std::abs(p.x - kLowPlatform.x) < 0.7f && std::abs(p.y - 0.5f - kLowPlatform.y) < 0.1f)
            ++on_pad;
    }
    EXPECT_GT(on_pad, BotArena::frames_for(4.0)) << "it stood on the heal point";
    EXPECT_GT(player.Health, player.MaxHealth * 0.3f + 15.f) << "and it healed";
}

TEST(Autoplay, DashesAwayFromABombCarrier) {
    BotArena a(false);
    a.frames(BotArena::frames_for(1.0));
    // Out in the open, with room toward the Source.
    a.player().transform().set_position(glm::vec2(-14.f, 0.5f));
    // Starts 10 units from the player, well outside the 5.5 within which the first dash is
    // expected.
    Object& bomb = a.enemy(0, -24.f, 1e6f);
    const auto apart = [&] { return std::abs(a.player_at().x - bomb.transform().position().x); };
    std::vector<int> taps; // frames the dash button went down in
    std::vector<float> distance;
    bool held = false;
    float fastest_away = 0.f;
    for (int i = 0; i < BotArena::frames_for(2.0); ++i) {
        a.frames(1);
        const bool now = a.input().button(input::kDash);
        // Only the frame in which the button goes down is noted; holding it for several frames
        // still counts as one press.
        if (now && !held)
            taps.push_back(i);
        held = now;
        distance.push_back(apart());
        // The sign makes speed away from the bomb positive on either side of it, so a fast dash
        // into the bomb does not count.
        const float away = a.player_at().x > bomb.transform().position().x ? 1.f : -1.f;
        fastest_away = std::max(fastest_away, away * a.player().body()->velocity().x);
    }
    ASSERT_GE(taps.size(), 1u);
    EXPECT_LE(distance[static_cast<std::size_t>(taps[0])], 5.5f) << "when it came near";
    EXPECT_GE(fastest_away, 20.f) << "one press of the button dashes, carrying it away";
    const auto later = static_cast<std::size_t>(taps[0]) + 15;
    // A first press in the last 15 frames would leave no later distance to read, so this has to
    // stop the test before the lookup.
    ASSERT_LT(later, distance.size());
    EXPECT_GT(distance[later], distance[static_cast<std::size_t>(taps[0])] + 2.f);
}

TEST(Autoplay, LeavesTheControlsAloneOutsideTheArena) {
    // Declared before the runtime, so it is destroyed after it: the data directory lasts as long
    // as the runtime that was given its path.
    test_support::TempDir temp{"sk-bot-menu"};
    RuntimeConfig config;
    config.data_dir = temp.path();
    Runtime runtime(config);
    InputState& input = runtime.service<InputState>();
    register_scenes(runtime);
    runtime.load_scene(kMainMenuScene);
    runtime.emplace_service<Autoplay>(runtime, bot::bot_seed(1));
    // Values set by hand stand in for a person at the controls. The bot's service is present in
    // the menu, and after 30 frames both values must be exactly as they were.
    input.set_axis(input::kHorizontal, 0.5f);
    input.set_button(input::kJump, true);
    for (int i = 0; i < 30; ++i)
        runtime.frame(kFrame);
    EXPECT_EQ(input.axis(input::kHorizontal), 0.5f);
    EXPECT_TRUE(input.button(input::kJump));
}

// One run as recorded: a place for each frame, and five control values for each frame in one flat
// list, so that control k of frame i is at i * 5 + k.
struct Played {
    std::vector<float> controls;
    std::vector<glm::vec2> places;
};

Played play(std::uint64_t seed, double seconds) {
    BotArena a(true, seed);
    Played p;
    for (int i = 0; i < BotArena::frames_for(seconds); ++i) {
        a.frames(1);
        const InputState& in = a.input();
        // Five values in a fixed order. The comparison of two runs counts on that number, so a
        // control added here changes the 5 there too.
        for (float v : {in.axis(input::kHorizontal), in.axis(input::kFire), in.axis(input::kPickUp),
                        in.button(input::kJump) ? 1.f : 0.f, in.button(input::kDash) ? 1.f : 0.f})
            p.controls.push_back(v);
        p.places.push_back(a.player_at());
    }
    return p;
}

TEST(Autoplay, PlaysTheSameRunFromTheSameSeed) {
    const Played first = play(3, 70.0);
    const Played again = play(3, 70.0);
    ASSERT_EQ(first.controls.size(), again.controls.size());
    // Floats are compared exactly, since a replay must match to the bit. Going frame by frame
    // names the first frame where the runs part, which a comparison of whole lists would not.
    for (std::size_t i = 0; i < first.places.size(); ++i) {
        ASSERT_EQ(first.places[i], again.places[i]) << "frame " << i;
        for (std::size_t k = 0; k < 5; ++k)
            ASSERT_EQ(first.controls[i * 5 + k], again.controls[i * 5 + k]) << "frame " << i;
    }
    const Played other = play(4, 70.0);
    EXPECT_NE(first.controls, other.controls) << "another seed, other whims";
}

TEST(Autoplay, HasASeedOfItsOwn) {
    // Its draws come from a generator of its own: the game's shared one draws what it draws
    // whether the bot plays or not.
    for (std::uint64_t seed : {0ull, 1ull, 2ull, 1ull << 40})
        EXPECT_NE(bot::bot_seed(seed), seed);
    EXPECT_NE(bot::bot_seed(1), bot::bot_seed(2));
}

} // namespace
} // namespace sk::game::bot_test
