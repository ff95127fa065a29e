/*
 * Ends a bullet in one of two ways, a timer set on creation or a touch, both removing its object.
 */
#include "game/weapons/BulletExplosion.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/content/tags.h"

namespace sk::game {

void BulletExplosion::on_created() {
    invoke("Destroy", kLifetime, [this] { Destroy(); });
}

void BulletExplosion::Destroy() {
    scene().remove(object());
}

void BulletExplosion::on_trigger_enter(const Contact& contact) {
    Touch(contact);
}

// Repeats the test made on entering, so something that loses a spared tag while overlapped still
// ends the bullet.
void BulletExplosion::on_trigger_stay(const Contact& contact) {
    Touch(contact);
}

void BulletExplosion::Touch(const Contact& contact) {
    const Object& other = *contact.other;
    if (other.compare_tag(kPlayerTag) || other.compare_tag(kBulletTag) || other.compare_tag(kAwardTag) ||
        other.compare_tag(kHealPointTag))
        return;
    scene().remove(object());
}

} // namespace sk::game
