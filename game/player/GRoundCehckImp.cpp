#include "game/player/GRoundCehckImp.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

namespace {
bool is_landing_surface(const Object& o) {
    return o.compare_tag("Platform") || o.compare_tag("Ground") || o.compare_tag("Rodar Source");
}
bool is_support(const Object& o) { return is_landing_surface(o) || o.compare_tag("Enemy"); }
} // namespace

void GRoundCehckImp::on_collision_enter(const Contact& c) {
    if (!is_landing_surface(*c.other))
        return;
    if (fallCount >= 1 && particle)
        scene().instantiate(particle, glm::vec2(particlePos->transform().position()), player->transform().rotation());
    ++fallCount;
}

void GRoundCehckImp::on_collision_stay(const Contact& c) {
    if (is_support(*c.other))
        move->Grounded = true;
}

void GRoundCehckImp::on_collision_exit(const Contact& c) {
    if (is_support(*c.other))
        move->Grounded = false;
}

} // namespace sk::game
