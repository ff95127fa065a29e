/*
 * Runs one blast in a single call. on_created looks up the player, sound, camera and record once
 * and keeps handles, which are tested before use because a look-up can come back empty. Explosion
 * gathers the colliders in reach, pushes and hurts their owners one after the other, then plays
 * the shared effects and removes the carrier. AI and BombTriangle must both be set before a blast.
 */
#include "game/enemies/Bomb.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/SourceTarget.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/ui/vibration.h"

namespace sk::game {

namespace {
constexpr float kBlastRadius = 1.25f;
constexpr glm::vec2 kKnockback{30.f, 10.f};
} // namespace

void Bomb::on_created() {
    PlayerScript = scene().find_object_of_type<PlayerMovemnt>();
    Au = scene().find_object_of_type<AudioManager>();
    cameraShake = scene().find_object_of_type<CameraShake>();
    SaveScript = scene().find_object_of_type<HighScore>();
}

void Bomb::Explosion() {
    const glm::vec2 c(transform().position());
    const float damage = AI->EnemyBulletDamage;
    // Each collider counts on its own: an object with two colliders in reach is treated twice.
    // A list of the scene's pool: a blast allocates nothing, and one set off by this one has its own.
    PoolVector<Collider*> reached{PoolAllocator<Collider*>(scene().pool())};
    scene().service<PhysicsWorld>().overlap_circle(c, kBlastRadius, kAllLayers, reached);
    for (Collider* collider : reached) {
        Object& o = collider->object();
        auto* body = o.get<Rigidbody>();
        if (!body)
            continue;
        // The push depends on the side only and is equally strong at any distance: for a blast at
        // x 4, a body at 4.5 gets (30, 10) and one at 3.5 gets (-30, 10). At exactly x 4 there is
        // no push, but the damage below still applies.
        const float x = o.transform().position().x;
        if (x > c.x)
            body->add_impulse(kKnockback);
        else if (x < c.x)
            body->add_impulse({-kKnockback.x, kKnockback.y});
        // Health is read anew for each collider, so an enemy killed through its first collider is
        // not hit again through its second.
        if (auto* enemy = o.get<EnemyAI>(); enemy && enemy->EnemyHealth > 0.f)
            enemy->Hit(2.f);
        if (o.get<PlayerMovemnt>())
            if (PlayerMovemnt* player = PlayerScript.get(); player && player->Health > 0.f)
                player->Hit(3.f, damage);
        if (auto* source = o.get<SourceTarget>(); source && source->health() > 0.f)
            source->GotHit(damage);
    }
    if (CameraShake* shake = cameraShake.get())
        shake->start_sequence(shake->ExploisonShake());
    vibrate(runtime(), kBlastVibration);
    const HighScore* record = SaveScript.get();
    if (AudioManager* au = Au.get(); au && record && record->Sound)
        au->Play("ExplosionSound2");
    scene().instantiate(ExplosionEffect, c, transform().rotation());
    scene().remove(*BombTriangle);
}

} // namespace sk::game
