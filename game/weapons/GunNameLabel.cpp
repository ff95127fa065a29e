/*
 * The gun sprite's texture name is compared with the last one seen; a new name found in the gun
 * catalogue puts that gun's title on the text and starts the countdown that empties it.
 */
#include "game/weapons/GunNameLabel.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "game/content/gun_catalogue.h"

namespace sk::game {

namespace {

const GunDef* gun_with_picture(const std::string& picture) {
    for (const GunDef& g : kGuns)
        if (g.picture == picture)
            return &g;
    return nullptr;
}

} // namespace

bool GunNameLabel::showing() const {
    return text && !text->text().empty();
}

void GunNameLabel::on_started() {
    // Without this the first update would see a change from the empty name and announce the
    // starting gun.
    if (const Sprite* g = gun.get())
        picture_ = g->texture();
}

void GunNameLabel::on_update() {
    const Sprite* g = gun.get();
    if (!g || !text)
        return;
    if (g->texture() != picture_) {
        picture_ = g->texture(); // reuses the string's room: gun pictures have short names
        // A picture that belongs to no gun leaves the current title and its remaining time alone.
        if (const GunDef* def = gun_with_picture(picture_)) {
            text->set_text(std::string(def->title));
            left_ = kShowSeconds;
        }
        return;
    }
    if (left_ <= 0.f)
        return;
    left_ -= runtime().clock().delta_time();
    if (left_ <= 0.f)
        text->set_text({});
}

} // namespace sk::game
