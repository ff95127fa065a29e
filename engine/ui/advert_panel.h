#pragma once
// The local advertising service's advert on screen: a panel over the whole canvas, above every
// other pass, with its countdown and its button (skip, once offered, or close). While an advert
// shows, the panel takes every press, so nothing under it is tapped; the button answers a tap, a
// click, Space or Return, and the controller buttons bound to the focus's press (focus_navigator.h).
// Back (Escape, a phone's back, the controller buttons bound to the focus's back) skips a
// skippable advert once its skip is offered; on a rewarded one it first asks, as closing early
// pays nothing: back again closes, a press keeps watching. Releases and moves of pointers it did
// not take go on to the widgets and devices, so nothing held from before stays held.
#include <optional>
#include <string_view>

#include "engine/core/service.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/local_ad_service.h"
#include "engine/ui/widget.h"

namespace sk {
class Runtime;
}

namespace sk::ui {

/// Drawn after the on-screen controls (200).
inline constexpr int kAdvertPassOrder = 300;

/// Where the advert's button sits on the reference canvas, which the advert is drawn on in the
/// middle of the screen (Viewport::reference): close at the top right, skip at the bottom right.
CanvasRect advert_button_rect(AdKind kind);

/// The runtime's local advertising service, or null when another service (or none) is in place.
LocalAdService* find_local_ads(const Runtime& runtime);

class AdvertPanelInput final : public RuntimeService, public EventSink {
  public:
    explicit AdvertPanelInput(Runtime& runtime) : runtime_(&runtime) {}
    bool handle(const SDL_Event& event) override;

    /// A rewarded advert asks whether to close it, after a back.
    bool confirming() const { return confirming_; }

  private:
    void back(LocalAdService& ads, const LocalAdService::Showing& s);
    void press(LocalAdService& ads);
    /// The controller button is bound to the named button in the devices' table.
    bool bound(std::string_view name, int controller_button) const;

    Runtime* runtime_;
    bool confirming_ = false;
    std::optional<long long> held_; // the pointer that went down on the button
    glm::vec2 held_at_{0.f};        // where it went down, on the reference canvas
    bool dragged_ = false;          // it went further than kDragSlop from there
};

/// Puts the panel's pass and its input in place (the input before every other event sink);
/// calling it again changes nothing. Draws and takes input only while the runtime's advertising
/// service is a LocalAdService with an advert showing.
void install_advert_panel(Runtime& runtime);

} // namespace sk::ui
