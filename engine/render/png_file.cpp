#include "engine/render/png_file.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <png.h>

#include "engine/core/log.h"

namespace sk {

namespace {

// zlib's fastest level: a 1920x1080 frame is written in a fraction of the default level's time,
// for a file about a third larger.
constexpr int kCompression = 1;

/// libpng reports errors by longjmp, so nothing here may need a destructor. Null on success,
/// otherwise what failed.
const char* write_rows(std::FILE* out, const png_bytep* rows, png_uint_32 w, png_uint_32 h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return "no memory for the PNG writer";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "no memory for the PNG writer";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "the PNG writer failed";
    }
    png_init_io(png, out);
    png_set_compression_level(png, kCompression);
    // One cheap filter instead of trying all five on every row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

} // namespace

bool write_png(SDL_Surface* surface, const std::filesystem::path& file) {
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            log::error("Could not write " + file.string() + ": " + SDL_GetError());
            return false;
        }
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(rgba->pixels) + y * rgba->pitch;

    const char* failure = nullptr;
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        failure = "cannot open the file";
    } else {
        failure = write_rows(out, rows.data(), static_cast<png_uint_32>(rgba->w),
                             static_cast<png_uint_32>(rgba->h));
        if (std::fclose(out) != 0 && !failure)
            failure = "cannot finish the file";
    }
    if (rgba != surface)
        SDL_FreeSurface(rgba);
    if (failure) {
        log::error("Could not write " + file.string() + ": " + failure);
        return false;
    }
    return true;
}

} // namespace sk
