#pragma once
// The player's character as the arena builds it: body, collider, foot, sprite.
namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::game {

class HighScore;

/// Makes the character at its start; the scene's HighScore, CameraShake and AudioManager must
/// exist already.
Object& build_player(Scene& scene, HighScore& record);

} // namespace sk::game
