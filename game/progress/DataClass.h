#pragma once
// The snapshot of the progress record that the save file holds. Plain data, no engine: the save
// file codec (and its fuzzer) use it on its own.
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/progress/progress_fields.h"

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

/// One persistent field of the record: its name and type in the save file (the DataClass field),
/// the HighScore field it is copied from and into, and the label PrintData writes after its value
/// (empty: PrintData leaves it out). Make rows with `member`, which gives both sides one type.
struct DataClassMember {
    std::string_view name;
    std::variant<float DataClass::*, std::int32_t DataClass::*, bool DataClass::*> field;
    std::variant<float ProgressFields::*, std::int32_t ProgressFields::*, bool ProgressFields::*> record;
    std::string_view label;
};

template <class T>
constexpr DataClassMember member(std::string_view name, T DataClass::*field, T ProgressFields::*record,
                                 std::string_view label = {}) {
    return {name, field, record, label};
}

/// Every persistent field, in the order the file stores them (DataClass's declaration order).
/// PrintData writes the labelled ones in this order too. A field added to the record is one row.
inline constexpr std::array kDataClassMembers{
    member("HighScore", &DataClass::HighScore, &ProgressFields::CurrentHighScore, " CurrentHighScore"),
    member("CoinCount", &DataClass::CoinCount, &ProgressFields::CurrentCoins, " CurrentCoins"),
    member("healthMultiplier", &DataClass::healthMultiplier, &ProgressFields::healthMultiplier,
           " healthMultiplier"),
    member("healthMultiplierCost", &DataClass::healthMultiplierCost, &ProgressFields::healthMultiplierCost,
           " healthMultiplierCost"),
    member("ShieldMultiplier", &DataClass::ShieldMultiplier, &ProgressFields::ShieldMultiplier,
           " ShieldMultiplier"),
    member("ShieldMultiplierCost", &DataClass::ShieldMultiplierCost, &ProgressFields::ShieldMultiplierCost,
           " ShieldMultiplierCost"),
    member("SourceMultiplier", &DataClass::SourceMultiplier, &ProgressFields::SourceMultiplier,
           " SourceMultiplier"),
    member("SourceMultiplierCost", &DataClass::SourceMultiplierCost, &ProgressFields::SourceMultiplierCost,
           " SourceMultiplierCost"),
    member("DamageMultiplier", &DataClass::DamageMultiplier, &ProgressFields::DamageMultiplier,
           " Damage Multiplier"),
    member("DamageMultiplierCost", &DataClass::DamageMultiplierCost, &ProgressFields::DamageMultiplierCost,
           " Damage multiplier Cost"),
    member("AK", &DataClass::AK, &ProgressFields::AK, " AK"),
    member("PumpShotgun", &DataClass::PumpShotgun, &ProgressFields::PumpShotgun, " Pump"),
    member("ImpAR", &DataClass::ImpAR, &ProgressFields::ImpAR, " AR"),
    member("GatlingGun", &DataClass::GatlingGun, &ProgressFields::GatlingGun, " GatlingGun"),
    member("Bazooka", &DataClass::Bazooka, &ProgressFields::Bazooka, " bazooka"),
    member("Uzi", &DataClass::Uzi, &ProgressFields::Uzi, " Uzi"),
    member("GrenadeLauncher", &DataClass::GrenadeLauncher, &ProgressFields::GrenadeLauncher,
           " GrenadeLauncher"),
    member("Deagle", &DataClass::Deagle, &ProgressFields::Deagle, " Deagle"),
    member("Music", &DataClass::Music, &ProgressFields::Music),
    member("Sound", &DataClass::Sound, &ProgressFields::Sound),
    member("Qualitylevel", &DataClass::Qualitylevel, &ProgressFields::Qualitylevel),
    member("MusicValue", &DataClass::MusicValue, &ProgressFields::MusicValue, "Music"),
    member("SoundValue", &DataClass::SoundValue, &ProgressFields::SoundValue, "Sound"),
};

/// Calls f(field, record) with the row's two pointers at their one type.
template <class F> constexpr void visit_member(const DataClassMember& m, F&& f) {
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(std::declval<DataClass&>().*field)>;
            f(field, *std::get_if<T ProgressFields::*>(&m.record));
        },
        m.field);
}

namespace detail {
constexpr bool rows_are_typed_alike() {
    for (const auto& m : kDataClassMembers)
        if (m.field.index() != m.record.index())
            return false;
    return true;
}
} // namespace detail
static_assert(detail::rows_are_typed_alike(), "a DataClass field and its HighScore field differ in type");

} // namespace sk::game
