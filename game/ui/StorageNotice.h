#pragma once
// A line on the settings screen, filled only where the browser may clear the progress (it refused
// to keep the page's storage for good): the player is told before the progress goes.
#include "engine/core/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class StorageNotice final : public Component {
  public:
    static constexpr const char* kLine = "This browser may clear your progress with the site's data";

    // Scene data.
    ui::Text* Line = nullptr;

    /// The browser answers the page's request some time after the start: looked at each frame.
    void on_update() override;
};

} // namespace sk::game
