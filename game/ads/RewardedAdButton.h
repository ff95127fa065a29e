#pragma once
// Keeps a button that offers the rewarded advert honest: it can be tapped only while an advert is
// ready, shows what the advert pays, and, when the reward is a one-off (the death screen's second
// payment for the run), goes for good once an advert it asked for was watched to the end.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/ad_service.h"

namespace sk {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace sk

namespace sk::game {

class AdManager;

class RewardedAdButton final : public Component, private AdListener {
  public:
    // Scene data.
    AdManager* Manager = nullptr;
    /// The button's object (a child of this one), shown while there is something to offer.
    ui::Button* Button = nullptr;
    ui::Text* Label = nullptr;
    /// The label while an advert is ready; an empty caption means nothing to offer (hidden).
    std::function<std::string()> Caption;
    std::string LoadingText = "LOADING AD...";
    /// The reward is paid once: after an advert it asked for finishes, the button hides.
    bool Once = false;

    /// Shows the rewarded advert through the manager; the button's control calls it.
    void Watch();
    bool paid() const { return paid_; }

    void on_started() override;
    void on_update() override;
    void on_removed() override;

  private:
    void on_ad_finished(const std::string& placement, AdResult result) override;

    AdService* registered_ = nullptr;
    bool asked_ = false;
    bool paid_ = false;
};

} // namespace sk::game
