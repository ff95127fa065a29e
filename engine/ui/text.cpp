#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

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
    if (!shrink_ || wrap_ || arranged())
        return size;
    return fitted_font_size(fonts, text_, size, bold_, frame().size.x);
}

CanvasRect Text::drawn_rect(Fonts& fonts) const {
    const WidgetFrame f = frame();
    const CanvasRect box = f.rect();
    const Viewport v = screen_viewport(runtime());
    const int px = static_cast<int>(std::lround(drawn_font_size(fonts) * std::fabs(f.scale.y) * v.scale));
    // Laid out in a screen's column (UprightColumn), a long line breaks to the column's width.
    const int wrap_width = wrap_ || arranged() ? static_cast<int>(box.size.x * v.scale) : 0;
    const SDL_Surface* s =
        text_.empty() || px < 1 ? nullptr : fonts.render(text_, px, bold_, wrap_width, h_align_);
    if (!s)
        return {box.center(), glm::vec2(0.f)};
    const glm::vec2 ink = glm::vec2(static_cast<float>(s->w), static_cast<float>(s->h)) / v.scale;
    const glm::vec2 room = box.size - ink;
    const float x = h_align_ == HAlign::Left ? 0.f : h_align_ == HAlign::Center ? room.x * 0.5f : room.x;
    const float y = v_align_ == VAlign::Top ? 0.f : v_align_ == VAlign::Middle ? room.y * 0.5f : room.y;
    return {box.min + glm::vec2(x, y), ink};
}

void Text::draw(UiPainter& painter) const {
    const WidgetFrame f = frame();
    painter.text(text_, f.rect(), drawn_font_size(painter.fonts()), bold_, h_align_, v_align_, color(),
                 wrap_ || arranged(), std::fabs(f.scale.y));
}

Text& add_label(Object& widget_object, std::string text, float font_size) {
    Object& o = widget_object.scene().create("Label", &widget_object);
    Text& t = o.add<Text>(std::move(text), font_size);
    t.stretch();
    return t;
}

} // namespace sk::ui
