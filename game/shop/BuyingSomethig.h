#pragma once
// An upgrade button of the shop. Its price follows the record (refreshed every half game second
// and raised at once by a purchase); a tap buys the upgrade when the balance covers the price, or
// else plays "NotEnoughMoney" and opens the advert offer screen.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class AudioManager;
class ButtonLevelController;
class HighScore;

/// The caption's opacity on an offer the balance cannot cover.
inline constexpr float kShortOfCoinsOpacity = 0.6f;

class BuyingSomethig final : public Component {
  public:
    /// The price shown and charged.
    std::int32_t Cost = 0;
    // Scene data.
    HighScore* SaveScript = nullptr;
    /// The price label.
    ui::Text* text = nullptr;
    /// 1 health, 2 shield, 3 Source, 4 damage; any other code keeps the scene's Cost.
    std::int32_t BuyCode = 0;
    ButtonLevelController* controller = nullptr;

    /// Finds the sound catalogue and starts the price refresh.
    void on_started() override;
    /// The label: the price and " COINS"; the button dimmed while the balance is short of it.
    void on_update() override;

    /// The button's control calls it with the upgrade's name ("Health", "Shield", "Source",
    /// "Damage").
    void Buy(const std::string& Name);

  private:
    /// Cost from the record's price for BuyCode, now and every 0.5 game seconds.
    Sequence LoadIt();

    AudioManager* AU = nullptr;
};

} // namespace sk::game
