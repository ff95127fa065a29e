#pragma once
// WATCH in the window: a kept run played again over the game (which waits), with pause, 2x and 4x
// and a timeline to jump along. Keys: Space pauses, 1 2 4 set the speed, Left and Right jump 5
// seconds, Escape leaves; a gamepad's A pauses, X goes through the speeds, the d-pad jumps, B
// leaves; a click or tap on the bar pauses or sets the speed, on the timeline jumps there.
#include <cstdint>
#include <optional>

#include <SDL_events.h>

#include "app/record_format.h"
#include "game/progress/run_history.h"

namespace sk::app {

class GameWindow;

/// What the watch screen does with the player's input, apart from the window.
struct WatchControls {
    bool paused = false;
    int speed = 1; ///< record frames a drawn frame: 1, 2 or 4
    bool leave = false;
    /// A jump asked, as a frame of the record.
    std::optional<std::uint64_t> seek;

    /// The bar's parts in window units for a window of `w` by `h`.
    struct Layout {
        SDL_FRect bar, pause, speeds[3], timeline;
    };
    static Layout layout(float w, float h);

    /// Takes an event (`frame` is the frame shown, of first..last; `w`, `h` the window's size).
    void handle(const SDL_Event& e, std::uint64_t frame, std::uint64_t first, std::uint64_t last, float w,
                float h);
};

/// Plays `run` of `recording` in the window until it is left (the window's game is not stepped
/// meanwhile). False when the window was asked to close.
bool watch_in_window(GameWindow& window, const Recording& recording, const game::RunSummary& run);

} // namespace sk::app
