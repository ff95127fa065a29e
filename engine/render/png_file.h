#pragma once
// Screenshots as PNG files.
#include <filesystem>

struct SDL_Surface;

namespace sk {

/// Writes the surface as an RGBA PNG. False (with an error line) on failure.
bool write_png(SDL_Surface* surface, const std::filesystem::path& file);

} // namespace sk
