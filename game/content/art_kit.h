#pragma once
// Shared pieces of the art painters: parts painted with one dark outline around all of them, so
// every picture reads as a clean sticker against any background.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"

namespace sk::game::content::kit {

inline const glm::vec4 kInk = rgb(0x141826);

struct Part {
    Shape shape;
    Paint paint;
};

inline Part part(Shape s, glm::vec4 c) {
    return {std::move(s), paint::solid(c)};
}
inline Part part(Shape s, Paint p) {
    return {std::move(s), std::move(p)};
}

/// A vertical gradient across a shape's box, light at the top.
inline Paint vertical(const Shape& s, glm::vec4 top, glm::vec4 bottom) {
    return paint::linear({0.f, s.lo.y}, top, {0.f, s.hi.y}, bottom);
}

/// Paints the union of the parts grown by `outline` in ink, then each part over it.
void paint_parts(Painter& p, const std::vector<Part>& parts, float outline, glm::vec4 ink = kInk);

/// A picture with its registry data, as the painters hand it back.
struct Art {
    std::string name;
    SurfacePtr surface;
    glm::vec2 size{1.f};
    glm::vec2 pivot{0.5f};
};

std::vector<Art> paint_characters();
std::vector<Art> paint_guns();
std::vector<Art> paint_world();
/// Pickups frame the gun pictures, so they are painted from the finished guns.
std::vector<Art> paint_pickups(const std::vector<Art>& guns);

} // namespace sk::game::content::kit
