#pragma once
// Draws the live widgets of one layer in hierarchy order (see widgets_in_draw_order).
#include "engine/render/draw_pass.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class UiPass final : public DrawPass {
  public:
    explicit UiPass(WidgetLayer layer) : layer_(layer) {}
    void draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) override;

  private:
    WidgetLayer layer_;
};

/// Puts the widget passes (100 the interface, 150 the focus ring, 200 the on-screen controls) and the
/// widgets' pointer input in place; calling it again changes nothing. The input devices are not the UI's: the
/// window loop puts them in place (install_input_devices), and widgets see fingers through them.
void install_ui(Runtime& runtime);

} // namespace sk::ui
