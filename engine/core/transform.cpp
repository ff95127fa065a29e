/*
 * Works out world placement on demand by walking the parent chain; nothing is cached, so each
 * world query costs one matrix product per ancestor. World setters go the other way, converting by
 * way of the parent before they store local values. A setter that changes placement ends in
 * notify, which tells the object's own observers first and then those below it; set_pose_from_body
 * tells only those below. The observed_below_ flag ends that descent at once where nothing
 * underneath has been observed.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/mat2x2.hpp>

#include "engine/core/object.h"
#include "engine/core/sim_math.h"

namespace sk {

namespace {

constexpr float kDeg = glm::pi<float>() / 180.f;

// fmod keeps the sign of d and leaves it strictly within 360 of zero, so one correction is enough:
// 540 gives 180, which stays, 190 gives -170, and -180 becomes 180.
float wrap_degrees(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180.f)
        d -= 360.f;
    if (d <= -180.f)
        d += 360.f;
    return d;
}

} // namespace

void Transform::set_local_position(glm::vec3 p) {
    local_position_ = p;
    notify(TransformObserver::Change::Placement);
}

void Transform::set_local_rotation(float degrees) {
    local_rotation_ = degrees;
    notify(TransformObserver::Change::Placement);
}

void Transform::set_local_scale(glm::vec3 s) {
    if (s == local_scale_)
        return;
    local_scale_ = s;
    notify(TransformObserver::Change::Scale);
}

glm::mat3 Transform::local_matrix() const {
    float c = sim::cos(local_rotation_ * kDeg), s = sim::sin(local_rotation_ * kDeg);
    // Column-major: columns are the scaled rotated axes, then the translation.
    return glm::mat3(glm::vec3(c * local_scale_.x, s * local_scale_.x, 0.f),
                     glm::vec3(-s * local_scale_.y, c * local_scale_.y, 0.f),
                     glm::vec3(local_position_.x, local_position_.y, 1.f));
}

glm::mat3 Transform::world_matrix() const {
    glm::mat3 m = local_matrix();
    for (Object* p = parent_; p; p = p->transform().parent_)
        m = p->transform().local_matrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!parent_)
        return local_position_;
    // The local position lives in the parent's space, so the parent's matrix maps it, not this
    // object's own. z takes no part in the 2D chain and stays as stored.
    glm::vec2 w = parent_->transform().transform_point(glm::vec2(local_position_));
    return glm::vec3(w, local_position_.z);
}

void Transform::set_position(glm::vec3 world) {
    if (!parent_) {
        local_position_ = world;
    } else {
        glm::vec2 l = parent_->transform().inverse_transform_point(glm::vec2(world));
        local_position_ = glm::vec3(l, world.z);
    }
    notify(TransformObserver::Change::Placement);
}

float Transform::rotation() const {
    glm::mat3 m = world_matrix();
    glm::vec2 c0(m[0]);
    glm::vec2 c1(m[1]);
    float det = c0.x * c1.y - c0.y * c1.x;
    // A mirror flips the x column, so it is turned back before the angle is taken: scale (-1, 1)
    // turned by 30 has the column (-cos 30, -sin 30), which negated gives 30 again.
    float a = det < 0.f ? sim::atan2(-c0.y, -c0.x) : sim::atan2(c0.y, c0.x);
    return wrap_degrees(a / kDeg);
}

void Transform::set_rotation(float world_degrees) {
    float parent_rot = 0.f;
    bool mirrored = false;
    if (parent_) {
        parent_rot = parent_->transform().rotation();
        // lossy_scale puts any mirroring on x, so its sign alone tells. With a parent at rotation
        // 0 and scale (-1, 1), a world angle of 30 is stored as -30.
        mirrored = parent_->transform().lossy_scale().x < 0.f;
    }
    // Under a mirrored parent a local turn shows as the opposite world turn.
    local_rotation_ = mirrored ? parent_rot - world_degrees : world_degrees - parent_rot;
    notify(TransformObserver::Change::Placement);
}

glm::vec2 Transform::lossy_scale() const {
    glm::mat3 m = world_matrix();
    glm::vec2 c0(m[0]);
    glm::vec2 c1(m[1]);
    float det = c0.x * c1.y - c0.y * c1.x;
    float sx = glm::length(c0);
    // The sign of the determinant goes on x whichever axis was mirrored: a chain scaled by (1, -1)
    // reads as (-1, 1), and rotation() makes up the difference with a half turn.
    return {det < 0.f ? -sx : sx, glm::length(c1)};
}

glm::vec2 Transform::transform_point(glm::vec2 local) const {
    return glm::vec2(world_matrix() * glm::vec3(local, 1.f));
}

glm::vec2 Transform::inverse_transform_point(glm::vec2 world) const {
    return glm::vec2(glm::inverse(world_matrix()) * glm::vec3(world, 1.f));
}

glm::vec2 Transform::right() const {
    glm::mat3 m = world_matrix();
    glm::vec2 c0(m[0]);
    float len = glm::length(c0);
    return len > 0.f ? c0 / len : glm::vec2(1.f, 0.f);
}

void Transform::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_)
        return;
    // Taken before parent_ changes, because world_matrix follows the current chain.
    glm::mat3 world = world_matrix();
    if (parent_) {
        auto& siblings = parent_->transform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->transform().children_.push_back(owner_);
        // The new ancestors may not carry the flag yet, and without it their moves would stop
        // short of the observers here.
        if (!observers_.empty() || observed_below_)
            mark_observed_above();
    }
    owner_->refresh_active_in_hierarchy();
    if (keep_world) {
        // Solves parent * local = world for the local matrix, which is then split into rotation
        // and scale the same way rotation() and lossy_scale() read them.
        glm::mat3 local = parent_ ? glm::inverse(parent_->transform().world_matrix()) * world : world;
        glm::vec2 c0(local[0]), c1(local[1]);
        float det = c0.x * c1.y - c0.y * c1.x;
        float sx = glm::length(c0), sy = glm::length(c1);
        local_position_ = glm::vec3(local[2].x, local[2].y, local_position_.z);
        if (det < 0.f) {
            local_scale_ = glm::vec3(-sx, sy, local_scale_.z);
            local_rotation_ = sim::atan2(-c0.y, -c0.x) / kDeg;
        } else {
            local_scale_ = glm::vec3(sx, sy, local_scale_.z);
            local_rotation_ = sim::atan2(c0.y, c0.x) / kDeg;
        }
    }
    notify(keep_world ? TransformObserver::Change::Scale : TransformObserver::Change::Placement);
}

void Transform::set_pose_from_body(glm::vec2 world_position, float world_degrees) {
    if (!parent_) {
        local_position_.x = world_position.x;
        local_position_.y = world_position.y;
        local_rotation_ = world_degrees;
    } else {
        glm::vec2 l = parent_->transform().inverse_transform_point(world_position);
        local_position_ = glm::vec3(l, local_position_.z);
        float parent_rot = parent_->transform().rotation();
        bool mirrored = parent_->transform().lossy_scale().x < 0.f;
        local_rotation_ = mirrored ? parent_rot - world_degrees : world_degrees - parent_rot;
    }
    notify_children(*owner_, TransformObserver::Change::Placement);
}

void Transform::unlink_parent() {
    if (!parent_)
        return;
    std::erase(parent_->transform().children_, owner_);
    parent_ = nullptr;
}

void Transform::add_observer(TransformObserver* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
    mark_observed_above();
}

// Starts at the parent, since notify calls an object's own observers without consulting its flag.
void Transform::mark_observed_above() {
    // Kept once set (an observer gone or a child moved away leaves it): a flag set above a set
    // one is set all the way up already.
    for (Object* p = parent_; p && !p->transform().observed_below_; p = p->transform().parent_)
        p->transform().observed_below_ = true;
}

void Transform::remove_observer(TransformObserver* o) { std::erase(observers_, o); }

void Transform::notify(TransformObserver::Change change) {
    // By index: an observer may rebuild itself, never add or remove others.
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->transform_changed(*owner_, change);
    notify_children(*owner_, change);
}

// `moved` is passed down unchanged, so an observer three levels below still learns which object
// was set.
void Transform::notify_children(Object& moved, TransformObserver::Change change) {
    if (!observed_below_)
        return;
    for (Object* child : children_) {
        Transform& t = child->transform();
        for (std::size_t i = 0; i < t.observers_.size(); ++i)
            t.observers_[i]->transform_changed(moved, change);
        t.notify_children(moved, change);
    }
}

} // namespace sk
