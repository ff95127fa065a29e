/*
 * Holds painted pictures as surfaces and the SDL textures made from them, grouped by renderer.
 * Textures have three lifetimes: a picture's own stays until the picture is replaced, a derived
 * one until a limit pushes it out or a picture is replaced, and a drawn one until a frame ends
 * without a request for it. Drawing code asks with derived() or drawn(), and on null makes the
 * texture and hands it over with keep_derived() or keep_drawn(), after which the registry destroys
 * it. The free functions make surfaces, query the renderer and draw into textures.
 */
#include "engine/render/texture_registry.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace sk {

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

SurfacePtr make_surface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error(std::string("Could not make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    return SurfacePtr(s);
}

SurfacePtr copy_surface(const SDL_Surface* source) {
    SurfacePtr s = make_surface(source->w, source->h);
    if (!s)
        return nullptr;
    // Copied row by row because the two pitches may differ; only the w * 4 bytes of pixels are
    // taken, not the padding after them.
    const int row = source->w * 4;
    for (int y = 0; y < source->h; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch,
                    static_cast<const Uint8*>(source->pixels) + y * source->pitch,
                    static_cast<std::size_t>(row));
    return s;
}

bool is_opaque(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so byte 3 of each
        // pixel is its alpha.
        const auto* px = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (px[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

bool draws_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

unsigned software_target_format(SDL_Renderer* renderer) {
    if (!draws_in_software(renderer))
        return SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer))
        if (const Uint32 f = SDL_GetWindowPixelFormat(window); f != SDL_PIXELFORMAT_UNKNOWN)
            return f;
    return SDL_PIXELFORMAT_RGBA32;
}

void draw_into(SDL_Renderer* renderer, SDL_Texture* target, const std::function<void()>& draw) {
    SDL_Texture* old_target = SDL_GetRenderTarget(renderer);
    // Viewport and clip are read while the old target is still set, since a change of target
    // changes them too.
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, target);
    draw();
    SDL_SetRenderTarget(renderer, old_target);
    SDL_RenderSetViewport(renderer, &viewport);
    // Null switches clipping off; passing the rectangle read while it was off would switch it on.
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
}

SDL_Texture* make_scaled_copy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* part, int w, int h,
                              SDL_Color tint, unsigned format) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, format ? format : static_cast<unsigned>(SDL_PIXELFORMAT_ARGB8888),
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        log::error(std::string("Could not make a scaled texture: ") + SDL_GetError());
        return nullptr;
    }
    // The modulation belongs to the source texture, which other draws share, so it is saved here
    // and put back after the copy.
    SDL_BlendMode blend;
    Uint8 r, g, b, a;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    // Blending off writes colour and alpha as they are over the new texture's undefined contents;
    // the transparency is applied later, when t itself is blended.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(source, tint.a);
    draw_into(renderer, t, [&] { SDL_RenderCopy(renderer, source, part, nullptr); });
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

namespace {
// Keys carry sizes and colours, and window resizes and fades make new ones: past this many, or
// this many bytes, a renderer's least recently used copies go until a quarter is free.
constexpr std::size_t kMaxDerived = 256;
// 160 MiB. At four bytes a pixel a 1920x1080 copy counts 8,294,400 bytes, so 20 of them fit and
// the 21st starts a trim.
constexpr std::size_t kMaxDerivedBytes = std::size_t{160} << 20;
// Past this many textures kept while drawn (frames drawn without end_frame), the ones the current
// frame did not ask for go early.
constexpr std::size_t kMaxDrawn = 512;

std::size_t bytes_of(SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}
} // namespace

// SDL destroys a renderer's textures along with it, so a renderer that is already gone must have
// been through release() before this runs.
TextureRegistry::~TextureRegistry() {
    for (auto& [renderer, map] : textures_)
        for (auto& [name, tex] : map)
            SDL_DestroyTexture(tex);
    drop_derived();
    for (auto& [renderer, set] : drawn_)
        for (auto& [key, d] : set.by_key)
            SDL_DestroyTexture(d.texture);
}

void TextureRegistry::add(std::string name, SurfacePtr surface, glm::vec2 default_size, glm::vec2 pivot) {
    // Copies may have been made from a picture that is replaced; none from a new one.
    if (!derived_.empty() && has(name))
        drop_derived();
    // The cached answer belonged to the old pixels; opaque() scans the new ones when next asked.
    opaque_.erase(name);
    for (auto& [renderer, map] : textures_) {
        auto it = map.find(name);
        if (it != map.end()) {
            SDL_DestroyTexture(it->second);
            map.erase(it);
        }
    }
    // Comes last because it moves name away. A pointer from find() stays valid and sees the new
    // picture, as the map assigns in place.
    pictures_.insert_or_assign(std::move(name), Picture{std::move(surface), default_size, pivot});
}

bool TextureRegistry::has(std::string_view name) const {
    return pictures_.find(name) != pictures_.end();
}

const Picture* TextureRegistry::find(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

SDL_Texture* TextureRegistry::texture(std::string_view name, SDL_Renderer* renderer) {
    auto& map = textures_[renderer];
    auto it = map.find(name);
    if (it != map.end())
        return it->second;
    const Picture* p = find(name);
    if (!p || !p->surface)
        return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, p->surface.get());
    if (!tex) {
        log::error("Could not make the texture " + std::string(name) + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    map.emplace(std::string(name), tex);
    return tex;
}

bool TextureRegistry::copies_for(SDL_Renderer* renderer) const {
    SDL_RendererInfo info{};
    return software_copies_ && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

bool TextureRegistry::opaque(std::string_view name) {
    if (auto it = opaque_.find(name); it != opaque_.end())
        return it->second;
    const Picture* p = find(name);
    if (!p || !p->surface)
        return false;
    return opaque_.emplace(std::string(name), is_opaque(p->surface.get())).first->second;
}

SDL_Texture* TextureRegistry::derived(std::string_view key, SDL_Renderer* renderer) {
    auto r = derived_.find(renderer);
    if (r == derived_.end())
        return nullptr;
    auto it = r->second.by_key.find(key);
    if (it == r->second.by_key.end())
        return nullptr;
    // The count rises with each request, so the smallest used marks the copy longest unasked for,
    // which trim() takes first.
    it->second.used = ++r->second.asks;
    return it->second.texture;
}

void TextureRegistry::keep_derived(std::string key, SDL_Renderer* renderer, SDL_Texture* texture) {
    KeptSet& set = derived_[renderer];
    const Kept kept{texture, bytes_of(texture), ++set.asks};
    auto [it, added] = set.by_key.emplace(key, kept);
    if (!added) {
        // The same texture handed in again is already counted and must not be destroyed as its own
        // predecessor.
        if (it->second.texture == texture)
            return;
        set.bytes -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        it->second = kept;
    }
    set.bytes += kept.bytes;
    if (set.by_key.size() > kMaxDerived || set.bytes > kMaxDerivedBytes)
        trim(set, key);
}

void TextureRegistry::trim(KeptSet& set, const std::string& keep) {
    std::vector<std::map<std::string, Kept, std::less<>>::iterator> oldest;
    // The copy just kept stays whatever its size, because the caller may be about to draw it.
    for (auto it = set.by_key.begin(); it != set.by_key.end(); ++it)
        if (it->first != keep)
            oldest.push_back(it);
    std::sort(oldest.begin(), oldest.end(), [](auto a, auto b) { return a->second.used < b->second.used; });
    for (auto it : oldest) {
        // Stops at 192 copies and 120 MiB, below the limits, so that the next new key does not
        // start another sort and sweep.
        if (set.by_key.size() <= kMaxDerived * 3 / 4 && set.bytes <= kMaxDerivedBytes * 3 / 4)
            break;
        set.bytes -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        set.by_key.erase(it);
    }
}

std::size_t TextureRegistry::derived_count(SDL_Renderer* renderer) const {
    auto r = derived_.find(renderer);
    return r == derived_.end() ? 0 : r->second.by_key.size();
}

void TextureRegistry::drop_derived() {
    for (auto& [renderer, set] : derived_)
        for (auto& [key, kept] : set.by_key)
            SDL_DestroyTexture(kept.texture);
    derived_.clear();
}

SDL_Texture* TextureRegistry::drawn(std::string_view key, SDL_Renderer* renderer) {
    auto r = drawn_.find(renderer);
    if (r == drawn_.end())
        return nullptr;
    auto it = r->second.by_key.find(key);
    if (it == r->second.by_key.end())
        return nullptr;
    it->second.frame = r->second.frame;
    it->second.used = ++r->second.asks;
    return it->second.texture;
}

void TextureRegistry::keep_drawn(std::string key, SDL_Renderer* renderer, SDL_Texture* texture) {
    DrawnSet& set = drawn_[renderer];
    const Drawn kept{texture, set.frame, ++set.asks};
    auto [it, added] = set.by_key.try_emplace(std::move(key), kept);
    if (!added) {
        if (it->second.texture != texture)
            SDL_DestroyTexture(it->second.texture);
        it->second = kept;
    }
    // Passes the map's own key, as the parameter was moved from. The reference holds through
    // trim() since this entry has the current frame's stamp and is also left out of the sorted
    // pass.
    if (set.by_key.size() > kMaxDrawn)
        trim(set, it->first);
}

void TextureRegistry::trim(DrawnSet& set, const std::string& keep) {
    drop_undrawn(set);
    if (set.by_key.size() <= kMaxDrawn)
        return;
    std::vector<std::map<std::string, Drawn, std::less<>>::iterator> oldest;
    for (auto it = set.by_key.begin(); it != set.by_key.end(); ++it)
        if (it->first != keep)
            oldest.push_back(it);
    std::sort(oldest.begin(), oldest.end(), [](auto a, auto b) { return a->second.used < b->second.used; });
    for (auto it : oldest) {
        // Goes down to 384 of 512, for the case where one frame alone asked for more than the
        // limit.
        if (set.by_key.size() <= kMaxDrawn * 3 / 4)
            break;
        SDL_DestroyTexture(it->second.texture);
        set.by_key.erase(it);
    }
}

void TextureRegistry::end_drawn_frame(SDL_Renderer* renderer) {
    auto r = drawn_.find(renderer);
    if (r == drawn_.end())
        return;
    // Sweep first, then advance: a texture asked for in frame 7 passes the sweep of 7 and, unless
    // asked for again in frame 8, goes in the sweep of 8.
    drop_undrawn(r->second);
    ++r->second.frame;
}

void TextureRegistry::drop_undrawn(DrawnSet& set) {
    for (auto it = set.by_key.begin(); it != set.by_key.end();) {
        if (it->second.frame == set.frame) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        // erase() gives the next entry, so the loop header must not advance as well.
        it = set.by_key.erase(it);
    }
}

std::size_t TextureRegistry::drawn_count(SDL_Renderer* renderer) const {
    auto r = drawn_.find(renderer);
    return r == drawn_.end() ? 0 : r->second.by_key.size();
}

// Pictures and their opaque answers stay, so another renderer can make its textures anew from the
// same surfaces.
void TextureRegistry::release(SDL_Renderer* renderer) {
    if (auto r = drawn_.find(renderer); r != drawn_.end()) {
        for (auto& [key, d] : r->second.by_key)
            SDL_DestroyTexture(d.texture);
        drawn_.erase(r);
    }
    if (auto r = derived_.find(renderer); r != derived_.end()) {
        for (auto& [key, kept] : r->second.by_key)
            SDL_DestroyTexture(kept.texture);
        derived_.erase(r);
    }
    auto it = textures_.find(renderer);
    // This early return has to come after the other two sets: a renderer may have kept textures
    // without having an entry here.
    if (it == textures_.end())
        return;
    for (auto& [name, tex] : it->second)
        SDL_DestroyTexture(tex);
    textures_.erase(it);
}

} // namespace sk
