#pragma once
// What an animation can colour and fade: widgets and sprites implement it, so that the animator
// needs to know neither.
#include <glm/vec4.hpp>

namespace sk {

class Tintable {
public:
    virtual ~Tintable() = default;
    /// Own colour, RGBA in 0..1.
    virtual glm::vec4 color() const = 0;
    virtual void set_color(glm::vec4 rgba) = 0;
    /// Opacity of the whole thing (for widgets: it and every widget under it), 0..1, apart from
    /// the colour's own alpha, so that a fade does not lose the colour a component set.
    virtual float opacity() const = 0;
    virtual void set_opacity(float value) = 0;
};

} // namespace sk
