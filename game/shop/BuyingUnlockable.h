#pragma once
// A gun button of the shop. Its status copies the record's unlock flag every half game second;
// while the gun is locked the button shows its price and "UNLOCK", once it is unlocked the price
// goes and the button reads "UNLOCKED". A tap on a locked gun buys it when the balance covers the
// price, or else plays "NotEnoughMoney" and opens the advert offer screen.
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "game/shop/BuyingSomethig.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class AudioManager;
class ButtonLevelController;
class HighScore;

/// The word "UNLOCKED" once the gun is the player's: green, on no button.
inline constexpr glm::vec4 kUnlockedColor{0.45f, 0.95f, 0.6f, 1.f};

class BuyingUnlockable final : public Component {
  public:
    // Scene data.
    /// "UNLOCK" or "UNLOCKED".
    ui::Text* UnlockText = nullptr;
    /// The price label, shown while the gun is locked. It is hidden by deactivating its object,
    /// so it must not sit on this button's object or above it.
    ui::Text* priceText = nullptr;
    /// 1 AK, 2 Uzi, 3 PumpShotgun, 4 ImpAR, 5 GatlingGun, 6 Deagle, 7 GrenadeLauncher, 8 Bazooka;
    /// any other code leaves Status alone.
    std::int32_t Buycode = 0;
    /// The gun's price; never changed.
    std::int32_t Cost = 0;
    HighScore* SaveScript = nullptr;
    ButtonLevelController* controller = nullptr;
    /// The gun is unlocked: a copy of the record's flag.
    bool Status = false;

    /// Finds the sound catalogue and starts copying the flag.
    void on_started() override;
    /// Shows or hides the price and sets the caption when Status no longer matches them; the
    /// button looks pressable only while the gun is locked, dimmed while it is out of reach.
    void on_update() override;

    /// The button's control calls it with the gun's flag name. Does nothing for a gun the record
    /// has unlocked (whatever Status still says); after a purchase Status and the button show
    /// the new flag at once.
    void BuyIt(const std::string& Name);

  private:
    /// Status from the record's flag for Buycode, now and every 0.5 game seconds.
    Sequence GetStatusForGuns();
    void CopyStatus();
    void ShowStatus();
    void ShowLook();

    AudioManager* AU = nullptr;
    bool look_kept_ = false;
    glm::vec4 button_color_{1.f};
    glm::vec4 caption_color_{1.f};
};

} // namespace sk::game
