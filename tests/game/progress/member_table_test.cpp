// The record's member table: every persistent field once on each side, paired by name.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"

namespace sk::game {
namespace {

// Checks kDataClassMembers, the table that pairs each DataClass field with its HighScore field,
// from two sides. The first test compares the rows with each other, so that no name or field is
// used twice. The second sends values through the DataClass constructor and CopyFrom() and looks
// at which field each one lands in. Neither is enough alone: a table with two fields swapped still
// has no duplicates.
TEST(MemberTable, NamesEveryFieldOnceOnEachSide) {
    // A new persistent field changes this count, and the 62 value bytes that the damaged file
    // tests reckon with.
    ASSERT_EQ(kDataClassMembers.size(), 23u);
    // Starting j after i compares each pair of rows once, 253 pairs for 23 rows.
    for (std::size_t i = 0; i < kDataClassMembers.size(); ++i)
        for (std::size_t j = i + 1; j < kDataClassMembers.size(); ++j) {
            const DataClassMember& a = kDataClassMembers[i];
            const DataClassMember& b = kDataClassMembers[j];
            EXPECT_NE(a.name, b.name);
            EXPECT_FALSE(a.field == b.field) << a.name << " and " << b.name << " share a DataClass field";
            EXPECT_FALSE(a.record == b.record) << a.name << " and " << b.name << " share a HighScore field";
        }
}

// Each HighScore field gets a value of its own, so a row pairing the wrong two fields shows.
TEST(MemberTable, PairsTheFieldsByName) {
    HighScore record;
    record.CurrentHighScore = 1.f;
    record.CurrentCoins = 2.f;
    record.healthMultiplier = 3.f;
    record.healthMultiplierCost = 4;
    record.ShieldMultiplier = 5.f;
    record.ShieldMultiplierCost = 6;
    record.SourceMultiplier = 7.f;
    record.SourceMultiplierCost = 8;
    record.DamageMultiplier = 9.f;
    record.DamageMultiplierCost = 10;
    record.Qualitylevel = 11;
    record.MusicValue = 12.f;
    record.SoundValue = 13.f;
    // Both switches start as true, so turning off one is enough to show a swap.
    record.Sound = false; // Music stays on: the two switches are told apart
    const DataClass data(record);
    EXPECT_EQ(data.HighScore, 1.f);
    EXPECT_EQ(data.CoinCount, 2.f);
    EXPECT_EQ(data.healthMultiplier, 3.f);
    EXPECT_EQ(data.healthMultiplierCost, 4);
    EXPECT_EQ(data.ShieldMultiplier, 5.f);
    EXPECT_EQ(data.ShieldMultiplierCost, 6);
    EXPECT_EQ(data.SourceMultiplier, 7.f);
    EXPECT_EQ(data.SourceMultiplierCost, 8);
    EXPECT_EQ(data.DamageMultiplier, 9.f);
    EXPECT_EQ(data.DamageMultiplierCost, 10);
    EXPECT_EQ(data.Qualitylevel, 11);
    EXPECT_EQ(data.MusicValue, 12.f);
    EXPECT_EQ(data.SoundValue, 13.f);
    EXPECT_FALSE(data.Sound);
    EXPECT_TRUE(data.Music);

    // The eight unlock flags, one at a time.
    bool HighScore::*const unlocks[] = {
        &HighScore::AK,      &HighScore::PumpShotgun, &HighScore::ImpAR,           &HighScore::GatlingGun,
        &HighScore::Bazooka, &HighScore::Uzi,         &HighScore::GrenadeLauncher, &HighScore::Deagle};
    // Same order as `unlocks`: the loops below use one index for both arrays, so a new flag has to
    // go into the same place in each.
    bool DataClass::*const stored[] = {
        &DataClass::AK,      &DataClass::PumpShotgun, &DataClass::ImpAR,           &DataClass::GatlingGun,
        &DataClass::Bazooka, &DataClass::Uzi,         &DataClass::GrenadeLauncher, &DataClass::Deagle};
    for (std::size_t i = 0; i < std::size(unlocks); ++i) {
        // A new record in each pass has all eight flags off, so just flag i is set.
        HighScore one;
        one.*unlocks[i] = true;
        const DataClass snapshot(one);
        // Looking at all eight catches a flag that lands in the wrong field and one that lands in
        // two.
        for (std::size_t j = 0; j < std::size(stored); ++j)
            EXPECT_EQ(snapshot.*stored[j], i == j) << "unlocked " << i << ", looking at " << j;

        // The way back needs its own target with the flags off; reusing `one` would pass even if
        // CopyFrom() did nothing.
        HighScore back;
        back.CopyFrom(snapshot);
        for (std::size_t j = 0; j < std::size(unlocks); ++j)
            EXPECT_EQ(back.*unlocks[j], i == j) << "copied back " << i << ", looking at " << j;
    }
}

} // namespace
} // namespace sk::game
