#pragma once
// What a trigger or collision hook is told about the other side of a contact.
#include <glm/vec2.hpp>

namespace sk {

class Object;
class Component;

struct Contact {
    /// The other object of the contact (its tag tells what it is).
    Object* other = nullptr;
    /// The other side's collider component.
    Component* other_collider = nullptr;
    /// This side's collider component.
    Component* self_collider = nullptr;
    /// A world point of the contact (the middle of the two bodies for triggers).
    glm::vec2 point{0.f};
    /// Points from this side towards the other (zero when unknown).
    glm::vec2 normal{0.f};
};

} // namespace sk
