// The projectiles' sweeps find the same hits in the same order whether a step looks the shapes up
// in Box2D's tree or by layer in its own index: one busy scene played both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace sk {
namespace {

using test::PhysicsScene;
using test::Recorder;
using test::RemoveSelfOnEnter;

/// Every call heard by every object, in order, after `frames` frames of a crowd of bodies,
/// sensors, walls, a disabled body and loose zones on five layers, with 120 shots of three layers
/// (some solid, some made inside shapes, half going on their first hit).
std::vector<std::string> play(std::size_t index_from, int frames) {
    std::vector<std::vector<std::string>> kept; // outlives the scene, whose objects write here as they go
    std::vector<std::uint64_t> ids;
    PhysicsScene p;
    p.world().set_gravity({0.f, -5.f});
    p.world().projectiles().set_sweep_index_from(index_from);
    p.world().set_layers_collide(2, 2, false);
    p.world().set_layers_collide(3, 2, false);
    p.world().set_layers_collide(3, 4, false);
    std::uint32_t seed = 12345;
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.f;
    };
    std::vector<Object*> all;
    all.push_back(&p.box("floor", {0.f, -1.f}, {40.f, 1.f}, BodyType::Static));
    all.push_back(&p.box("wall", {12.f, 3.f}, {0.4f, 8.f}, BodyType::Static, false, 1));
    for (int i = 0; i < 40; ++i) {
        // A crowd on layer 2 that passes through itself, each with a loose zone on layer 4.
        Object& b = p.box("crowd" + std::to_string(i), {-8.f + 0.3f * static_cast<float>(i), 0.5f},
                          {0.8f, 0.8f}, BodyType::Dynamic, false, 2);
        Scene::Batch batch(p.scene());
        Object& zone = p.scene().create("zone" + std::to_string(i), &b);
        zone.set_layer(4);
        zone.add<BoxCollider>(glm::vec2{1.1f, 1.1f},
                              ColliderDef{.is_trigger = true, .projectiles_only = true});
        zone.add<Recorder>();
        all.push_back(&b);
        all.push_back(&zone);
    }
    for (int i = 0; i < 6; ++i)
        all.push_back(&p.box("sensor" + std::to_string(i), {-6.f + 2.5f * static_cast<float>(i), 2.f},
                             {0.6f, 0.6f}, BodyType::Static, true, i % 2 == 0 ? 1 : 4));
    Object& off = p.box("off", {0.f, 1.f}, {3.f, 3.f}, BodyType::Static);
    off.get<Collider>()->set_enabled(false);
    all.push_back(&off);
    for (int i = 0; i < 120; ++i) {
        const int layer = i % 3 == 0 ? 3 : (i % 3 == 1 ? 1 : 0);
        const glm::vec2 at{-10.f + 22.f * unit(), 3.f * unit()};
        const float a = 6.2831853f * unit();
        const float speed = 5.f + 60.f * unit();
        const ProjectileDef def{.radius = i % 4 == 0 ? 0.f : 0.05f + 0.1f * unit(),
                                .gravity_scale = unit() < 0.3f ? 1.f : 0.f,
                                .trigger = i % 5 != 0};
        const std::string name = "shot" + std::to_string(i);
        Object& shot =
            i % 2 == 0 ? p.projectile<RemoveSelfOnEnter>(name, at, {speed * std::cos(a), speed * std::sin(a)},
                                                         def, layer)
                       : p.projectile(name, at, {speed * std::cos(a), speed * std::sin(a)}, def, layer);
        all.push_back(&shot);
    }
    kept.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->get<Recorder>()->keep = &kept[i];
        ids.push_back(all[i]->id());
    }
    p.step(frames);
    std::vector<std::string> heard;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Object* o = p.scene().find_by_id(ids[i]);
        const Recorder* r = o ? o->get<Recorder>() : nullptr;
        for (const std::string& e : r ? r->events : kept[i])
            heard.push_back(std::to_string(i) + " " + e);
    }
    return heard;
}

TEST(SweepIndex, ABusySceneHearsTheSameCallsInTheSameOrderEitherWay) {
    const std::vector<std::string> tree = play(1000000, 40);
    const std::vector<std::string> index = play(1, 40);
    std::size_t hits = 0;
    for (const std::string& e : tree)
        if (e.find("enter shot") != std::string::npos)
            ++hits;
    EXPECT_GT(hits, 60u) << "a busy scene";
    ASSERT_EQ(tree.size(), index.size());
    for (std::size_t i = 0; i < tree.size(); ++i)
        ASSERT_EQ(tree[i], index[i]) << "call " << i;
}

} // namespace
} // namespace sk
