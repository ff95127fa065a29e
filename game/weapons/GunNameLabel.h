#pragma once
// The gun's name when it changes: the player's gun picture is followed, and when it turns into
// another gun's, that gun's title shows for kShowSeconds of game time. The gun the run starts with
// is not announced. It appears and goes at once (the text is emptied: the live screen keeps every
// piece showing), so every frame draws a texture already made.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk {
class Sprite;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class GunNameLabel final : public Component {
  public:
    static constexpr float kShowSeconds = 2.f;

    /// Scene data: the sprite of the player's gun, and the text shown (hidden until a change).
    Handle<Sprite> gun;
    ui::Text* text = nullptr;

    bool showing() const;

    void on_started() override;
    void on_update() override;

  private:
    std::string picture_;
    float left_ = 0.f;
};

} // namespace sk::game
