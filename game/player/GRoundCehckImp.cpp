#include "game/player/GRoundCehckImp.h"

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

namespace {
bool is_landing_surface(const Object& o) {
    return o.compare_tag(kPlatformTag) || o.compare_tag(kGroundTag) || o.compare_tag(kSourceTag);
}
bool is_support(const Object& o) {
    return is_landing_surface(o) || o.compare_tag(kEnemyTag);
}

// Only what is under the foot counts. A wall or the Source's side also touches it while the stick
// pushes the cube into them.
bool underfoot(const Contact& c) {
    return c.normal.y <= -GRoundCehckImp::kUnderfoot;
}
} // namespace

void GRoundCehckImp::on_collision_enter(const Contact& c) {
    if (!is_landing_surface(*c.other) || !underfoot(c))
        return;
    if (fallCount >= 1 && particle)
        scene().instantiate(particle, glm::vec2(particlePos->transform().position()),
                            player->transform().rotation());
    ++fallCount;
}

void GRoundCehckImp::on_collision_stay(const Contact& c) {
    if (is_support(*c.other) && underfoot(c))
        move->Grounded = true;
}

void GRoundCehckImp::on_collision_exit(const Contact& c) {
    if (is_support(*c.other) && underfoot(c))
        move->Grounded = false;
}

} // namespace sk::game
