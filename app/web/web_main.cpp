// sourcekeeper in a web page (Emscripten). The browser owns the loop: it calls tick() 60 times a
// second, and the page (tools/web/index.html) passes its query (?seed=N, ?scene=N) as the command
// line. The rest is the desktop's code: the same runtime and scenes, input devices (touch, mouse,
// keyboard), drawing through SDL's renderer on WebGL, and OpenAL sound (Emscripten's, on WebAudio).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "app/base64.h"
#include "app/challenge_share.h"
#include "app/command_line.h"
#include "app/display.h"
#include "app/frontend.h"
#include "app/run_records.h"
#include "app/session.h"
#include "app/set_run.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/sim_math.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/scenes/challenges.h"
#include "game/scenes/scenes.h"
#include "game/ui/preferences.h"

namespace sk::app {

namespace {

constexpr int kFramesPerSecond = 60;  // a fixed rate: headless browsers advance it under virtual time
constexpr double kLongestFrame = 0.1; // a stall (a tab in the background) is not caught up

struct Page {
    Options options;
    std::filesystem::path data_dir;
    std::unique_ptr<Runtime> runtime;
    std::optional<GameWindow> window; // open for as long as the page is
    InputDevices* devices = nullptr;
    double last = 0.0;
    std::uint64_t frames = 0;
    bool told_quit = false;
    bool run_playing = false; // told to the page, which keeps the screen awake while it is
    int frame_rate_cap = 0; // the FRAME RATE setting the browser's timer follows (0: the page's own rate)
    std::string state; // the last answer of sk_web_state, kept for the caller to read
    std::optional<OpenedChallenge> challenge; // the page's ?challenge=, played first
    std::unique_ptr<SetRunPlay> set_run; // a run apart from the player's record, played meanwhile
    bool set_run_sound = false;          // the player's game had sound before it
};

// The browser calls back into the page for as long as it is open: main() has returned by then.
Page* page = nullptr;

} // namespace
} // namespace sk::app

// The page's own handler of the program's news (tools/web/page.js): "started", "first-frame", or
// "failed" with the one line that says why.
EM_JS(void, sk_tell_page, (const char* what, const char* why), {
    if (Module["skEvent"])
        Module["skEvent"](UTF8ToString(what), UTF8ToString(why));
});

// A step of the start done, for the page's marks (window.skTimes): where a start's time goes.
EM_JS(void, sk_mark, (const char* what), {
    if (Module["skMark"])
        Module["skMark"](UTF8ToString(what));
});

// The page's safe area (notches, rounded corners) from CSS, as fractions of the canvas: the
// padding of tools/web/index.html's #safe element is env(safe-area-inset-*). Zero without one.
EM_JS(void, sk_safe_area, (float* out), {
    const probe = document.getElementById("safe");
    const canvas = Module["canvas"];
    const w = canvas ? canvas.clientWidth : 0, h = canvas ? canvas.clientHeight : 0;
    const style = probe && w > 0 && h > 0 ? getComputedStyle(probe) : null;
    const px = function(v) {
        return style ? parseFloat(style[v]) || 0 : 0;
    };
    HEAPF32[(out >> 2) + 0] = w > 0 ? px("paddingLeft") / w : 0;
    HEAPF32[(out >> 2) + 1] = h > 0 ? px("paddingTop") / h : 0;
    HEAPF32[(out >> 2) + 2] = w > 0 ? px("paddingRight") / w : 0;
    HEAPF32[(out >> 2) + 3] = h > 0 ? px("paddingBottom") / h : 0;
});

// A challenge handed to the player: its file downloaded, and the page's own address with the
// link's value put on the clipboard (and kept for a test to read as skLastChallenge).
EM_JS(void, sk_download_challenge, (const char* name, const char* bytes, int size, const char* link), {
    const data = HEAPU8.slice(bytes, bytes + size);
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([data], {type : "application/octet-stream"}));
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
    const url = location.origin + location.pathname + "?challenge=" + UTF8ToString(link);
    window["skLastChallenge"] = {name : UTF8ToString(name), size : size, link : url};
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(url).catch(function() {});
});

namespace sk::app {
namespace {

class PageSender final : public game::ChallengeSender {
  public:
    std::string share(const std::string& record, std::uint64_t first, std::uint64_t last,
                      const std::string& base) override {
        std::string why;
        const std::string bytes = pack_run_challenge(record, first, last, why);
        const std::optional<Challenge> c = bytes.empty() ? std::nullopt : unpack_challenge(bytes, "shared", why);
        if (!c)
            return "This run cannot be sent: " + why;
        const std::string name = base + kChallengeExtension;
        sk_download_challenge(name.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                              encode_challenge_link(challenge_terms(*c)).c_str());
        return "Challenge downloaded as " + name + "; its link is copied";
    }
};

constexpr std::uint64_t kSafeAreaFrames = 30; // the safe area changes only with a turn of the phone

void tell_page(const char* what) {
    sk_tell_page(what, "");
}

/// The program cannot play: the line goes to the console and onto the page.
void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    sk_tell_page("failed", why.c_str());
}

glm::ivec2 canvas_css_size() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return {w >= 1.0 ? static_cast<int>(w) : 1280, h >= 1.0 ? static_cast<int>(h) : 720};
}

bool start(Page& p) {
    // The page's session is recorded into memory, as the desktop's is, so that a finished run is
    // kept with its record and SHARE can send it (WATCH is the desktop's).
    const SessionStart session = session_start(p.data_dir, p.options.seed, p.options.scene);
    p.runtime = start_runtime(p.options, p.data_dir, [&p, &session](Runtime& runtime) {
        p.devices = &install_input_devices(runtime, game::input::bindings());
        install_run_records(runtime, session, false);
        install_set_runs(runtime);
        game::install_challenges(runtime, std::make_unique<PageSender>());
        install_challenge_runs(runtime);
    });
    Runtime& runtime = *p.runtime;
    sk_mark("scene-built");
    // The page's style sizes the canvas; SDL follows it (resizable), in device pixels (high DPI).
    const glm::ivec2 css = canvas_css_size();
    // Not full screen: the page, not the game, sizes it. The sound is silent until the page's
    // first touch or key.
    p.window.emplace(
        runtime,
        SDL_CreateWindow("Sourcekeeper", 0, 0, css.x, css.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
        false);
    if (!p.window->ok()) {
        fail(no_display_line("no drawing surface in this browser (" + p.window->sdl_error() + ")"));
        return false;
    }
    p.devices->open_connected_controllers();
    sk_mark("window");
    p.last = emscripten_get_now() / 1000.0;
    return true;
}

/// A run plays: the arena's player is there, the clock runs, and neither the pause panel nor the
/// death screen shows.
bool run_playing(Runtime& runtime) {
    const Scene* scene = runtime.scene();
    return scene && scene->find_first_with_tag(game::kPlayerTag) && runtime.clock().time_scale() > 0.f &&
           !scene->find(game::kPauseMenu) && !scene->find(game::kDeadScreen);
}

/// Takes up a set run asked in the player's game: it has the page's screen, sound and input
/// until it is over.
void start_set_run(Page& p) {
    p.set_run = take_set_run(*p.runtime, {});
    if (!p.set_run)
        return;
    Runtime& runtime = p.set_run->runtime();
    prepare_drawing(runtime);
    runtime.service<Screen>().attach_window(p.window->window(), false);
    p.set_run_sound = p.runtime->service<AudioSystem>().has_device();
    p.runtime->service<AudioSystem>().close_device();
    if (p.set_run_sound)
        runtime.service<AudioSystem>().open_device();
    p.set_run->devices()->open_connected_controllers();
}

void end_set_run(Page& p) {
    Runtime& runtime = p.set_run->runtime();
    runtime.service<AudioSystem>().close_device();
    runtime.service<Screen>().detach_window();
    runtime.service<TextureRegistry>().release(p.window->renderer());
    if (p.set_run_sound)
        p.runtime->service<AudioSystem>().open_device();
    p.set_run->hand_back(*p.runtime);
    p.set_run.reset();
    p.last = emscripten_get_now() / 1000.0;
}

void frame(Page& p) {
    // A set run plays instead of the player's game, which waits for it.
    Runtime& runtime = p.set_run ? p.set_run->runtime() : *p.runtime;
    InputDevices* devices = p.set_run ? p.set_run->devices() : p.devices;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p.window->window(), &ww, &wh);
    devices->set_window_size({static_cast<float>(ww), static_cast<float>(wh)});
    auto& sinks = runtime.service<EventSinks>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            continue; // a page is closed by the browser, not by the game
        sinks.dispatch(e);
    }
    if (p.frames % kSafeAreaFrames == 0 || (p.set_run && p.set_run->frames() == 0)) {
        float inset[4] = {0.f, 0.f, 0.f, 0.f};
        sk_safe_area(inset);
        runtime.service<Screen>().set_safe_insets({inset[0], inset[1], inset[2], inset[3]});
        // A CSS pixel is the page's point: the interface lays out by the page's size in them.
        runtime.service<Screen>().set_physical_size(static_cast<float>(emscripten_get_device_pixel_ratio()),
                                                    static_cast<float>(std::min(ww, wh)));
    }
    const double now = emscripten_get_now() / 1000.0;
    const double dt = std::min(now - p.last, kLongestFrame);
    p.last = now;
    if (p.set_run) {
        p.set_run->frame(dt);
        if (p.window->visible()) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(p.window->renderer(), &w, &h);
            draw_frame(runtime, p.window->renderer(), {w, h});
            SDL_RenderPresent(p.window->renderer());
        }
        if (const bool playing = run_playing(runtime); playing != p.run_playing) {
            p.run_playing = playing;
            tell_page(playing ? "run-playing" : "run-stopped");
        }
        if (p.set_run->over())
            end_set_run(p);
        ++p.frames;
        return;
    }
    runtime.frame(dt);
    if (runtime.quit_requested() && !p.told_quit) {
        p.told_quit = true;
        log::info("Quit asked for: a page stays open until the browser closes it");
    }
    if (auto* set = runtime.find_service<game::SetRuns>(); set && set->asked()) {
        start_set_run(p);
        if (p.set_run)
            return;
    }
    if (p.window->visible())
        p.window->draw();
    if (const bool playing = run_playing(runtime); playing != p.run_playing) {
        p.run_playing = playing;
        tell_page(playing ? "run-playing" : "run-stopped");
    }
    if (++p.frames == 1) {
        log::info("First frame drawn");
        tell_page("first-frame");
    }
}

/// The player's FRAME RATE cap sets the browser's timer; AUTO keeps the page's rate.
void follow_frame_rate_cap(Page& p) {
    const int cap = game::preferences(*p.runtime).get().frame_rate_cap;
    if (cap == p.frame_rate_cap)
        return;
    p.frame_rate_cap = cap;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000 / (cap > 0 ? cap : kFramesPerSecond));
}

void tick() {
    frame(*page);
    follow_frame_rate_cap(*page);
}

/// Starts the game as soon as the saved files are in from the browser's storage (a timer's turn
/// of 1 ms, not a frame's 17) and draws its first frame at once; then the browser runs the loop.
void start_when_loaded(void*) {
    Page& p = *page;
    if (!platform::data_dir_loaded()) {
        emscripten_async_call(start_when_loaded, nullptr, 1);
        return;
    }
    sk_mark("storage-loaded");
    if (!start(p))
        return;
    tell_page("started");
    if (p.challenge)
        ask_challenge(*p.runtime, *p.challenge);
    frame(p);
    emscripten_set_main_loop(tick, kFramesPerSecond, 0);
    follow_frame_rate_cap(p);
}

/// The runtime the page shows: a set run's while one plays.
Runtime* shown_runtime() {
    if (!page)
        return nullptr;
    return page->set_run ? &page->set_run->runtime() : page->runtime.get();
}

std::vector<float> window_rect(const ui::Widget& w, const Viewport& v) {
    const ui::CanvasRect r = w.rect();
    const glm::vec2 a = v.canvas_to_window(r.min), b = v.canvas_to_window(r.max());
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace

} // namespace sk::app

/// What the page shows a test, as JSON: frames drawn, the scene, the player's world position, the
/// on-screen controls' rectangles in CSS pixels of the canvas (x, y, width, height) and the
/// progress record.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sk_web_state() {
    using namespace sk;
    using namespace sk::app;
    nlohmann::json out = {{"frames", page ? page->frames : 0}, {"scene", -1}, {"player", nullptr}};
    if (page)
        out["data_dir"] = page->data_dir.string();
    if (page && shown_runtime() && shown_runtime()->scene()) {
        Scene& scene = *shown_runtime()->scene();
        out["scene"] = shown_runtime()->active_scene_index();
        if (const Object* player = scene.find_first_with_tag(game::kPlayerTag)) {
            const glm::vec3 at = player->transform().position();
            out["player"] = {at.x, at.y};
        }
        int ww = 0, wh = 0;
        if (page->window)
            SDL_GetWindowSize(page->window->window(), &ww, &wh);
        const Viewport v = Viewport::fit({ww, wh});
        nlohmann::json controls = nlohmann::json::object();
        for (const ui::OnScreenJoystick* stick : scene.find_objects_of_type<ui::OnScreenJoystick>()) {
            controls["stick"] = window_rect(*stick, v);
            out["stick"] = {{"held", stick->held()}, {"value", {stick->value().x, stick->value().y}}};
        }
        for (const ui::OnScreenButton* button : scene.find_objects_of_type<ui::OnScreenButton>())
            controls[button->object().name()] = window_rect(*button, v);
        out["controls"] = controls;
        // Every widget shown, in CSS pixels: the controls a finger can press and the texts with
        // their line height, for the page's test of sizes.
        nlohmann::json widgets = nlohmann::json::array();
        for (ui::WidgetLayer layer : {ui::WidgetLayer::Interface, ui::WidgetLayer::Controls})
            for (const ui::Widget* w : ui::widgets_in_draw_order(scene, layer)) {
                if (!w->live() || w->effective_opacity() <= 0.05f)
                    continue;
                const char* kind = dynamic_cast<const ui::Button*>(w)           ? "button"
                                   : dynamic_cast<const ui::Toggle*>(w)         ? "toggle"
                                   : dynamic_cast<const ui::Slider*>(w)         ? "slider"
                                   : dynamic_cast<const ui::OnScreenButton*>(w) ? "control"
                                   : dynamic_cast<const ui::Text*>(w)           ? "text"
                                                                                : nullptr;
                if (!kind)
                    continue;
                const ui::Text* text = dynamic_cast<const ui::Text*>(w);
                if (text && text->text().empty())
                    continue;
                if (!text && !(w->raycast_target() && w->interactable()))
                    continue;
                nlohmann::json item = {
                    {"name", w->object().name()}, {"kind", kind}, {"rect", window_rect(*w, v)}};
                if (text) {
                    item["font_px"] = text->font_size_now() * std::fabs(text->frame().scale.y) * v.scale;
                    item["caption"] = text->caption();
                }
                widgets.push_back(item);
            }
        out["widgets"] = widgets;
        const InputState& input = shown_runtime()->service<InputState>();
        out["input"] = {{"horizontal", input.axis(game::input::kHorizontal)},
                        {"touches", input.touch_count()},
                        {"pointer_held", input.pointer_held()}};
        out["window"] = {ww, wh};
        out["frame_rate_cap"] = page->frame_rate_cap;
        out["time_scale"] = shown_runtime()->clock().time_scale();
        out["paused"] = scene.find(game::kPauseMenu) != nullptr;
        // The device's settings as the game holds them (Settings.json in the data directory).
        if (const auto* prefs = shown_runtime()->find_service<game::Preferences>()) {
            const game::PlayerPreferences& v = prefs->get();
            out["preferences"] = {{"control_size", v.control_size},
                                  {"control_opacity", v.control_opacity},
                                  {"frame_rate_cap", v.frame_rate_cap},
                                  {"vibration", v.vibration}};
        }
        // The progress record as the game holds it: each saved member's name, the label the
        // desktop's --print-progress gives it, and its value.
        if (const game::HighScore* record = scene.find_object_of_type<game::HighScore>()) {
            nlohmann::json fields = nlohmann::json::array();
            for (const game::DataClassMember& m : game::kDataClassMembers)
                std::visit(
                    [&](auto field) {
                        fields.push_back({m.name, m.label, record->*field});
                    },
                    m.record);
            out["progress"] = fields;
        }
    }
    static std::string before_start;
    std::string& kept = page ? page->state : before_start;
    kept = out.dump();
    return kept.c_str();
}

/// The page is out of the player's sight (hidden, in the background, or covered by the "turn your
/// phone" notice when held upright): told to the game as the window losing its focus, at once,
/// so a run is saved and paused before the browser may stop the page.
extern "C" EMSCRIPTEN_KEEPALIVE void sk_web_covered() {
    using namespace sk;
    if (!app::page || !app::shown_runtime() || !app::page->window)
        return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(app::page->window->window());
    app::shown_runtime()->service<EventSinks>().dispatch(e);
}

/// The browser's back (a phone's back gesture): inside the game it means back, as the phone's back
/// key does (a run pauses, and so on); 1 when the game took it. From the main menu the browser's
/// own back goes on (0): the page is left, as a phone leaves an app from its first screen.
extern "C" EMSCRIPTEN_KEEPALIVE int sk_web_back() {
    using namespace sk;
    if (!app::page || !app::shown_runtime() || !app::shown_runtime()->scene() ||
        app::shown_runtime()->active_scene_index() == game::kMainMenuScene)
        return 0;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    return app::shown_runtime()->service<EventSinks>().dispatch(e) ? 1 : 0;
}

/// Where the active object `name` of the scene has its widget, in CSS pixels of the canvas, and
/// its text where it has one, as JSON ({"rect": [x, y, width, height], "text": ...}), or "null":
/// for a test to touch it as a player would, and to read it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sk_web_widget(const char* name) {
    using namespace sk;
    using namespace sk::app;
    static std::string kept;
    kept = "null";
    if (page && shown_runtime() && shown_runtime()->scene() && page->window && name) {
        const Object* o = shown_runtime()->scene()->find(name);
        const ui::Widget* w = o ? o->get<ui::Widget>() : nullptr;
        if (w) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(page->window->window(), &ww, &wh);
            const ui::Text* text = o->get<ui::Text>();
            kept = nlohmann::json{{"rect", window_rect(*w, Viewport::fit({ww, wh}))},
                                  {"text", text ? nlohmann::json(text->text()) : nlohmann::json(nullptr)}}
                       .dump();
        }
    }
    return kept.c_str();
}

namespace sk::app {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The desktop's headless session (run_session) on a command line, in the page beside its own
/// game: {"code", "report" (the report's JSON or null), "record" (base64, when one was asked for)}.
const char* headless_session(std::vector<std::string> args, const std::filesystem::path& record) {
    static std::string kept;
    const std::filesystem::path report = "/tmp/sk-web-report.json";
    std::error_code ec;
    std::filesystem::remove(report, ec);
    args.insert(args.end(), {"--headless", "--report", report.string()});
    const CommandLine cl = parse_command_line(args);
    nlohmann::json out = {{"code", cl.exit_code}, {"report", nullptr}};
    if (cl.options) {
        out["code"] = run_session(*cl.options);
        const std::string text = read_file(report);
        if (!text.empty())
            out["report"] = nlohmann::json::parse(text, nullptr, false);
        if (!record.empty())
            out["record"] = base64_encode(read_file(record));
    } else {
        out["error"] = cl.err;
    }
    kept = out.dump();
    return kept.c_str();
}

} // namespace
} // namespace sk::app

/// A headless bot run of the arena from `seed` for `seconds` of game time, recorded, as the
/// desktop's `--headless --scene 2 --autoplay --record`: for a test to replay it elsewhere.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sk_web_bot_run(double seed, double seconds) {
    const std::filesystem::path record = "/tmp/sk-web-bot-run.jsonl";
    return sk::app::headless_session({"--scene", "2", "--autoplay", "--seed",
                                      std::to_string(static_cast<std::uint64_t>(seed)), "--seconds",
                                      std::to_string(seconds), "--record", record.string()},
                                     record);
}

/// Replays the record at `path` in the page's file system (a test writes it there with FS), as
/// the desktop's `--headless --replay`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sk_web_replay(const char* path) {
    return sk::app::headless_session({"--replay", path ? path : ""}, {});
}

/// How many of the simulation maths' known values (engine/core/sim_math.h) this build misses: 0.
extern "C" EMSCRIPTEN_KEEPALIVE int sk_web_sim_math() {
    return sk::sim::known_value_mismatches();
}

int main(int argc, char** argv) {
    using namespace sk;
    using namespace sk::app;
    sk_mark("main");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = parse_command_line(args);
    std::fputs(cl.out.c_str(), stdout);
    if (!cl.options) {
        fail(cl.err.substr(0, cl.err.find('\n'))); // a value the page's address gave (?seed=, ?scene=)
        return cl.exit_code;
    }
    // SDL's per-user path, as on the desktop, here kept in the browser's storage.
    const std::optional<std::filesystem::path> dir =
        platform::default_data_dir("Sourcekeeper", "Sourcekeeper");
    if (!dir) {
        fail("sourcekeeper: no usable data directory");
        return 1;
    }
    if (const std::string failed = start_window_video(); !failed.empty()) {
        fail(failed);
        return kNoDisplay;
    }
    // A challenge link that does not hold is refused with its line, as the desktop refuses one.
    std::optional<OpenedChallenge> challenge;
    if (!cl.options->challenge_link.empty()) {
        std::string why;
        challenge = open_challenge(*cl.options, why);
        if (!challenge) {
            fail(why);
            return 1;
        }
    }
    page = new Page{.options = *cl.options, .data_dir = *dir, .challenge = std::move(challenge)};
    start_when_loaded(nullptr);
    return 0;
}
