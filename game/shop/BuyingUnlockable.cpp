#include "game/shop/BuyingUnlockable.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/HighScore.h"
#include "game/progress/shop_goods.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ButtonLevelController.h"

namespace sk::game {

void BuyingUnlockable::on_started() {
    AU = scene().find_object_of_type<AudioManager>();
    start_sequence(GetStatusForGuns());
}

// Game seconds: the copy rests while an advert has game time stopped.
Sequence BuyingUnlockable::GetStatusForGuns() {
    while (true) {
        CopyStatus();
        co_await wait(0.5f);
    }
}

void BuyingUnlockable::CopyStatus() {
    if (const GunGood* gun = find_unlockable(Buycode))
        Status = SaveScript->*gun->flag;
}

void BuyingUnlockable::on_update() {
    ShowStatus();
    ShowLook();
}

// Locked: a button, dimmed while the balance is short of the price. Unlocked: no button any
// more, only the word, so it reads as the gun's state and not as something to press.
void BuyingUnlockable::ShowLook() {
    ui::Button* button = object().get<ui::Button>();
    if (!button)
        return;
    if (!look_kept_) {
        look_kept_ = true;
        button_color_ = button->color();
        caption_color_ = UnlockText->color();
    }
    button->set_interactable(!Status);
    button->set_dimmed(!Status && SaveScript->CurrentCoins < static_cast<float>(Cost));
    button->set_color(Status ? glm::vec4(0.f) : button_color_);
    UnlockText->set_color(Status ? kUnlockedColor : caption_color_);
    UnlockText->set_opacity(!Status && button->dimmed() ? kShortOfCoinsOpacity : 1.f);
}

void BuyingUnlockable::ShowStatus() {
    Object& price = priceText->object();
    if (Status && price.active_self()) {
        price.set_active(false);
        UnlockText->set_text("UNLOCKED");
    } else if (!Status && !price.active_self()) {
        price.set_active(true);
        UnlockText->set_text("UNLOCK");
    }
}

void BuyingUnlockable::BuyIt(const std::string& Name) {
    // The record decides, not a copy up to half a second old: a second tap must not pay again.
    CopyStatus();
    if (Status)
        return;
    if (SaveScript->CurrentCoins >= static_cast<float>(Cost)) {
        AU->Play("BuySound");
        SaveScript->BuyingSomething(Name, Cost);
        // Changes no price for a gun, but saves again.
        SaveScript->ModifyPrice(Name, Cost);
        CopyStatus();
        ShowStatus();
    } else {
        AU->Play("NotEnoughMoney");
        controller->AdScreenStart();
    }
}

} // namespace sk::game
