#pragma once
// A line that shows the coin balance, "Coins: " and the record's balance, refreshed every frame
// (so a purchase or a reward shows by the next frame, game time stopped or not).
#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class HighScore;

class CoinScript final : public Component {
  public:
    /// The scene's progress record (scene data).
    HighScore* SaveScript = nullptr;

    /// Finds its own text.
    void on_created() override;
    void on_update() override;

  private:
    ui::Text* text = nullptr;
};

} // namespace sk::game
