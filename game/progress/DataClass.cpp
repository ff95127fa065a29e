#include "game/progress/DataClass.h"

#include "game/progress/HighScore.h"

namespace sk::game {

DataClass::DataClass(const ::sk::game::HighScore& Score)
    : HighScore(Score.CurrentHighScore), CoinCount(Score.CurrentCoins),
      healthMultiplier(Score.healthMultiplier), healthMultiplierCost(Score.healthMultiplierCost),
      ShieldMultiplier(Score.ShieldMultiplier), ShieldMultiplierCost(Score.ShieldMultiplierCost),
      SourceMultiplier(Score.SourceMultiplier), SourceMultiplierCost(Score.SourceMultiplierCost),
      DamageMultiplier(Score.DamageMultiplier), DamageMultiplierCost(Score.DamageMultiplierCost),
      AK(Score.AK), PumpShotgun(Score.PumpShotgun), ImpAR(Score.ImpAR), GatlingGun(Score.GatlingGun),
      Bazooka(Score.Bazooka), Uzi(Score.Uzi), GrenadeLauncher(Score.GrenadeLauncher), Deagle(Score.Deagle),
      Music(Score.Music), Sound(Score.Sound), Qualitylevel(Score.Qualitylevel), MusicValue(Score.MusicValue),
      SoundValue(Score.SoundValue) {}

} // namespace sk::game
