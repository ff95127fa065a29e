#pragma once
// An ordinary bullet's end: it vanishes on touching anything but the player, other player
// bullets, pickups and heal points, or after 30 game seconds. It deals no damage itself; the
// enemy's hit box reacts to the tag "Bullet".
#include "engine/core/component.h"

namespace sk::game {

class BulletExplosion final : public Component {
  public:
    static constexpr float kLifetime = 30.f;

    void on_created() override;
    void on_trigger_enter(const Contact& contact) override;
    void on_trigger_stay(const Contact& contact) override;

  private:
    void Touch(const Contact& contact);
    void Destroy();
};

} // namespace sk::game
