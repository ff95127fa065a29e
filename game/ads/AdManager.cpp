/*
 * Connects the game's advert buttons and rewards to the runtime's advertising service.
 * on_started() registers this component as a listener, the two show methods start an advert if its
 * placement is ready, and the service answers through the callbacks. OnAdStarted() stops the
 * clock, and OnAdFinished() uses the result, the placement and the active scene to decide on
 * payment and on restarting time.
 */
#include "game/ads/AdManager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ads/local_adverts.h"
#include "game/progress/HighScore.h"
#include "game/progress/SaveSystem.h"

#ifndef SK_ADS_GAME_ID
#define SK_ADS_GAME_ID ""
#endif
#ifndef SK_ADS_TEST_MODE
#define SK_ADS_TEST_MODE 0
#endif

namespace sk::game {

namespace {
// The rewarded advert's pay in the shop.
constexpr float kShopReward = 75.f;
// Build indices of the scenes whose endings differ.
constexpr int kMainMenu = 0;
constexpr int kShop = 1;
constexpr int kArena = 2;
} // namespace

AdManager::AdManager() : AndroidProjectID(SK_ADS_GAME_ID), testMode(SK_ADS_TEST_MODE != 0) {}

AdService& AdManager::service() {
    return game_advertising(runtime());
}

void AdManager::on_started() {
    AdService& ads = service();
    // Registered before initialize(), so that a callback raised during that call would already
    // reach this listener.
    ads.add_listener(*this);
    registered_ = &ads;
    ads.initialize(AndroidProjectID, testMode);
}

// Asks find_advertising() and not service(), which would install a local service in the middle of
// a removal if none were in place.
void AdManager::on_removed() {
    // A service put in place since has dropped its predecessor's listeners with it.
    if (registered_ && registered_ == find_advertising(runtime()))
        registered_->remove_listener(*this);
    registered_ = nullptr;
}

void AdManager::ShowRewardedVideo() {
    AdService& ads = service();
    if (ads.is_ready(myPlacementId))
        ads.show(myPlacementId);
    else
        log::info("Rewarded video is not ready at the moment! Please try again later!");
}

void AdManager::SkippableVideo() {
    AdService& ads = service();
    if (ads.is_ready(SkipPlaceMentID))
        ads.show(SkipPlaceMentID);
}

void AdManager::OnAdReady(const std::string&) {}

void AdManager::OnAdStarted(const std::string&) {
    runtime().clock().set_time_scale(0.f);
}

void AdManager::OnAdError(const std::string&) {
    log::warning("Ad did an opsie");
}

void AdManager::OnAdFinished(const std::string& placementId, AdResult result) {
    Clock& clock = runtime().clock();
    const int scene = runtime().active_scene_index();
    // In other scenes a skipped or failed advert leaves the time scale at the 0 that OnAdStarted()
    // set.
    const bool menu_or_shop = scene == kMainMenu || scene == kShop;
    switch (result) {
    case AdResult::Failed:
        log::warning("The ad did not finish due to an error.");
        if (menu_or_shop)
            clock.set_time_scale(1.f);
        break;
    case AdResult::Skipped:
        if (menu_or_shop)
            clock.set_time_scale(1.f);
        break;
    case AdResult::Finished:
        // Just the rewarded placement pays; an ending of the skippable one stops here.
        if (placementId != myPlacementId)
            break;
        if (scene == kShop) {
            clock.set_time_scale(1.f);
            // The record is changed first and then saved, so the saved progress includes the
            // reward: 30 coins become 105.
            SaveScript->CurrentCoins += kShopReward;
            SaveSystem::SaveProgress(*SaveScript);
        } else if (scene == kArena) {
            // The death screen's second payment; the player's death keeps game time stopped.
            SaveScript->DoubledEarnings();
        }
        break;
    }
}

} // namespace sk::game
