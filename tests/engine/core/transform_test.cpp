/*
 * Follows one child through its parent's move, mirroring and rotation, then through its release.
 * Each step builds on the placement left by the one before, and no frame is run, so positions must
 * be right as soon as a setter returns.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

TEST(Transform, MirroredParentMirrorsItsChildren) {
    Runtime rt;
    rt.register_scene(0, "t", [](Scene&) {});
    rt.load_scene(0);
    Scene& s = *rt.scene();
    Object& parent = s.create("parent");
    Object& child = s.create("child", &parent);
    parent.transform().set_position(glm::vec2(10.f, 0.f));
    child.transform().set_local_position({2.f, 1.f, 0.f});
    EXPECT_FLOAT_EQ(child.transform().position().x, 12.f);

    parent.transform().set_local_scale({-1.f, 1.f, 1.f});
    // The mirrored offset is -2, so 10 - 2 = 8.
    EXPECT_FLOAT_EQ(child.transform().position().x, 8.f);
    EXPECT_FLOAT_EQ(child.transform().position().y, 1.f);
    EXPECT_LT(child.transform().lossy_scale().x, 0.f);
    EXPECT_FLOAT_EQ(child.transform().right().x, -1.f);

    parent.transform().set_rotation(90.f);
    // Scale applies before rotation: (2, 1) mirrors to (-2, 1), turns to (-1, -2), and the
    // parent's 10 gives (9, -2).
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 9.f, 1e-5f);
    EXPECT_NEAR(p.y, -2.f, 1e-5f);

    // Setting a world position under a mirrored, rotated parent lands exactly there.
    child.transform().set_position(glm::vec2(3.f, 4.f));
    // This needs a local position of (-4, 7).
    EXPECT_NEAR(child.transform().position().x, 3.f, 1e-5f);
    EXPECT_NEAR(child.transform().position().y, 4.f, 1e-5f);

    // Reparenting keeps the world placement.
    child.transform().set_parent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 3.f, 1e-5f);
    EXPECT_TRUE(parent.transform().children().empty());
}

} // namespace
} // namespace sk
