#pragma once
// The shop's line of an upgrade's current multiplier, "x" and the record's value (general
// format), refreshed every frame so that a purchase shows by the next frame.
#include <cstdint>

#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class HighScore;

class MultiplierText final : public Component {
  public:
    // Scene data.
    HighScore* SaveScript = nullptr;
    /// The upgrade, as the upgrade buttons' BuyCode: 1 health, 2 shield, 3 Source, 4 damage.
    std::int32_t BuyCode = 0;

    /// Finds its own text.
    void on_created() override;
    void on_update() override;

  private:
    ui::Text* text = nullptr;
};

} // namespace sk::game
