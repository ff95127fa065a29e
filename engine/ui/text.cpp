#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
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

float Text::drawn_font_size(Fonts& fonts) const {
    if (!shrink_ || wrap_)
        return font_size_;
    return fitted_font_size(fonts, text_, font_size_, bold_, frame().size.x);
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
