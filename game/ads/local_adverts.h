#pragma once
// The game's adverts when no advertising network serves them: the local service with the game's
// two placements, drawn over the game by the advert panel.
#include "engine/platform/local_ad_service.h"

namespace sk {
class Runtime;
}

namespace sk::game {

/// The placements the game asks for: a rewarded advert of 6 real seconds that can be closed at
/// any time (closing early pays nothing), and a skippable one of 5 seconds with its skip button
/// after 2.
LocalAdsConfig local_adverts_config();

/// Puts the local service in place as the runtime's advertising service, with its panel.
LocalAdService& install_local_adverts(Runtime& runtime);

/// The runtime's advertising service; the local one is put in place when there is none.
AdService& game_advertising(Runtime& runtime);

} // namespace sk::game
