#pragma once
// Paints pictures into RGBA32 surfaces with anti-aliased shapes. Shapes are signed distance
// functions in pixels (negative inside) with a bounding box, so they combine (union, cut, outline)
// and their edges come out smooth at any size. Coordinates are surface pixels, y down.
//
// The art of the game is painted at start-up, so the painter works a run of a row at a time: a
// shape fills a run of distances, the painter then blends the run; no call per pixel.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct SDL_Surface;

namespace sk {

/// 0xRRGGBB and an alpha from 0 to 1 as a colour with components from 0 to 1.
glm::vec4 rgb(unsigned hex, float alpha = 1.f);
/// The colour with its red, green and blue moved toward white (t > 0) or black (t < 0).
glm::vec4 shade(glm::vec4 c, float t);
glm::vec4 with_alpha(glm::vec4 c, float a);

/// The longest run of a row a shape is asked for at once.
inline constexpr int kShapeRun = 256;

struct Shape {
    /// Writes the distances at the points (x0 + i, y), i from 0 to n - 1 (n at most kShapeRun).
    using Rows = std::function<void(float x0, float y, int n, float* out)>;
    Rows rows;
    glm::vec2 lo{0.f};
    glm::vec2 hi{0.f};
    float distance(glm::vec2 p) const {
        float d = 0.f;
        rows(p.x, p.y, 1, &d);
        return d;
    }
};

namespace shape {
Shape circle(glm::vec2 centre, float radius);
Shape ellipse(glm::vec2 centre, glm::vec2 radii);
/// A box of half size `half` about `centre`, corners rounded by `radius`, turned by `degrees`.
Shape box(glm::vec2 centre, glm::vec2 half, float radius = 0.f, float degrees = 0.f);
/// Corners rounded by `radius` (the outline grows by it; pass a shrunk polygon to keep size).
Shape polygon(std::vector<glm::vec2> points, float radius = 0.f);
Shape capsule(glm::vec2 a, glm::vec2 b, float radius);
Shape ring(glm::vec2 centre, float radius, float thickness);
Shape unite(Shape a, Shape b);
/// a with b cut out.
Shape cut(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
/// A band of `width` along the shape's edge.
Shape outline(Shape s, float width);
/// Grows the shape by `by` pixels (shrinks when negative).
Shape grow(Shape s, float by);
} // namespace shape

/// A colour that may vary over the picture: flat, or a gradient between two colours.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    glm::vec4 first{0.f};
    glm::vec4 second{0.f};
    /// Linear: the start point and the vector to the end; radial: the centre.
    glm::vec2 origin{0.f};
    glm::vec2 along{0.f};
    /// Linear: the squared length of `along`; radial: the radius.
    float extent = 1.f;

    glm::vec4 at(glm::vec2 p) const;
};

namespace paint {
Paint solid(glm::vec4 c);
/// From colour ca at a to colour cb at b, held beyond both ends.
Paint linear(glm::vec2 a, glm::vec4 ca, glm::vec2 b, glm::vec4 cb);
Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
} // namespace paint

class Painter final {
  public:
    /// The surface must be RGBA32 (see make_surface) and outlive the painter.
    explicit Painter(SDL_Surface* surface);

    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, const Paint& p);
    void fill(const Shape& s, glm::vec4 colour) { fill(s, paint::solid(colour)); }
    /// A soft halo around the shape: full colour at its edge, fading out over `radius` pixels
    /// (inside the shape too, so paint the shape itself over it).
    void glow(const Shape& s, glm::vec4 colour, float radius);
    /// Blends a colour over every pixel of a rectangle (a flat fill, no anti-aliasing needed).
    void fill_rect(glm::vec2 lo, glm::vec2 hi, const Paint& p);

    glm::vec4 pixel(int x, int y) const;
    void blend(int x, int y, glm::vec4 c);

  private:
    template <class F> void each_run(glm::vec2 lo, glm::vec2 hi, F&& f);
    unsigned char* at(int x, int y) const;

    SDL_Surface* s_;
    int w_;
    int h_;
};

} // namespace sk
