#include "game/player/GhostCube.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"
#include "game/ui/preferences.h"

namespace sk::game {

void GhostCube::on_created() {
    look_ = object().get<Sprite>();
    follow();
}

void GhostCube::on_update() {
    // The path's times are sums of the same frames' game time, so at each frame of a run replayed
    // alike the cube stands where that frame left the player.
    elapsed_ += clock().delta_time();
    follow();
}

void GhostCube::follow() {
    if (!Track || !look_)
        return;
    const GhostPose pose = Track->at(elapsed_);
    transform().set_position(pose.position);
    look_->set_flip_x(pose.facing_left);
    const float fade = std::clamp(1.f - static_cast<float>(pose.past_end) / kFadeSeconds, 0.f, 1.f);
    look_->set_opacity(kOpacity * fade);
    look_->set_enabled(fade > 0.f && preferences(runtime()).get().ghosts);
}

bool GhostCube::shown() const {
    return look_ && look_->enabled() && look_->opacity() > 0.f;
}

float GhostCube::opacity() const {
    return look_ ? look_->opacity() : 0.f;
}

} // namespace sk::game
