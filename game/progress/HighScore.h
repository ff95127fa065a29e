#pragma once
// The progress record: best score, coins, upgrades, unlocked guns and the player's settings. One
// per scene; it takes the session's record (ProgressRecord, which loads the save file once) when
// created, before any other component of the scene reads it, and every change is saved at once
// through it. Other components find it by type.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "game/progress/progress_fields.h"

namespace sk {
class Object;
class Animator; // engine/anim
namespace ui {
class Text; // engine/ui
}
} // namespace sk

namespace sk::game {

class DataClass;
class Point;
class EarnedCoins;

/// The persistent fields (CurrentHighScore, CurrentCoins, the multipliers and their prices, the
/// unlock flags, Sound, Music, Qualitylevel, MusicValue, SoundValue) come from ProgressFields.
class HighScore final : public Component, public ProgressFields {
  public:
    // Scene data of the arena's death screen; empty in the other scenes.
    Point* PointScript = nullptr;
    EarnedCoins* CoinManager = nullptr;
    ui::Text* HighScoreText = nullptr;
    Object* NewText = nullptr;
    Animator* NewAnimator = nullptr;

    /// Takes the session's record (the first scene of a session loads the save file, or takes the
    /// first-start values and writes a new one).
    void on_created() override;

    /// Stores the record in the session's ProgressRecord and writes the save file.
    void Save();
    /// Back to the first-start values (a balance of 50), saved.
    void DeleteProgress();
    /// A balance of exactly 2000, saved.
    void FullCoins();

    // The shop's purchases; each saves.
    /// Charges Expence whatever the name; an upgrade's name ("Health", "Shield", "Source",
    /// "Damage") raises its multiplier by 0.2, a gun's flag name sets that flag.
    void BuyingSomething(const std::string& name, int Expence);
    /// Raises the price of the upgrade of that name by 50; other names change nothing. Expence is
    /// not read.
    void ModifyPrice(const std::string& Name, int Expence);

    // The end of a run (the arena's references above must be set).
    /// Pays floor(1.5 x the run's points) and closes the counter (later kills score nothing),
    /// keeps a strictly better score as the best (with the marker and its animation), shows the
    /// best score and saves. No guard against a second call: the player's Dead() calls it once
    /// per run.
    void Dead();
    /// The rewarded advert's second payment for the run, 2 x its points, shown and saved.
    void DoubledEarnings();
    /// Adds Plus coins and saves.
    void RewardedADS(int Plus);
    // The player's switches and settings, each saved at once.
    /// Flips Sound for "Sound", Music for "Music"; saves whatever the string.
    void ModifySound(const std::string& object1);
    /// Stores the quality level; the platform's level follows at the next settings screen.
    void ChangeQuality(int Index);
    /// Index 0 stores the sound volume, any other the music volume; nothing is replayed.
    void ChangeAudioValues(float c, int Index);
    /// The record as 20 lines of the debug log.
    void PrintData() const;

    /// Takes the 23 persistent fields of Data, by name.
    void CopyFrom(const DataClass& Data);
};

} // namespace sk::game
