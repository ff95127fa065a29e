/*
 * Draws the current advert of the local advertising service and turns events into presses of its
 * button. The drawing and the input each look the service up afresh through find_local_ads and
 * read the same Showing, so neither keeps a copy of the advert's progress. They share the button's
 * rectangle and its button_offered() condition, which keeps what is seen and what a pointer can
 * hit in step. The input hands the drawing one thing, whether the closing question is up.
 */
#include "engine/ui/advert_panel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/pointer_sample.h"
#include "engine/platform/ad_service.h"
#include "engine/render/draw_pass.h"
#include "engine/render/screen_viewport.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/fonts.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

namespace {

constexpr float kW = Viewport::kCanvasWidth;
constexpr glm::vec4 kBackdrop{0.04f, 0.03f, 0.1f, 1.f};
constexpr glm::vec4 kStage{0.1f, 0.07f, 0.24f, 1.f};
constexpr glm::vec4 kInk{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kMuted{0.78f, 0.78f, 0.95f, 0.8f};
constexpr glm::vec4 kAccent{1.f, 0.82f, 0.3f, 1.f};
constexpr glm::vec4 kButton{1.f, 1.f, 1.f, 0.92f};
constexpr glm::vec4 kButtonInk{0.08f, 0.06f, 0.2f, 1.f};

// The dancing shapes that stand in for the advert's film: one colour per shape.
constexpr glm::vec4 kShapes[] = {{0.3f, 0.5f, 1.f, 1.f},
                                 {0.24f, 0.82f, 0.5f, 1.f},
                                 {1.f, 0.82f, 0.3f, 1.f},
                                 {0.93f, 0.36f, 0.45f, 1.f},
                                 {0.58f, 0.45f, 0.85f, 1.f}};

std::string seconds_text(int n) {
    return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

// Laid out on the reference canvas; `screen` is the whole screen in its units.
void draw_advert(UiPainter& p, const CanvasRect& screen, const LocalAdService& ads,
                 const LocalAdService::Showing& s, bool confirming) {
    const LocalPlacement& placement = *s.placement;
    const bool rewarded = placement.kind == AdKind::Rewarded;
    p.fill_rect(screen, kBackdrop);
    p.fill_round_rect({{160.f, 150.f}, {kW - 320.f, 700.f}}, 48.f, kStage);

    // The film: five shapes on a wave that runs with the advert's own clock.
    const float t = s.elapsed;
    // The count has to match kShapes, which i indexes. Centres run from x 560 to 1360, 200 apart,
    // and the radius stays between 34 and 58, so neighbours never touch (58 + 58 = 116). The 1.1
    // radians added per shape turn one bobbing motion into a wave.
    for (int i = 0; i < 5; ++i) {
        const float x = 560.f + 200.f * static_cast<float>(i);
        const float y = 330.f + 60.f * std::sin(t * 3.f + 1.1f * static_cast<float>(i));
        const float r = 46.f + 12.f * std::sin(t * 2.f + static_cast<float>(i));
        if (i % 2 == 0)
            p.fill_circle({x, y}, r, kShapes[i]);
        else
            p.fill_round_rect({{x - r, y - r}, {2.f * r, 2.f * r}}, r * 0.3f, kShapes[i]);
    }
    p.text("Your advert here", {{160.f, 470.f}, {kW - 320.f, 110.f}}, 96.f, true, HAlign::Center,
           VAlign::Middle, kInk);
    // The wait is rounded up, so 2.4 seconds left reads as 3. Taking off 1e-4 first keeps float
    // noise from adding a second: 3.00005 left reads as 3, not 4.
    const std::string line =
        rewarded ? "Watch to the end for your reward"
        : s.button_offered()
            ? "You can skip this advert now"
            : "You can skip in " +
                  seconds_text(static_cast<int>(std::ceil(placement.skip_after - s.elapsed - 1e-4f)));
    p.text(line, {{160.f, 590.f}, {kW - 320.f, 60.f}}, 44.f, false, HAlign::Center, VAlign::Middle, kMuted);
    p.text(ads.test_mode() ? "TEST ADVERT" : "ADVERT", {{200.f, 170.f}, {600.f, 50.f}}, 34.f, true,
           HAlign::Left, VAlign::Middle, kAccent);

    // The countdown, top left, and the time bar along the stage's foot.
    p.fill_circle({110.f, 80.f}, 56.f, kStage);
    p.ring({110.f, 80.f}, 56.f, kAccent);
    p.text(std::to_string(s.seconds_left()), {{54.f, 24.f}, {112.f, 112.f}}, 56.f, true, HAlign::Center,
           VAlign::Middle, kInk);
    // The floor of 0.001 avoids dividing by zero for a placement with no length, and the clamp
    // keeps the bar inside its track once the clock passes the end. At 7.5 of 30 seconds the bar
    // is a quarter full.
    const float done = std::clamp(s.elapsed / std::max(placement.seconds, 0.001f), 0.f, 1.f);
    p.fill_rect({{160.f, 880.f}, {kW - 320.f, 14.f}}, {1.f, 1.f, 1.f, 0.15f});
    p.fill_rect({{160.f, 880.f}, {(kW - 320.f) * done, 14.f}}, kAccent);
    p.text(rewarded ? "Reward in " + seconds_text(s.seconds_left())
                    : "Advert ends in " + seconds_text(s.seconds_left()),
           {{160.f, 910.f}, {900.f, 50.f}}, 34.f, false, HAlign::Left, VAlign::Middle, kMuted);

    if (s.button_offered()) {
        const CanvasRect b = advert_button_rect(placement.kind);
        p.fill_round_rect(b, b.size.y * 0.5f, kButton);
        p.text(rewarded ? "\u2715  CLOSE" : "SKIP  \u25B6", b, 40.f, true, HAlign::Center, VAlign::Middle,
               kButtonInk);
    }
    // Drawn last so that it covers the film and its lettering. The box spans y 330 to 630, which
    // leaves the close button (y 30 to 130) in view while the question is up.
    if (confirming) {
        const CanvasRect box{{460.f, 330.f}, {kW - 920.f, 300.f}};
        p.fill_round_rect(box, 40.f, kBackdrop);
        p.ring({box.min.x + 70.f, box.center().y}, 36.f, kAccent);
        p.text("Close the advert? It pays nothing unless it runs to the end.",
               {{box.min.x + 130.f, box.min.y + 40.f}, {box.size.x - 170.f, 130.f}}, 44.f, true, HAlign::Left,
               VAlign::Middle, kInk);
        p.text("Back again: close  \u00B7  Enter or A: keep watching",
               {{box.min.x + 130.f, box.min.y + 190.f}, {box.size.x - 170.f, 60.f}}, 34.f, false,
               HAlign::Left, VAlign::Middle, kMuted);
    }
}

class AdvertPass final : public DrawPass {
  public:
    void draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) override {
        Runtime& rt = scene.runtime();
        const LocalAdService* ads = find_local_ads(rt);
        if (!ads || !ads->showing())
            return;
        // The advert is a picture of its own: the reference canvas in the middle of the screen.
        const Viewport reference = viewport.reference();
        // The reference canvas starts at reference_origin() on the full canvas, so in reference
        // units the screen's corner is at minus that. With an origin of (200, 0) the backdrop
        // starts at x -200 and covers the side strips too.
        const CanvasRect screen{-viewport.reference_origin(), viewport.canvas};
        UiPainter painter(renderer, reference, rt.service<Fonts>(), rt.service<TextureRegistry>());
        const AdvertPanelInput* input = rt.find_service<AdvertPanelInput>();
        draw_advert(painter, screen, *ads, *ads->showing(), input && input->confirming());
    }
};

bool is_button_key(SDL_Keycode k) {
    return k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER;
}

bool is_back_key(SDL_Keycode k) {
    return k == SDLK_ESCAPE || k == SDLK_AC_BACK;
}

} // namespace

// Used both to draw the button and to test pointers against it, so a change here moves the two
// together. Close covers x kW - 360 to kW - 40 and y 30 to 130; skip covers x kW - 460 to kW - 80
// and y 930 to 1040.
CanvasRect advert_button_rect(AdKind kind) {
    return kind == AdKind::Rewarded ? CanvasRect{{kW - 360.f, 30.f}, {320.f, 100.f}}
                                    : CanvasRect{{kW - 460.f, 930.f}, {380.f, 110.f}};
}

LocalAdService* find_local_ads(const Runtime& runtime) {
    return dynamic_cast<LocalAdService*>(find_advertising(runtime));
}

// Returns true for an event the panel keeps to itself. Keys and controller buttons go through
// press() and back(), which know about the closing question; a pointer released on the button
// calls press_button() directly, whether or not the question is up.
bool AdvertPanelInput::handle(const SDL_Event& e) {
    LocalAdService* ads = find_local_ads(*runtime_);
    const LocalAdService::Showing* s = ads ? ads->showing() : nullptr;
    if (!s) {
        // An event that arrives with no advert up drops the held pointer and the open question,
        // since both belonged to an advert that has gone.
        held_.reset();
        confirming_ = false;
        return false;
    }
    if (e.type == SDL_KEYDOWN) {
        // Key repeats are taken but not acted on. Otherwise holding Escape on a rewarded advert
        // would open the question and then answer it with the next repeat.
        if (e.key.repeat == 0 && is_button_key(e.key.keysym.sym))
            press(*ads);
        else if (e.key.repeat == 0 && is_back_key(e.key.keysym.sym))
            back(*ads, *s);
        return true; // the game under the advert hears no key going down
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        if (bound(kFocusPress, e.cbutton.button))
            press(*ads);
        else if (bound(kFocusBack, e.cbutton.button))
            back(*ads, *s);
        return false; // the devices read controllers by themselves
    }
    const InputDevices* devices = runtime_->find_service<InputDevices>();
    if (!devices)
        return false;
    const std::optional<PointerSample> p = pointer_sample(e, devices->window_size());
    if (!p || p->hover)
        return false;
    const glm::vec2 size = devices->window_size();
    // The same reference units as the drawing, so the position can be compared with
    // advert_button_rect and kDragSlop whatever the window's size.
    const Viewport viewport =
        Viewport::fit({static_cast<int>(size.x), static_cast<int>(size.y)}, screen_safe_insets(*runtime_))
            .reference();
    const glm::vec2 at = viewport.window_to_canvas(p->position);
    const bool on_button = s->button_offered() && advert_button_rect(s->placement->kind).contains(at);
    // Checked before the switch so that a release far from the start counts as a drag even without
    // a move in between. The flag stays set if the pointer comes back, until the next press on the
    // button. An empty held_ equals no id.
    if (held_ == p->id && glm::distance(at, held_at_) > kDragSlop)
        dragged_ = true;
    switch (p->action) {
    case PointerAction::Down:
        // A second finger landing on the button takes over held_, so the first one's release then
        // presses nothing. A press elsewhere is taken too, but leaves held_ alone.
        if (on_button) {
            held_ = p->id;
            held_at_ = at;
            dragged_ = false;
        }
        return true;
    case PointerAction::Move:
        return held_ == p->id;
    case PointerAction::Up:
        if (held_ != p->id)
            return false;
        held_.reset();
        // Released over the button, as with any button: sliding off cancels, and so does a drag.
        if (on_button && !dragged_)
            ads->press_button();
        return true;
    }
    return false;
}

void AdvertPanelInput::press(LocalAdService& ads) {
    if (confirming_)
        confirming_ = false; // keep watching
    else
        ads.press_button();
}

// On a rewarded advert the first back only raises the question and the second gets past it to
// press_button(); other kinds get there on the first. The flag is cleared before the call, so the
// question is down by the time the service acts.
void AdvertPanelInput::back(LocalAdService& ads, const LocalAdService::Showing& s) {
    if (!s.button_offered())
        return; // a skip not offered yet
    if (s.placement->kind == AdKind::Rewarded && !confirming_) {
        confirming_ = true;
        return;
    }
    confirming_ = false;
    ads.press_button();
}

// Reads the binding table directly because the focus navigator, which normally acts on these
// names, does nothing while an advert shows. The search goes on past an entry without a match, so
// several entries may carry the same name.
bool AdvertPanelInput::bound(std::string_view name, int controller_button) const {
    const InputDevices* devices = runtime_->find_service<InputDevices>();
    if (!devices)
        return false;
    for (const InputBindings::Button& b : devices->bindings().buttons)
        if (b.button == name)
            for (const InputControl& c : b.held_by)
                if (c.kind == InputControl::Kind::ControllerButton && c.code == controller_button)
                    return true;
    return false;
}

// The input service doubles as the mark that installation is done; without that check a second
// call would add another pass and sink. It is created first because the sinks are given its
// address.
void install_advert_panel(Runtime& runtime) {
    if (runtime.find_service<AdvertPanelInput>())
        return;
    AdvertPanelInput& input = runtime.emplace_service<AdvertPanelInput>(runtime);
    runtime.service<EventSinks>().add_first(&input);
    runtime.service<DrawPasses>().add(kAdvertPassOrder, std::make_unique<AdvertPass>());
}

} // namespace sk::ui
