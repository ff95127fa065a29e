#pragma once
// The progress record's persistent fields, as HighScore names them and holds them before it loads.
// Plain data, no engine: HighScore derives from it, so the member table in DataClass.h can name
// both sides of every field while the save file codec stays free of the engine.
#include <cstdint>

namespace sk::game {

struct ProgressFields {
    float CurrentHighScore = 0.f;
    float CurrentCoins = 0.f;
    float healthMultiplier = 1.f;
    std::int32_t healthMultiplierCost = 100;
    float ShieldMultiplier = 1.f;
    std::int32_t ShieldMultiplierCost = 100;
    float SourceMultiplier = 1.f;
    std::int32_t SourceMultiplierCost = 100;
    float DamageMultiplier = 1.f;
    std::int32_t DamageMultiplierCost = 100;
    bool AK = false;
    bool PumpShotgun = false;
    bool ImpAR = false;
    bool GatlingGun = false;
    bool Bazooka = false;
    bool Uzi = false;
    bool GrenadeLauncher = false;
    bool Deagle = false;
    bool Sound = true;
    bool Music = true;
    std::int32_t Qualitylevel = 2;
    float MusicValue = 100.f;
    float SoundValue = 100.f;
};

} // namespace sk::game
