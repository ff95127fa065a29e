/*
 * Turns the aim chosen by EnemyAutoAim into shots. Each physics step measures the horizontal
 * distance to the target and, within range, calls Shoot, which fires the volley, closes the
 * AllowShooting gate and schedules FireLoop to open it again. Because the gate blocks the calls in
 * between, the range test can run at each step without raising the rate of fire. AutoAim must be
 * set, and AI too when the bullet carries EnemybulletExplosion.
 */
#include "game/enemies/EnemyShooting.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"
#include "engine/physics/projectile.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyAutoAim.h"
#include "game/enemies/EnemybulletExplosion.h"
#include "game/progress/HighScore.h"

namespace sk::game {

void EnemyShooting::on_created() {
    Player = scene().find_first_with_tag(kPlayerTag);
    Audio = object().get<AudioSource>();
    SaveScript = scene().find_object_of_type<HighScore>();
    CubeSource = scene().find_first_with_tag(kSourceTag);
}

void EnemyShooting::on_fixed_update() {
    const Object* player = Player.get();
    if (!player || (AI && AI->EnemyHealth <= 0.f))
        return; // a dead enemy's gun stays silent until it goes
    const float gun_x = transform().position().x;
    if (AutoAim->TargetedSource) {
        const Object* source = CubeSource.get();
        if (source && std::abs(source->transform().position().x - gun_x) < 14.f)
            Shoot();
    } else if (std::abs(player->transform().position().x - gun_x) < 18.f) {
        Shoot();
    }
}

void EnemyShooting::Shoot() {
    if (!AllowShooting)
        return;
    for (int i = 0; i < numberOfBullets; ++i)
        Fire();
    if (const HighScore* record = SaveScript.get(); record && record->Sound && Audio)
        Audio->play();
    AllowShooting = false;
    // This delayed call is what opens the gate again; without it the gun would fire a single
    // volley.
    invoke("FireLoop", FireRate, [this] { FireLoop(); });
}

void EnemyShooting::FireLoop() {
    AllowShooting = true;
}

void EnemyShooting::Fire() {
    const Object* target = AutoAim->TargetedSource ? CubeSource.get() : Player.get();
    if (!target)
        return;
    const glm::vec2 to(target->transform().position());
    const Object* parent = transform().parent();
    const glm::vec2 body =
        parent ? glm::vec2(parent->transform().position()) : glm::vec2(transform().position());

    // The gun's own axes, from its rotation alone: mirroring does not turn them.
    const float radians = transform().rotation() / 57.29578f;
    const glm::vec2 right(sim::cos(radians), sim::sin(radians));
    const glm::vec2 up(-right.y, right.x);
    // The bullet leaves along the gun's axis, not straight at the target; the target's side only
    // picks the sign. For a target up-left the gun is at -45 degrees, right is (0.71, -0.71) and
    // the shot goes along -right, (-0.71, 0.71).
    glm::vec2 axis;
    if (to.x < body.x)
        axis = -right;
    else if (to.x > body.x)
        axis = right;
    else if (to.y < body.y)
        axis = -up;
    else if (to.y > body.y)
        axis = up;
    else
        return;

    Random& random = runtime().random();
    const float sx = random.range(-gunSpread, gunSpread);
    const float sy = random.range(-gunSpread, gunSpread);
    const float rotation = parent ? parent->transform().rotation() : 0.f;
    Object& fired = scene().instantiate(bulletTemplate, glm::vec2(transform().position()), rotation);
    bullet = fired;
    if (auto* b = fired.get<EnemybulletExplosion>())
        b->Damage = AI->EnemyBulletDamage;
    // A level shot to the right with a force of 80 and a spread draw of (5, -3) gets (85, -3).
    if (auto* p = fired.get<Projectile>())
        p->add_impulse(axis * bulletForce + glm::vec2(sx, sy));
}

} // namespace sk::game
