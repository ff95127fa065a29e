/*
 * Moves its own object towards a target and copies that position, plus shake, to a real camera.
 * Each update clamps the target point to the bounds, damps towards it per axis, limits the lag and
 * then calls place_camera. Target and camera are held as object ids, with 0 for none, and looked
 * up again at each use.
 */
#include "engine/render/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"

namespace sk {

void VirtualCamera::set_follow(Object* target) {
    follow_id_ = target ? target->id() : 0;
}

Object* VirtualCamera::follow() const {
    return follow_id_ ? scene().find_by_id(follow_id_) : nullptr;
}

void VirtualCamera::set_bounds(glm::vec2 min_centre, glm::vec2 max_centre) {
    bounds_ = Bounds{glm::min(min_centre, max_centre), glm::max(min_centre, max_centre)};
}

void VirtualCamera::set_soft_zone(glm::vec2 min_lag, glm::vec2 max_lag) {
    zone_ = Bounds{glm::min(min_lag, max_lag), glm::max(min_lag, max_lag)};
}

void VirtualCamera::set_camera(Camera* camera) {
    camera_id_ = camera ? camera->object().id() : 0;
}

Camera* VirtualCamera::camera() const {
    // An object found by id settles the answer, even if it has no Camera; the main camera stands
    // in only when no id is set or the object is gone.
    if (camera_id_)
        if (Object* o = scene().find_by_id(camera_id_))
            return o->get<Camera>();
    return Camera::main(scene());
}

CameraNoise* VirtualCamera::noise() const {
    return object().get<CameraNoise>();
}

glm::vec2 VirtualCamera::follow_point() const {
    return glm::vec2(transform().position());
}

glm::vec2 VirtualCamera::target_point() const {
    Object* t = follow();
    // Without a live target the aim is the present position, so there is no gap to close.
    if (!t || t->marked_for_removal())
        return follow_point();
    return glm::vec2(t->transform().position()) + offset_;
}

glm::vec2 VirtualCamera::clamp_to_bounds(glm::vec2 p) const {
    return bounds_ ? glm::clamp(p, bounds_->min, bounds_->max) : p;
}

void VirtualCamera::snap() {
    transform().set_position(clamp_to_bounds(target_point()));
    // follow_point reads back the position just set, so the camera gets the clamped point.
    place_camera(follow_point());
}

void VirtualCamera::on_started() {
    snap();
}

void VirtualCamera::on_update() {
    const float dt = clock().delta_time();
    const glm::vec2 target = clamp_to_bounds(target_point());
    glm::vec2 p = follow_point();
    for (int axis = 0; axis < 2; ++axis) {
        const float d = damping_[axis];
        // Exponential approach: the same path whatever the frame rate.
        const float k = d <= 0.f ? 1.f : 1.f - std::exp(-dt / d);
        p[axis] += (target[axis] - p[axis]) * k;
    }
    // With the target at 10, p at 4 and a largest lag of 2, the lag of 6 is cut to 2 and p becomes
    // 8. The second clamp matters when the zone excludes zero lag and so pushes p off the target.
    if (zone_)
        p = clamp_to_bounds(target - glm::clamp(target - p, zone_->min, zone_->max));
    transform().set_position(p);
    if (CameraNoise* n = noise(); n && n->enabled())
        n->advance(dt);
    place_camera(p);
}

void VirtualCamera::place_camera(glm::vec2 point) {
    Camera* cam = camera();
    if (!cam)
        return;
    glm::vec2 shake(0.f);
    if (CameraNoise* n = noise(); n && n->enabled())
        shake = n->offset();
    // Shake goes to the camera's transform alone, so it does not feed into the next update's
    // damping; z is kept.
    Transform& t = cam->transform();
    t.set_position(glm::vec3(point + shake, t.position().z));
}

} // namespace sk
