// Paints the desktop icon at build time from the game's own pictures: the cube standing guard
// before the Source on the arena's floor, under the arena's sky, in a rounded tile with the art's
// ink outline. Nothing is drawn by hand and no image file ships with the game.
//
//   make_icon OUT.png [SIZE] [--maskable]     (SIZE in pixels, square, default 256)
//
// --maskable: the square scene with no tile around it, the Source and the cube drawn smaller so
// that they stay inside the circle a phone's launcher may cut the icon to (a web app's maskable
// icon: its safe zone is the middle circle of 80 % of the width).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_registry.h"
#include "game/content/art.h"
#include "game/content/art_kit.h"

namespace {

using sk::SurfacePtr;

/// Picture `name` (its part `from`, or all of it) drawn over `dst` in the rectangle `to`, scaled
/// with linear filtering and blended by its alpha.
bool place(const sk::TextureRegistry& art, std::string_view name, const SDL_Rect* from, SDL_Surface* dst,
           SDL_Rect to) {
    const sk::Picture* picture = art.find(name);
    if (!picture || !picture->surface)
        return false;
    // Scaled into a surface of its own first: SDL's linear stretch does not blend.
    SurfacePtr scaled = sk::make_surface(to.w, to.h);
    if (!scaled || SDL_SoftStretchLinear(picture->surface.get(), from, scaled.get(), nullptr) != 0)
        return false;
    SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_BLEND);
    return SDL_BlitSurface(scaled.get(), nullptr, dst, &to) == 0;
}

/// The scene inside the tile: sky, floor, the Source and the player, in a size x size surface. At
/// a `scale` below 1 the floor line, the Source and the cube are drawn that much smaller about the
/// middle, the sky and the floor still reaching every edge.
SurfacePtr paint_scene(const sk::TextureRegistry& art, int size, float scale = 1.f) {
    SurfacePtr scene = sk::make_surface(size, size);
    if (!scene)
        return nullptr;
    const auto at = [size, scale](float f) {
        return static_cast<int>((0.5f + (f - 0.5f) * scale) * static_cast<float>(size) + 0.5f);
    };
    // The backdrop around its low sun.
    const SDL_Rect sky{540, 210, 330, 330};
    bool ok = place(art, "background", &sky, scene.get(), {0, 0, size, size});
    // The floor: ground tiles, their bright edge at 80 % of the height, down to the bottom edge.
    const int floor_y = at(0.8f);
    const int tile = static_cast<int>(0.25f * scale * static_cast<float>(size) + 0.5f);
    for (int y = floor_y; y < size && ok; y += tile)
        for (int x = 0; x < size && ok; x += tile)
            ok = place(art, "ground", nullptr, scene.get(), {x, y, tile, tile});
    // The Source (3:4) behind on the left, the cube (square) in front on the right, both standing
    // on the floor.
    const auto len = [size, scale](float f) {
        return static_cast<int>(f * scale * static_cast<float>(size) + 0.5f);
    };
    const int source_w = len(0.36f), source_h = len(0.48f);
    ok = ok &&
         place(art, "shadow", nullptr, scene.get(), {at(0.06f), floor_y - len(0.03f), source_w, len(0.08f)});
    ok =
        ok && place(art, "source", nullptr, scene.get(), {at(0.08f), floor_y - source_h, source_w, source_h});
    const int cube = len(0.42f);
    ok = ok && place(art, "shadow", nullptr, scene.get(),
                     {at(0.48f), floor_y - len(0.03f), cube + len(0.04f), len(0.08f)});
    ok = ok && place(art, "player", nullptr, scene.get(), {at(0.5f), floor_y - cube, cube, cube});
    return ok ? std::move(scene) : nullptr;
}

/// The scene cut to a rounded tile with an ink edge, anti-aliased, on a transparent surface.
SurfacePtr paint_tile(const SDL_Surface* scene, int size) {
    SurfacePtr icon = sk::make_surface(size, size);
    if (!icon)
        return nullptr;
    const float s = static_cast<float>(size);
    const float edge = s * 0.025f;
    const sk::Shape outer = sk::shape::box({s * 0.5f, s * 0.5f}, {s * 0.5f, s * 0.5f}, s * 0.18f);
    const sk::Shape inner = sk::shape::grow(outer, -edge);
    sk::Painter painter(icon.get());
    painter.fill(outer, sk::game::content::kit::kInk);
    const auto* from = static_cast<const unsigned char*>(scene->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = inner.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            const float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover <= 0.f)
                continue;
            const unsigned char* p = from + y * scene->pitch + x * 4;
            painter.blend(x, y, {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, cover * p[3] / 255.f});
        }
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    const bool maskable = argc >= 3 && std::string_view(argv[argc - 1]) == "--maskable";
    const int given = argc - (maskable ? 1 : 0);
    if (given < 2 || given > 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png [SIZE] [--maskable]\n");
        return 2;
    }
    const int size = given == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: SIZE is from 16 to 1024 pixels, got '%s'\n", argv[2]);
        return 2;
    }
    sk::log::set_console_level(sk::log::Level::Error);
    sk::TextureRegistry art;
    sk::game::content::register_art(art);
    // The safe circle's radius is 40 % of the width; the scene's far corners lie at about 46 %.
    SurfacePtr scene = paint_scene(art, size, maskable ? 0.75f : 1.f);
    if (!scene) {
        std::fprintf(stderr, "make_icon: could not paint the scene: %s\n", SDL_GetError());
        return 1;
    }
    SurfacePtr icon = maskable ? std::move(scene) : paint_tile(scene.get(), size);
    if (!icon || !sk::write_png(icon.get(), argv[1])) {
        std::fprintf(stderr, "make_icon: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
