#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

float fitted_font_size(Fonts& fonts, std::string_view s, float size, bool bold, float width) {
    // A little room for the rounding of a face drawn at another pixel size.
    constexpr float kSpare = 0.96f;
    const int measured = fonts.line_width(s, static_cast<int>(std::lround(size)), bold);
    if (measured <= 0 || static_cast<float>(measured) <= width * kSpare)
        return size;
    return size * width * kSpare / static_cast<float>(measured);
}

float Text::font_size_now() const {
    const Viewport v = screen_viewport(runtime());
    if (!v.compact())
        return font_size_;
    const float size = compact_font_size_ > 0.f ? compact_font_size_ : font_size_;
    // The least a phone's reader takes, whatever the layout asked; the widget's own scale
    // (a card that pops in) is left out, as it is a passing one.
    // A little over, for the rounding of the screen's size to whole points.
    constexpr float kSpare = 1.02f;
    const float least = kSpare * (caption_ ? kMinCaptionPoints : kMinPoints) / v.points_per_unit();
    return std::max(size, least);
}

float Text::drawn_font_size(Fonts& fonts) const {
    const float size = font_size_now();
    if (!shrink_ || wrap_)
        return size;
    return fitted_font_size(fonts, text_, size, bold_, frame().size.x);
}

void Text::draw(UiPainter& painter) const {
    const WidgetFrame f = frame();
    painter.text(text_, f.rect(), drawn_font_size(painter.fonts()), bold_, h_align_, v_align_, color(), wrap_,
                 std::fabs(f.scale.y));
}

Text& add_label(Object& widget_object, std::string text, float font_size) {
    Object& o = widget_object.scene().create("Label", &widget_object);
    Text& t = o.add<Text>(std::move(text), font_size);
    t.stretch();
    return t;
}

} // namespace sk::ui
