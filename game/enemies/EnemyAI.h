#pragma once
// An enemy's body: its health and kind, walking toward the player, hopping over what its two short
// rays find, the speed cap, the kill barrier, and the one entry of all damage to enemies (Hit),
// with the death that follows (effect, drop, sounds, a point, the hit shake, removal).
//
// All damage reaches an enemy through Hit(multiplier): the player's bullets through the hit box
// (EnemyHitCheck), the player's blasts and the bomb carrier's blast. Callers call it only while
// EnemyHealth is above 0; that is what makes the death run once.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "engine/physics/layers.h"

namespace sk {
class Object;
class Rigidbody;
} // namespace sk

namespace sk::game {

class AudioManager;
class CameraShake;
class CrowdSpacing;
class HighScore;
class PlayerMovemnt;
class Point;

class EnemyAI final : public Component {
  public:
    float EnemyHealth = 120.f;
    float EnemyBulletDamage = 20.f;
    float EnemyMaxHealth = 120.f;
    /// "Shotgun", "Sniper" and "Bomb" are told apart (exactly); anything else walks as a walker.
    std::string TriangleName;
    float Speed = 5.f;
    /// Layers the obstacle rays hit: the ground and obstacles, never the enemy's own collider.
    LayerMask groundLayer = 0;
    /// The player's object and character, found when created.
    Handle<Object> player;
    Handle<PlayerMovemnt> PlayerScript;
    Template ParticleDead;
    /// Where drops appear (a child of the enemy).
    Object* AwardPoint = nullptr;

    // Drop templates, one per pickup (DropGun picks one).
    Template Ar;
    Template Pump;
    Template Sniper;
    Template ImpAr;
    Template GatlingGun;
    Template Heal;
    Template Bazooka;
    Template Ak43;
    Template PumpShotgun;
    Template Uzi;
    Template GrenadeLauncher;
    Template Deagle;

    /// Values a template may give the private tuning field.
    struct Tuning {
        float visualDisG = 2.f;
    };
    void SetTuning(const Tuning& t) { visualDisG = t.visualDisG; }
    float ray_length() const { return visualDisG; }
    Rigidbody* body() const { return RB; }
    Object* source() const { return CubeSource.get(); }

    void on_created() override;
    void on_removed() override;
    void on_fixed_update() override;
    void on_collision_enter(const Contact& contact) override;

    /// Lowers the health by the player's current bullet damage times the multiplier; at 0 or
    /// below the enemy dies.
    void Hit(float multiplier);

    /// Casts the two obstacle rays and jumps when the one on the player's side meets something.
    void raycastGroundCheck();
    /// One physics step's walk toward the player (along x only).
    void ToPlayer();
    /// One jump impulse by kind; XInput is -1 (to the left) or +1 (to the right).
    void Jump(float XInput);

    /// The drop template of one draw of DropGun (0..55), the record's unlock flags applied; null
    /// when that draw drops nothing.
    const Template* drop_for(int r) const;

  private:
    friend class CrowdSpacing;
    static constexpr std::uint32_t kNoCrowdSlot = 0xFFFFFFFFu;
    /// Kept by CrowdSpacing: the slot in its list, the place in its sorted buffer, the joining order.
    struct CrowdPlace {
        std::uint32_t member = kNoCrowdSlot;
        std::uint32_t rank = kNoCrowdSlot;
        std::uint64_t order = 0;
    };
    CrowdPlace crowd_;
    CrowdSpacing* Crowd = nullptr;
    float visualDisG = 2.f;
    Rigidbody* RB = nullptr;
    Handle<CameraShake> Camerashake;
    Handle<Point> pointScript;
    Handle<AudioManager> Au;
    Handle<Object> CubeSource;
    Handle<HighScore> SaveScript;

    void DropGun();
    void PlayDeathClip();
};

} // namespace sk::game
