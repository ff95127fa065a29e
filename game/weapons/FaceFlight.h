#pragma once
// Turns a projectile's picture (a child object) along its flight, so a shot from a mirrored gun
// or a falling round points where it goes. The picture only: the projectile's own placement is
// left alone, since moving it would make the projectile service treat it as a jump.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace sk {
class Object;
class Projectile;
} // namespace sk

namespace sk::game {

class FaceFlight final : public Component {
  public:
    /// Scene data: the child that carries the picture.
    Object* look = nullptr;

    void on_created() override;
    void on_update() override;

  private:
    Projectile* projectile_ = nullptr;
    // What the last turn was made from: a shot flies straight, so most frames nothing changed and
    // the turn (parent matrices, trigonometry) is skipped.
    struct Turn {
        glm::vec2 velocity{0.f};
        float parent_rotation = 0.f;
        glm::vec3 parent_scale{0.f};
        float local_rotation = 0.f;
    };
    Turn last_;
    bool turned_ = false;
};

} // namespace sk::game
