#pragma once
// Turns a projectile's picture (a child object) along its flight, so a shot from a mirrored gun
// or a falling round points where it goes. The picture only: the projectile's own placement is
// left alone, since moving it would make the projectile service treat it as a jump.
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
};

} // namespace sk::game
