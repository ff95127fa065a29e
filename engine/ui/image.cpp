/*
 * Draws a widget's rectangle as a named picture or a flat block, cut down to the filled share. The
 * rectangle is first fitted to the picture's shape if asked, then trimmed together with the source
 * region, so a part-filled picture is cropped and not squashed.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_painter.h"

namespace sk::ui {

void Image::draw(UiPainter& painter) const { draw_with(painter, color()); }

void Image::draw_with(UiPainter& painter, glm::vec4 c) const {
    CanvasRect r = rect();
    if (fill_ <= 0.f || r.size.x <= 0.f || r.size.y <= 0.f)
        return;
    glm::vec4 src{0.f, 0.f, 1.f, 1.f};
    if (preserve_aspect_ && !picture_.empty()) {
        const glm::vec2 ps = painter.picture_size(picture_);
        if (ps.x > 0.f && ps.y > 0.f) {
            // The smaller ratio wins: a 50 by 50 picture in a 200 by 100 rectangle gets k = 2,
            // becomes 100 by 100 and moves 50 to the right.
            const float k = std::min(r.size.x / ps.x, r.size.y / ps.y);
            const glm::vec2 fitted = ps * k;
            r.min += (r.size - fitted) * 0.5f;
            r.size = fitted;
        }
    }
    switch (origin_) {
    case FillOrigin::Left:
        r.size.x *= fill_;
        src.z = fill_;
        break;
    case FillOrigin::Right:
        r.min.x += r.size.x * (1.f - fill_);
        r.size.x *= fill_;
        src.x = 1.f - fill_;
        src.z = fill_;
        break;
    case FillOrigin::Top:
        r.size.y *= fill_;
        src.w = fill_;
        break;
    case FillOrigin::Bottom:
        r.min.y += r.size.y * (1.f - fill_);
        r.size.y *= fill_;
        src.y = 1.f - fill_;
        src.w = fill_;
        break;
    }
    if (!picture_.empty() && painter.picture(picture_, r, c, src))
        return;
    if (!picture_.empty())
        return;  // a named picture that does not exist draws nothing rather than a block
    if (radius_ > 0.f)
        painter.fill_round_rect(r, radius_, c);
    else
        painter.fill_rect(r, c);
}

} // namespace sk::ui
