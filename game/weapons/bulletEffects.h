#pragma once
// Switches a bullet's trail on just after the bullet appears, so the trail does not start with a
// streak from wherever the template stood.
#include "engine/core/component.h"

namespace sk {
class TrailRenderer;
}

namespace sk::game {

class bulletEffects final : public Component {
  public:
    static constexpr float kTrailDelay = 0.01f;

    /// Scene data: the bullet's trail, disabled in the template.
    TrailRenderer* effect = nullptr;

    void on_created() override;

  private:
    void OpenIt();
};

} // namespace sk::game
