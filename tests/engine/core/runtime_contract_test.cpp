// The runtime's promises to hooks: the time a step sees, delayed calls at time scale 0, started
// before any other call, loads asked for during a teardown, removal of many objects at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Rig {
    Runtime runtime;
    int builds = 0;
    Rig() {
        runtime.register_scene(0, "a", [this](Scene&) { ++builds; });
        runtime.register_scene(1, "b", [this](Scene&) { ++builds; });
        runtime.load_scene(0);
    }
    Scene& scene() { return *runtime.scene(); }
};

TEST(RuntimeContract, EachStepSeesItsOwnGameTimeAndTheFrameSeesTheFrameTime) {
    struct Clocked final : Component {
        std::vector<double> step_times;
        double update_time = -1.0;
        void on_fixed_update() override { step_times.push_back(clock().time()); }
        void on_update() override { update_time = clock().time(); }
    };
    Rig rig;
    auto& c = rig.scene().create("o").add<Clocked>();
    rig.runtime.frame(0.0); // started
    rig.runtime.frame(0.06);
    ASSERT_EQ(c.step_times.size(), 3u);
    // A step is 0.02f seconds long (0.0199999996).
    EXPECT_NEAR(c.step_times[0], 0.02, 1e-6);
    EXPECT_NEAR(c.step_times[1], 0.04, 1e-6);
    EXPECT_NEAR(c.step_times[2], 0.06, 1e-6);
    EXPECT_NEAR(c.update_time, 0.06, 1e-9);
    // Steps of later frames go on from there: 60 Hz frames give steps at 0.08, 0.10, ...
    c.step_times.clear();
    for (int i = 0; i < 6; ++i)
        rig.runtime.frame(kFrame);
    ASSERT_EQ(c.step_times.size(), 5u);
    for (std::size_t i = 0; i < c.step_times.size(); ++i)
        EXPECT_NEAR(c.step_times[i], 0.08 + 0.02 * static_cast<double>(i), 1e-6);
}

TEST(RuntimeContract, AStepThatStopsGameTimeEndsTheFramesSteps) {
    struct Stopper final : Component {
        int steps = 0;
        void on_fixed_update() override {
            if (++steps == 2)
                runtime().clock().set_time_scale(0.f);
        }
    };
    Rig rig;
    auto& c = rig.scene().create("o").add<Stopper>();
    rig.runtime.frame(0.0);
    bool late = false;
    c.invoke("Late", 0.05f, [&] { late = true; });
    rig.runtime.frame(0.1); // five steps were due
    EXPECT_EQ(c.steps, 2);
    EXPECT_NEAR(rig.runtime.clock().time(), 0.04, 1e-6) << "game time stops where the step stopped it";
    EXPECT_FALSE(late);
}

TEST(RuntimeContract, NoDelayedCallComesDueAtTimeScaleZeroWhateverItsDelay) {
    struct Caller final : Component {};
    for (float delay : {0.f, -1.f, 0.001f}) {
        Rig rig;
        auto& c = rig.scene().create("o").add<Caller>();
        rig.runtime.frame(kFrame);
        rig.runtime.clock().set_time_scale(0.f);
        int calls = 0;
        c.invoke("Now", delay, [&] { ++calls; });
        rig.runtime.run_for(1.0);
        EXPECT_EQ(calls, 0) << "delay " << delay;
        rig.runtime.clock().set_time_scale(1.f);
        rig.runtime.frame(kFrame);
        EXPECT_EQ(calls, 1) << "delay " << delay << ": due on the first frame that moves game time";
    }
    // At normal speed a delay of 0 waits for the next frame, like a wait of 0.
    Rig rig;
    auto& c = rig.scene().create("o").add<Caller>();
    rig.runtime.frame(kFrame);
    int calls = 0;
    struct Asker final : Component {
        std::function<void()> ask;
        void on_update() override {
            if (ask)
                std::exchange(ask, {})();
        }
    };
    auto& asker = rig.scene().create("asker").add<Asker>();
    asker.ask = [&] { c.invoke("Now", 0.f, [&] { ++calls; }); };
    rig.runtime.frame(kFrame); // the asker starts and asks in on_update
    EXPECT_EQ(calls, 0);
    rig.runtime.frame(kFrame);
    EXPECT_EQ(calls, 1);
}

// A component made in one step of a frame starts before a later step of the same frame reaches it.
TEST(RuntimeContract, NoHookBeforeStartedExceptCreated) {
    struct Target final : Component {
        std::vector<std::string> calls;
        void on_created() override { calls.push_back("created"); }
        void on_started() override { calls.push_back("started"); }
        void on_fixed_update() override { calls.push_back("step"); }
        void on_trigger_enter(const Contact&) override { calls.push_back("enter"); }
    };
    struct Spawner final : Component {
        Object* made = nullptr;
        int step = 0;
        void on_fixed_update() override {
            ++step;
            if (step == 1)
                made = &scene().create("made");
            if (step == 1)
                made->add<Target>();
            if (step == 2) {
                Contact c;
                c.other = &object();
                made->send_trigger_enter(c);
            }
        }
    };
    Rig rig;
    auto& spawner = rig.scene().create("spawner").add<Spawner>();
    rig.runtime.frame(0.0);  // spawner starts
    rig.runtime.frame(0.06); // three steps: made in the first, touched in the second
    ASSERT_NE(spawner.made, nullptr);
    auto* t = spawner.made->get<Target>();
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->calls.size(), 3u);
    EXPECT_EQ(t->calls[0], "created");
    EXPECT_EQ(t->calls[1], "started");
    EXPECT_NE(std::find(t->calls.begin(), t->calls.end(), "enter"), t->calls.end());
}

TEST(RuntimeContract, LoadAskedForDuringTeardownIsRefusedNotNested) {
    struct LoadsWhenRemoved final : Component {
        void on_removed() override { runtime().load_scene(0); }
    };
    Rig rig;
    rig.scene().create("o").add<LoadsWhenRemoved>();
    log::Capture cap;
    rig.runtime.load_scene(1);
    rig.runtime.frame(kFrame);
    EXPECT_EQ(rig.runtime.active_scene_index(), 1);
    EXPECT_EQ(rig.builds, 2) << "one build for the first scene, one for the load; none nested";
    EXPECT_TRUE(cap.has(log::Level::Warning, "Scene 0 was asked for while a scene is torn down; ignored"));
    rig.runtime.frame(kFrame);
    EXPECT_EQ(rig.runtime.active_scene_index(), 1);
}

TEST(RuntimeContract, BurstRemovalDropsEveryCallOfTheRemovedAndNothingElse) {
    struct Busy final : Component {
        int* ran = nullptr;
        Sequence Tick() {
            for (;;) {
                ++*ran;
                co_await wait(0.f);
            }
        }
    };
    Rig rig;
    int survivor_calls = 0, removed_calls = 0, removed_ticks = 0;
    std::vector<Object*> doomed;
    Object& keep = rig.scene().create("keep");
    auto& kept = keep.add<Busy>();
    kept.ran = &survivor_calls;
    for (int i = 0; i < 2000; ++i) {
        Object& o = rig.scene().create("b" + std::to_string(i));
        auto& b = o.add<Busy>();
        b.ran = &removed_ticks;
        b.start_sequence(b.Tick());
        b.invoke("Later", 0.5f, [&] { ++removed_calls; });
        rig.scene().remove(o, 0.3f); // a timed removal that never comes due
        doomed.push_back(&o);
    }
    kept.invoke("Later", 0.5f, [&] { ++survivor_calls; });
    for (Object* o : doomed)
        rig.scene().remove(*o);
    const int ticks_before = removed_ticks;
    rig.runtime.frame(kFrame);
    EXPECT_EQ(rig.scene().object_count(), 1u);
    EXPECT_EQ(rig.scene().sequence_count(), 0u);
    EXPECT_EQ(rig.scene().delayed_count(), 1u);
    rig.runtime.run_for(1.0);
    EXPECT_EQ(removed_ticks, ticks_before) << "sequences of removed objects never run again";
    EXPECT_EQ(removed_calls, 0);
    EXPECT_EQ(survivor_calls, 1);
}

// A removed hook may remove other objects (any object, its own parent included): each of them
// hears its own removed hook in a later round of the same sweep and is gone from the id index and
// from its parent's children once the frame is over.
TEST(RuntimeContract, AnObjectRemovedInsideAnotherOnesRemovedHookGoesWithItsOwnHook) {
    struct Chained final : Component {
        std::vector<std::string>* heard = nullptr;
        std::vector<Object*> takes; // removed from this one's removed hook
        void on_removed() override {
            heard->push_back(object().name());
            for (Object* o : takes)
                scene().remove(*o);
        }
    };
    Rig rig;
    Scene& s = rig.scene();
    std::vector<std::string> heard;
    auto make = [&](const std::string& name, Object* parent = nullptr) -> Chained& {
        auto& c = s.create(name, parent).add<Chained>();
        c.heard = &heard;
        return c;
    };
    Object& holder = s.create("holder"); // stays
    Chained& first = make("first");
    Chained& child = make("child", &holder);  // removed by first
    Chained& grandchild = make("grandchild"); // removed by child: a third round
    Chained& parent = make("parent");         // the parent of a removed object, removed by it
    Chained& inner = make("inner", &parent.object());
    Chained& mid_child = make("mid_child", &grandchild.object()); // goes with its parent
    first.takes = {&child.object()};
    child.takes = {&grandchild.object()};
    inner.takes = {&parent.object()};
    const std::vector<std::uint64_t> ids = {first.object().id(),      child.object().id(),
                                            grandchild.object().id(), parent.object().id(),
                                            inner.object().id(),      mid_child.object().id()};
    rig.runtime.frame(kFrame);
    s.remove(first.object());
    s.remove(inner.object());
    rig.runtime.frame(kFrame);

    std::vector<std::string> sorted = heard;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"child", "first", "grandchild", "inner", "mid_child", "parent"}))
        << "every removed object heard its hook once";
    // Rounds: first and inner, then child and parent, then grandchild with its child.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 2),
              (std::vector<std::string>{"first", "inner"}));
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 2, heard.begin() + 4),
              (std::vector<std::string>{"child", "parent"}));
    for (std::uint64_t id : ids)
        EXPECT_EQ(s.find_by_id(id), nullptr) << "id " << id;
    EXPECT_TRUE(holder.transform().children().empty());
    EXPECT_EQ(s.object_count(), 1u);
    rig.runtime.frame(kFrame);
    EXPECT_EQ(heard.size(), 6u) << "nothing is announced twice";
}

// Services go in the reverse order of their making, each after the objects, so that one may
// still use any made before it while it goes (the projectiles their physics world, say).
template <class Base, int N> struct Logged final : Base {
    static inline std::vector<int>* log = nullptr;
    template <class... A> explicit Logged(A&&...) {}
    ~Logged() override { log->push_back(N); }
};
template <class Base, class Owner, int... N>
void make_in_order(Owner& owner, std::integer_sequence<int, N...>) {
    (owner.template service<Logged<Base, N>>(), ...);
}
template <class Base, int... N> void point_logs(std::vector<int>& log, std::integer_sequence<int, N...>) {
    ((Logged<Base, N>::log = &log), ...);
}

TEST(RuntimeContract, ServicesGoInTheReverseOrderOfTheirMaking) {
    using Made = std::integer_sequence<int, 5, 0, 7, 2, 9, 1, 4, 8, 3, 6>;
    const std::vector<int> reverse = {6, 3, 8, 4, 1, 9, 2, 7, 0, 5};
    std::vector<int> scene_log, runtime_log;
    point_logs<SceneService>(scene_log, Made{});
    point_logs<RuntimeService>(runtime_log, Made{});
    {
        Rig rig;
        make_in_order<SceneService>(rig.scene(), Made{});
        make_in_order<RuntimeService>(rig.runtime, Made{});
        rig.runtime.load_scene(1);
        rig.runtime.frame(kFrame); // the load, at the end of the frame
        EXPECT_EQ(scene_log, reverse) << "the scene's, when it is unloaded";
        EXPECT_TRUE(runtime_log.empty());
    }
    EXPECT_EQ(runtime_log, reverse) << "the runtime's, when it goes";

    // One put in place again is new: it goes first.
    runtime_log.clear();
    {
        Runtime runtime;
        make_in_order<RuntimeService>(runtime, Made{});
        runtime.emplace_service<Logged<RuntimeService, 7>>();
        ASSERT_EQ(runtime_log, std::vector<int>{7}) << "the one replaced goes at once";
        runtime_log.clear();
    }
    EXPECT_EQ(runtime_log, (std::vector<int>{7, 6, 3, 8, 4, 1, 9, 2, 0, 5}));
}

} // namespace
} // namespace sk
