#pragma once
// The enemies' class-wide references (EnemyAI::player, EnemyAI::PlayerScript,
// EnemyShooting::Player) are set by every enemy and gun that is created. This scene service,
// which each of them makes sure its scene holds, clears them when the player's object is removed
// or the scene that holds them goes, so that they never point at something that is gone.
#include "engine/core/service.h"

namespace sk {
class Scene;
}

namespace sk::game {

class ClassWideRefs final : public SceneService {
  public:
    explicit ClassWideRefs(Scene& scene) : scene_(scene) {}
    ClassWideRefs(const ClassWideRefs&) = delete;
    ClassWideRefs& operator=(const ClassWideRefs&) = delete;

    void object_removing(Object& object) override;
    void unloading() override;

  private:
    void forget_scene();
    Scene& scene_;
};

} // namespace sk::game
