#pragma once
// The orthographic camera that the world is drawn through. Its object's world position is the
// centre of the view (a virtual camera usually moves it). A scene's main camera is the one its
// builder made main, or else the first camera found.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/world_view.h"

namespace sk {

class Scene;

class Camera final : public Component {
  public:
    /// 21 units over the reference canvas' height, so about 37 across its width; a wider or
    /// taller screen shows more around them at the same size.
    static constexpr float kDefaultHalfHeight = 10.5f;

    /// The camera made main while its object is active and not marked for removal; else the
    /// first active camera; else null.
    static Camera* main(const Scene& scene);
    /// Makes this the camera the scene's world is drawn through (the last one made main wins).
    void make_main();

    float orthographic_size() const { return half_height_; }
    /// Half the reference canvas' height in world units (values below 0.01 are taken as 0.01).
    void set_orthographic_size(float half_height);

    /// Fills the canvas before anything is drawn.
    glm::vec4 background() const { return background_; }
    void set_background(glm::vec4 colour) { background_ = colour; }
    /// A picture behind the world that covers the whole canvas: scaled to its width or height,
    /// whichever leaves no gap, and cut to the middle (empty for none).
    const std::string& background_texture() const { return background_texture_; }
    void set_background_texture(std::string name) { background_texture_ = std::move(name); }

    /// The view for a window of this viewport.
    WorldView view(const Viewport& viewport) const;
    /// The view for the current window (the Screen service's size and insets).
    WorldView view() const;

    /// Screen pixels: origin bottom left, y up, as input reports pointer and touches.
    glm::vec2 world_to_screen(glm::vec2 world, const Viewport& viewport) const;
    glm::vec2 screen_to_world(glm::vec2 screen, const Viewport& viewport) const;
    glm::vec2 world_to_screen(glm::vec2 world) const;
    glm::vec2 screen_to_world(glm::vec2 screen) const;
    /// `screen.z` is the depth in front of the camera; the world point's z is the camera's z plus
    /// it (the view is orthographic, so depth does not move x and y).
    glm::vec3 screen_to_world(glm::vec3 screen) const;

  private:
    float half_height_ = kDefaultHalfHeight;
    glm::vec4 background_{0.08f, 0.09f, 0.18f, 1.f};
    std::string background_texture_;
};

} // namespace sk
