// What the watch screen makes of keys, gamepad buttons and clicks: pause, 1x/2x/4x, jumps held to
// the run's frames, a click on the timeline landing on the frame under it, and leaving.
#include <string>

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "app/watch_window.h"

namespace sk::app {
namespace {

constexpr float kW = 1280.f, kH = 720.f;
constexpr std::uint64_t kFirst = 1000, kLast = 5000;

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.state = SDL_PRESSED;
    return e;
}

SDL_Event pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

SDL_Event click(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

TEST(WatchControls, KeysPadAndClicksPauseSetTheSpeedJumpAndLeave) {
    const WatchControls::Layout l = WatchControls::layout(kW, kH);
    const float mid_y = l.timeline.y + l.timeline.h / 2.f;
    struct Case {
        std::string name;
        SDL_Event event;
        std::uint64_t frame; // the frame shown
        bool paused;
        int speed;
        std::optional<std::uint64_t> seek;
        bool leave;
        std::uint64_t within = 0; // frames a click's whole pixel may be off
    };
    // A click lands on a whole pixel: as many frames off as a pixel spans, at most.
    const auto pixel = static_cast<std::uint64_t>((kLast - kFirst) / l.timeline.w) + 1;
    const Case cases[] = {
        {"space pauses", key(SDLK_SPACE), 2000, true, 1, {}, false},
        {"2", key(SDLK_2), 2000, false, 2, {}, false},
        {"4", key(SDLK_4), 2000, false, 4, {}, false},
        {"right jumps 5 s", key(SDLK_RIGHT), 2000, false, 1, 2300, false},
        {"left jumps back", key(SDLK_LEFT), 2000, false, 1, 1700, false},
        {"not before the run", key(SDLK_LEFT), 1100, false, 1, kFirst, false},
        {"not past its end", key(SDLK_RIGHT), 4900, false, 1, kLast, false},
        {"escape leaves", key(SDLK_ESCAPE), 2000, false, 1, {}, true},
        {"pad A pauses", pad(SDL_CONTROLLER_BUTTON_A), 2000, true, 1, {}, false},
        {"pad X goes to 2x", pad(SDL_CONTROLLER_BUTTON_X), 2000, false, 2, {}, false},
        {"pad d-pad right", pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 2000, false, 1, 2300, false},
        {"pad B leaves", pad(SDL_CONTROLLER_BUTTON_B), 2000, false, 1, {}, true},
        {"click on pause", click(l.pause.x + 2.f, l.pause.y + 2.f), 2000, true, 1, {}, false},
        {"click on 4x", click(l.speeds[2].x + 2.f, l.speeds[2].y + 2.f), 2000, false, 4, {}, false},
        {"click at the timeline's start", click(l.timeline.x + 0.99f, mid_y), 2000, false, 1, kFirst, false,
         pixel},
        {"click at its middle", click(l.timeline.x + l.timeline.w / 2.f, mid_y), 2000, false, 1,
         (kFirst + kLast) / 2, false, pixel},
        {"click above the bar", click(kW / 2.f, 10.f), 2000, false, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchControls controls;
        controls.handle(c.event, c.frame, kFirst, kLast, kW, kH);
        EXPECT_EQ(controls.paused, c.paused);
        EXPECT_EQ(controls.speed, c.speed);
        ASSERT_EQ(controls.seek.has_value(), c.seek.has_value());
        if (c.seek) {
            EXPECT_LE(*controls.seek > *c.seek ? *controls.seek - *c.seek : *c.seek - *controls.seek,
                      c.within);
        }
        EXPECT_EQ(controls.leave, c.leave);
    }
    // A speed chosen while paused plays on; X goes round 1, 2, 4, 1.
    WatchControls controls;
    controls.handle(key(SDLK_SPACE), 2000, kFirst, kLast, kW, kH);
    controls.handle(key(SDLK_2), 2000, kFirst, kLast, kW, kH);
    EXPECT_FALSE(controls.paused);
    controls.handle(pad(SDL_CONTROLLER_BUTTON_X), 2000, kFirst, kLast, kW, kH);
    EXPECT_EQ(controls.speed, 4);
    controls.handle(pad(SDL_CONTROLLER_BUTTON_X), 2000, kFirst, kLast, kW, kH);
    EXPECT_EQ(controls.speed, 1);
}

} // namespace
} // namespace sk::app
