/*
 * Keeps a working copy of the controls' places in arrangement_, which the edits change and show()
 * copies to the handles, the slider and its caption. Open must run first, because it measures the
 * viewport that later edits place controls in. Drop, Resize, Mirror and Reset write the
 * preferences at once; a pinch, tracked in on_update, changes the working copy each frame and is
 * written when it ends.
 */
#include "game/ui/LayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/LayoutHandle.h"
#include "game/ui/preferences.h"

namespace sk::game {

namespace {

constexpr std::size_t kPause = static_cast<std::size_t>(input::Control::Pause);
// The arena's framing: 1080 / 21 canvas units a unit, the Source 8 units right of the player's start.
constexpr float kUnit = 1080.f / 21.f;
constexpr float kSourceRight = 8.f;

// With anchor and pivot both at zero, the offset is the widget's minimum corner.
void place(ui::Widget& w, glm::vec2 min, glm::vec2 size) {
    w.set_anchor({0.f, 0.f});
    w.set_pivot({0.f, 0.f});
    w.set_offset(min);
    w.set_size(size);
}

} // namespace

void LayoutEditor::Open() {
    viewport_ = screen_viewport(runtime());
    const PlayerPreferences& p = preferences(runtime()).get();
    arrangement_ = input::arrangement(viewport_, p.control_size, p.layout);
    // The still: the floor where the arena frames it, the player in the middle, the Source beside.
    const float floor = input::floor_clearance(viewport_) - 8.f;
    const float middle = viewport_.canvas.x * 0.5f;
    // Canvas y grows downward: the floor fills from its line to the canvas's end, and the figures
    // stand on it by subtracting their height.
    if (Floor)
        place(*Floor, {0.f, floor}, {viewport_.canvas.x, viewport_.canvas.y - floor});
    if (Player)
        place(*Player, {middle - kUnit * 0.5f, floor - kUnit}, glm::vec2(kUnit));
    // The Source is 2.4 units wide and centred 8 units right of the middle, so its left edge lies
    // 8 - 1.2 = 6.8 units from it.
    if (Source)
        place(*Source, {middle + kSourceRight * kUnit - 1.2f * kUnit, floor - 3.2f * kUnit},
              {2.4f * kUnit, 3.2f * kUnit});
    show();
}

void LayoutEditor::show() {
    for (std::size_t i = 0; i < Handles.size(); ++i) {
        LayoutHandle* h = Handles[i];
        if (!h)
            continue;
        const input::PlacedControl& c = arrangement_[i];
        // The editor's layer covers the whole canvas, so canvas points are its own.
        h->set_anchor({0.f, 0.f});
        h->set_pivot({0.5f, 0.5f});
        h->set_offset(c.centre);
        h->set_size(glm::vec2(c.diameter));
        h->Selected = i == selected_;
    }
    // Set without notifying, so that refreshing the slider does not count as the player moving it.
    // A diameter of 150 on a base of 120 shows as 125.
    if (SizeSlider)
        SizeSlider->set_value_without_notify(std::round(100.f * arrangement_[selected_].diameter /
                                                        input::base_diameter(input::kControls[selected_])));
    if (SizeCaption)
        SizeCaption->set_text(std::string(input::control_label(input::kControls[selected_])) + " SIZE");
}

// The index is checked because selected_ is later used to index the arrays unchecked.
void LayoutEditor::Select(std::size_t control) {
    if (control >= input::kControlCount)
        return;
    selected_ = control;
    show();
}

void LayoutEditor::Drop(std::size_t control, glm::vec2 centre) {
    if (control >= input::kControlCount)
        return;
    input::PlacedControl& c = arrangement_[control];
    c.centre = input::snap_apart(viewport_, arrangement_, control, centre, c.diameter);
    selected_ = control;
    save(true);
    show();
}

void LayoutEditor::Resize(float percent) {
    const float s = std::clamp(percent / 100.f, input::ControlPlace::kMinSize, input::ControlPlace::kMaxSize);
    input::PlacedControl& c = arrangement_[selected_];
    // The margin counts twice, once for each side: a safe area 1000 high with a margin of 10 would
    // cap the diameter at 980. A control that grew may now touch another, hence the new snap from
    // its present centre.
    c.diameter = std::min({input::base_diameter(input::kControls[selected_]) * s,
                           viewport_.safe_size().x - 2.f * input::kEdgeMargin,
                           viewport_.safe_size().y - 2.f * input::kEdgeMargin});
    c.centre = input::snap_apart(viewport_, arrangement_, selected_, c.centre, c.diameter);
    save(true);
    show();
}

void LayoutEditor::Mirror() {
    PlayerPreferences p = preferences(runtime()).get();
    p.layout.left_handed = !p.layout.left_handed;
    if (p.layout.custom()) {
        // The thumb controls change sides; the pause button stays under the wave panel.
        for (std::size_t i = 0; i < input::kControlCount; ++i)
            if (i != kPause)
                arrangement_[i].centre.x =
                    viewport_.safe_min.x + viewport_.safe_max.x - arrangement_[i].centre.x;
        // The copy holds the wanted centres while the loop overwrites arrangement_, so later
        // controls are snapped against the final places of earlier ones.
        const input::Arrangement mirrored = arrangement_;
        for (std::size_t i = 0; i < input::kControlCount; ++i)
            arrangement_[i].centre =
                input::snap_apart(viewport_, arrangement_, i, mirrored[i].centre, arrangement_[i].diameter);
        p.layout.places = input::places_of(viewport_, arrangement_);
    } else {
        // With no custom places there is nothing to reflect; the default for the new hand is used
        // and only the hand flag changes in the preferences.
        arrangement_ = input::default_arrangement(viewport_, p.control_size, p.layout.left_handed);
    }
    preferences(runtime()).set(p);
    show();
}

// Clears the whole stored layout, the hand included, but keeps control_size, which the default
// arrangement still uses.
void LayoutEditor::Reset() {
    PlayerPreferences p = preferences(runtime()).get();
    p.layout = {};
    preferences(runtime()).set(p);
    arrangement_ = input::default_arrangement(viewport_, p.control_size, false);
    show();
}

// Starts from the current preferences, so settings changed elsewhere are kept and only the places
// are replaced.
void LayoutEditor::save(bool custom) {
    PlayerPreferences p = preferences(runtime()).get();
    if (custom)
        p.layout.places = input::places_of(viewport_, arrangement_);
    preferences(runtime()).set(p);
}

void LayoutEditor::on_update() {
    // A pinch: while one finger holds a control, a second finger's distance from it sizes it.
    const InputState& in = runtime().service<InputState>();
    const InputDevices* devices = runtime().find_service<InputDevices>();
    std::vector<glm::vec2> down;
    for (const Touch& t : in.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            down.push_back(t.position);
    // Exactly one control held, by one of the fingers: the pinch sizes that one.
    int held = 0;
    std::size_t which = 0;
    for (std::size_t i = 0; i < Handles.size(); ++i)
        if (Handles[i] && Handles[i]->held()) {
            ++held;
            which = i;
        }
    // pinch_from_ above zero marks a running pinch. Lifting a finger, adding a third or holding a
    // second control ends it, and the size is saved once here instead of on every frame.
    if (held != 1 || down.size() != 2 || !devices) {
        if (pinch_from_ > 0.f)
            save(true);
        pinch_from_ = 0.f;
        return;
    }
    const glm::vec2 w = devices->window_size();
    const Viewport units =
        Viewport::fit({static_cast<int>(w.x), static_cast<int>(w.y)}, screen_safe_insets(runtime()));
    // Touch positions have y upward while window points have it downward, hence the flip before
    // converting.
    const auto canvas = [&](glm::vec2 s) { return units.window_to_canvas({s.x, w.y - s.y}); };
    const float d = glm::distance(canvas(down[0]), canvas(down[1]));
    selected_ = which;
    // The first frame only records the starting distance and size. The floor of 1 keeps the later
    // division valid and the pinch marked as running even if both fingers meet.
    if (pinch_from_ <= 0.f) {
        pinch_from_ = std::max(d, 1.f);
        pinch_size_ = arrangement_[selected_].diameter / input::base_diameter(input::kControls[selected_]);
        return;
    }
    // Scales from the pinch's start, not from the last frame, so rounding does not build up: size
    // 1 begun at distance 200 gives 1.5 at 300, before the clamp.
    const float s = std::clamp(pinch_size_ * d / pinch_from_, input::ControlPlace::kMinSize,
                               input::ControlPlace::kMaxSize);
    arrangement_[selected_].diameter = input::base_diameter(input::kControls[selected_]) * s;
    show();
}

} // namespace sk::game
