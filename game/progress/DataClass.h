#pragma once
// The snapshot of the progress record that the save file holds. Plain data, no engine: the save
// file codec (and its fuzzer) use it on its own.
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace sk::game {

class HighScore;

/// The persistent fields of HighScore. A default DataClass holds the first-start values, which
/// is also what a member missing from a save file keeps.
class DataClass {
  public:
    DataClass() = default;
    /// Copies the 23 persistent fields of Score, by name.
    explicit DataClass(const ::sk::game::HighScore& Score);

    float HighScore = 0.f;
    float CoinCount = 50.f;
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
    bool Music = true;
    bool Sound = true;
    std::int32_t Qualitylevel = 2;
    float MusicValue = 100.f;
    float SoundValue = 100.f;
};

/// One member as the save file names and types it.
struct DataClassMember {
    std::string_view name;
    std::variant<float DataClass::*, std::int32_t DataClass::*, bool DataClass::*> field;
};

/// The members in the order the file stores them (the declaration order above).
inline constexpr std::array<DataClassMember, 23> kDataClassMembers{{
    {"HighScore", &DataClass::HighScore},
    {"CoinCount", &DataClass::CoinCount},
    {"healthMultiplier", &DataClass::healthMultiplier},
    {"healthMultiplierCost", &DataClass::healthMultiplierCost},
    {"ShieldMultiplier", &DataClass::ShieldMultiplier},
    {"ShieldMultiplierCost", &DataClass::ShieldMultiplierCost},
    {"SourceMultiplier", &DataClass::SourceMultiplier},
    {"SourceMultiplierCost", &DataClass::SourceMultiplierCost},
    {"DamageMultiplier", &DataClass::DamageMultiplier},
    {"DamageMultiplierCost", &DataClass::DamageMultiplierCost},
    {"AK", &DataClass::AK},
    {"PumpShotgun", &DataClass::PumpShotgun},
    {"ImpAR", &DataClass::ImpAR},
    {"GatlingGun", &DataClass::GatlingGun},
    {"Bazooka", &DataClass::Bazooka},
    {"Uzi", &DataClass::Uzi},
    {"GrenadeLauncher", &DataClass::GrenadeLauncher},
    {"Deagle", &DataClass::Deagle},
    {"Music", &DataClass::Music},
    {"Sound", &DataClass::Sound},
    {"Qualitylevel", &DataClass::Qualitylevel},
    {"MusicValue", &DataClass::MusicValue},
    {"SoundValue", &DataClass::SoundValue},
}};

} // namespace sk::game
