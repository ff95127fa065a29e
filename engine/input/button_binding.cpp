/*
 * Polls the InputState service on each update; an empty operation skips the poll altogether.
 */
#include "engine/input/button_binding.h"

#include "engine/core/runtime.h"
#include "engine/input/input_state.h"

namespace sk {

void ButtonBinding::on_update() {
    if (on_down_ && runtime().service<InputState>().button_down(button_))
        on_down_();
}

} // namespace sk
