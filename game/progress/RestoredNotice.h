#pragma once
// The main menu's word, once a session, that the save file was found damaged and the backup put
// in its place: a panel with the line, opened when the scene starts.
#include "engine/core/component.h"

namespace sk {
class Object;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class RestoredNotice final : public Component {
  public:
    /// The panel shown, and its line (scene data).
    Object* Panel = nullptr;
    ui::Text* Line = nullptr;

    void on_started() override;
};

} // namespace sk::game
