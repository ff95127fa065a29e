#include "game/shop/BuyingSomethig.h"

#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/HighScore.h"
#include "game/progress/shop_goods.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ButtonLevelController.h"

namespace sk::game {

void BuyingSomethig::on_started() {
    AU = scene().find_object_of_type<AudioManager>();
    start_sequence(LoadIt());
}

// Game seconds: the refresh rests while an advert has game time stopped.
Sequence BuyingSomethig::LoadIt() {
    while (true) {
        if (const UpgradeGood* upgrade = find_upgrade(BuyCode))
            Cost = SaveScript->*upgrade->cost;
        co_await wait(0.5f);
    }
}

void BuyingSomethig::on_update() {
    std::string line = std::to_string(Cost) + " COINS";
    // Same line, same picture: the text keeps what it drew.
    if (line != text->text())
        text->set_text(std::move(line));
    // A price the balance cannot cover looks out of reach; the tap still says why.
    if (ui::Button* button = object().get<ui::Button>()) {
        const bool short_of_coins = SaveScript->CurrentCoins < static_cast<float>(Cost);
        button->set_dimmed(short_of_coins);
        text->set_opacity(short_of_coins ? kShortOfCoinsOpacity : 1.f);
    }
}

void BuyingSomethig::Buy(const std::string& Name) {
    if (SaveScript->CurrentCoins >= static_cast<float>(Cost)) {
        AU->Play("BuySound");
        SaveScript->BuyingSomething(Name, Cost);
        SaveScript->ModifyPrice(Name, Cost);
        // The new price shows at once; the next refresh confirms it from the record.
        Cost += kUpgradePriceStep;
    } else {
        AU->Play("NotEnoughMoney");
        controller->AdScreenStart();
    }
}

} // namespace sk::game
