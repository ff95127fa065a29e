#pragma once
// Fingers and the mouse on widgets. The window loop's events come in through EventSinks; a
// pointer that goes down on a widget belongs to it until it goes up, so several fingers work
// several controls at once (a stick and two buttons). The widget's state follows the events at once;
// bound operations run at the start of the next frame, inside it. Events are never used up: the
// input devices (touch records, pointer) see them too. Pointers are read in the window units the
// runtime's InputDevices keep; without devices (headless) widgets see no pointer.
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/service.h"
#include "engine/platform/event_sink.h"

namespace sk {
class Runtime;
class Scene;
} // namespace sk

namespace sk::ui {

class Widget;

class WidgetInput final : public RuntimeService, public EventSink {
  public:
    explicit WidgetInput(Runtime& runtime);

    bool handle(const SDL_Event& event) override;
    void begin_frame() override;

    /// The topmost live widget that catches pointers at a canvas point (controls before the
    /// interface), or null.
    static Widget* hit_test(const Scene& scene, glm::vec2 canvas_point);

  private:
    void release_all(Scene& scene);

    Runtime* runtime_;
};

} // namespace sk::ui
