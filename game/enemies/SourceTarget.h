#pragma once
// What a bomb's blast and an enemy bullet see of the Source: health that a hit lowers. SourceHealth
// (waves/) implements it, so that the enemies, which the waves spawn, never include the waves; they
// find it among the components of the object they reach, as they find the player.

namespace sk::game {

class SourceTarget {
  public:
    virtual ~SourceTarget() = default;

    /// The health left; 0 once the Source is destroyed.
    virtual float health() const = 0;
    /// Lowers the health (SourceHealth::GotHit says what follows).
    virtual void GotHit(float value) = 0;
};

} // namespace sk::game
