#pragma once
// A template: a ready-made object that Scene::instantiate copies into the scene.
#include <functional>
#include <string>

namespace sk {

class Object;

struct Template {
    /// The name the copy gets.
    std::string name;
    /// Adds components (with their scene data) and child objects to the fresh root object, which
    /// already stands at the requested position and rotation. Created hooks run after it returns.
    std::function<void(Object& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace sk
