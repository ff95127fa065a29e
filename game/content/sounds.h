#pragma once
// The game's sounds and music, synthesised by our own code: no audio files ship with the game.
//
// Clip names: the four gun shots go by their sound keys ("ArShot", "ShotgunShot", "SniperShot",
// "BazookaShot"); the catalogue's sounds by the names the game plays ("PickUpSound", ...); the
// rest are named here. A scene builds its catalogue from the SoundLibrary, which makes each clip
// once per run, so every scene and component that asks for a name gets the very same clip (the
// music rule compares clips, not names).
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/service.h"

namespace sk::game::content {

namespace clip_names {
inline constexpr std::string_view kArShot = "ArShot";
inline constexpr std::string_view kShotgunShot = "ShotgunShot";
inline constexpr std::string_view kSniperShot = "SniperShot";
inline constexpr std::string_view kBazookaShot = "BazookaShot";
inline constexpr std::string_view kEnemyShot = "EnemyShot";
inline constexpr std::string_view kEnemyDeath = "EnemyDeath";
inline constexpr std::string_view kExplosion = "ExplosionSound2";
inline constexpr std::string_view kEnemyHurt = "HurtSound6";
inline constexpr std::string_view kBell = "Simple bell sound";
inline constexpr std::string_view kPlayerHurt = "HurtSound2";
inline constexpr std::string_view kSlide = "SlideSound3";
inline constexpr std::string_view kPickUp = "PickUpSound";
inline constexpr std::string_view kBuy = "BuySound";
inline constexpr std::string_view kNotEnoughMoney = "NotEnoughMoney";
inline constexpr std::string_view kButtonTap = "ButtonTap";
inline constexpr std::string_view kButtonBack = "ButtonBack";
inline constexpr std::string_view kMenuMusic = "MenuMusic";
inline constexpr std::string_view kShopMusic = "ShopMusic";
inline constexpr std::string_view kArenaMusic = "ArenaMusic";
/// Played in step with the arena's track, louder as the waves go on.
inline constexpr std::string_view kArenaMusicDrive = "ArenaMusicDrive";
} // namespace clip_names

/// The peaks clips are normalised to. Effects peak lower than the music loops: a crowd of them
/// sums to several times one clip, and the master has to stay a decibel under full scale.
inline constexpr float kMusicPeak = 0.8f;
inline constexpr float kEffectPeak = 0.4f;

/// Every name make_clip knows, sound effects first, then the music loops (the three tracks and the
/// arena's drive layer).
const std::vector<std::string_view>& sound_names();
/// Whether the clip is one of the looping music tracks.
bool is_music(std::string_view name);
/// The names of sound_names that are no music: the clips every scene makes at once.
std::vector<std::string_view> effect_names();

/// Synthesises the clip of that name afresh; null for a name it does not know.
ClipRef make_clip(std::string_view name);

/// The clips of one run, each made on first request and then shared. A runtime service, so that
/// scene loads reuse the clips instead of making them again.
class SoundLibrary final : public RuntimeService {
public:
    /// Null for an unknown name.
    ClipRef get(std::string_view name);
    /// Makes every clip now (start-up), so that no scene load pays for it later.
    void make_all();
    /// Keeps the sound effects in a content cache in `dir` (content_cache.h): the first request
    /// reads them all from it, or makes them all and writes it. Music loops are made when first
    /// played, as without a cache.
    void keep_in(std::filesystem::path dir) { cache_dir_ = std::move(dir); }
    /// Whether the effects came from the cache (after the first request).
    bool from_cache() const { return from_cache_; }

private:
    void fill_effects();

    std::unordered_map<std::string, ClipRef> clips_;
    std::filesystem::path cache_dir_;
    bool filled_ = false;
    bool from_cache_ = false;
};

// Makers of the two families (sound_effects.cpp, sound_music.cpp).
ClipRef make_effect(std::string_view name);
ClipRef make_music(std::string_view name);

} // namespace sk::game::content
