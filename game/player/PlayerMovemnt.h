#pragma once
// The player's character: runs with the stick, jumps when standing on something, faces the way it
// runs, and starts its run with health, shield and bullet damage scaled by the shop's upgrades.
#include "engine/core/component.h"
#include "engine/core/template.h"
#include "engine/physics/layers.h"

namespace sk {
class Object;
class Rigidbody;
class Sprite;
} // namespace sk

namespace sk::game {

class AudioManager;
class CameraShake;
class EarnedCoins;
class EnemyAI;
class HighScore;

class PlayerMovemnt final : public Component {
public:
    float Health = 300.f;
    float MaxHealth = 300.f;
    float PlayerBulletDamage = 34.f;
    float PlayerShield = 200.f;
    float MaxPlayerShield = 200.f;
    /// The stick's horizontal value of the latest frame, -1 to 1.
    float XInput = 0.f;

private:
    Rigidbody* RB = nullptr;
    float Speed = 20.f;
    bool SlideReady = true;
    float SlidePower = 20.f;
    CameraShake* Camerashake = nullptr;
    AudioManager* AU = nullptr;
    int SlideTapCount = 0;

public:
    bool Grounded = false;
    EnemyAI* EnemyScript = nullptr;
    Template dashEffect;
    Template DashParticle;
    Object* DeadScreen = nullptr;
    Object* AliveScreen = nullptr;
    HighScore* HighScoreScript = nullptr;
    EarnedCoins* Coins = nullptr;
    LayerMask JumpImprove = 0;

    /// The sprite that faces the run (scene data; the character's own sprite when not set).
    Sprite* CharacterSprite = nullptr;

    /// Starting values the scene may give the private tuning fields.
    struct Tuning {
        float Speed = 20.f;
        float SlidePower = 20.f;
    };
    void SetTuning(const Tuning& t) {
        Speed = t.Speed;
        SlidePower = t.SlidePower;
    }
    float speed() const { return Speed; }
    Rigidbody* body() const { return RB; }
    CameraShake* camera_shake() const { return Camerashake; }
    AudioManager* audio() const { return AU; }

    void on_created() override;
    void on_update() override;
    void on_fixed_update() override;

    /// The dash control's tap: two taps within 0.27 game seconds dash.
    void SlideCounter();

private:
    void Jump();
    void TapCountZeroing();
    void slide();
    void Slide();
    void SlideLoop();
    Sequence DashAnim();
};

} // namespace sk::game
