#include "engine/ui/upright_column.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/fonts.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace sk::ui {

namespace {

enum class Kind { Control, Text, Picture };

struct Piece {
    Widget* widget;
    Kind kind;
    CanvasRect own; // in the screen's own layout
    CanvasRect at;  // in the column
    bool of_control_before = false; // a control's own text beside it (a slider's value)
};

struct Container {
    Widget* widget;
    std::size_t first, last; // its pieces: [first, last)
};

bool is_control(const Widget& w) {
    return dynamic_cast<const Button*>(&w) || dynamic_cast<const Toggle*>(&w) ||
           dynamic_cast<const Slider*>(&w);
}

bool has_widgets_below(const Object& o) {
    for (const Object* c : o.transform().children())
        if (c->active_self() && (c->get<Widget>() || has_widgets_below(*c)))
            return true;
    return false;
}

struct Walk {
    glm::vec2 canvas;
    std::vector<Piece> pieces;
    std::vector<Container> containers;

    void visit(Object& o, bool root) {
        if (!o.active_self() || o.marked_for_removal())
            return;
        Widget* w = root ? nullptr : o.get<Widget>();
        if (w && w->enabled()) {
            const CanvasRect own = w->rect();
            const bool on_canvas = own.center().x >= 0.f && own.center().y >= 0.f &&
                                   own.center().x <= canvas.x && own.center().y <= canvas.y;
            const auto* text = dynamic_cast<const Text*>(w);
            if (is_control(*w) || text || !has_widgets_below(o)) {
                if (on_canvas && !(text && text->text().empty()) && own.size.x > 0.f && own.size.y > 0.f)
                    pieces.push_back({w,
                                      is_control(*w) ? Kind::Control
                                      : text         ? Kind::Text
                                                     : Kind::Picture,
                                      own,
                                      {}});
                // A control's label and picture follow it; a text of its beside it (a slider's
                // value) is a piece of its own.
                if (on_canvas && is_control(*w))
                    for (Object* c : o.transform().children())
                        if (Text* t = c->active_self() ? c->get<Text>() : nullptr;
                            t && t->enabled() && !t->text().empty() && !own.contains(t->rect().center()))
                            pieces.push_back({t, Kind::Text, t->rect(), {}, true});
                return;
            }
            const std::size_t first = pieces.size();
            for (Object* c : o.transform().children())
                visit(*c, false);
            if (pieces.size() > first)
                containers.push_back({w, first, pieces.size()});
            return;
        }
        for (Object* c : o.transform().children())
            visit(*c, false);
    }
};

/// Pieces side by side in the screen's own layout: level with each other, the later to the right.
bool side_by_side(const CanvasRect& a, const CanvasRect& b) {
    const float overlap = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
    return overlap >= 0.5f * std::min(a.size.y, b.size.y) && b.min.x >= a.max().x - 1.f;
}

} // namespace

void UprightColumn::clear() {
    for (const Handle<Widget>& h : arranged_)
        if (Widget* w = h.get())
            w->clear_arrangement();
    arranged_.clear();
}

void UprightColumn::on_update() {
    arrange_now();
}

void UprightColumn::on_removed() {
    clear();
}

void UprightColumn::arrange_now() {
    clear();
    const Viewport v = screen_viewport(runtime());
    if (!v.compact_upright())
        return;
    const float unit = 1.f / v.points_per_unit(); // canvas units a point
    // Each root's pieces together, the roots from the top of the screen's own layout down.
    std::vector<Walk> walks;
    for (Object* r : roots_ ? roots_() : std::vector<Object*>{&object()})
        if (r) {
            walks.push_back({v.canvas, {}, {}});
            walks.back().visit(*r, true);
        }
    const auto top_of = [](const Walk& w) {
        float y = 1e9f;
        for (const Piece& p : w.pieces)
            y = std::min(y, p.own.min.y);
        return y;
    };
    std::stable_sort(walks.begin(), walks.end(),
                     [&](const Walk& a, const Walk& b) { return top_of(a) < top_of(b); });
    Walk walk{v.canvas, {}, {}};
    for (const Walk& w : walks) {
        const std::size_t at = walk.pieces.size();
        walk.pieces.insert(walk.pieces.end(), w.pieces.begin(), w.pieces.end());
        for (Container c : w.containers) {
            c.first += at;
            c.last += at;
            walk.containers.push_back(c);
        }
    }
    std::vector<Piece>& pieces = walk.pieces;
    if (pieces.empty())
        return;
    // A panel of one column (a card) reads from its top down, whatever order it was built in.
    for (const Container& c : walk.containers) {
        const bool nests =
            std::any_of(walk.containers.begin(), walk.containers.end(), [&c](const Container& o) {
                return &o != &c && o.first >= c.first && o.last <= c.last;
            });
        float left = -1e9f, right = 1e9f;
        for (std::size_t i = c.first; i < c.last; ++i) {
            left = std::max(left, pieces[i].own.min.x);
            right = std::min(right, pieces[i].own.max().x);
        }
        if (!nests && left <= right)
            std::stable_sort(pieces.begin() + static_cast<std::ptrdiff_t>(c.first),
                             pieces.begin() + static_cast<std::ptrdiff_t>(c.last),
                             [](const Piece& a, const Piece& b) { return a.own.min.y < b.own.min.y; });
    }
    // The innermost panel of each piece (panels come after the panels inside them).
    const auto panel_of = [&walk](std::size_t i) {
        for (std::size_t c = 0; c < walk.containers.size(); ++c)
            if (i >= walk.containers[c].first && i < walk.containers[c].last)
                return static_cast<long>(c);
        return -1L;
    };

    // Lines of pieces, in the order they were built.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!lines.empty() && side_by_side(pieces[i - 1].own, pieces[i].own))
            lines.back().second = i + 1;
        else
            lines.emplace_back(i, i + 1);

    // The faces the interface draws with (made here if nothing was drawn yet).
    Fonts* fonts = &runtime().service<Fonts>();
    const float gap = kGapPoints * unit;
    const float margin = kMarginPoints * unit;
    const auto text_height = [&](const Text& t, float width) {
        const float size = t.font_size_now();
        float h = size * 1.25f;
        if (fonts && fonts->available()) {
            const int px = static_cast<int>(std::lround(size * v.scale));
            const int wrap = static_cast<int>(width * v.scale); // an arranged text breaks to its width
            if (const SDL_Surface* s = fonts->render(t.text(), px, t.bold(), wrap, t.h_align()))
                h = std::max(h, static_cast<float>(s->h) / v.scale + size * 0.2f);
            // Room for a line more where the breaks may fall otherwise.
            const float one_line = static_cast<float>(fonts->line_width(t.text(), px, t.bold())) / v.scale;
            h = std::max(h, std::ceil(1.1f * one_line / std::max(width, 1.f)) * size * 1.2f);
        }
        return h;
    };
    // Sizes the pieces of a line `width` wide (their `at` sizes); returns the line's height.
    const auto size_line = [&](std::pair<std::size_t, std::size_t> line, float width) {
        float fixed = 0.f, shared = 0.f;
        for (std::size_t i = line.first; i < line.second; ++i)
            if (pieces[i].kind == Kind::Picture)
                fixed += std::min(pieces[i].own.size.x, width);
            else
                shared += pieces[i].own.size.x;
        const float free =
            std::max(width - fixed - gap * static_cast<float>(line.second - line.first - 1), 0.f);
        float height = 0.f;
        for (std::size_t i = line.first; i < line.second; ++i) {
            Piece& p = pieces[i];
            glm::vec2 s = p.own.size;
            if (p.kind == Kind::Picture) {
                s *= std::min(1.f, width / s.x);
            } else {
                s.x = shared > 0.f ? free * p.own.size.x / shared : free;
                s.y = p.kind == Kind::Control ? std::max(p.own.size.y, kControlPoints * unit)
                                              : text_height(static_cast<const Text&>(*p.widget), s.x);
            }
            p.at.size = s;
            height = std::max(height, s.y);
        }
        return height;
    };
    // Places the lines [from, to) down a column at x0, `width` wide, from y0.
    const auto place_lines = [&](std::size_t from, std::size_t to, float x0, float width, float y0,
                                 const std::vector<float>& heights) {
        float y = y0;
        for (std::size_t l = from; l < to; ++l) {
            float used = 0.f;
            for (std::size_t i = lines[l].first; i < lines[l].second; ++i)
                used += pieces[i].at.size.x + (i > lines[l].first ? gap : 0.f);
            float x = x0 + (width - used) * 0.5f;
            for (std::size_t i = lines[l].first; i < lines[l].second; ++i) {
                Piece& p = pieces[i];
                p.at.min = {x, y + (heights[l] - p.at.size.y) * 0.5f};
                x += p.at.size.x + gap;
                // A slider's handle stands out of its track by half its height at either end.
                if (dynamic_cast<const Slider*>(p.widget)) {
                    const float room = std::min(p.at.size.y * 0.5f, p.at.size.x * 0.25f);
                    p.at.min.x += room;
                    p.at.size.x -= 2.f * room;
                }
            }
            y += heights[l] + gap;
        }
    };
    const auto column_height = [&](const std::vector<float>& heights, std::size_t from, std::size_t to) {
        float h = 0.f;
        for (std::size_t l = from; l < to; ++l)
            h += heights[l] + (l > from ? gap : 0.f);
        return h;
    };

    const glm::vec2 safe = v.safe_size();
    const float left = v.safe_min.x + margin, width = safe.x - 2.f * margin;
    const float top = v.safe_min.y + band_top_ * safe.y + margin;
    const float room = (band_bottom_ - band_top_) * safe.y - 2.f * margin;
    // The width a piece needs: a button its label on one line, a text its longest word.
    const auto least_width = [&](const Piece& p) {
        if (!fonts || !fonts->available() || p.kind == Kind::Picture)
            return 0.f;
        const Text* t = p.kind == Kind::Text ? static_cast<const Text*>(p.widget) : nullptr;
        if (!t && dynamic_cast<const Button*>(p.widget))
            for (Object* c : p.widget->object().transform().children())
                if (const Text* label = c->active_self() ? c->get<Text>() : nullptr;
                    label && label->enabled() && p.own.contains(label->rect().center()))
                    t = label;
        if (!t || t->text().empty())
            return 0.f;
        const int px = static_cast<int>(std::lround(t->font_size_now() * v.scale));
        float widest = 0.f;
        const std::string& text = t->text();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end =
                p.kind == Kind::Text ? std::min(text.find(' ', at), text.size()) : text.size();
            widest = std::max(
                widest, static_cast<float>(fonts->line_width(text.substr(at, end - at), px, t->bold())));
            at = end + 1;
        }
        return widest / v.scale + (p.kind == Kind::Control ? 2.f * gap : 0.f);
    };
    // A line whose controls come out narrower than a thumb, or too narrow for their words, breaks in two.
    const auto too_narrow = [&](std::pair<std::size_t, std::size_t> line, float w) {
        size_line(line, w);
        for (std::size_t i = line.first; i < line.second; ++i)
            if ((pieces[i].kind == Kind::Control && pieces[i].at.size.x < kControlPoints * unit) ||
                pieces[i].at.size.x < least_width(pieces[i]))
                return true;
        return false;
    };
    const auto break_lines = [&](float w) {
        for (std::size_t l = 0; l < lines.size(); ++l)
            while (lines[l].second - lines[l].first > 1 && too_narrow(lines[l], w)) {
                const std::size_t mid = (lines[l].first + lines[l].second + 1) / 2;
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(l) + 1, {mid, lines[l].second});
                lines[l].second = mid;
            }
    };
    break_lines(width);
    std::vector<float> heights(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        heights[l] = size_line(lines[l], width);
    const float whole = column_height(heights, 0, lines.size());
    if (whole <= room || lines.size() < 2) {
        place_lines(0, lines.size(), left, width, top + std::max(room - whole, 0.f) * 0.5f, heights);
    } else {
        // Too long for one column: two side by side, the first as long as half the whole.
        const float half = (width - gap) * 0.5f;
        break_lines(half);
        heights.resize(lines.size());
        for (std::size_t l = 0; l < lines.size(); ++l)
            heights[l] = size_line(lines[l], half);
        const float total = column_height(heights, 0, lines.size());
        // Split where the halves come nearest, between two panels where there is such a place.
        std::size_t split = 1;
        float best = 1e9f;
        // A caption (a line of texts alone) stays with what follows it.
        const auto caption = [&](std::size_t l) {
            for (std::size_t i = lines[l].first; i < lines[l].second; ++i)
                if (pieces[i].kind != Kind::Text)
                    return false;
            return true;
        };
        for (int pass = 0; pass < 3 && best == 1e9f; ++pass)
            for (std::size_t l = 1; l < lines.size(); ++l) {
                if (pass == 0 && panel_of(lines[l - 1].second - 1) == panel_of(lines[l].first))
                    continue;
                // Nor are a control's value or the halves of one line of the screen parted.
                const std::size_t f = lines[l].first;
                if (pass < 2 && (caption(l - 1) || pieces[f].of_control_before ||
                                 side_by_side(pieces[f - 1].own, pieces[f].own)))
                    continue;
                const float off = std::fabs(column_height(heights, 0, l) - total * 0.5f);
                if (off < best) {
                    best = off;
                    split = l;
                }
            }
        const float h =
            std::max(column_height(heights, 0, split), column_height(heights, split, lines.size()));
        const float y0 = top + std::max(room - h, 0.f) * 0.5f;
        place_lines(0, split, left, half, y0, heights);
        place_lines(split, lines.size(), left + half + gap, half, y0, heights);
    }

    // The panels behind the pieces, around them.
    const float pad = 0.4f * gap; // two panels one gap apart keep apart
    for (const Container& c : walk.containers) {
        glm::vec2 lo = pieces[c.first].at.min, hi = pieces[c.first].at.max();
        for (std::size_t i = c.first; i < c.last; ++i) {
            lo = glm::min(lo, pieces[i].at.min);
            hi = glm::max(hi, pieces[i].at.max());
        }
        lo = glm::max(lo - pad, v.safe_min);
        hi = glm::min(hi + pad, v.safe_max);
        c.widget->arrange({lo, hi - lo});
        arranged_.emplace_back(c.widget);
    }
    for (Piece& p : pieces) {
        p.widget->arrange(p.at);
        arranged_.emplace_back(p.widget);
    }
}

} // namespace sk::ui
