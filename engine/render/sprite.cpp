#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/transform.h"
#include "engine/render/texture_registry.h"

namespace sk {

void Sprite::set_pivot(glm::vec2 pivot) {
    pivot_ = pivot;
    has_pivot_ = true;
}

glm::vec2 Sprite::resolved_size(const TextureRegistry& textures) const {
    if (size_.x != 0.f || size_.y != 0.f)
        return size_;
    const Picture* p = textures.find(texture_);
    return p ? p->default_size : glm::vec2(1.f);
}

glm::vec2 Sprite::resolved_pivot(const TextureRegistry& textures) const {
    if (has_pivot_)
        return pivot_;
    const Picture* p = textures.find(texture_);
    return p ? p->pivot : glm::vec2(0.5f);
}

void Sprite::draw(const DrawContext& ctx) {
    const glm::vec4 tint{color_.r, color_.g, color_.b, color_.a * opacity_};
    if (texture_.empty() || tint.a <= 0.f)
        return;
    SDL_Texture* tex = ctx.texture(texture_);
    if (!tex)
        return;
    const glm::vec2 size = resolved_size(*ctx.textures);
    const glm::vec2 pivot = resolved_pivot(*ctx.textures);
    const glm::mat3 m = transform().world_matrix();
    auto to_world = [&](glm::vec2 local) { return glm::vec2(m * glm::vec3(local, 1.f)); };

    const glm::vec2 lo = -pivot * size;
    const glm::vec2 hi = (1.f - pivot) * size;

    // Whole-sprite cull in window pixels.
    glm::vec2 wlo(1e30f), whi(-1e30f);
    for (glm::vec2 c : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        glm::vec2 p = ctx.view.world_to_window(to_world(c));
        wlo = glm::min(wlo, p);
        whi = glm::max(whi, p);
    }
    if (!ctx.on_screen(wlo, whi))
        return;

    auto emit = [&](glm::vec2 a, glm::vec2 b, glm::vec2 uva, glm::vec2 uvb) {
        // uva is the texture point at local corner a (bottom left), uvb at b (top right).
        if (flip_x_) {
            uva.x = 1.f - uva.x;
            uvb.x = 1.f - uvb.x;
        }
        if (flip_y_) {
            uva.y = 1.f - uva.y;
            uvb.y = 1.f - uvb.y;
        }
        const SDL_Vertex q[4] = {
            ctx.vertex(to_world({a.x, a.y}), tint, {uva.x, uva.y}),
            ctx.vertex(to_world({b.x, a.y}), tint, {uvb.x, uva.y}),
            ctx.vertex(to_world({b.x, b.y}), tint, {uvb.x, uvb.y}),
            ctx.vertex(to_world({a.x, b.y}), tint, {uva.x, uvb.y}),
        };
        ctx.batch->quad(tex, blend_, q);
    };

    if (tile_.x <= 0.f || tile_.y <= 0.f) {
        emit(lo, hi, {0.f, 1.f}, {1.f, 0.f});
        return;
    }
    const int nx = std::clamp(static_cast<int>(std::ceil(std::abs(size.x) / tile_.x - 1e-4f)), 1, 512);
    const int ny = std::clamp(static_cast<int>(std::ceil(std::abs(size.y) / tile_.y - 1e-4f)), 1, 512);
    for (int j = 0; j < ny; ++j) {
        // Rows from the top so a ground strip keeps its grass edge whole at the top.
        const float y1 = hi.y - j * tile_.y;
        const float y0 = std::max(lo.y, y1 - tile_.y);
        const float fv = (y1 - y0) / tile_.y;
        for (int i = 0; i < nx; ++i) {
            const float x0 = lo.x + i * tile_.x;
            const float x1 = std::min(hi.x, x0 + tile_.x);
            const float fu = (x1 - x0) / tile_.x;
            emit({x0, y0}, {x1, y1}, {0.f, fv}, {fu, 0.f});
        }
    }
}

} // namespace sk
