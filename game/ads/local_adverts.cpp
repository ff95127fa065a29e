/*
 * Supplies the game's advertising service, building the local one on demand. game_advertising()
 * returns the service already in place, or else installs the local service and its panel with the
 * placements set here.
 */
#include "game/ads/local_adverts.h"

#include <memory>

#include "engine/ui/advert_panel.h"

namespace sk::game {

LocalAdsConfig local_adverts_config() {
    LocalAdsConfig config;
    config.placements = {
        {.id = "rewardedVideo", .kind = AdKind::Rewarded, .seconds = 6.f, .skip_after = 0.f},
        {.id = "video", .kind = AdKind::Skippable, .seconds = 5.f, .skip_after = 2.f},
    };
    config.load_seconds = 1.5f;
    return config;
}

LocalAdService& install_local_adverts(Runtime& runtime) {
    auto owned = std::make_unique<LocalAdService>(local_adverts_config());
    // Taken before the move, which leaves the unique_ptr null; the service itself stays at the
    // same address under its new owner.
    LocalAdService& ads = *owned;
    install_advertising(runtime, std::move(owned));
    ui::install_advert_panel(runtime);
    return ads;
}

AdService& game_advertising(Runtime& runtime) {
    if (AdService* s = find_advertising(runtime))
        return *s;
    return install_local_adverts(runtime);
}

} // namespace sk::game
