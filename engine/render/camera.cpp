/*
 * Chooses the camera a scene is seen through and converts points between screen and world. The
 * conversions build a fresh view from the object's position and the half height, so there is no
 * cached view to update when the camera moves.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/screen_viewport.h"

namespace sk {

namespace {
// Held by object id, so that a removed camera leaves nothing dangling.
struct MainCameraChoice final : SceneService {
    explicit MainCameraChoice(Scene&) {}
    std::uint64_t object_id = 0;
};
} // namespace

Camera* Camera::main(const Scene& scene) {
    // If any check fails, the search below takes over, but the choice is kept: a chosen camera
    // that was only inactive is main again once its object is active.
    if (const auto* choice = scene.find_service<MainCameraChoice>())
        if (Object* o = scene.find_by_id(choice->object_id))
            if (!o->marked_for_removal() && o->active_in_hierarchy())
                if (Camera* c = o->get<Camera>())
                    return c;
    return scene.find_object_of_type<Camera>();
}

void Camera::make_main() {
    scene().service<MainCameraChoice>().object_id = object().id();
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
    return view(screen_viewport(runtime()));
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
    // With the camera at z -10, a screen.z of 10 gives a world point at z 0.
    return glm::vec3(screen_to_world(glm::vec2(screen)), transform().position().z + screen.z);
}

} // namespace sk
