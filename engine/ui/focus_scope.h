#pragma once
// A screen that can be worked without a pointer: the buttons, sliders and switches under its
// object (and under any further roots it names) take a focus that the arrows, a d-pad or a stick
// move, and that the press control presses. Screens opt in by carrying one; of the live scopes of
// a scene the one made last leads (panels are built after the screens they cover). See
// FocusNavigator for the controls.
//
//   auto& scope = panel.add<sk::ui::FocusScope>();
//   scope.set_first(&resume);
//   scope.on_back = [&] { resume.click(); };
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class FocusScope final : public Component {
  public:
    /// What back (Escape, a controller's B) does while this screen leads; empty: nothing.
    std::function<void()> on_back;

    /// The widget focused when the screen first leads (default: the first one in drawing order).
    void set_first(Widget* w) { first_ = w; }
    Widget* first() const { return first_.get(); }
    /// Further objects whose widgets belong to this screen (a screen built of several roots).
    void add_root(Object& root) { roots_.emplace_back(&root); }
    /// Its own object, then the added roots that still exist.
    std::vector<Object*> roots() const;

    /// The widget focused when the screen last led, kept for when it leads again.
    Widget* remembered() const { return remembered_.get(); }
    void remember(Widget* w) { remembered_ = w; }

    void on_created() override;
    void on_update() override;
    void on_removed() override;

  private:
    Handle<Widget> first_;
    Handle<Widget> remembered_;
    std::vector<Handle<Object>> roots_;
};

} // namespace sk::ui
