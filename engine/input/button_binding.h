#pragma once
// Calls a bound operation in the frame a named button goes down, once per press, whichever device
// or on-screen control pressed it.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace sk {

class ButtonBinding final : public Component {
public:
    ButtonBinding(std::string button, std::function<void()> on_down)
        : button_(std::move(button)), on_down_(std::move(on_down)) {}

    const std::string& button() const { return button_; }
    void on_update() override;

private:
    std::string button_;
    std::function<void()> on_down_;
};

} // namespace sk
