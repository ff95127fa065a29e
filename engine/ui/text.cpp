#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

void Text::draw(UiPainter& painter) const {
    const WidgetFrame f = frame();
    painter.text(text_, f.rect(), font_size_, bold_, h_align_, v_align_, color(), wrap_, std::fabs(f.scale.y));
}

Text& add_label(Object& widget_object, std::string text, float font_size) {
    Object& o = widget_object.scene().create("Label", &widget_object);
    Text& t = o.add<Text>(std::move(text), font_size);
    t.stretch();
    return t;
}

} // namespace sk::ui
