#include "game/progress/HighScore.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "game/progress/DataClass.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/Point.h"
#include "game/progress/number_format.h"
#include "game/progress/SaveSystem.h"

namespace sk::game {

void HighScore::on_created() {
    if (const auto data = SaveSystem::LoadData(runtime().data_dir())) {
        CopyFrom(*data);
        return;
    }
    CopyFrom(DataClass{});
    log::warning("Couldn't find data");
    SaveSystem::SaveProgress(*this);
}

void HighScore::Save() {
    SaveSystem::SaveProgress(*this);
}

void HighScore::DeleteProgress() {
    CopyFrom(DataClass{});
    Save();
}

void HighScore::FullCoins() {
    CurrentCoins = 2000.f;
    Save();
}

void HighScore::Dead() {
    const float point = PointScript ? PointScript->point : 0.f;
    CurrentCoins += EarnedCoins::RunCredit(point);
    // An equal score is not a new best.
    const bool best = CurrentHighScore < point;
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

void HighScore::PrintData() const {
    const auto number = [](float v, const char* label) { log::info(format_general(v) + label); };
    const auto whole = [](std::int32_t v, const char* label) { log::info(std::to_string(v) + label); };
    const auto flag = [](bool v, const char* label) { log::info(std::string(v ? "True" : "False") + label); };
    number(CurrentHighScore, " CurrentHighScore");
    number(CurrentCoins, " CurrentCoins");
    number(healthMultiplier, " healthMultiplier");
    whole(healthMultiplierCost, " healthMultiplierCost");
    number(ShieldMultiplier, " ShieldMultiplier");
    whole(ShieldMultiplierCost, " ShieldMultiplierCost");
    number(SourceMultiplier, " SourceMultiplier");
    whole(SourceMultiplierCost, " SourceMultiplierCost");
    number(DamageMultiplier, " Damage Multiplier");
    whole(DamageMultiplierCost, " Damage multiplier Cost");
    flag(AK, " AK");
    flag(PumpShotgun, " Pump");
    flag(ImpAR, " AR");
    flag(GatlingGun, " GatlingGun");
    flag(Bazooka, " bazooka");
    flag(Uzi, " Uzi");
    flag(GrenadeLauncher, " GrenadeLauncher");
    flag(Deagle, " Deagle");
    number(MusicValue, "Music");
    number(SoundValue, "Sound");
}

void HighScore::CopyFrom(const DataClass& Data) {
    CurrentHighScore = Data.HighScore;
    CurrentCoins = Data.CoinCount;
    healthMultiplier = Data.healthMultiplier;
    healthMultiplierCost = Data.healthMultiplierCost;
    ShieldMultiplier = Data.ShieldMultiplier;
    ShieldMultiplierCost = Data.ShieldMultiplierCost;
    SourceMultiplier = Data.SourceMultiplier;
    SourceMultiplierCost = Data.SourceMultiplierCost;
    DamageMultiplier = Data.DamageMultiplier;
    DamageMultiplierCost = Data.DamageMultiplierCost;
    AK = Data.AK;
    PumpShotgun = Data.PumpShotgun;
    ImpAR = Data.ImpAR;
    GatlingGun = Data.GatlingGun;
    Bazooka = Data.Bazooka;
    Uzi = Data.Uzi;
    GrenadeLauncher = Data.GrenadeLauncher;
    Deagle = Data.Deagle;
    Sound = Data.Sound;
    Music = Data.Music;
    Qualitylevel = Data.Qualitylevel;
    MusicValue = Data.MusicValue;
    SoundValue = Data.SoundValue;
}

} // namespace sk::game
