/*
 * Refreshes a rewarded advert button on each update from the caption function and the service's
 * readiness, and listens for the advert's ending. Watch() sets asked_, which lets on_ad_finished()
 * ignore endings that arrive when this button has no request open.
 */
#include "game/ads/RewardedAdButton.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/AdManager.h"
#include "game/ads/local_adverts.h"

namespace sk::game {

void RewardedAdButton::Watch() {
    // Set before the show call, so that an ending reported from inside it would still count.
    asked_ = true;
    Manager->ShowRewardedVideo();
}

void RewardedAdButton::on_started() {
    registered_ = &game_advertising(runtime());
    registered_->add_listener(*this);
}

void RewardedAdButton::on_removed() {
    if (registered_ && registered_ == find_advertising(runtime()))
        registered_->remove_listener(*this);
    registered_ = nullptr;
}

void RewardedAdButton::on_update() {
    const std::string caption = Caption ? Caption() : std::string();
    const bool offered = !caption.empty() && !(Once && paid_);
    Object& o = Button->object();
    // Hides the button's object and not this component's own, so a later update can show it again
    // when the caption is no longer empty.
    if (o.active_self() != offered)
        o.set_active(offered);
    if (!offered)
        return;
    const AdService* ads = find_advertising(runtime());
    const bool ready = ads && ads->is_ready(Manager->rewarded_placement());
    Button->set_interactable(ready);
    const std::string& text = ready ? caption : LoadingText;
    if (Label->text() != text)
        Label->set_text(text);
}

void RewardedAdButton::on_ad_finished(const std::string& placement, AdResult result) {
    if (!asked_ || placement != Manager->rewarded_placement())
        return;
    asked_ = false;
    // A skipped or failed advert closes the request without setting paid_, so a one-off offer
    // stays available.
    if (result == AdResult::Finished)
        paid_ = true;
}

} // namespace sk::game
