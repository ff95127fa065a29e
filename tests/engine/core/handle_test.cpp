// Handles: references to other objects that stay safe across frames, removals and loads.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Target final : public Component {
public:
    int value = 7;
};

// Holds a handle to another object's component and reads it every frame and when it goes.
class Holder final : public Component {
public:
    Handle<Target> target;
    std::vector<bool> seen; // one per frame
    bool seen_when_removed = false;
    void on_update() override { seen.push_back(target.get() != nullptr); }
    void on_removed() override { seen_when_removed = target.get() != nullptr; }
};

struct World {
    Runtime runtime;
    World() {
        for (int i = 0; i < 2; ++i)
            runtime.register_scene(i, "scene", [](Scene&) {});
        runtime.load_scene(0);
    }
    Scene& scene() { return *runtime.scene(); }
    Target& target(const char* name = "target") { return scene().create(name).add<Target>(); }
};

TEST(Handle, HoldsTheObjectOrComponentWhileItIsThere) {
    World w;
    Target& t = w.target();
    const Handle<Target> to_component = t;
    const Handle<Object> to_object = t.object();
    w.runtime.run_for(0.1);
    ASSERT_EQ(to_component.get(), &t);
    ASSERT_EQ(to_object.get(), &t.object());
    EXPECT_TRUE(to_component);
    EXPECT_EQ(to_component.id(), t.object().id());
    EXPECT_EQ(to_component.get()->value, 7);
}

TEST(Handle, EmptyHandlesStayEmpty) {
    World w;
    const Handle<Target> none;
    const Handle<Target> from_null = static_cast<Target*>(nullptr);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(from_null.get(), nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.id(), 0u);
    Handle<Target> reset = w.target();
    reset.reset();
    EXPECT_EQ(reset.get(), nullptr);
}

// Empty from the moment the object is marked, as finds stop seeing it, though the object itself
// exists until the end of the frame; every copy with it.
TEST(Handle, EmptyOnceTheObjectIsMarkedForRemoval) {
    World w;
    Target& t = w.target();
    const Handle<Target> h = t;
    const Handle<Target> copy = h;
    Handle<Object> assigned;
    assigned = t.object();
    const std::uint64_t id = t.object().id();
    w.scene().remove(t.object());
    ASSERT_EQ(w.scene().find_by_id(id), &t.object()) << "still there until the frame ends";
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(assigned.get(), nullptr);
    w.runtime.frame(kFrame);
    ASSERT_EQ(w.scene().find_by_id(id), nullptr);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(h.id(), id) << "the id it held is still told";
}

TEST(Handle, ATimedRemovalEmptiesItWhenItComesDue) {
    World w;
    Target& t = w.target();
    const Handle<Target> h = t;
    w.scene().remove(t.object(), 0.1f);
    w.runtime.frame(kFrame);
    EXPECT_EQ(h.get(), &t) << "not due yet";
    w.runtime.run_for(0.2);
    EXPECT_EQ(h.get(), nullptr);
}

TEST(Handle, RemovingTheParentEmptiesHandlesToItsChildren) {
    World w;
    Object& parent = w.scene().create("parent");
    Object& child = w.scene().create("child", &parent);
    const Handle<Target> h = child.add<Target>();
    w.scene().remove(parent);
    EXPECT_EQ(h.get(), nullptr);
}

// A component reading its handle: there on the frames before, empty from the frame of the removal.
TEST(Handle, AComponentSeesItsTargetGoBetweenFrames) {
    World w;
    Target& t = w.target();
    Holder& holder = w.scene().create("holder").add<Holder>();
    holder.target = t;
    w.runtime.frame(kFrame);
    w.runtime.frame(kFrame);
    w.scene().remove(t.object());
    w.runtime.frame(kFrame);
    w.runtime.frame(kFrame);
    EXPECT_EQ(holder.seen, (std::vector<bool>{true, true, false, false}));
}

// The next scene numbers its objects from 1 again, and may well sit where the last one was: its
// first object has the id of the one held, and still is not it.
TEST(Handle, EmptyOnceTheSceneGoesEvenForTheSameIdInTheNext) {
    World w;
    Target& t = w.target();
    const Handle<Target> to_component = t;
    const Handle<Object> to_object = t.object();
    w.runtime.load_scene(1);
    Target& next = w.target();
    ASSERT_EQ(next.object().id(), to_object.id()) << "the same id in the new scene";
    EXPECT_EQ(to_component.get(), nullptr);
    EXPECT_EQ(to_object.get(), nullptr);
    // Loading the same build index again makes another scene too.
    const Handle<Target> in_second = next;
    w.runtime.load_scene(1);
    w.target();
    EXPECT_EQ(in_second.get(), nullptr);
}

// While a scene is torn down every component hears on_removed with everything else still there:
// handles still reach the other objects then.
TEST(Handle, StillThereForOnRemovedWhileTheSceneIsTornDown) {
    World w;
    Target& t = w.target();
    Holder& holder = w.scene().create("holder").add<Holder>();
    holder.target = t;
    struct Spy final : public Component {
        Holder* holder = nullptr;
        bool* result = nullptr;
        // The holder's object is removed before this one's in creation order.
        void on_removed() override { *result = holder->seen_when_removed; }
    };
    bool seen = false;
    Spy& spy = w.scene().create("spy").add<Spy>();
    spy.holder = &holder;
    spy.result = &seen;
    w.runtime.load_scene(1);
    EXPECT_TRUE(seen);
}

// Objects made after a removal may take the freed memory: no handle to the old one reaches them.
TEST(Handle, NotFooledByANewObjectWhereTheOldOneWas) {
    World w;
    Target& t = w.target("old");
    const Handle<Target> to_component = t;
    const Handle<Object> to_object = t.object();
    const void* old_object = &t.object();
    w.scene().remove(t.object());
    w.runtime.frame(kFrame);
    for (int i = 0; i < 32; ++i) {
        Target& fresh = w.target("new");
        SCOPED_TRACE(&fresh.object() == old_object ? "at the old address" : "elsewhere");
        EXPECT_EQ(to_component.get(), nullptr);
        EXPECT_EQ(to_object.get(), nullptr);
        w.scene().remove(fresh.object());
        w.runtime.frame(kFrame);
    }
}

// A few words, copied and dropped without any work: held by value in components.
TEST(Handle, IsAFewWordsCopiedFreely) {
    static_assert(std::is_trivially_copyable_v<Handle<Target>>);
    static_assert(std::is_trivially_destructible_v<Handle<Object>>);
    static_assert(sizeof(Handle<Target>) <= 4 * sizeof(void*));
    static_assert(std::is_convertible_v<Target*, Handle<Target>>);
    static_assert(!std::is_convertible_v<Handle<Target>, Target*>, "read through get()");
    World w;
    Target& t = w.target();
    std::vector<Handle<Target>> many(100, Handle<Target>(t));
    for (const Handle<Target>& h : many)
        ASSERT_EQ(h.get(), &t);
    w.scene().remove(t.object());
    for (const Handle<Target>& h : many)
        ASSERT_EQ(h.get(), nullptr);
}

} // namespace
} // namespace sk
