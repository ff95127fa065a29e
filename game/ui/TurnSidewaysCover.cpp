/*
 * Decides on every update whether the cover is wanted and acts only when the answer changes. The
 * builder below makes the cover's objects and connects them to the component that shows and hides
 * them.
 */
#include "game/ui/TurnSidewaysCover.h"

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"

namespace sk::game {

void TurnSidewaysCover::on_update() {
    const bool upright = screen_viewport(runtime()).compact_upright();
    // A null While sets no condition and a null Unless blocks nothing, so with both null the
    // phone's posture alone decides.
    const bool wanted = upright && (!While || While->active_self()) && !(Unless && Unless->active_self());
    if (wanted == shown_)
        return;
    shown_ = wanted;
    if (Cover)
        Cover->set_active(wanted);
    // Called once for each time the cover comes, not on every update while it stays.
    if (wanted && OnCover)
        OnCover();
}

TurnSidewaysCover& add_turn_sideways_cover(Scene& scene, Object* while_shown, Object* unless,
                                           std::function<void()> on_cover) {
    Object& cover = scene.create("TurnSidewaysCover");
    auto& shade = cover.add<ui::Panel>(glm::vec4(0.043f, 0.059f, 0.102f, 1.f));
    shade.stretch();
    shade.set_fills_screen(true);
    // A phone lying on its side, over the words.
    auto& phone = scene.create("Phone", &cover).add<ui::Image>(glm::vec4(0.5f, 0.89f, 1.f, 1.f));
    phone.set_corner_radius(40.f);
    phone.place({0.5f, 0.5f}, {0.f, -260.f}, {520.f, 300.f});
    auto& glass =
        scene.create("Glass", &phone.object()).add<ui::Image>(glm::vec4(0.043f, 0.059f, 0.102f, 1.f));
    glass.set_corner_radius(26.f);
    glass.stretch(22.f);
    auto& words = scene.create("TurnText", &cover).add<ui::Text>(TurnSidewaysCover::kText, 72.f);
    words.set_wrap(true);
    words.set_color({0.91f, 0.93f, 0.96f, 1.f});
    words.place({0.5f, 0.5f}, {0.f, 120.f}, {1600.f, 400.f});
    // Must match shown_, which starts false: a cover left visible here would stay up, as an update
    // that wants none sees no change and returns.
    cover.set_active(false);

    // On an object of its own, so that hiding the cover doesn't deactivate the component that has
    // to show it again.
    auto& turn = scene.create("TurnSideways").add<TurnSidewaysCover>();
    turn.Cover = &cover;
    turn.While = while_shown;
    turn.Unless = unless;
    turn.OnCover = std::move(on_cover);
    return turn;
}

} // namespace sk::game
