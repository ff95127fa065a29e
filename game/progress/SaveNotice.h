#pragma once
// The on-screen line that tells the player the progress is not on disk ("Progress could not be
// saved: ..."), shown while the session's record has a notice and hidden once a save succeeds.
// Every scene has one, drawn over everything else.
#include "engine/core/component.h"

namespace sk {
class Object;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class SaveNotice final : public Component {
  public:
    /// The panel shown while there is a notice, and its line (scene data).
    Object* Panel = nullptr;
    ui::Text* Line = nullptr;

    void on_started() override;
    void on_update() override;

  private:
    void show();
};

} // namespace sk::game
