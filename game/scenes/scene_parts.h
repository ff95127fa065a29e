#pragma once
// Builders of the three scenes and the pieces they share. Every scene lists its HighScore first,
// so the record is loaded before any other component reads it.
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::game {

class AudioManager;
class HighScore;

void build_main_menu(Scene& scene);
void build_shop(Scene& scene);
void build_arena(Scene& scene);

/// The scene's progress record, on its own object.
HighScore& add_high_score(Scene& scene);
/// The line that says the progress could not be saved; built last, so it is drawn over everything.
Object& add_save_notice(Scene& scene);
/// The scene's sound catalogue: every named sound of the game and the scene's music track.
AudioManager& add_sound_catalogue(Scene& scene, HighScore& record, std::string_view music_clip);
/// The main camera (orthographic, `half_height` world units above and below its centre).
Object& add_main_camera(Scene& scene, float half_height, glm::vec2 center);
/// The cube of the run the arena races (GhostRace), when one is held; else nothing.
Object* add_ghost(Scene& scene);
/// A solid static box with a tag, a layer and a tiled picture.
Object& add_block(Scene& scene, const std::string& name, std::string_view tag, glm::vec2 center,
                  glm::vec2 size, const std::string& texture);

} // namespace sk::game
