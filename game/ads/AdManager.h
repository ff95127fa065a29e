#pragma once
// Shows the video adverts of the two placements through the runtime's advertising service, stops
// game time while one plays and pays the rewards: 75 coins in the shop, the run's second payment
// on the arena's death screen. Every scene holds one.
//
// It registers as the service's listener when started and withdraws when removed, so that an
// AdManager whose scene has gone hears nothing. Without a service in place it puts the game's
// local one there (local_adverts.h).
#include <string>

#include "engine/core/component.h"
#include "engine/platform/ad_service.h"

namespace sk::game {

class HighScore;

class AdManager final : public Component, private AdListener {
  public:
    /// The identifier and test mode from the build's settings.
    AdManager();

    /// The scene's progress record (scene data).
    HighScore* SaveScript = nullptr;

    /// Registers with the service and initialises it.
    void on_started() override;
    void on_removed() override;

    /// The rewarded advert if one is ready; otherwise an information line and nothing else.
    void ShowRewardedVideo();
    /// The skippable advert if one is ready; otherwise nothing.
    void SkippableVideo();

    // Called by the service, on the game thread.
    void OnAdReady(const std::string& placementId);
    /// Every advert that starts stops game time.
    void OnAdStarted(const std::string& placementId);
    void OnAdError(const std::string& message);
    /// What the ending pays and whether game time runs again depends on the result and on the
    /// scene: the menu and the shop run again after a skipped or failed advert; the arena's death
    /// screen keeps game time stopped.
    void OnAdFinished(const std::string& placementId, AdResult result);

    /// The game identifier and the placements, as the build set them.
    const std::string& game_id() const { return AndroidProjectID; }
    const std::string& rewarded_placement() const { return myPlacementId; }
    const std::string& skippable_placement() const { return SkipPlaceMentID; }
    bool test_mode() const { return testMode; }

  private:
    AdService& service();

    void on_ad_ready(const std::string& placement) override { OnAdReady(placement); }
    void on_ad_started(const std::string& placement) override { OnAdStarted(placement); }
    void on_ad_error(const std::string& message) override { OnAdError(message); }
    void on_ad_finished(const std::string& placement, AdResult result) override {
        OnAdFinished(placement, result);
    }

    std::string AndroidProjectID;
    std::string myPlacementId = "rewardedVideo";
    std::string SkipPlaceMentID = "video";
    bool testMode = false;
    /// The service it registered with, while registered.
    AdService* registered_ = nullptr;
};

} // namespace sk::game
