// The weapon as the game draws it: a volley in flight and a blast in the arena, on a software
// frame. With SK_PICTURES_DIR set, the two frames are also written there as weapons_volley.png and
// weapons_blast.png (the pictures in docs/ come from here).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input_state.h"
#include "engine/physics/projectile.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/particle_burst.h"
#include "engine/render/png_file.h"
#include "engine/render/sprite.h"
#include "engine/render/trail_renderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/weapons/ExplosiveBullet.h"
#include "game/weapons/ParticleExplosion.h"
#include "game/weapons/Shooting.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

// Sets up a moment of play in the arena, draws it, switches off the components that show the shots
// or the blast, draws it again and counts the pixels that differ. No frame is run between the two
// drawings, so the difference comes from what was switched off. Each test first lets the player
// settle, places a passive target, picks a gun and points at the target before firing. The first
// drawing is the one that may be written to disk.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class WeaponPictures : public ::testing::Test {
  protected:
    test_support::Arena arena{test_support::drawn<test_support::ArenaSetup>(7)};

    Scene& scene() { return arena.scene(); }
    InputState& input() { return arena.input(); }
    Object& player() { return arena.player().object(); }
    Shooting& shooting() { return *scene().find_object_of_type<Shooting>(); }
    void frames(int n) { arena.frames(n); }
    /// A walker that stands where it is put: its walk and fire are switched off.
    EnemyAI& target(glm::vec2 at) {
        EnemyAI& ai =
            *arena.enemy(test_support::Arena::kind_def(test_support::Arena::kWalker), at, enemy_drops())
                 .get<EnemyAI>();
        ai.EnemyMaxHealth = ai.EnemyHealth = 5000.f;
        ai.set_enabled(false);
        return ai;
    }
    /// Points the crosshair at a world point.
    void point_at(glm::vec2 world) {
        // The pointer is stored in screen coordinates worked out from the camera as it is now, so
        // it does not follow the world point if the camera moves later.
        input().set_pointer_position(Camera::main(scene())->world_to_screen(world));
    }
    SurfacePtr draw() { return arena.draw({kWidth, kHeight}); }
    /// How many pixels of the two frames differ.
    static long changed(SDL_Surface* a, SDL_Surface* b) {
        long n = 0;
        for (int y = 0; y < a->h; ++y) {
            // Rows are found through the pitch, which counts bytes and may include padding.
            // Reading them as Uint32 needs 32-bit pixels, and both frames must have the same size.
            const Uint32* ra =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
            const Uint32* rb =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x)
                n += ra[x] != rb[x];
        }
        return n;
    }
    static void keep(SDL_Surface* s, const char* name) {
        // Without the variable nothing is written and the test goes on.
        if (const char* dir = std::getenv("SK_PICTURES_DIR")) {
            ASSERT_TRUE(write_png(s, std::filesystem::path(dir) / name));
        }
    }
};

TEST_F(WeaponPictures, AVolleyInFlight) {
    frames(30);
    const glm::vec2 p(player().transform().position());
    target(p + glm::vec2(-8.f, 0.8f));
    shooting().ChangeGun("pump");
    point_at(p + glm::vec2(-8.f, 0.8f));
    frames(20);
    input().set_axis("Vertical", 1.f);
    frames(39 + 5); // the second volley 4 or 5 frames out
    input().set_axis("Vertical", 0.f);

    // Collected after the last frame, so the pointers stay good through both drawings.
    std::vector<Projectile*> flying = scene().find_objects_of_type<Projectile>();
    ASSERT_GE(flying.size(), 6u) << "the last volley's six pellets are in the air";
    SurfacePtr with = draw();
    for (Projectile* shot : flying) {
        // The trail sits on the shot itself and the picture on a child, so both have to be
        // switched off for the shot to vanish from the second frame.
        shot->object().get<TrailRenderer>()->set_enabled(false);
        shot->object().get_in_children<Sprite>()->set_enabled(false);
    }
    SurfacePtr without = draw();
    EXPECT_GT(changed(with.get(), without.get()), 6 * 40) << "each pellet and its trail are drawn";
    keep(with.get(), "weapons_volley.png");
}

TEST_F(WeaponPictures, ABlast) {
    frames(30);
    const glm::vec2 p(player().transform().position());
    target(p + glm::vec2(-9.f, 0.8f));
    shooting().ChangeGun("GrenadeLauncher");
    point_at(p + glm::vec2(-9.f, 0.8f));
    frames(20);
    input().set_axis("Vertical", 1.f);
    // Fire is held for a single frame, to send off one round.
    frames(1);
    input().set_axis("Vertical", 0.f);
    ParticleBurst* burst = nullptr;
    // Stops at the first frame that has an effect, so the six frames below are counted from the
    // start of the blast.
    for (int i = 0; i < 60 && !burst; ++i) {
        frames(1);
        for (ParticleExplosion* e : scene().find_objects_of_type<ParticleExplosion>())
            burst = e->object().get<ParticleBurst>();
    }
    ASSERT_NE(burst, nullptr) << "the round blew up";
    frames(6);
    // With no particles left the two drawings would have nothing to differ in.
    ASSERT_GT(burst->alive(), 0u);
    SurfacePtr with = draw();
    burst->set_enabled(false);
    SurfacePtr without = draw();
    EXPECT_GT(changed(with.get(), without.get()), 2000) << "the blast covers a good part of the view";
    keep(with.get(), "weapons_blast.png");
}

} // namespace
} // namespace sk::game
