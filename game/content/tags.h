#pragma once
// Every tag the game gives its objects, and every object name some part (or a test) finds an
// object by. One spelling each: a typo here is a lookup that silently finds nothing.
#include <string_view>

namespace sk::game {

// Tags.
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kSourceTag = "Rodar Source";
inline constexpr std::string_view kEnemyTag = "Enemy";   // walkers and hit boxes alike
inline constexpr std::string_view kBulletTag = "Bullet"; // the player's ordinary shot
inline constexpr std::string_view kEnemyBulletTag = "EnemyBullet";
inline constexpr std::string_view kAwardTag = "Award"; // dropped pickups
inline constexpr std::string_view kHealPointTag = "HealPoint";
inline constexpr std::string_view kGroundTag = "Ground"; // floor, walls, barricades
inline constexpr std::string_view kPlatformTag = "Platform";
inline constexpr std::string_view kDeadBarrierTag = "DeadBarrier"; // below the arena: a fall ends the run
/// Only shown, never part of the run (a raced run's cube): a run's state leaves it out.
inline constexpr std::string_view kGhostTag = "Ghost";

// The arena's display (enemies find the score counter, the wave panel the live screen, the bot the
// death screen and the bars).
inline constexpr std::string_view kAliveScreen = "AliveScreen";
inline constexpr std::string_view kDeadScreen = "DeadScreen";
inline constexpr std::string_view kPointText = "PointText";
inline constexpr std::string_view kHealthBar = "HealthBar";
inline constexpr std::string_view kSourceBar = "SourceBar";
inline constexpr std::string_view kWaveNumber = "WaveNumber";
inline constexpr std::string_view kGunName = "GunName";
inline constexpr std::string_view kRetryButton = "RetryButton";
inline constexpr std::string_view kShopButton = "ShopButton";
inline constexpr std::string_view kMenuButton = "MenuButton";
inline constexpr std::string_view kDoubleEarningsButton = "DoubleEarningsButton";
inline constexpr std::string_view kFastForwardIndicator = "FastForwardIndicator";
/// A panel's card, which its open and close tweens and the adverts find among the panel's children.
inline constexpr std::string_view kCardObject = "Card";

// Menus.
inline constexpr std::string_view kController = "ButtonLevelController";
inline constexpr std::string_view kTransition = "Transition";
inline constexpr std::string_view kPauseButton = "PauseButton";
inline constexpr std::string_view kPauseMenu = "PauseMenu";
inline constexpr std::string_view kSoundSwitch = "SoundSwitch";
inline constexpr std::string_view kMusicSwitch = "MusicSwitch";
inline constexpr std::string_view kSettingsMenu = "SettingsMenu";

// Touch controls: their root and buttons.
inline constexpr std::string_view kControlsRoot = "OnScreenControls";
inline constexpr std::string_view kJumpButton = "JumpButton";
inline constexpr std::string_view kFireButton = "FireButton";
inline constexpr std::string_view kDashButton = "DashButton";
inline constexpr std::string_view kPickUpButton = "PickUpButton";

} // namespace sk::game
