#pragma once
// The character's foot: tells PlayerMovemnt whether it stands on something, and puts a landing
// effect under the cube from the second landing on.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/template.h"

namespace sk {
class Object;
}

namespace sk::game {

class PlayerMovemnt;

class GRoundCehckImp final : public Component {
public:
  /// What is underfoot: a contact whose normal points down from the foot by at least this share,
  /// up to 45 degrees from straight down. A wall or the Source's side points sideways.
  static constexpr float kUnderfoot = 0.7071f;

  PlayerMovemnt* move = nullptr;
  Template particle;
  Object* particlePos = nullptr;
  Object* player = nullptr;

  int landings() const { return fallCount; }

  void on_collision_enter(const Contact& c) override;
  void on_collision_stay(const Contact& c) override;
  void on_collision_exit(const Contact& c) override;

private:
    int fallCount = 0;
};

} // namespace sk::game
