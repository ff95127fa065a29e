#pragma once
// A runtime with the widget input and passes installed, a real SDL event queue (dummy drivers),
// helpers that push the events a window loop would poll, and a software surface to draw into.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_pass.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/ui/ui_pass.h"

namespace sk::ui::testing {

class UiHarness : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        runtime_.reset();
        SDL_Quit();
    }

    /// Loads a scene made by `build` in a fresh runtime; the window is `window` units big.
    void start(std::function<void(Scene&)> build, glm::ivec2 window = {1920, 1080}) {
        runtime_ = std::make_unique<Runtime>();
        runtime_->register_scene(0, "ui", std::move(build));
        install_ui(*runtime_);
        // As the window loop does; no binding table: the UI needs none.
        install_input_devices(*runtime_).set_window_size(glm::vec2(window));
        runtime_->service<Screen>().set_window_size(window); // the canvas' shape follows it
        window_ = window;
        runtime_->load_scene(0);
        runtime_->frame(1.0 / 60.0);
    }
    Runtime& runtime() { return *runtime_; }
    Scene& scene() { return *runtime_->scene(); }
    InputState& input() { return runtime_->service<InputState>(); }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    /// Polls what is queued into the sinks (the window loop's job), without running a frame.
    void dispatch() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runtime_->service<EventSinks>().dispatch(e);
    }
    void frame() {
        dispatch();
        runtime_->frame(1.0 / 60.0);
    }

    /// Window position of a canvas point.
    glm::vec2 window_point(glm::vec2 canvas) const { return Viewport::fit(window_).canvas_to_window(canvas); }
    void mouse(Uint32 type, glm::vec2 canvas, Uint32 which = 0) {
        const glm::vec2 w = window_point(canvas);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(w.x);
            e.motion.y = static_cast<Sint32>(w.y);
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(w.x);
            e.button.y = static_cast<Sint32>(w.y);
        }
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvas, SDL_TouchID touch = 3) {
        const glm::vec2 w = window_point(canvas);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = w.x / static_cast<float>(window_.x);
        e.tfinger.y = w.y / static_cast<float>(window_.y);
        push(e);
    }
    /// A tap of a real finger followed by the mouse click SDL synthesises from it (whole after
    /// whole, so that taking both would tap twice).
    void finger_tap_with_synthetic_mouse(SDL_FingerID id, glm::vec2 canvas) {
        finger(SDL_FINGERDOWN, id, canvas);
        finger(SDL_FINGERUP, id, canvas);
        mouse(SDL_MOUSEBUTTONDOWN, canvas, SDL_TOUCH_MOUSEID);
        mouse(SDL_MOUSEBUTTONUP, canvas, SDL_TOUCH_MOUSEID);
    }
    /// A click followed by the touch SDL synthesises from it (mouse-to-touch synthesis on).
    void click_with_synthetic_touch(glm::vec2 canvas) {
        mouse(SDL_MOUSEBUTTONDOWN, canvas);
        mouse(SDL_MOUSEBUTTONUP, canvas);
        finger(SDL_FINGERDOWN, 0, canvas, SDL_MOUSE_TOUCHID);
        finger(SDL_FINGERUP, 0, canvas, SDL_MOUSE_TOUCHID);
    }

    std::unique_ptr<Runtime> runtime_;
    glm::ivec2 window_{1920, 1080};
};

/// An RGBA32 surface with a software renderer on it, drawn by the runtime's passes.
class Canvas final {
  public:
    explicit Canvas(glm::ivec2 size) : size_(size) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~Canvas() {
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (surface_)
            SDL_FreeSurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Surface* surface() const { return surface_; }
    void draw(Runtime& runtime) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        runtime.service<Screen>().set_window_size(size_);
        runtime.service<DrawPasses>().draw_all(*runtime.scene(), renderer_, Viewport::fit(size_));
        SDL_RenderFlush(renderer_);
        runtime.service<TextureRegistry>().release(renderer_);
    }
    SDL_Color at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    /// Pixels in the box brighter than `level` in any channel.
    int lit(int x0, int y0, int x1, int y1, int level = 40) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, size_.y); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, size_.x); ++x) {
                const SDL_Color c = at(x, y);
                if (c.r > level || c.g > level || c.b > level)
                    ++n;
            }
        return n;
    }

  private:
    glm::ivec2 size_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace sk::ui::testing
