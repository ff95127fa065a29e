/*
 * Builds small pieces for scenes to share: the high score keeper, a hidden notice about saving,
 * the main camera and solid ground blocks, each returned so that the caller can wire it further.
 */
#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/layers.h"
#include "game/progress/HighScore.h"
#include "game/progress/SaveNotice.h"
#include "game/scenes/scene_parts.h"

namespace sk::game {

HighScore& add_high_score(Scene& scene) {
    return scene.create("HighScore").add<HighScore>();
}

Object& add_save_notice(Scene& scene) {
    Object& o = scene.create("SaveNotice");
    auto& notice = o.add<SaveNotice>();
    Object& panel = scene.create("SaveNoticePanel", &o);
    auto& back = panel.add<ui::Image>(glm::vec4(0.45f, 0.04f, 0.08f, 0.9f));
    back.set_corner_radius(16.f);
    // Two lines: the reason names the file, which can be a long path.
    back.place({0.5f, 0.f}, {0.f, 16.f}, {1600.f, 104.f});
    // Hung by its top middle, 16 units below the screen's top edge.
    back.set_pivot({0.5f, 0.f});
    Object& label = scene.create("SaveNoticeLine", &panel);
    auto& line = label.add<ui::Text>("", 28.f);
    line.set_color({1.f, 1.f, 1.f, 1.f});
    line.set_wrap(true);
    line.stretch(16.f);
    // The notice keeps bare pointers to its panel and line, both of which sit below its own
    // object.
    notice.Panel = &panel;
    notice.Line = &line;
    // Only the panel is hidden; the object that carries SaveNotice stays active and can show it
    // later.
    panel.set_active(false);
    return o;
}

// `half_height` is half of what the camera sees from top to bottom: 10 shows 20 world units.
Object& add_main_camera(Scene& scene, float half_height, glm::vec2 center) {
    Object& o = scene.create("Main Camera");
    o.transform().set_position(center);
    auto& camera = o.add<Camera>();
    camera.set_orthographic_size(half_height);
    camera.make_main();
    return o;
}

Object& add_block(Scene& scene, const std::string& name, std::string_view tag, glm::vec2 center,
                  glm::vec2 size, const std::string& texture) {
    Object& o = scene.create(name);
    o.set_tag(tag);
    o.set_layer(kGroundLayer);
    o.transform().set_position(center);
    o.add<BoxCollider>(size);
    auto& sprite = o.add<Sprite>(texture);
    sprite.set_size(size);
    // Square tiles as tall as the block (platforms: one unit long).
    sprite.set_tile(size.y >= 1.f ? glm::vec2(std::min(size.x, size.y)) : glm::vec2(1.f, size.y));
    return o;
}

} // namespace sk::game
