#pragma once
// A real SDL event queue and game controller system (dummy drivers), a runtime with its input
// devices reading a given binding table, and the window loop's job: poll every queued event into
// the event sinks, then run a frame. Virtual controllers stand in for real ones.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"

namespace sk::test_support {

// Records what components see during a frame (edges and ended touches are gone once it is over).
struct InputProbe final : Component {
    std::vector<Touch> touches;
    std::vector<std::string> watched_downs; // names of watched buttons that went down this frame
    std::vector<std::string> watch;
    bool mouse_moved = false;
    void on_update() override {
        const InputState& in = runtime().service<InputState>();
        touches = in.touches();
        mouse_moved = in.mouse_moved();
        watched_downs.clear();
        for (const std::string& name : watch)
            if (in.button_down(name))
                watched_downs.push_back(name);
    }
    bool went_down(const std::string& name) const {
        return std::find(watched_downs.begin(), watched_downs.end(), name) != watched_downs.end();
    }
};

class DeviceHarness : public ::testing::Test {
  protected:
    /// The table the devices start with.
    virtual InputBindings bindings() const = 0;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        owned = std::make_unique<Runtime>();
        owned->register_scene(0, "t", [this](Scene& s) { probe = &s.create("probe").add<InputProbe>(); });
        owned->load_scene(0);
        devices = &install_input_devices(runtime(), bindings());
        devices->set_window_size({800.f, 600.f});
        input = &runtime().service<InputState>();
    }
    void TearDown() override {
        owned.reset(); // closes the controllers while SDL still runs
        SDL_Quit();
    }
    Runtime& runtime() { return *owned; }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void mouse_button(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouse_motion(int x, int y, bool held, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runtime().service<EventSinks>().dispatch(e);
        runtime().frame(1.0 / 60.0);
    }
    const std::vector<Touch>& touches() const { return probe->touches; }

    /// A virtual game controller, opened by the devices; detached when the test ends.
    class VirtualController {
      public:
        explicit VirtualController(DeviceHarness& h) : h_(h) {
            index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
            if (index_ >= 0) {
                h_.frame(); // the device-added event opens it
                joy_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
            }
        }
        ~VirtualController() {
            if (index_ >= 0)
                SDL_JoystickDetachVirtual(index_);
        }
        VirtualController(const VirtualController&) = delete;
        VirtualController& operator=(const VirtualController&) = delete;

        bool ok() const { return joy_ != nullptr; }
        int index() const { return index_; }
        void axis(int a, Sint16 v) {
            SDL_JoystickSetVirtualAxis(joy_, a, v);
            SDL_GameControllerUpdate();
        }
        void button(int b, bool down) {
            SDL_JoystickSetVirtualButton(joy_, b, down ? SDL_PRESSED : SDL_RELEASED);
            SDL_GameControllerUpdate();
        }
        /// Sticks to the middle, triggers all the way out.
        void rest(int a) {
            axis(a,
                 a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? -32768 : 0);
        }
        /// Lets SDL forget it (the device-removed event arrives with the next frame).
        void detach() {
            if (index_ >= 0)
                SDL_JoystickDetachVirtual(index_);
            index_ = -1;
            joy_ = nullptr;
        }

      private:
        DeviceHarness& h_;
        int index_ = -1;
        SDL_Joystick* joy_ = nullptr;
    };

    std::unique_ptr<Runtime> owned;
    InputDevices* devices = nullptr;
    InputState* input = nullptr;
    InputProbe* probe = nullptr;
};

} // namespace sk::test_support
