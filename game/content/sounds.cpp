#include "game/content/sounds.h"

#include <algorithm>

namespace sk::game::content {

using namespace clip_names;

const std::vector<std::string_view>& sound_names() {
    static const std::vector<std::string_view> names = {
        kArShot,     kShotgunShot, kSniperShot, kBazookaShot,    kEnemyShot,
        kEnemyDeath, kExplosion,   kEnemyHurt,  kBell,           kPlayerHurt,
        kSlide,      kPickUp,      kBuy,        kNotEnoughMoney, kButtonTap,
        kButtonBack, kMenuMusic,   kShopMusic,  kArenaMusic,     kArenaMusicDrive,
    };
    return names;
}

bool is_music(std::string_view name) {
    return name == kMenuMusic || name == kShopMusic || name == kArenaMusic || name == kArenaMusicDrive;
}

ClipRef make_clip(std::string_view name) { return is_music(name) ? make_music(name) : make_effect(name); }

ClipRef SoundLibrary::get(std::string_view name) {
    auto it = clips_.find(std::string(name));
    if (it != clips_.end())
        return it->second;
    ClipRef clip = make_clip(name);
    if (clip)
        clips_.emplace(std::string(name), clip);
    return clip;
}

void SoundLibrary::make_all() {
    for (std::string_view name : sound_names())
        get(name);
}

} // namespace sk::game::content
