#pragma once
// An enemy gun's aim: every physics step while its enemy lives, it picks the nearer of the player
// and the Source (a tie goes to the Source), turns toward it, mirrors itself to the side it is on,
// and stays on the enemy's body.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk {
class Object;
}

namespace sk::game {

class EnemyAI;

class EnemyAutoAim final : public Component {
  private:
    Handle<Object> Player;

  public:
    Handle<Object> CubeSource;
    /// True while the Source is the target, false while the player is (EnemyShooting reads it).
    bool TargetedSource = false;
    /// The gun's size; its sign is flipped to mirror the gun.
    float Scale = 1.f;

    Object* player() const { return Player.get(); }

    void on_created() override;
    void on_fixed_update() override;

  private:
    /// The parent's EnemyAI, looked up again only when the parent changes (a look-up every step
    /// cost a search of the parent's components per enemy).
    const EnemyAI* parent_ai();
    const Object* ai_of_ = nullptr;
    const EnemyAI* ai_ = nullptr;
};

} // namespace sk::game
