#pragma once
// Between Box2D and the engine, for the physics sources only: vectors each way, and the collider
// and rigidbody a fixture's and a body's user data point at.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>
#include <glm/vec2.hpp>

namespace sk {

class Collider;
class Rigidbody;

inline b2Vec2 to_b2(glm::vec2 v) {
    return {v.x, v.y};
}
inline glm::vec2 to_glm(const b2Vec2& v) {
    return {v.x, v.y};
}
inline Collider* collider_of(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}
inline Rigidbody* rigidbody_of(b2Body* b) {
    return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer);
}

} // namespace sk
