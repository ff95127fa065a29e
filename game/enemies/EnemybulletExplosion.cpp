/*
 * Schedules its own removal when created, then treats trigger entry and stay alike through Touch.
 * Touch first lets passable tags through without effect, next hurts the player or the Source, and
 * last removes the bullet whatever else it met.
 */
#include "game/enemies/EnemybulletExplosion.h"

#include <string_view>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/content/tags.h"
#include "game/enemies/SourceTarget.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

namespace {
constexpr float kLifetime = 20.f;

bool passes_through(const Object& other) {
    for (std::string_view tag : {kEnemyTag, kBulletTag, kAwardTag, kEnemyBulletTag, kHealPointTag})
        if (other.compare_tag(tag))
            return true;
    return false;
}
} // namespace

void EnemybulletExplosion::on_created() {
    PlayerScript = scene().find_object_of_type<PlayerMovemnt>();
    scene().remove(object(), kLifetime);
}

void EnemybulletExplosion::on_trigger_enter(const Contact& contact) {
    Touch(contact);
}

void EnemybulletExplosion::on_trigger_stay(const Contact& contact) {
    Touch(contact);
}

void EnemybulletExplosion::Touch(const Contact& contact) {
    Object& other = *contact.other;
    if (passes_through(other))
        return;
    if (other.compare_tag(kPlayerTag)) {
        if (PlayerMovemnt* player = PlayerScript.get())
            player->Hit(1.f, Damage);
    } else if (other.compare_tag(kSourceTag)) {
        // The collider may sit on a different object from the one that carries the tag, so
        // SourceTarget is looked for on the collider's owner, and on the tagged object only when
        // the contact has no collider.
        Object& hit = contact.other_collider ? contact.other_collider->object() : other;
        if (auto* source = hit.get<SourceTarget>())
            source->GotHit(Damage);
    }
    scene().remove(object());
}

} // namespace sk::game
