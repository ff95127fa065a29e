#pragma once
// A line (or lines) of text in the widget's rectangle, in DejaVu Sans.
#include <string>
#include <string_view>

#include "engine/ui/fonts.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class Text final : public Widget {
public:
    Text() = default;
    explicit Text(std::string text, float font_size = 40.f) : text_(std::move(text)), font_size_(font_size) {}

    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    /// Line height in canvas units.
    float font_size() const { return font_size_; }
    void set_font_size(float s) { font_size_ = s; }
    /// The line height on a compact screen (a phone's); 0: font_size there too.
    float compact_font_size() const { return compact_font_size_; }
    void set_compact_font_size(float s) { compact_font_size_ = s; }
    /// The line height for the screen as it is now: on a compact screen at least kMinPoints
    /// (kMinCaptionPoints for a caption) of the screen's physical size.
    float font_size_now() const;
    /// A small line that names or explains what is beside it (may be smaller on a phone).
    bool caption() const { return caption_; }
    void set_caption(bool on) { caption_ = on; }
    static constexpr float kMinPoints = 14.f;
    static constexpr float kMinCaptionPoints = 12.f;
    bool bold() const { return bold_; }
    void set_bold(bool on) { bold_ = on; }
    HAlign h_align() const { return h_align_; }
    VAlign v_align() const { return v_align_; }
    void set_alignment(HAlign h, VAlign v = VAlign::Middle) {
        h_align_ = h;
        v_align_ = v;
    }
    /// Breaks lines to the rectangle's width (lines always break at '\n').
    bool wrap() const { return wrap_; }
    void set_wrap(bool on) { wrap_ = on; }
    /// Draws a line too long for the rectangle smaller, so it never runs past its edges.
    bool shrink_to_fit() const { return shrink_; }
    void set_shrink_to_fit(bool on) { shrink_ = on; }
    /// The line height it is drawn at: font_size, or less where shrink_to_fit needs.
    float drawn_font_size(Fonts& fonts) const;
    /// Where its lines are drawn on the canvas, as the painter places them in the widget's
    /// rectangle (they may run past it); an empty rectangle at its centre without text or font.
    CanvasRect drawn_rect(Fonts& fonts) const;

    void draw(UiPainter& painter) const override;

private:
    std::string text_;
    float font_size_ = 40.f;
    float compact_font_size_ = 0.f;
    bool caption_ = false;
    bool bold_ = false;
    HAlign h_align_ = HAlign::Center;
    VAlign v_align_ = VAlign::Middle;
    bool wrap_ = false;
    bool shrink_ = false;
};

/// The largest line height up to `size` (canvas units) at which every line of `s` is at most
/// `width` wide. Measured with the size taken as pixels: the faces scale in proportion.
float fitted_font_size(Fonts& fonts, std::string_view s, float size, bool bold, float width);

/// A child object "Label" of `widget_object` with a Text filling it (a button's caption).
Text& add_label(Object& widget_object, std::string text, float font_size = 40.f);

} // namespace sk::ui
