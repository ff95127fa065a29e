#pragma once
// The game controllers SDL knows: opened when they connect (at start and on device events) and
// closed when they go. Each controller is a source of its own for a binding table.
#include <cstddef>
#include <vector>

#include <SDL_stdinc.h>

#include "engine/input/input_bindings.h"

union SDL_Event;
struct _SDL_GameController;

namespace sk {

class GameControllers final {
  public:
    GameControllers() = default;
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    /// Opens every controller SDL knows that is not open yet (nothing when SDL's game controller
    /// system is not running).
    void open_connected();
    /// Controller added and removed events; other events are left alone.
    void handle(const SDL_Event& event);
    std::size_t count() const { return controllers_.size(); }

    /// Adds what every controller makes of the table to `out`.
    void read(const InputBindings& bindings, InputValues& out) const;

    /// Dead zone of a stick, as a fraction of its travel.
    static constexpr float kStickDeadZone = 0.25f;
    /// A trigger pulled less than this (of its travel) reads 0.
    static constexpr float kTriggerThreshold = 0.1f;
    /// A stick reading: 0 in the dead zone, then rising to ±1 at the end of its travel.
    static float stick(Sint16 raw);
    /// A trigger reading: 0 below the threshold, else 0 to 1.
    static float trigger(Sint16 raw);

  private:
    struct Controller {
        _SDL_GameController* handle;
        int instance_id;
    };
    void open(int device_index);
    void close(int instance_id);

    std::vector<Controller> controllers_;
};

} // namespace sk
