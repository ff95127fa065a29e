#pragma once
// The headline of the player's death, over the death screen as the Source's "THE SOURCE IS
// DESTROYED" is: shown once the run has ended by the player's fall, unless the Source's own
// headline shows (a run the Source's end closes is told by that one).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::game {

class PlayerMovemnt;

class PlayerDeathHeadline final : public Component {
  public:
    static constexpr std::string_view kText = "THE KEEPER HAS FALLEN";

    /// Scene data: the player, the headline (hidden) and the Source's headline.
    Handle<PlayerMovemnt> player;
    Handle<Object> headline;
    Handle<Object> SourceDeadText;

    void on_update() override;

  private:
    bool told_ = false;
};

} // namespace sk::game
