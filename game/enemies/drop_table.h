#pragma once
// What an enemy drops for one draw of 0..55: the table of the death's drop, with the unlock flags
// of the progress record deciding whether a locked gun's row drops anything (no second draw).
namespace sk::game {

class HighScore;

/// Number of values of the drop draw (0 to 55).
inline constexpr int kDropDraws = 56;

enum class DropSlot {
    None,
    Ar,
    Pump,
    Sniper,
    ImpAr,
    GatlingGun,
    Heal,
    Bazooka,
    Ak43,
    PumpShotgun,
    Uzi,
    GrenadeLauncher,
    Deagle,
};

/// The drop of draw r, given the record's unlock flags; None outside 0..55.
DropSlot drop_slot(int r, const HighScore& record);

} // namespace sk::game
