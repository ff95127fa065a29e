#pragma once
// A screen region that is shown and hidden as a whole (its object's active flag), with a
// background that catches pointers so that taps do not reach what lies under it.
#include "engine/ui/image.h"

namespace sk::ui {

class Panel final : public Image {
public:
    Panel();
    explicit Panel(glm::vec4 background);

    void show();
    void hide();
    bool is_shown() const;
};

} // namespace sk::ui
