#pragma once
// The shop scene with the window loop's input in place: the input devices and the widgets' pointer
// input, fed real SDL finger events through SDL's queue as a touch screen reports them. The window
// is the canvas (1920x1080), so canvas points are window points.
#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/ui/ui_pass.h"
#include "game/input/bindings.h"
#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {

class ShopTouch : public ShopScene {
  protected:
    ShopTouch() : ShopScene(test_support::in_window(shop_session(), {1920, 1080})) {}

    /// Queues a finger event at a canvas point and hands what is queued to the devices, as the
    /// window loop does between two frames.
    void finger(Uint32 type, glm::vec2 canvas, SDL_FingerID id = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = canvas.x / 1920.f;
        e.tfinger.y = canvas.y / 1080.f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            runtime->service<EventSinks>().dispatch(polled);
    }
    /// Down, then up at the same point a frame later; the frame after the up has run.
    void tap(glm::vec2 at, SDL_FingerID id = 7) {
        finger(SDL_FINGERDOWN, at, id);
        frames(1);
        finger(SDL_FINGERUP, at, id);
        frames(1);
    }
    /// Down at `from`, moved toward `to` a frame at a time in `steps` steps, up at `to`; the frame
    /// after the up has run.
    void flick(glm::vec2 from, glm::vec2 to, int steps = 4, SDL_FingerID id = 7) {
        finger(SDL_FINGERDOWN, from, id);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            finger(SDL_FINGERMOTION, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                   id);
            frames(1);
        }
        finger(SDL_FINGERUP, to, id);
        frames(1);
    }
};

} // namespace sk::game::shop_test
