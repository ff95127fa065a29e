#pragma once
// Menus without a pointer. While a FocusScope leads, the named axes and buttons below move a focus
// between its buttons, sliders and switches by their rectangles (the nearest one in the pushed
// direction), press the focused one, move a focused slider, or go back. The game's binding table
// says which keys and controller controls make them; the engine binds nothing.
//
// A push moves the focus once, and again while held (after a pause, then steadily), in real time,
// so a paused game's menus work too. The ring around the focused widget shows once one of these is
// used and hides when a finger or the mouse presses something. Nothing moves while an advert shows.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

namespace sk {
class Scene;
}

namespace sk::ui {

class FocusScope;
class Widget;

/// -1 left, +1 right.
inline constexpr std::string_view kFocusHorizontal = "UiHorizontal";
/// -1 up, +1 down (the canvas's y).
inline constexpr std::string_view kFocusVertical = "UiVertical";
inline constexpr std::string_view kFocusPress = "UiPress";
inline constexpr std::string_view kFocusBack = "UiBack";

/// Real seconds a push is held before it repeats, and between repeats.
inline constexpr float kFocusRepeatDelay = 0.45f;
inline constexpr float kFocusRepeatEvery = 0.12f;
/// Real seconds a screen leads before press and back act on it: a button mashed in play (a jump,
/// a dash) as the death screen comes up does not leave the run's end unseen.
inline constexpr float kFocusSettle = 0.3f;

class FocusNavigator final : public SceneService {
  public:
    explicit FocusNavigator(Scene& scene) : scene_(&scene) {}

    void add(FocusScope& scope) { scopes_.push_back(&scope); }
    void remove(FocusScope& scope);

    /// The live scope made last, or null; a scope whose object's widget is fading out (under half
    /// its opacity) does not lead.
    FocusScope* leading() const;
    /// What can take the focus on the leading screen, in drawing order: interactable buttons,
    /// sliders and switches, shown and on the screen.
    std::vector<Widget*> focusable() const;
    /// The focused widget (null when no screen leads); focus() puts the leading screen's first
    /// one in place when none is.
    Widget* focused() const;
    Widget* focus();
    void set_focus(Widget* w);
    /// The ring shows (around focused()).
    bool ring_shown() const { return ring_ && focused() != nullptr; }

    /// Moves the focus to the nearest focusable widget in `direction` (canvas axes); false when
    /// there is none that way.
    bool move(glm::vec2 direction);
    /// Presses the focused widget: a button clicks, a switch flips.
    bool press();
    /// The leading screen's back, when it has one (true then).
    bool back();

    /// Reads the controls and acts on them; runs once a frame whatever calls it.
    void update();

  private:
    void step(glm::ivec2 push);
    Scene* scene_;
    std::vector<FocusScope*> scopes_;
    FocusScope* led_ = nullptr; // the scope that led last frame
    std::uint64_t frame_ = ~std::uint64_t{0};
    glm::ivec2 held_{0};
    float held_for_ = 0.f;
    float next_repeat_ = 0.f;
    float led_for_ = 0.f; // real seconds the leading scope has led
    bool ring_ = false;
    bool advert_ = false; // an advert showed at the last update
};

} // namespace sk::ui
