/*
 * Hands out clips by name, making them on demand and keeping them in one map for later callers.
 * With a cache directory set, the first request loads or makes the effects in one go, while music
 * waits for its own request. Making everything up front is just that same request run over the
 * full list of names.
 */
#include "game/content/sounds.h"

#include <algorithm>
#include <map>

#include "game/content/content_cache.h"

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

std::vector<std::string_view> effect_names() {
    std::vector<std::string_view> names;
    for (std::string_view n : sound_names())
        if (!is_music(n))
            names.push_back(n);
    return names;
}

ClipRef make_clip(std::string_view name) { return is_music(name) ? make_music(name) : make_effect(name); }

ClipRef SoundLibrary::get(std::string_view name) {
    // Runs ahead of the lookup whatever the name, even for music; a directory set after some clips
    // were made still triggers it on the next request.
    if (!filled_ && !cache_dir_.empty())
        fill_effects();
    auto it = clips_.find(std::string(name));
    if (it != clips_.end())
        return it->second;
    ClipRef clip = make_clip(name);
    // A null is not stored, so an unknown name is tried afresh on every request.
    if (clip)
        clips_.emplace(std::string(name), clip);
    return clip;
}

void SoundLibrary::fill_effects() {
    // Set first, so a missing or undecodable cache is not tried again by later requests.
    filled_ = true;
    const std::filesystem::path file = cache_dir_ / kSoundsCacheFile;
    const std::vector<std::string_view> names = effect_names();
    if (const std::optional<std::string> kept = take_cache(file)) {
        if (auto clips = decode_clips(*kept, names)) {
            for (auto& [n, clip] : *clips)
                clips_.emplace(n, std::move(clip)); // one handed out already stays the one
            from_cache_ = true;
            return;
        }
        warn_unusable_cache(file);
    }
    std::map<std::string, ClipRef, std::less<>> made;
    for (std::string_view n : names) {
        // A clip already in the map is reused, so the cache is written from the same clips that
        // callers hold.
        auto it = clips_.find(std::string(n));
        if (it == clips_.end())
            if (ClipRef clip = make_effect(n))
                it = clips_.emplace(std::string(n), std::move(clip)).first;
        if (it != clips_.end())
            made.emplace(it->first, it->second);
    }
    keep_cache(file, encode_clips(made));
}

void SoundLibrary::make_all() {
    for (std::string_view name : sound_names())
        get(name);
}

} // namespace sk::game::content
