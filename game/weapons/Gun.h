#pragma once
// Turns the gun (a child of the character) toward the nearest enemy within reach, mirrored to the
// enemy's side; with none in reach, faces the gun the way the player runs and keeps its angle.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk {
class Object;
class Rigidbody;
} // namespace sk

namespace sk::game {

class PlayerMovemnt;

class Gun final : public Component {
  public:
    /// Plane distance from the gun's parent below which an enemy is aimed at.
    static constexpr float kReach = 30.f;

    /// Scene data; nothing reads it.
    Object* player = nullptr;
    /// Display scale; every gun change writes it.
    float gunSize = 2.5f;
    PlayerMovemnt* playerScript = nullptr;
    /// The gun faces left (read by the weapon for the firing direction and the recoil).
    bool isItOnLeft = false;

  private:
    Rigidbody* RB = nullptr;
    Handle<Object> NearestEnemy;

  public:
    void on_created() override;
    /// The aiming step.
    void on_update() override;

    /// The object tagged "Enemy" nearest to the gun's parent (squared 3D distance; ties go to the
    /// one listed first), or null when there is none.
    Object* FindClosestEnemy() const;
    /// The result of the latest search while that enemy is there.
    Object* nearest_enemy() const { return NearestEnemy.get(); }
};

} // namespace sk::game
