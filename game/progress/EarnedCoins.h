#pragma once
// The death screen's line of the coins the run earned. It shows what the record was credited:
// the run's payout at the end, and that plus the advert's second payment once that is made.
#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class Point;

class EarnedCoins final : public Component {
  public:
    /// The run's score counter (scene data).
    Point* PointScript = nullptr;

    /// Coins the end of a run credits for `points`: floor(1.5 x points), in single precision.
    static float RunCredit(float points);
    /// Coins the rewarded advert credits for the run: 2 x points.
    static float AdvertCredit(float points);

    /// Finds its own text.
    void on_created() override;

    /// "Coins: " and the run's payout.
    void DeadforCoins();
    /// "Coins: " and everything credited for the run, the advert's payment included.
    void DoubledEarnings();

    /// What the line shows as credited so far.
    float shown() const { return Shown; }

  private:
    void show();

    ui::Text* text = nullptr;
    float Shown = 0.f;
};

} // namespace sk::game
