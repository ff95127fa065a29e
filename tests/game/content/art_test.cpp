/*
 * Checks the game's painted pictures by their pixels, and then draws them all together in one
 * scene. The first tests share a single registry, filled once, and read names, sizes, pivots and
 * raw RGBA bytes from it to hold rules such as distinct gun outlines and enemy colours. The
 * showcase test has a runtime of its own: it builds a scene from the same art, runs a few frames,
 * draws them and compares pixels with the places the camera computes. It also saves the whole view
 * and three close-ups as PNG files in the temp directory for a person to look at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <SDL_image.h>

#include "engine/core/runtime.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite.h"
#include "engine/render/trail_renderer.h"
#include "game/content/art.h"
#include "tests/engine/render/render_test_support.h"

namespace sk::game::content {
namespace {

// Gives the picture tests one registry between them, since painting all the art again for each
// test would be wasted work. A test must leave its pictures as it found them, or the tests after
// it see the change.
struct Registry : ::testing::Test {
    static TextureRegistry& textures() {
        // A static initialised by a lambda runs register_art() on the first call only. The
        // registry is kept through a pointer and never deleted, so no SDL surface is freed while
        // the program's statics are being destroyed.
        static TextureRegistry* t = [] {
            auto* r = new TextureRegistry;
            register_art(*r);
            return r;
        }();
        return *t;
    }
};

/// Alpha mask of a picture scaled to a fixed grid (shape only, size and colour ignored).
std::vector<bool> mask(const SDL_Surface* s, int gw, int gh) {
    // One entry for each grid cell, row by row, with cell (x, y) at y * gw + x. Masks made with
    // the same grid can be compared index by index, whatever the sizes of their pictures.
    std::vector<bool> m(static_cast<std::size_t>(gw * gh));
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            const int sx = (x * s->w + s->w / (2 * gw)) / gw, sy = (y * s->h + s->h / (2 * gh)) / gh;
            const auto* p = static_cast<const Uint8*>(s->pixels) + sy * s->pitch + sx * 4;
            // The fourth byte of a pixel is its alpha; a cell counts as part of the shape when
            // that is more than about half.
            m[static_cast<std::size_t>(y * gw + x)] = p[3] > 128;
        }
    return m;
}

// Averages red, green and blue, each from 0 to 255, over the nearly opaque pixels. Empty
// background and soft edges are left out, as they would pull the averages of different pictures
// towards each other.
glm::vec3 mean_opaque_colour(const SDL_Surface* s) {
    glm::dvec3 sum(0.0);
    double n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] > 200) {
                sum += glm::dvec3(p[0], p[1], p[2]);
                ++n;
            }
        }
    // With no opaque pixel n is 0, and dividing by 1 instead gives black rather than NaN.
    return glm::vec3(sum / std::max(n, 1.0));
}

TEST_F(Registry, EveryNamedPictureIsPaintedAndNotEmpty) {
    for (std::string_view name : art_names()) {
        const Picture* p = textures().find(name);
        ASSERT_NE(p, nullptr) << name;
        ASSERT_NE(p->surface, nullptr) << name;
        int visible = 0;
        const SDL_Surface* s = p->surface.get();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                visible += static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 32;
        // More than a twentieth of the pixels must show: a picture of 100 by 100 needs over 500
        // with alpha above 32.
        EXPECT_GT(visible, s->w * s->h / 20) << name << " has almost nothing visible";
        EXPECT_GT(p->default_size.x, 0.f) << name;
        EXPECT_GT(p->default_size.y, 0.f) << name;
    }
    // The loop finds only missing names; equal counts also rule out a picture registered under a
    // name that art_names() does not list.
    EXPECT_EQ(textures().size(), art_names().size());
}

TEST_F(Registry, RegisteringTwiceKeepsThePicturesThatAreThere) {
    // The surface's address is kept because a repainted picture would have the same pixels; only a
    // different address would show that it had been replaced.
    const SDL_Surface* before = textures().find("player")->surface.get();
    register_art(textures());
    EXPECT_EQ(textures().find("player")->surface.get(), before);
}

TEST_F(Registry, TheElevenGunSilhouettesDifferFromEachOther) {
    // Starting j after i takes each pair once and never compares a gun with itself: eleven names
    // make 55 pairs.
    for (std::size_t i = 0; i < kGunNames.size(); ++i)
        for (std::size_t j = i + 1; j < kGunNames.size(); ++j) {
            const SDL_Surface* a = textures().find(kGunNames[i])->surface.get();
            const SDL_Surface* b = textures().find(kGunNames[j])->surface.get();
            const auto ma = mask(a, 64, 24), mb = mask(b, 64, 24);
            // Counts the cells filled in both masks and those filled in at least one. Their
            // quotient is 1 for equal outlines and 0 for separate ones; 300 shared cells out of
            // 500 give 0.6, which is different enough.
            int both = 0, either = 0;
            for (std::size_t k = 0; k < ma.size(); ++k) {
                both += ma[k] && mb[k];
                either += ma[k] || mb[k];
            }
            const double overlap = static_cast<double>(both) / either;
            // The masks stretch every gun to 64 by 24, which hides how long it is, so proportions
            // are taken from the pictures themselves. Outlines that overlap by 0.9 still pass at
            // 200 by 80 and 120 by 80, because 2.5 and 1.5 differ by more than 0.4.
            const double aspect_a = static_cast<double>(a->w) / a->h,
                         aspect_b = static_cast<double>(b->w) / b->h;
            // Alike in outline only if they also share their proportions.
            EXPECT_TRUE(overlap < 0.75 || std::abs(aspect_a - aspect_b) > 0.4)
                << kGunNames[i] << " and " << kGunNames[j] << " overlap " << overlap;
        }
}

TEST_F(Registry, GunPicturesPutTheBarrelEndOnTheMuzzle) {
    // A gun's name and the place of its barrel end, measured from the picture's pivot in the gun's
    // local units.
    struct Muzzle {
        std::string_view gun;
        glm::vec2 at;
    };
    for (Muzzle m :
         {Muzzle{"pump", {0.52f, 0.09f}}, Muzzle{"Ar", {0.405f, 0.027f}}, Muzzle{"Uzi", {1.3f, 0.23f}},
          Muzzle{"Deagle", {1.83f, 0.52f}}, Muzzle{"GatlingGun", {0.443f, -0.048f}}}) {
        const Picture* p = textures().find(m.gun);
        // The right edge of the picture, in the gun's local units.
        EXPECT_NEAR((1.f - p->pivot.x) * p->default_size.x, m.at.x, 1e-4f) << m.gun;
        // The muzzle row is painted: look just inside the right edge at the muzzle's height.
        const SDL_Surface* s = p->surface.get();
        // Turns the muzzle's height into a fraction of the picture. With a pivot at 0.5, a muzzle
        // 0.09 up and a picture 0.36 high, v is 0.75; surface rows count from the top, so that is
        // row 25 of 100.
        const float v = p->pivot.y + m.at.y / p->default_size.y; // from the bottom
        const int y = static_cast<int>((1.f - v) * s->h);
        // Looks 8 pixels in from the right edge, so a soft or rounded barrel end does not read as
        // empty.
        const auto* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + (s->w - 8) * 4;
        EXPECT_GT(px[3], 128) << m.gun << " has no barrel at the muzzle";
    }
}

TEST_F(Registry, EnemyKindsHaveDistinctColours) {
    const std::array<std::string_view, 5> kinds{"enemy_walker", "enemy_pump", "enemy_sniper", "enemy_heavy",
                                                "enemy_bomb"};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (std::size_t j = i + 1; j < kinds.size(); ++j) {
            const glm::vec3 a = mean_opaque_colour(textures().find(kinds[i])->surface.get());
            const glm::vec3 b = mean_opaque_colour(textures().find(kinds[j])->surface.get());
            // The distance is taken across all three channels. Means of (200, 60, 60) and (170,
            // 40, 60) are only about 36 apart and would fail.
            EXPECT_GT(glm::length(a - b), 40.f) << kinds[i] << " and " << kinds[j];
        }
}

TEST_F(Registry, ThePlayerLooksRight) {
    // The eyes (white) sit on the right half, so flip X visibly turns the cube.
    const SDL_Surface* s = textures().find("player")->surface.get();
    int left = 0, right = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] > 240)
                (x < s->w / 2 ? left : right)++;
        }
    // The added 50 demands real eyes even when the left half has no white at all; with 10 white
    // pixels on the left, the right needs more than 80.
    EXPECT_GT(right, 3 * left + 50);
}

/// A small arena with one of everything, drawn to a PNG (kept in the temp directory for a look).
TEST(ArtShowcase, AnArenaOfEverythingDrawsWhereTheCameraSays) {
    Runtime runtime;
    register_art(runtime.service<TextureRegistry>());
    register_world_pass(runtime);
    // Both are set when load_scene() runs the scene's builder, and are used after drawing to find
    // the pixels to check.
    Object* player = nullptr;
    Object* source = nullptr;
    runtime.register_scene(0, "showcase", [&](Scene& s) {
        auto& cam = s.create("Main Camera").add<Camera>();
        cam.set_background_texture("background");
        cam.transform().set_position(glm::vec3(0.f, 4.f, -10.f));
        // Places one sprite and names its object after its texture. The order decides what is
        // drawn over what: scenery at 0, enemies at 4, the player at 5 and its gun at 6.
        auto add = [&](const char* tex, glm::vec2 at, int order = 0) -> Object& {
            Object& o = s.create(tex);
            o.transform().set_position(at);
            o.add<Sprite>(tex).set_sorting_order(order);
            return o;
        };
        Object& ground = add("ground", {0.f, -3.f});
        ground.get<Sprite>()->set_size({40.f, 4.f});
        ground.get<Sprite>()->set_tile({2.f, 4.f});
        add("platform", {-10.f, 5.f});
        add("platform", {10.f, 5.f});
        source = &add("source", {0.f, 2.5f}, 1);
        add("heal_point", {-15.f, -1.f});
        player = &add("player", {-6.f, 1.75f}, 5);
        Object& gun = s.create("gun", player);
        gun.transform().set_local_position({0.3f, -0.2f, 0.f});
        gun.transform().set_local_scale({1.f, 1.f, 1.f});
        gun.add<Sprite>("Ar").set_sorting_order(6);
        gun.get<Sprite>()->set_size(gun.get<Sprite>()->resolved_size(runtime.service<TextureRegistry>()) *
                                    2.5f);
        add("enemy_walker", {4.f, 1.8f}, 4);
        add("enemy_pump", {7.f, 1.9f}, 4);
        add("enemy_sniper", {10.f, 1.95f}, 4);
        add("enemy_heavy", {13.5f, 2.05f}, 4);
        add("enemy_bomb", {16.f, 1.7f}, 4);
        add("bullet", {-3.5f, 1.8f}, 7);
        add("enemy_bullet", {1.5f, 3.f}, 7);
        add("rocket", {-2.f, 7.f}, 7);
        add("grenade", {0.f, 8.f}, 7);
        add("crosshair_open", {4.f, 4.5f}, 9);
        add("coin", {-17.f, 12.f}, 9);
        for (std::size_t i = 0; i < kGunNames.size(); ++i) {
            Object& g = s.create(std::string(kGunNames[i]));
            // Steps of 3.3 from -16.5 put eleven guns in a row that ends at 16.5, centred on the
            // view.
            g.transform().set_position(glm::vec2(-16.5f + 3.3f * static_cast<float>(i), 12.5f));
            g.transform().set_local_scale({1.f, 1.f, 1.f});
            auto& sp = g.add<Sprite>(std::string(kGunNames[i]));
            const glm::vec2 sz = sp.resolved_size(runtime.service<TextureRegistry>());
            // Both sides are scaled by the same factor, so each gun keeps its proportions at a
            // width of 2.6, leaving 0.7 free in its step of 3.3.
            sp.set_size(sz * (2.6f / sz.x));
            // A gun's own pivot need not be its middle; centring it lines the guns up with the
            // pickups below them.
            sp.set_pivot({0.5f, 0.5f});
            add(("pickup_" + std::string(kGunNames[i])).c_str(),
                {-16.5f + 3.3f * static_cast<float>(i), 10.f}, 9);
        }
        add("pickup_Heal", {-17.f, 7.5f}, 9);
        Object& boom = s.create("boom");
        boom.transform().set_position(glm::vec2(8.f, 8.f));
        boom.add<ParticleBurst>(explosion_effect());
        Object& shards = s.create("shards");
        shards.transform().set_position(glm::vec2(14.f, 8.f));
        shards.add<ParticleBurst>(death_effect(enemy_color("enemy_sniper")));
        Object& streak = s.create("streak");
        streak.transform().set_position(glm::vec2(-8.f, 4.f));
        auto& trail = streak.add<TrailRenderer>();
        trail.set_colors({0.31f, 0.89f, 1.f, 0.9f}, {0.31f, 0.89f, 1.f, 0.f});
        trail.set_width(0.6f, 0.f);
        trail.set_time(0.5f);
    });
    runtime.service<QualitySettings>().set_quality_level(QualitySettings::kHigh);
    runtime.load_scene(0);
    // The bursts need some time to spread and the trail needs movement, so the streak is moved
    // after each frame, from (-8, 4) to (-10.8, 4.7). The eight frames take about 0.13 s, well
    // within the trail's 0.5.
    for (int i = 0; i < 8; ++i) {
        runtime.frame(1.0 / 60.0);
        runtime.scene()->find("streak")->transform().set_position(glm::vec2(-8.f - 0.4f * i, 4.f + 0.1f * i));
    }
    test::Frame f(1920, 1080);
    f.draw(runtime);
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "sourcekeeper_art_showcase.png").string();
    EXPECT_EQ(IMG_SavePNG(f.surface(), path.c_str()), 0) << path;

    Camera& cam = *Camera::main(*runtime.scene());
    // The view is made for the same viewport as the drawn frame, so world places turn into the
    // very pixels to look at.
    const WorldView v = cam.view(f.viewport());
    // The cube's blue body just left of its centre, the Source's bright core at its centre.
    const auto body =
        f.at(v.world_to_window(glm::vec2(player->transform().position()) + glm::vec2(-0.4f, 0.2f)));
    // Blue has to be strong and red weak, so neither the white of the eyes nor a bright background
    // passes for the cube's body.
    EXPECT_GT(body.b, 180);
    EXPECT_LT(body.r, 120);
    const auto core = f.at(v.world_to_window(glm::vec2(source->transform().position())));
    EXPECT_GT(core.r, 220);
    EXPECT_GT(core.g, 200);

    // Close-ups of the characters and of the guns, for a look at the detail.
    cam.set_orthographic_size(3.2f);
    for (auto [name, at] : {std::pair{"closeup_characters", glm::vec2(5.f, 2.f)},
                            std::pair{"closeup_guns", glm::vec2(-11.f, 11.5f)},
                            std::pair{"closeup_player", glm::vec2(-3.f, 2.5f)}}) {
        // Only the camera moves between the close-ups. No frame is run, so they show the same
        // moment as the showcase picture, and it stays at the depth of -10 it had there.
        cam.transform().set_position(glm::vec3(at, -10.f));
        f.draw(runtime);
        const auto file =
            std::filesystem::path(::testing::TempDir()) / (std::string("sourcekeeper_art_") + name + ".png");
        EXPECT_EQ(IMG_SavePNG(f.surface(), file.string().c_str()), 0);
    }
}

} // namespace
} // namespace sk::game::content
