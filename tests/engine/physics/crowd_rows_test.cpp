// A crowd large enough to be kept in rows by height, bodies and their loose zones stacked in rows:
// each level shot meets exactly the shapes of its own row, whether it flies through their middle,
// grazes their tops or their feet, and whether the step looks Box2D's shapes up in the tree or in
// the index; a shot between the rows meets none. overlap_circle finds the same.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace sk {
namespace {

using test::count_of;
using test::PhysicsScene;
using test::Recorder;

constexpr int kColumns = 12;
constexpr int kRows = 8;
constexpr float kRowGap = 1.5f; // between the rows' centres
constexpr float kBody = 0.8f;   // the bodies' side
constexpr float kZone = 1.1f;   // the zones' side
constexpr int kBodyLayer = 2;   // passes through itself
constexpr int kZoneLayer = 4;   // loose
constexpr int kShotLayer = 1;

float row_y(int r) {
    return 1.f + kRowGap * static_cast<float>(r);
}

struct Case {
    const char* what;
    float above_centre; // the shot's height from its row's centre
    bool meets_bodies;
    bool meets_zones;
};

class CrowdRows : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CrowdRows, ALevelShotMeetsItsOwnRowAndNoOther) {
    const Case cases[] = {
        {"through the middle", 0.f, true, true},
        {"by the bodies' tops", 0.9f * kBody / 2.f, true, true},
        {"by the zones' tops, over the bodies", 0.9f * kZone / 2.f, false, true},
        {"by the zones' feet, under the bodies", -0.9f * kZone / 2.f, false, true},
        {"between the rows", kRowGap / 2.f, false, false},
    };
    PhysicsScene p;
    p.weightless();
    p.world().projectiles().set_sweep_index_from(GetParam());
    p.world().set_layers_collide(kBodyLayer, kBodyLayer, false);
    std::vector<Object*> bodies, zones;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::string name = std::to_string(r) + "." + std::to_string(c);
            Object& b = p.box("body" + name, {2.f * static_cast<float>(c), row_y(r)}, {kBody, kBody},
                              BodyType::Dynamic, true, kBodyLayer);
            Scene::Batch batch(p.scene());
            Object& zone = p.scene().create("zone" + name, &b);
            zone.set_layer(kZoneLayer);
            zone.add<BoxCollider>(glm::vec2{kZone, kZone},
                                  ColliderDef{.is_trigger = true, .projectiles_only = true});
            zone.add<Recorder>();
            bodies.push_back(&b);
            zones.push_back(&zone);
        }
    // One shot per case and row, each from left of the crowd to right of it within a few steps.
    std::vector<Object*> shots;
    std::vector<std::pair<std::size_t, int>> of; // case, row
    for (std::size_t k = 0; k < std::size(cases); ++k)
        for (int r = 0; r < kRows; ++r) {
            const std::string name = "shot" + std::to_string(k) + "." + std::to_string(r);
            shots.push_back(&p.projectile(
                name, {-3.f, row_y(r) + cases[k].above_centre}, {300.f, 0.f},
                ProjectileDef{.radius = 0.01f, .gravity_scale = 0.f, .trigger = true}, kShotLayer));
            of.push_back({k, r});
        }
    p.step(8);

    for (std::size_t s = 0; s < shots.size(); ++s) {
        const Case& c = cases[of[s].first];
        const int row = of[s].second;
        const std::vector<std::string>& heard = shots[s]->get<Recorder>()->events;
        for (int r = 0; r < kRows; ++r)
            for (int col = 0; col < kColumns; ++col) {
                const std::string name = std::to_string(r) + "." + std::to_string(col);
                const bool own = r == row;
                EXPECT_EQ(count_of(heard, "trigger enter body" + name), own && c.meets_bodies ? 1 : 0)
                    << c.what << ", row " << row << ", body " << name;
                EXPECT_EQ(count_of(heard, "trigger enter zone" + name), own && c.meets_zones ? 1 : 0)
                    << c.what << ", row " << row << ", zone " << name;
            }
    }

    // The queries read the same rows.
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kColumns; ++col) {
            const glm::vec2 at{2.f * static_cast<float>(col), row_y(r) + 0.5f * kZone - 0.02f};
            const std::vector<Collider*> found = p.world().overlap_circle(at, 0.01f, layer_bit(kZoneLayer));
            ASSERT_EQ(found.size(), 1u) << "row " << r << ", column " << col;
            EXPECT_EQ(&found[0]->object(), zones[static_cast<std::size_t>(r * kColumns + col)]);
        }
}

// Box2D's tree for every shot, or the index from the first.
INSTANTIATE_TEST_SUITE_P(EitherWay, CrowdRows, ::testing::Values(std::size_t{1000000}, std::size_t{1}));

} // namespace
} // namespace sk
