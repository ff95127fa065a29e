/*
 * Plays a recorded run over the game's window until the player leaves or asks to close it. Each
 * pass of watch_in_window drains the events into WatchControls, carries out a requested jump,
 * steps the viewer by as many record frames as the speed asks, draws the runtime with the bar on
 * top, and then sleeps until the next frame is due. WatchControls::handle changes only its own
 * fields, and the loop acts on them, so input stays apart from playback. The hit test and the
 * drawing both take their boxes from WatchControls::layout, which keeps what is clicked and what
 * is seen in step.
 */
#include "app/watch_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "app/frontend.h"
#include "app/run_viewer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"

namespace sk::app {

namespace {

constexpr std::uint64_t kJump = 300; // 5 s of 1/60 s frames
// Index i here is also the index into Layout::speeds: draw_bar marks box i with this value and
// handle sets it on a click there, so both arrays need the same length and order.
constexpr int kSpeeds[3] = {1, 2, 4};

// The right and bottom edges are outside, so boxes that touch never both claim a point.
bool inside(const SDL_FRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Works in signed numbers so that a jump back past zero clamps instead of wrapping: frame 100 by
// -300 with first 0 gives -200, then 0. It needs first <= last.
std::uint64_t jumped(std::uint64_t frame, std::int64_t by, std::uint64_t first, std::uint64_t last) {
    const std::int64_t to = static_cast<std::int64_t>(frame) + by;
    return static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(to, static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)));
}

void fill(SDL_Renderer* r, const SDL_FRect& rect, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_RenderFillRectF(r, &rect);
}

// A play mark: a triangle pointing right, drawn as shrinking bars (no geometry API needed).
void triangle(SDL_Renderer* r, float x, float y, float size) {
    // Each bar is one unit wide and centred on the mark's middle. With size 10 the heights run 10
    // at i = 0, 5 at i = 5 and 1 at i = 9. The colour is whatever the caller set last.
    for (float i = 0.f; i < size; i += 1.f) {
        const float half = size * 0.5f * (1.f - i / size);
        SDL_FRect bar{x + i, y + size * 0.5f - half, 1.f, 2.f * half};
        SDL_RenderFillRectF(r, &bar);
    }
}

void draw_bar(SDL_Renderer* r, const WatchControls& c, const WatchControls::Layout& l, double done) {
    // The alpha values below take effect only with blending on; without it the bar would cover the
    // game completely.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    fill(r, l.bar, 18, 13, 51, 210);
    // Pause: two bars while playing, a play mark while paused.
    fill(r, l.pause, 77, 128, 255, c.paused ? 255 : 150);
    // fill leaves its own colour set on the renderer, so white has to be set again before the
    // marks are drawn.
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    const float s = l.pause.h * 0.5f, px = l.pause.x + (l.pause.w - s) * 0.5f,
                py = l.pause.y + l.pause.h * 0.25f;
    if (c.paused) {
        triangle(r, px, py, s);
    } else {
        SDL_FRect a{px, py, s * 0.35f, s}, b{px + s * 0.65f, py, s * 0.35f, s};
        SDL_RenderFillRectF(r, &a);
        SDL_RenderFillRectF(r, &b);
    }
    for (int i = 0; i < 3; ++i) {
        const SDL_FRect& box = l.speeds[i];
        const bool on = c.speed == kSpeeds[i];
        fill(r, box, 148, 115, 217, on ? 255 : 110);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        const float t = box.h * 0.4f;
        const float width = t * 0.7f * static_cast<float>(kSpeeds[i]);
        // One mark for each step of speed, set 0.7 of a mark apart so that neighbours overlap
        // slightly.
        for (int k = 0; k < kSpeeds[i]; ++k)
            triangle(r, box.x + (box.w - width) * 0.5f + t * 0.7f * static_cast<float>(k),
                     box.y + box.h * 0.3f, t);
    }
    fill(r, l.timeline, 255, 255, 255, 50);
    SDL_FRect played = l.timeline;
    played.w = static_cast<float>(l.timeline.w * std::clamp(done, 0.0, 1.0));
    fill(r, played, 255, 209, 77, 255);
}

} // namespace

WatchControls::Layout WatchControls::layout(float w, float h) {
    Layout l{};
    // The bar takes 8% of the height but at least 48 units, which keeps it usable in a small
    // window: at h = 600 it is 48 high, with pad 7.2 and boxes 33.6 high.
    const float bar_h = std::max(48.f, h * 0.08f), pad = bar_h * 0.15f, box = bar_h - 2.f * pad;
    l.bar = {0.f, h - bar_h, w, bar_h};
    l.pause = {pad, h - bar_h + pad, box * 1.4f, box};
    float x = l.pause.x + l.pause.w + pad;
    for (auto& s : l.speeds) {
        s = {x, h - bar_h + pad, box * 1.6f, box};
        x += s.w + pad;
    }
    // The line ends two pads short of the window's right edge. Its width is kept to at least 10
    // because handle divides by it to turn a click into a frame.
    l.timeline = {x + pad, h - bar_h * 0.5f - pad, std::max(10.f, w - x - 3.f * pad), 2.f * pad};
    return l;
}

void WatchControls::handle(const SDL_Event& e, std::uint64_t frame, std::uint64_t first, std::uint64_t last,
                           float w, float h) {
    // Choosing a speed also resumes a paused run.
    const auto set_speed = [this](int s) {
        speed = s;
        paused = false;
    };
    if (is_back_key(e)) {
        leave = true;
        return;
    }
    switch (e.type) {
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_SPACE:
        case SDLK_p:
            paused = !paused;
            break;
        case SDLK_1:
            set_speed(1);
            break;
        case SDLK_2:
            set_speed(2);
            break;
        case SDLK_4:
            set_speed(4);
            break;
        case SDLK_LEFT:
            // Counted from the frame shown when the events were read, so of several jumps in one
            // batch the last one stands; they do not add up.
            seek = jumped(frame, -static_cast<std::int64_t>(kJump), first, last);
            break;
        case SDLK_RIGHT:
            seek = jumped(frame, static_cast<std::int64_t>(kJump), first, last);
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            paused = !paused;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            set_speed(speed == 1 ? 2 : speed == 2 ? 4 : 1);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            leave = true;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            seek = jumped(frame, -static_cast<std::int64_t>(kJump), first, last);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            seek = jumped(frame, static_cast<std::int64_t>(kJump), first, last);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN: {
        const bool finger = e.type == SDL_FINGERDOWN;
        // SDL also reports a touch as a mouse press; taking both would toggle the pause twice and
        // leave it unchanged.
        if (!finger && e.button.which == SDL_TOUCH_MOUSEID)
            break; // the same tap comes as a finger
        // Finger positions come as fractions of the window, mouse positions in window units; both
        // end up in the units layout uses.
        const float x = finger ? e.tfinger.x * w : static_cast<float>(e.button.x);
        const float y = finger ? e.tfinger.y * h : static_cast<float>(e.button.y);
        const Layout l = layout(w, h);
        if (inside(l.pause, x, y))
            paused = !paused;
        for (int i = 0; i < 3; ++i)
            if (inside(l.speeds[i], x, y))
                set_speed(kSpeeds[i]);
        SDL_FRect reach = l.timeline; // a thin line, easier to hit with some height
        reach.y = l.bar.y;
        reach.h = l.bar.h;
        if (inside(reach, x, y)) {
            const double at = std::clamp((x - l.timeline.x) / l.timeline.w, 0.f, 1.f);
            // With first 100 and last 700, a click halfway along gives 100 + 300 = 400.
            seek = first + static_cast<std::uint64_t>(std::llround(at * static_cast<double>(last - first)));
        }
        break;
    }
    default:
        break;
    }
}

bool watch_in_window(GameWindow& window, const Recording& recording, const game::RunSummary& run) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds_now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    const double opening = seconds_now();
    // The session's window events were about this window: one hidden then shown again before it
    // was read is found shown, as it was then.
    RunViewer viewer(recording, run.first_frame, run.last_frame, SDL_GetWindowID(window.window()));
    if (!viewer.ok()) {
        log::warning("The run " + std::to_string(run.id) + " cannot be watched: " + viewer.error());
        // A run that cannot be opened is not a request to close, so the caller keeps its window.
        return true;
    }
    SDL_Renderer* renderer = window.renderer();
    // Textures belong to the window's renderer, which outlives the viewer's runtimes, so a
    // replaced runtime's registry has to release them.
    viewer.on_restart = [renderer](Runtime& old) { old.service<TextureRegistry>().release(renderer); };
    // The viewer's generation last prepared for drawing; a different one means its runtime needs
    // prepare_drawing before it is drawn.
    int prepared = -1;
    WatchControls controls;
    // Taken after the viewer has opened, so the time spent reaching the first frame does not count
    // as lateness.
    double due = seconds_now();
    bool keep_window = true;
    char line[128];
    std::snprintf(line, sizeof line, "Watching run %llu: frames %llu to %llu, the first reached in %.2f s",
                  static_cast<unsigned long long>(run.id), static_cast<unsigned long long>(viewer.first()),
                  static_cast<unsigned long long>(viewer.last()), due - opening);
    log::info(line);
    while (!controls.leave) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.window(), &w, &h);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (is_quit_request(e)) {
                keep_window = false;
                controls.leave = true;
                break;
            }
            controls.handle(e, viewer.frame(), viewer.first(), viewer.last(), static_cast<float>(w),
                            static_cast<float>(h));
        }
        if (controls.leave)
            break;
        // Done even while paused, so the picture follows a jump without playback resuming.
        if (controls.seek) {
            const double asked = seconds_now();
            viewer.seek(*controls.seek);
            controls.seek.reset();
            std::snprintf(line, sizeof line, "Jumped to frame %llu in %.2f s",
                          static_cast<unsigned long long>(viewer.frame()), seconds_now() - asked);
            log::info(line);
        }
        double dt = 0.0;
        if (!controls.paused)
            for (int i = 0; i < controls.speed && !viewer.at_end(); ++i) {
                // Read before step moves the viewer on. At 2x, two frames of 1/60 s add up to 1/30
                // s, which the pacing below divides by the speed to wait 1/60 s.
                dt += recording.frames[viewer.frame()].dt;
                viewer.step();
            }
        // Resuming at the end pauses again in the same pass. After a jump back the run stays
        // paused until the player resumes it.
        if (viewer.at_end())
            controls.paused = true;
        if (prepared != viewer.generation()) {
            prepare_drawing(viewer.runtime());
            prepared = viewer.generation();
        }
        if (window.visible()) {
            int rw = 0, rh = 0;
            SDL_GetRendererOutputSize(renderer, &rw, &rh);
            draw_frame(viewer.runtime(), renderer, {rw, rh});
            // The bar is laid out in window units while the output is in pixels: a 1280 wide
            // window with 2560 pixels of output gets a scale of 2. It is set after draw_frame and
            // put back to 1 so that the game's own drawing is not scaled.
            SDL_RenderSetScale(renderer, static_cast<float>(rw) / static_cast<float>(std::max(w, 1)),
                               static_cast<float>(rh) / static_cast<float>(std::max(h, 1)));
            // At least 1, so a run of a single frame does not divide by zero.
            const double span =
                static_cast<double>(std::max<std::uint64_t>(viewer.last() - viewer.first(), 1));
            draw_bar(renderer, controls, WatchControls::layout(static_cast<float>(w), static_cast<float>(h)),
                     static_cast<double>(viewer.frame() - viewer.first()) / span);
            SDL_RenderSetScale(renderer, 1.f, 1.f);
            SDL_RenderPresent(renderer);
        }
        // At the record's pace over all (2x and 4x play more frames in the same time).
        due += controls.paused ? 1.0 / 60.0 : dt / controls.speed;
        const double now = seconds_now();
        // After a long stall, such as a slow jump, the lost time is dropped; otherwise frames
        // would rush by without a delay until the clock was caught up.
        if (due < now - 0.25)
            due = now;
        // The delay is cut to whole milliseconds, but due keeps the exact time, so the remainder
        // carries into the next pass and the pace does not drift.
        if (due > now + 0.001)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
    }
    // The viewer's last runtime is released here, while the renderer and that runtime both still
    // exist.
    viewer.runtime().service<TextureRegistry>().release(renderer);
    return keep_window;
}

} // namespace sk::app
