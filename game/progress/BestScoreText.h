#pragma once
// A line that shows the best score, "Best score: " and the record's best in general format,
// refreshed every frame (so a record that loads late still shows).
#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class HighScore;

class BestScoreText final : public Component {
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
