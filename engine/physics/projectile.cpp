/*
 * Ties a projectile component to its flight record in the world's projectile system, which holds
 * the live position and velocity while slot_ is set. Before that, reads fall back to the transform
 * and the pending velocity. on_created() joins the system, on_started() lets the flight move, and
 * the destructor leaves it.
 */
#include "engine/physics/projectile.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile_system.h"

namespace sk {

namespace {
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
}

Projectile::~Projectile() {
    if (!system_)
        return;
    system_->remove(*this);
    transform().remove_observer(this);
}

void Projectile::on_created() {
    system_ = &scene().service<PhysicsWorld>().projectiles();
    system_->add(*this);
    transform().add_observer(this);
}

void Projectile::on_started() {
    if (slot_ != kNoSlot)
        system_->flight(*this).ready = true;
}

glm::vec2 Projectile::position() const {
    return slot_ != kNoSlot ? system_->flight(*this).position : glm::vec2(transform().position());
}

glm::vec2 Projectile::velocity() const {
    return slot_ != kNoSlot ? system_->flight(*this).velocity : pending_velocity_;
}

void Projectile::set_velocity(glm::vec2 v) {
    if (slot_ == kNoSlot) {
        pending_velocity_ = v;
        return;
    }
    ProjectileSystem::Flight& f = system_->flight(*this);
    f.velocity = v;
    // A flight at rest is not integrated by move(), so the new velocity would have no effect
    // without this.
    f.resting = false;
}

void Projectile::add_impulse(glm::vec2 impulse) {
    // A mass of zero or less counts as 1. With mass 2, an impulse of (4, 0) adds (2, 0).
    const float inv_mass = def_.mass > 0.f ? 1.f / def_.mass : 1.f;
    set_velocity(velocity() + impulse * inv_mass);
}

void Projectile::set_gravity_scale(float g) {
    def_.gravity_scale = g;
    if (slot_ != kNoSlot) {
        system_->flight(*this).gravity_scale = g;
        system_->flight(*this).resting = false;
    }
}

void Projectile::set_drag(float d) {
    def_.drag = d;
    if (slot_ != kNoSlot)
        system_->flight(*this).drag = d;
}

void Projectile::transform_changed(Object&, Change change) {
    if (change != Change::Placement || slot_ == kNoSlot)
        return;
    ProjectileSystem::Flight& f = system_->flight(*this);
    f.position = glm::vec2(transform().position());
    // Makes the next sweep also look for shapes that the new place is already inside.
    f.fresh = true;
    f.resting = false;
}

} // namespace sk
