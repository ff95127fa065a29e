#pragma once
// The player's one weapon, on the muzzle point: fires a volley every FireRate game seconds while
// the fire control is held, and takes every number of a gun from the catalogue when the player
// picks one up (ChangeGun).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/template.h"

namespace sk {
class Animator;
class Object;
} // namespace sk

namespace sk::game {

class Gun;
class HighScore;
class PlayerAudio;
class PlayerMovemnt;

class Shooting final : public Component {
  public:
    /// Scene data; nothing reads it.
    Transform* player = nullptr;
    /// The gun object: its sprite shows the gun, its animator plays the recoil.
    Object* gun = nullptr;
    Gun* gunScript = nullptr;
    PlayerMovemnt* PlayerScript = nullptr;
    PlayerAudio* Audio = nullptr;
    /// The projectile fired now, and the two it is chosen from.
    Template bulletTemplate;
    Template NormalBullet;
    Template ExplosiveBullet;

    bool AllowShooting = true;

  private:
    float FireRate = 0.25f;
    /// The last projectile fired, by object id (it may be gone).
    std::uint64_t bullet = 0;
    int numberOfBullets = 1;
    float gunSpread = 4.2f;
    float bulletForce = 80.f;
    std::string GunName = "Pistol";
    Animator* animator = nullptr;
    HighScore* SaveScript = nullptr;

  public:
    float fire_rate() const { return FireRate; }
    int number_of_bullets() const { return numberOfBullets; }
    float gun_spread() const { return gunSpread; }
    float bullet_force() const { return bulletForce; }
    /// The gun held: the last one picked up, or the one every run starts with.
    const std::string& gun_name() const { return GunName; }
    /// The last projectile fired while it exists, else null.
    Object* last_bullet() const;

    void on_created() override;
    /// Starts the per-frame fire test: a volley while the axis "Vertical" is above 0.
    void on_started() override;

    /// One volley, unless the weapon is still re-arming.
    void Fire();
    /// One projectile from the muzzle along the gun, with the spread added to its impulse.
    void shoot();
    /// Heals for "Heal", takes the row of a gun identifier, ignores anything else.
    void ChangeGun(std::string_view gunName);

  private:
    void GetReady();
    /// The fire test, once a frame after the frame's delayed calls: the volley comes on the very
    /// frame that GetReady re-arms the weapon. Tested in on_update it would come a frame later
    /// every time, and an Uzi would fire 15 volleys a second instead of 20.
    Sequence FireControl();
};

} // namespace sk::game
