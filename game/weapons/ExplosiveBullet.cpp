/*
 * A blast runs in one pass. Both contact callbacks lead to Blast, which pushes and hurts what the
 * circle overlaps, then shakes the camera, vibrates, sounds, places the effect and removes the
 * round. The sound, camera and record objects are looked up once at creation and held as handles,
 * so Blast tests each for null before using it.
 */
#include "game/weapons/ExplosiveBullet.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/ui/vibration.h"

namespace sk::game {

void ExplosiveBullet::on_created() {
    scene().remove(object(), kLifetime);
    Au = scene().find_object_of_type<AudioManager>();
    cameraShake = scene().find_object_of_type<CameraShake>();
    SaveScript = scene().find_object_of_type<HighScore>();
}

void ExplosiveBullet::on_collision_enter(const Contact&) {
    Blast(kBeginRadius);
}

void ExplosiveBullet::on_collision_stay(const Contact&) {
    Blast(kContinueRadius);
}

void ExplosiveBullet::Blast(float radius) {
    const glm::vec2 c(transform().position());
    // One entry per collider: an object with two colliders in reach is pushed and hit twice.
    for (Collider* collider : scene().service<PhysicsWorld>().overlap_circle(c, radius)) {
        Object& o = collider->object();
        Rigidbody* body = o.get<Rigidbody>();
        // An object without a body is skipped whole: it takes no damage either.
        if (!body)
            continue;
        // With the centre at x 3, a body at x 4 gets (30, 10) and one at x 2 gets (-30, 10). A
        // body at exactly x 3 gets no push, not even upward, but can still be hurt below.
        const float x = o.transform().position().x;
        if (x > c.x)
            body->add_impulse({kPushSideways, kPushUp});
        else if (x < c.x)
            body->add_impulse({-kPushSideways, kPushUp});
        if (EnemyAI* enemy = o.get<EnemyAI>(); enemy && enemy->EnemyHealth > 0.f)
            enemy->Hit(1.f);
        if (PlayerMovemnt* player = o.get<PlayerMovemnt>(); player && player->Health > 0.f)
            player->Hit(0.5f, 100.f);
    }
    if (CameraShake* shake = cameraShake.get())
        shake->start_sequence(shake->ExploisonShake());
    vibrate(runtime(), kBlastVibration);
    const HighScore* record = SaveScript.get();
    if (AudioManager* au = Au.get(); au && record && record->Sound)
        au->Play("ExplosionSound2");
    scene().instantiate(ExplosionEffect, c, transform().rotation());
    scene().remove(object());
}

} // namespace sk::game
