#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/screen.h"

namespace sk {

Camera* Camera::main(const Scene& scene) {
    if (Object* o = scene.find("Main Camera"))
        if (Camera* c = o->get<Camera>())
            return c;
    return scene.find_object_of_type<Camera>();
}

void Camera::set_orthographic_size(float half_height) {
    half_height_ = std::max(half_height, 0.01f);
}

WorldView Camera::view(const Viewport& viewport) const {
    WorldView v;
    v.centre = glm::vec2(transform().position());
    v.half_height = half_height_;
    v.viewport = viewport;
    return v;
}

WorldView Camera::view() const {
    return view(Viewport::fit(runtime().service<Screen>().window_size()));
}

glm::vec2 Camera::world_to_screen(glm::vec2 world, const Viewport& viewport) const {
    return view(viewport).world_to_screen(world);
}

glm::vec2 Camera::screen_to_world(glm::vec2 screen, const Viewport& viewport) const {
    return view(viewport).screen_to_world(screen);
}

glm::vec2 Camera::world_to_screen(glm::vec2 world) const {
    return view().world_to_screen(world);
}

glm::vec2 Camera::screen_to_world(glm::vec2 screen) const {
    return view().screen_to_world(screen);
}

glm::vec3 Camera::screen_to_world(glm::vec3 screen) const {
    return glm::vec3(screen_to_world(glm::vec2(screen)), transform().position().z + screen.z);
}

} // namespace sk
