#pragma once
// The viewport of the runtime's screen: its drawable size and safe insets, as the frame is drawn
// and widgets are laid out. The reference canvas when the runtime has no Screen service yet.
#include "engine/platform/safe_insets.h"
#include "engine/render/viewport.h"

namespace sk {

class Runtime;

Viewport screen_viewport(const Runtime& runtime);
/// The Screen service's insets (none without it).
SafeInsets screen_safe_insets(const Runtime& runtime);

} // namespace sk
