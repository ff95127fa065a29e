#pragma once
// A round touch button of the on-screen controls. While a finger holds it, it can hold a named
// button and set a named axis to a value; when pressed it calls the bound operations.
#include <string>

#include "engine/ui/callbacks.h"
#include "engine/ui/fonts.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class OnScreenButton final : public Widget {
  public:
    OnScreenButton();
    explicit OnScreenButton(std::string label);

    void set_label(std::string l) { label_ = std::move(l); }
    const std::string& label() const { return label_; }
    /// The named button held while pressed (empty: none).
    void set_button(std::string name);
    /// The axis set to `value` while pressed (empty: none).
    void set_axis(std::string name, float value = 1.f);
    /// Called (at the start of the next frame) each time a finger presses it.
    Callbacks<>& on_press() { return on_press_; }

    bool held() const { return held_; }

    /// The label's line height (canvas units): a share of the radius, less for a long label, so
    /// that it keeps clear of the ring.
    float label_size(Fonts& fonts) const;
    /// How wide the label may be: the ring's inner width less a margin on each side.
    float label_room() const;

    void draw(UiPainter& painter) const override;
    void pointer_down(const WidgetPointer& p) override;
    void pointer_up(const WidgetPointer& p) override;
    void pointer_lost() override { release(); }
    void on_removed() override { release(); }

  private:
    void release();
    std::string source() const;

    std::string label_;
    std::string button_;
    std::string axis_;
    float axis_value_ = 1.f;
    Callbacks<> on_press_;
    bool held_ = false;
};

} // namespace sk::ui
