#pragma once
// One drawn frame of the window (or of a screenshot): every draw pass of the runtime over the
// canvas fitted to the window's shape (see Viewport), then bars where the shape is beyond it.
#include <glm/vec2.hpp>

struct SDL_Renderer;

namespace sk {

class Runtime;

/// Draws the runtime's scene into the renderer's current target, `window_size` pixels big, and
/// tells the Screen service that size. The caller presents.
void draw_frame(Runtime& runtime, SDL_Renderer* renderer, glm::ivec2 window_size);

} // namespace sk
