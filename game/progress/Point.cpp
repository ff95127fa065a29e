/*
 * Counts kills and redraws the score after each, until Close makes PointUp return early.
 */
#include "game/progress/Point.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/progress/number_format.h"

namespace sk::game {

void Point::on_created() {
    Anim = object().get<Animator>();
    text = object().get<ui::Text>();
    point = 0.f;
    text->set_text(format_general(point));
}

void Point::PointUp() {
    if (closed_)
        return;
    point += 1.f;
    text->set_text(format_general(point));
    // Only x and y of the counter's position are passed on, so its depth does not reach the
    // effect.
    if (Particle)
        scene().instantiate(Particle, glm::vec2(transform().position()), transform().rotation());
    Anim->play("PointAnim");
}

} // namespace sk::game
