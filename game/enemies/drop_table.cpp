/*
 * Maps a draw to a drop through a fixed switch, so a row's share is its number of cases out of 56:
 * three for Heal, two for each gun. A locked gun's draws become None rather than passing to
 * another row.
 */
#include "game/enemies/drop_table.h"

#include "game/progress/HighScore.h"

namespace sk::game {

DropSlot drop_slot(int r, const HighScore& record) {
    auto locked = [](bool unlocked, DropSlot slot) { return unlocked ? slot : DropSlot::None; };
    switch (r) {
    case 23:
    case 24:
        return DropSlot::Ar;
    case 25:
    case 26:
        return DropSlot::Pump;
    case 27:
    case 28:
        return DropSlot::Sniper;
    case 29:
    case 40:
        return locked(record.ImpAR, DropSlot::ImpAr);
    case 30:
    case 41:
        return locked(record.GatlingGun, DropSlot::GatlingGun);
    case 31:
    case 32:
    case 33:
        return DropSlot::Heal;
    case 34:
    case 42:
        return locked(record.Bazooka, DropSlot::Bazooka);
    case 35:
    case 43:
        return locked(record.AK, DropSlot::Ak43);
    case 36:
    case 44:
        return locked(record.PumpShotgun, DropSlot::PumpShotgun);
    case 37:
    case 45:
        return locked(record.Uzi, DropSlot::Uzi);
    case 38:
    case 46:
        return locked(record.GrenadeLauncher, DropSlot::GrenadeLauncher);
    case 39:
    case 47:
        return locked(record.Deagle, DropSlot::Deagle);
    default:
        // Draws 0 to 22 and 48 to 55 end here, 31 of the 56, as does a value out of range.
        return DropSlot::None;
    }
}

} // namespace sk::game
