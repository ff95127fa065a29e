#pragma once
// What the shop sells: the four upgrades with the record's multiplier and price of each, and the
// eight guns with the record's unlock flag, the catalogue's gun it unlocks and their fixed prices.
// The record's purchase operations, the shop's buttons and the shop scene all read these tables; a
// gun's price and its unlock flag live here and nowhere else.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/progress/progress_fields.h"

namespace sk::game {

/// Added to an upgrade's multiplier by each purchase (single precision, as stored).
inline constexpr float kUpgradeStep = 0.2f;
/// Added to an upgrade's price by each purchase.
inline constexpr std::int32_t kUpgradePriceStep = 50;

struct UpgradeGood {
    /// The upgrade button's BuyCode.
    int BuyCode = 0;
    /// The name its control passes to Buy (exact, case-sensitive).
    std::string_view name;
    float ProgressFields::*multiplier = nullptr;
    std::int32_t ProgressFields::*cost = nullptr;
    /// Shown on the shop's card.
    std::string_view title;
    std::string_view effect;
};

inline constexpr std::array<UpgradeGood, 4> kUpgrades{{
    {1, "Health", &ProgressFields::healthMultiplier, &ProgressFields::healthMultiplierCost, "HEALTH",
     "Maximum health"},
    {2, "Shield", &ProgressFields::ShieldMultiplier, &ProgressFields::ShieldMultiplierCost, "SHIELD",
     "Maximum shield"},
    {3, "Source", &ProgressFields::SourceMultiplier, &ProgressFields::SourceMultiplierCost, "SOURCE",
     "The Source's health"},
    {4, "Damage", &ProgressFields::DamageMultiplier, &ProgressFields::DamageMultiplierCost, "DAMAGE",
     "Bullet damage"},
}};

struct GunGood {
    /// The gun button's Buycode.
    int Buycode = 0;
    /// The record's flag, which is also the name its control passes to BuyIt.
    std::string_view name;
    bool ProgressFields::*flag = nullptr;
    /// The gun the flag unlocks: its identifier in the gun catalogue (GunDef::id).
    std::string_view gun_id;
    /// The price in coins. A run of two or three waves pays some 15 to 30 coins and a new record
    /// holds 50, so the cheapest guns come within the first few runs and the heavy ones take a
    /// while.
    std::int32_t Cost = 0;
    /// Shown on the shop's card.
    std::string_view title;
};

/// In Buycode order.
inline constexpr std::array<GunGood, 8> kUnlockableGuns{{
    {1, "AK", &ProgressFields::AK, "Ak47", 150, "AK-47"},
    {2, "Uzi", &ProgressFields::Uzi, "Uzi", 100, "UZI"},
    {3, "PumpShotgun", &ProgressFields::PumpShotgun, "PumpShotgun", 200, "PUMP SHOTGUN"},
    {4, "ImpAR", &ProgressFields::ImpAR, "Ar+", 350, "IMPROVED AR"},
    {5, "GatlingGun", &ProgressFields::GatlingGun, "GatlingGun", 450, "GATLING GUN"},
    {6, "Deagle", &ProgressFields::Deagle, "Deagle", 250, "DEAGLE"},
    {7, "GrenadeLauncher", &ProgressFields::GrenadeLauncher, "GrenadeLauncher", 600, "GRENADE LAUNCHER"},
    {8, "Bazooka", &ProgressFields::Bazooka, "Bazooka", 750, "BAZOOKA"},
}};

/// The row of that BuyCode (1 to 4) or name, or null.
constexpr const UpgradeGood* find_upgrade(int BuyCode) {
    for (const UpgradeGood& u : kUpgrades)
        if (u.BuyCode == BuyCode)
            return &u;
    return nullptr;
}
constexpr const UpgradeGood* find_upgrade(std::string_view name) {
    for (const UpgradeGood& u : kUpgrades)
        if (u.name == name)
            return &u;
    return nullptr;
}

/// The row of that Buycode (1 to 8) or name, or null.
constexpr const GunGood* find_unlockable(int Buycode) {
    for (const GunGood& g : kUnlockableGuns)
        if (g.Buycode == Buycode)
            return &g;
    return nullptr;
}
constexpr const GunGood* find_unlockable(std::string_view name) {
    for (const GunGood& g : kUnlockableGuns)
        if (g.name == name)
            return &g;
    return nullptr;
}

} // namespace sk::game
