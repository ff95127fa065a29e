#pragma once
// The player's character: runs with the stick, jumps when standing on something, faces the way it
// runs, and starts its run with health, shield and bullet damage scaled by the shop's upgrades.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "engine/physics/layers.h"

namespace sk {
struct Contact;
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
    Handle<EnemyAI> EnemyScript;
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
    /// A fall into the death barrier ends the run (whether the barrier is a trigger or solid).
    void on_trigger_enter(const Contact& c) override;
    void on_collision_enter(const Contact& c) override;

    /// The dash control's tap: two taps within 0.27 game seconds dash.
    void SlideCounter();
    /// A dash key or a gamepad's dash button: one press stands for the double tap (a key has no
    /// tap to double), ending any count a touch began.
    void SlidePress();

    /// All damage to the player: multiplier x damage, through the shield first; the overflow of
    /// a broken shield comes off health and the shield keeps its negative value. Every hit plays
    /// the hurt sound, stops the player's sequences (regeneration, dash trail) and restarts the
    /// shield regeneration; health below 0 ends the run.
    void Hit(float multiplier, float damage);
    /// The end of the run: death screen, payout and best score (saved), game time stopped. Only
    /// the first call of a run does anything, whoever makes it (player, Source, barrier).
    void Dead();
    /// Dead() has run in this scene.
    bool run_ended() const { return RunEnded; }

  private:
    void Jump();
    void TapCountZeroing();
    void slide();
    void Slide();
    void SlideLoop();
    Sequence DashAnim();
    /// The shield refills 2 s after the latest hit, 10 points every 0.5 s up to the maximum.
    Sequence RegenH();

    bool RunEnded = false;
};

} // namespace sk::game
