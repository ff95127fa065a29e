#pragma once
// The game's scenes in a window with the game's input devices, driven through SDL's queue as the
// window loop drives them: key events, a virtual game controller's buttons, fingers and the mouse.
// Each act is one press and release, a frame apart.
#include <SDL.h>

#include <string>

#include "engine/core/object.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/local_ad_service.h"
#include "engine/ui/advert_panel.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/widget_input.h"
#include "game/content/tags.h"
#include "engine/ui/widget.h"
#include "game/player/PlayerMovemnt.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {

enum class Device { Keyboard, Gamepad };

enum class Act { Up, Down, Left, Right, Press, Back };

inline const char* device_name(Device d) {
    return d == Device::Keyboard ? "keyboard" : "gamepad";
}

inline test_support::SessionSetup pointerless_session(bool drawing = false) {
    test_support::SessionSetup s;
    s.drawing = drawing;
    return test_support::in_window(s, {1920, 1080}, SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

class PointerlessScenes : public GameScenes {
  protected:
    explicit PointerlessScenes(bool drawing = false) : GameScenes(pointerless_session(drawing)) {}

    void SetUp() override {
        pad_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(pad_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(pad_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        poll(); // the device-added event opens the controller in the devices
    }
    void TearDown() override {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        if (pad_ >= 0)
            SDL_JoystickDetachVirtual(pad_);
    }

    void poll() const {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runtime->service<EventSinks>().dispatch(e);
    }
    /// Frames as the window loop runs them: the queued events first.
    void tick(int n = 1) const {
        for (int i = 0; i < n; ++i)
            step(kFrame);
    }
    void wait(double s) const { tick(frames_for(s)); }
    /// Long enough for a panel to open or close and for a new screen to take presses.
    void settle() const { wait(0.7); }

    void push(SDL_Event e) const { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code, SDL_Keycode sym, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void tap_key(SDL_Scancode code, SDL_Keycode sym) const {
        key(code, sym, true);
        tick();
        key(code, sym, false);
        tick();
    }
    void pad_button(SDL_GameControllerButton b, bool down) const {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_GameControllerUpdate();
    }
    void tap_pad(SDL_GameControllerButton b) const {
        pad_button(b, true);
        tick();
        pad_button(b, false);
        tick();
    }
    void finger(Uint32 type, glm::vec2 canvas, SDL_FingerID id = 7) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = canvas.x / 1920.f;
        e.tfinger.y = canvas.y / 1080.f;
        push(e);
    }
    void tap_finger(glm::vec2 canvas) const {
        finger(SDL_FINGERDOWN, canvas);
        tick();
        finger(SDL_FINGERUP, canvas);
        tick();
    }
    void mouse_motion(glm::vec2 at) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(at.y);
        push(e);
    }

    /// One act on the device: arrows, Enter and Escape, or the d-pad, A and B.
    void act(Device d, Act a) const {
        struct Key {
            SDL_Scancode code;
            SDL_Keycode sym;
        };
        static constexpr Key kKeys[] = {
            {SDL_SCANCODE_UP, SDLK_UP},         {SDL_SCANCODE_DOWN, SDLK_DOWN},
            {SDL_SCANCODE_LEFT, SDLK_LEFT},     {SDL_SCANCODE_RIGHT, SDLK_RIGHT},
            {SDL_SCANCODE_RETURN, SDLK_RETURN}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}};
        static constexpr SDL_GameControllerButton kPad[] = {
            SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B};
        const auto i = static_cast<std::size_t>(a);
        if (d == Device::Keyboard)
            tap_key(kKeys[i].code, kKeys[i].sym);
        else
            tap_pad(kPad[i]);
    }

    ui::FocusNavigator* navigator() const { return scene().find_service<ui::FocusNavigator>(); }
    ui::Widget* focused_widget() const {
        ui::FocusNavigator* n = navigator();
        return n ? n->focused() : nullptr;
    }
    /// The focused widget's object name ("" when nothing has the focus).
    std::string focused() const {
        const ui::Widget* w = focused_widget();
        return w ? w->object().name() : std::string();
    }

  private:
    int pad_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

/// Each test once by keys alone and once by a gamepad alone.
class ByDevice : public PointerlessScenes, public ::testing::WithParamInterface<Device> {
  protected:
    void go(Act a) const { act(GetParam(), a); }
    bool shows(std::string_view name) const { return object(name).active_self(); }
    /// The screen is open and takes the presses (a closing panel stays active a while).
    bool leads(std::string_view name) const {
        return navigator() && navigator()->leading() == object(name).get<ui::FocusScope>();
    }
    LocalAdService& ads() const { return *ui::find_local_ads(*runtime); }
};

/// The arena, loaded and run until the cube stands on the floor.
class InARun : public PointerlessScenes {
  protected:
    void SetUp() override {
        PointerlessScenes::SetUp();
        load(kArenaScene);
        wait(1.0); // the cube lands
    }
    PlayerMovemnt& player() const { return *scene().find_object_of_type<PlayerMovemnt>(); }
    glm::vec2 centre_of(std::string_view control) const { return in<ui::Widget>(control).rect().center(); }
    /// The touch control a finger at its centre would press.
    bool pressable(std::string_view control) const {
        const ui::Widget* hit = ui::WidgetInput::hit_test(scene(), centre_of(control));
        return hit == object(control).get<ui::Widget>();
    }
};

} // namespace sk::game::menus_test
