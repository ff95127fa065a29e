/*
 * Shows a recorded run in the scene by handing the track held by the GhostRace service to a
 * GhostCube on a new sprite object.
 */
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/player/GhostCube.h"
#include "game/player/ghost_track.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/scene_parts.h"

namespace sk::game {

Object* add_ghost(Scene& scene) {
    const GhostRace* race = scene.runtime().find_service<GhostRace>();
    // Checked before anything is created, so without a race or a track the scene stays unchanged
    // and the caller gets null.
    if (!race || !race->track())
        return nullptr;
    // The player's own picture, faint and a little cooler: no collider, no body.
    Object& ghost = scene.create("Ghost");
    ghost.set_tag(kGhostTag);
    auto& look = ghost.add<Sprite>("player");
    look.set_size(arena::kPlayerSize);
    look.set_sorting_order(GhostCube::kSortingOrder);
    look.set_color({0.8f, 0.9f, 1.f, 1.f});
    // The tint's alpha is 1; the see-through look comes from adding its light to the backdrop.
    look.set_blend(BlendMode::Additive);
    ghost.add<GhostCube>().Track = race->track();
    return &ghost;
}

} // namespace sk::game
