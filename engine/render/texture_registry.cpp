#include "engine/render/texture_registry.h"

#include <SDL.h>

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

TextureRegistry::~TextureRegistry() {
    for (auto& [renderer, map] : textures_)
        for (auto& [name, tex] : map)
            SDL_DestroyTexture(tex);
}

void TextureRegistry::add(std::string name, SurfacePtr surface, glm::vec2 default_size, glm::vec2 pivot) {
    for (auto& [renderer, map] : textures_) {
        auto it = map.find(name);
        if (it != map.end()) {
            SDL_DestroyTexture(it->second);
            map.erase(it);
        }
    }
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

void TextureRegistry::release(SDL_Renderer* renderer) {
    auto it = textures_.find(renderer);
    if (it == textures_.end())
        return;
    for (auto& [name, tex] : it->second)
        SDL_DestroyTexture(tex);
    textures_.erase(it);
}

} // namespace sk
