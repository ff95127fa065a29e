#pragma once
// A pickup: while something overlaps it and the pick-up control is held, it gives the player its
// gun (or a heal), plays the pick-up sound and goes. Dropped pickups (tag "Award") go by
// themselves after three minutes. The layers let only the player overlap a pickup.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk {
class Object;
}

namespace sk::game {

class AudioManager;
class Shooting;

class AwardGuns final : public Component {
  public:
    static constexpr float kLifetime = 180.f;

    /// Scene data: the gun identifier this pickup gives.
    std::string gunName;

  private:
    Handle<Shooting> shooting;
    Handle<AudioManager> Au;

  public:
    /// Scene data; nothing reads it.
    Object* PickButton = nullptr;

  private:
    /// The pick-up control's value at the latest overlap step; 0 once the overlap ends.
    float ButtonValue = 0.f;

  public:
    float button_value() const { return ButtonValue; }

    void on_created() override;
    void on_trigger_stay(const Contact& contact) override;
    void on_trigger_exit(const Contact& contact) override;
};

} // namespace sk::game
