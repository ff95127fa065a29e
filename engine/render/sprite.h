#pragma once
// A picture on an object, drawn with the object's world transform: position, rotation, scale and
// mirroring (a negative x scale anywhere up the parent chain), tinted by a colour.
//
//   auto& s = player.add<sk::Sprite>("player");
//   s.set_flip_x(true);            // face left
//   s.set_sorting_order(10);       // in front of the ground
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/tintable.h"
#include "engine/render/world_drawable.h"

namespace sk {

class Sprite final : public WorldDrawable, public Tintable {
  public:
    Sprite() = default;
    explicit Sprite(std::string texture) : texture_(std::move(texture)) {}

    /// The picture, by its name in the TextureRegistry. A name with no picture draws nothing.
    const std::string& texture() const { return texture_; }
    void set_texture(std::string name) { texture_ = std::move(name); }

    /// Tint and opacity, components from 0 to 1, multiplied into the picture.
    glm::vec4 color() const override { return color_; }
    void set_color(glm::vec4 c) override { color_ = c; }
    /// Opacity apart from the colour's alpha (what fades animate), 0 to 1.
    float opacity() const override { return opacity_; }
    void set_opacity(float value) override { opacity_ = value; }
    float alpha() const { return color_.a; }
    void set_alpha(float a) { color_.a = a; }

    /// Mirrors the picture about its pivot, the object's transform left as it is.
    bool flip_x() const { return flip_x_; }
    void set_flip_x(bool on) { flip_x_ = on; }
    bool flip_y() const { return flip_y_; }
    void set_flip_y(bool on) { flip_y_ = on; }

    /// Size in the object's local units; (0,0), the default, takes the picture's default size.
    glm::vec2 size() const { return size_; }
    void set_size(glm::vec2 size) { size_ = size; }
    /// The pivot, (0,0) bottom left to (1,1) top right; unset takes the picture's pivot.
    void set_pivot(glm::vec2 pivot);
    void clear_pivot() { has_pivot_ = false; }

    /// Repeats the picture every `tile` local units over the sprite's size (ground, platforms);
    /// (0,0) stretches it once over the size.
    void set_tile(glm::vec2 tile) { tile_ = tile; }
    glm::vec2 tile() const { return tile_; }

    BlendMode blend() const { return blend_; }
    void set_blend(BlendMode b) { blend_ = b; }

    /// The size and pivot drawn, the picture's defaults filled in.
    glm::vec2 resolved_size(const TextureRegistry& textures) const;
    glm::vec2 resolved_pivot(const TextureRegistry& textures) const;

    void draw(const DrawContext& context) override;

  private:
    /// A tiled sprite with kept copies: its tiles put together once into one texture at
    /// the window's scale, then copied (only the part in view costs anything). False when the
    /// sprite is turned or mirrored, and then it is drawn tile by tile.
    bool draw_whole(const DrawContext& ctx, SDL_Texture* tex, const glm::mat3& m, glm::vec2 lo, glm::vec2 hi,
                    glm::vec4 tint) const;

    std::string texture_;
    glm::vec4 color_{1.f};
    float opacity_ = 1.f;
    bool flip_x_ = false;
    bool flip_y_ = false;
    glm::vec2 size_{0.f};
    glm::vec2 pivot_{0.5f};
    bool has_pivot_ = false;
    glm::vec2 tile_{0.f};
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace sk
