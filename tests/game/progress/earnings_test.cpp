// The run's score and what it earns: the payout, the best score and its marker, the earnings
// line, the advert's second payment, rewards, the balance line and the score counter.
#include "game/content/tags.h"
#include "game/progress/CoinScript.h"
#include "game/progress/number_format.h"
#include "tests/game/player/life_scene.h"

namespace sk::game {
namespace {

class Earnings : public life_test::LifeScene {
  protected:
    void SetUp() override { start(); }
    // The scene again over a record with this best score and 50 coins.
    void load_with_best(float best) {
        DataClass d;
        d.HighScore = best;
        reload(d);
        runtime().clock().set_time_scale(1.f);
        frames(2);
    }
    Object& marker() const { return *record().NewText; }
};

TEST_F(Earnings, EndOfRunTable) {
    struct Case {
        float old_best;
        int points;
        float credited; // floor(1.5 x points)
        bool new_best;
        float advert; // 2 x points more
    };
    const Case cases[] = {
        {5.f, 0, 0.f, false, 0.f},     {1.f, 3, 4.f, true, 6.f},
        {10.f, 10, 15.f, false, 20.f},                             // equal to the old best: not a new one
        {2.f, 10, 15.f, true, 20.f},   {0.f, 7, 10.f, true, 14.f}, // 10.5 credits 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, best " << c.old_best);
        load_with_best(c.old_best);
        score(c.points);
        move().Dead();

        const float best = c.new_best ? static_cast<float>(c.points) : c.old_best;
        EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f + c.credited);
        EXPECT_FLOAT_EQ(record().CurrentHighScore, best);
        EXPECT_EQ(best_line().text(), "Highscore: " + format_general(best));
        EXPECT_EQ(marker().active_self(), c.new_best);
        EXPECT_EQ(record().NewAnimator->current_state(), c.new_best ? "Newtext" : "");
        // The line shows what was credited, never the rounded 1.5 x points.
        EXPECT_EQ(earned_line().text(), "Coins: " + format_no_decimals(c.credited));
        const DataClass file = life_test::saved(save_file());
        EXPECT_FLOAT_EQ(file.CoinCount, 50.f + c.credited);
        EXPECT_FLOAT_EQ(file.HighScore, best);

        record().DoubledEarnings();
        EXPECT_FLOAT_EQ(record().CurrentCoins, 50.f + c.credited + c.advert);
        EXPECT_EQ(earned_line().text(), "Coins: " + format_no_decimals(c.credited + c.advert));
        EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, 50.f + c.credited + c.advert);
    }
}

TEST_F(Earnings, RewardedAdsAddsTheCoinsAndSaves) {
    for (int plus : {75, 0, 1}) {
        const float before = record().CurrentCoins;
        record().RewardedADS(plus);
        EXPECT_FLOAT_EQ(record().CurrentCoins, before + static_cast<float>(plus));
        EXPECT_FLOAT_EQ(life_test::saved(save_file()).CoinCount, before + static_cast<float>(plus));
    }
}

TEST_F(Earnings, EachKillAddsOnePointOneEffectAndOnePlayOfTheCounter) {
    ui::Text& counter = *scene().find(kPointText)->get<ui::Text>();
    EXPECT_EQ(counter.text(), "0");
    int plays = 0;
    points().animator()->state("PointAnim").event(0.f, [&plays] { ++plays; });
    for (int i = 1; i <= 3; ++i) {
        points().PointUp();
        frames(1);
        EXPECT_EQ(points().point, static_cast<float>(i));
        EXPECT_EQ(counter.text(), std::to_string(i));
        EXPECT_EQ(point_effects, i);
        EXPECT_EQ(plays, i);
        EXPECT_EQ(points().animator()->current_state(), "PointAnim");
    }
}

TEST_F(Earnings, BalanceLineFollowsTheRecordWithinAFrame) {
    Object& line = scene().create("Balance line");
    auto& text = line.add<ui::Text>();
    line.add<CoinScript>().SaveScript = &record();
    frames(1);
    EXPECT_EQ(text.text(), "Coins: 50") << "the first start's balance";
    record().FullCoins();
    frames(1);
    EXPECT_EQ(text.text(), "Coins: 2000");
    move().Dead(); // game time stops; the line still follows
    record().RewardedADS(75);
    frames(1);
    EXPECT_EQ(text.text(), "Coins: 2075");
}

} // namespace
} // namespace sk::game
