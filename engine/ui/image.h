#pragma once
// A coloured rectangle or a picture of the TextureRegistry, optionally filled only in part (bars).
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/widget.h"

namespace sk::ui {

enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Widget {
public:
    Image() = default;
    explicit Image(glm::vec4 color) { set_color(color); }

    /// The picture's name; empty draws a flat (optionally rounded) rectangle of the colour.
    const std::string& picture() const { return picture_; }
    void set_picture(std::string name) { picture_ = std::move(name); }
    /// How much of it shows, 0..1, from the fill origin.
    float fill_amount() const { return fill_; }
    void set_fill_amount(float f) { fill_ = f < 0.f ? 0.f : (f > 1.f ? 1.f : f); }
    FillOrigin fill_origin() const { return origin_; }
    void set_fill_origin(FillOrigin o) { origin_ = o; }
    /// Rounds the corners of a flat rectangle (canvas units).
    float corner_radius() const { return radius_; }
    void set_corner_radius(float r) { radius_ = r; }
    /// Keeps the picture's width-to-height ratio inside the rectangle.
    void set_preserve_aspect(bool on) { preserve_aspect_ = on; }

    void draw(UiPainter& painter) const override;

protected:
    /// Draws the image with another colour (buttons tint it when pressed).
    void draw_with(UiPainter& painter, glm::vec4 color) const;

private:
    std::string picture_;
    float fill_ = 1.f;
    FillOrigin origin_ = FillOrigin::Left;
    float radius_ = 0.f;
    bool preserve_aspect_ = false;
};

} // namespace sk::ui
