/*
 * Holds the live progress while a scene runs and applies the shop's, the run's and the settings'
 * changes to it. Creation fills the fields from the session's record; after that each change edits
 * them in place and ends in Save, which hands this object to SaveSystem to be copied into a
 * DataClass and stored. Payouts come from EarnedCoins' own formulas, so the balance and the death
 * screen's line grow by the same amounts. Dead has to come before DoubledEarnings, which pays
 * again on the score that Dead froze.
 */
#include "game/progress/HighScore.h"

#include <string>
#include <type_traits>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/progress/DataClass.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/number_format.h"
#include "game/progress/progress_record.h"
#include "game/progress/shop_goods.h"

namespace sk::game {

void HighScore::on_created() {
    // The session's record: read from disk by the first scene only, so a change the disk did not
    // take survives the scene change.
    CopyFrom(progress_record(runtime()).data());
}

void HighScore::Save() {
    SaveSystem::SaveProgress(*this);
}

void HighScore::DeleteProgress() {
    // The defaults cover the settings as well as the purchases: quality goes back to 2 and both
    // volumes to 100.
    CopyFrom(DataClass{});
    Save();
}

void HighScore::FullCoins() {
    CurrentCoins = 2000.f;
    Save();
}

void HighScore::BuyingSomething(const std::string& name, int Expence) {
    CurrentCoins -= static_cast<float>(Expence);
    // Upgrades are looked up first, and a gun only when no upgrade has the name; a name found in
    // neither changes just the balance.
    if (const UpgradeGood* upgrade = find_upgrade(name))
        this->*upgrade->multiplier += kUpgradeStep;
    else if (const GunGood* gun = find_unlockable(name))
        this->*gun->flag = true;
    Save();
}

void HighScore::ModifyPrice(const std::string& Name, int /*Expence*/) {
    if (const UpgradeGood* upgrade = find_upgrade(Name))
        this->*upgrade->cost += kUpgradePriceStep;
    Save();
}

void HighScore::Dead() {
    // Without a counter the run counts as 0 points, which pays nothing.
    const float point = PointScript ? PointScript->point : 0.f;
    // Closing stops the count but keeps the points, so DoubledEarnings can still read the score
    // paid here.
    if (PointScript)
        PointScript->Close();
    CurrentCoins += EarnedCoins::RunCredit(point);
    // An equal score is not a new best.
    const bool best = CurrentHighScore < point;
    // The comparison is kept in best because the marker and the animation below still need it
    // after the old record is overwritten.
    if (best)
        CurrentHighScore = point;
    if (NewText)
        NewText->set_active(best);
    if (HighScoreText)
        HighScoreText->set_text("Highscore: " + format_general(CurrentHighScore));
    if (best && NewAnimator)
        NewAnimator->play("Newtext");
    Save();
}

void HighScore::DoubledEarnings() {
    CurrentCoins += EarnedCoins::AdvertCredit(PointScript->point);
    CoinManager->DoubledEarnings();
    Save();
}

void HighScore::RewardedADS(int Plus) {
    CurrentCoins += static_cast<float>(Plus);
    Save();
}

void HighScore::ModifySound(const std::string& object1) {
    if (object1 == "Sound")
        Sound = !Sound;
    else if (object1 == "Music")
        Music = !Music;
    Save();
}

void HighScore::ChangeQuality(int Index) {
    Qualitylevel = Index;
    Save();
}

void HighScore::ChangeAudioValues(float c, int Index) {
    if (Index == 0)
        SoundValue = c;
    else
        MusicValue = c;
    Save();
}

void HighScore::PrintData() const {
    const ProgressFields& fields = *this;
    for (const auto& m : kDataClassMembers) {
        if (m.label.empty())
            continue;
        visit_member(m, [&](auto, auto record) {
            const auto value = fields.*record;
            using T = std::remove_cvref_t<decltype(value)>;
            // The visitor is compiled once for each field type, so the branch is picked at compile
            // time; without the bool case a flag would print as 1 or 0.
            std::string text;
            if constexpr (std::is_same_v<T, float>)
                text = format_general(value);
            else if constexpr (std::is_same_v<T, bool>)
                text = value ? "True" : "False";
            else
                text = std::to_string(value);
            log::info(text + std::string(m.label));
        });
    }
}

// Changes memory only: a caller that wants the values on disk saves afterwards, as DeleteProgress
// does.
void HighScore::CopyFrom(const DataClass& Data) {
    ProgressFields& fields = *this;
    for (const auto& m : kDataClassMembers)
        visit_member(m, [&](auto field, auto record) { fields.*record = Data.*field; });
}

} // namespace sk::game
