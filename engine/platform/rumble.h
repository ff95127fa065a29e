#pragma once
// Short vibrations: the rumble motors of every connected game controller (through SDL's game
// controller rumble) and, on a phone, the device's vibrator where SDL offers it as a haptic
// device (Android does). Every request is counted whether or not a device takes it, so headless
// runs and tests see what was asked. Whether to vibrate at all is the caller's choice.
#include <cstdint>
#include <vector>

#include "engine/core/service.h"

struct _SDL_Haptic;

namespace sk {

class Rumble final : public RuntimeService {
  public:
    Rumble() = default;
    ~Rumble() override;
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    /// Vibrates every device for `milliseconds` at `strength` (0 to 1, taken into range); a newer
    /// request replaces one still running. Returns the devices it reached.
    int play(float strength, std::uint32_t milliseconds);

    /// Requests so far, and the last one's strength (as taken), length and devices reached.
    int requests() const { return requests_; }
    float last_strength() const { return last_strength_; }
    std::uint32_t last_milliseconds() const { return last_milliseconds_; }
    int last_devices() const { return last_devices_; }

    /// Whether this platform can vibrate at all: false only in a browser without a vibrator
    /// (navigator.vibrate), where SDL has neither controller rumble nor haptics.
    static bool platform_can_vibrate();

  private:
    int rumble_controllers(float strength, std::uint32_t milliseconds);
    int rumble_vibrators(float strength, std::uint32_t milliseconds);
    void open_vibrators();

    int requests_ = 0;
    float last_strength_ = 0.f;
    std::uint32_t last_milliseconds_ = 0;
    int last_devices_ = 0;
    bool vibrators_opened_ = false;
    std::vector<_SDL_Haptic*> vibrators_;
};

} // namespace sk
