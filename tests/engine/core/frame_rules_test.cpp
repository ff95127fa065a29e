// The frame order and timing rules that every game component relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

// Shorter than the 0.02 s physics step, so a single frame of this length may run no fixed update
// at all.
constexpr double kFrame = 1.0 / 60.0;

// Records hooks and sequence steps as text lines in the order they happen, so a test can compare
// order as well as number. count matches whole lines only.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    int count(const std::string& s) const { return static_cast<int>(std::count(lines.begin(), lines.end(), s)); }
};

// Journals the created, started and removed hooks and counts updates and fixed steps. The journal
// pointer is used without a check, so it must be set before the created hook runs; World::add does
// that.
class Probe final : public Component {
public:
    Journal* journal = nullptr;
    std::string label = "probe";
    int updates = 0;
    int steps = 0;
    void on_created() override { journal->add(label + ":created"); }
    void on_started() override { journal->add(label + ":started"); }
    void on_update() override { ++updates; }
    void on_fixed_update() override { ++steps; }
    void on_removed() override { journal->add(label + ":removed"); }
};

// A sequence whose frame notices when it is destroyed.
struct Guard {
    Journal* j;
    std::string text;
    // Destroying a coroutine frame destroys its locals, so this line is written whether the
    // sequence ran to its end or was stopped in the middle of a wait.
    ~Guard() { j->add(text); }
};

// Supplies sequences that wait in game time, in real time or frame after frame. They are member
// coroutines that reach the journal through this, so the component must exist whenever one of them
// resumes.
class Waiter final : public Component {
public:
    Journal* journal = nullptr;
    Sequence GameWait(float s) {
        // Created before the wait, so it is already in place when a test stops the sequence there.
        Guard g{journal, "frame destroyed"};
        journal->add("before");
        co_await wait(s);
        journal->add("after game wait");
    }
    Sequence RealWait(float s) {
        co_await wait_realtime(s);
        journal->add("after real wait");
    }
    // Has no end of its own: it ticks once on start and once per frame until something stops it.
    Sequence Loop() {
        Guard g{journal, "loop destroyed"};
        for (;;) {
            journal->add("tick");
            co_await wait(0.f);
        }
    }
};

struct World {
    // Declared before the runtime and so destroyed after it: hooks and guards that run while the
    // runtime is torn down still have a journal to write to.
    Journal journal;
    Runtime runtime;
    explicit World(std::function<void(Scene&, Journal&)> build = {}) {
        // Captures this and a copy of build, so the builder doesn't depend on the constructor's
        // argument staying alive.
        runtime.register_scene(0, "test", [this, build](Scene& s) {
            if (build)
                build(s, journal);
        });
        runtime.register_scene(1, "other", [](Scene& s) { s.create("empty"); });
        runtime.load_scene(0);
    }
    Scene& scene() { return *runtime.scene(); }
    /// Adds a component and sets its fields before its created hook, as a scene build does.
    template <class T> T& add(Object& o, std::function<void(T&)> init = {}) {
        // The batch stays open until this function returns, which holds back the created hook
        // while the fields below are filled in.
        Scene::Batch batch(scene());
        T& c = o.add<T>();
        // Sets the journal only on component types that have such a member, so types without one
        // can use this helper too.
        if constexpr (requires { c.journal; })
            c.journal = &journal;
        if (init)
            init(c);
        return c;
    }
};

TEST(FrameRules, TimeScaleZeroStopsGameTimeButNotFramesOrRealTime) {
    World w;
    Object& o = w.scene().create("o");
    auto& probe = w.add<Probe>(o);
    auto& waiter = w.add<Waiter>(o);
    bool called = false;
    probe.invoke("Later", 0.1f, [&] { called = true; });
    waiter.start_sequence(waiter.GameWait(0.1f));
    waiter.start_sequence(waiter.RealWait(0.1f));
    // Set before the first frame, so no game time at all passes and the clock can be compared with
    // exactly 0 below.
    w.runtime.clock().set_time_scale(0.f);
    w.runtime.run_for(1.0);

    EXPECT_FALSE(called);
    EXPECT_EQ(w.journal.count("after game wait"), 0);
    EXPECT_EQ(w.journal.count("after real wait"), 1);
    // One real second is 60 frames, and updates go on in each of them; only fixed steps and
    // game-time waits stand still.
    EXPECT_EQ(probe.updates, 60);
    EXPECT_EQ(probe.steps, 0);
    EXPECT_DOUBLE_EQ(w.runtime.clock().time(), 0.0);

    w.runtime.clock().set_time_scale(1.f);
    // The extra frame gives room for rounding at the 0.1 s mark. The wait and the delayed call
    // continue from where they stood, as no game time had passed.
    w.runtime.run_for(0.1 + kFrame);
    EXPECT_TRUE(called);
    EXPECT_EQ(w.journal.count("after game wait"), 1);
}

TEST(FrameRules, WaitOfZeroOrLessLastsOneFrame) {
    for (float s : {0.f, -1.f}) {
        World w;
        auto& waiter = w.add<Waiter>(w.scene().create("o"));
        // Captures live in the lambda object, not in the coroutine frame, so the lambda is kept in
        // a named variable that outlasts the sequence's last resume.
        auto seq = [&]() -> Sequence {
            w.journal.add("a");
            co_await waiter.wait(s);
            w.journal.add("b");
        };
        waiter.start_sequence(seq());
        // start_sequence runs the body up to its first wait before it returns.
        EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"a"}));
        w.runtime.frame(kFrame);
        EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"a", "b"})) << "wait " << s;
    }
    // Even a sequence started inside a frame resumes in the next one, not the same one.
    World w;
    auto& waiter = w.add<Waiter>(w.scene().create("o"));
    waiter.start_sequence(waiter.Loop());
    for (int i = 0; i < 5; ++i)
        w.runtime.frame(kFrame);
    // One tick on start plus one for each of the five frames. A wait of 0 that resumed within the
    // same frame would never let the loop give way.
    EXPECT_EQ(w.journal.count("tick"), 6);
}

TEST(FrameRules, StoppingSequencesEndsThemMidWait) {
    World w;
    auto& waiter = w.add<Waiter>(w.scene().create("o"));
    waiter.start_sequence(waiter.GameWait(0.5f));
    waiter.start_sequence(waiter.Loop());
    w.runtime.frame(kFrame);
    waiter.stop_all_sequences();
    // The frames are destroyed inside the stop call itself, not at the next update, so their
    // locals are cleaned up at once.
    EXPECT_EQ(w.journal.count("frame destroyed"), 1);
    EXPECT_EQ(w.journal.count("loop destroyed"), 1);
    int ticks = w.journal.count("tick");
    w.runtime.run_for(1.0);
    EXPECT_EQ(w.journal.count("after game wait"), 0);
    EXPECT_EQ(w.journal.count("tick"), ticks);
    // Stopped sequences must also leave the scene's count, or it would grow with each stop.
    EXPECT_EQ(w.scene().sequence_count(), 0u);
}

TEST(FrameRules, SequenceStoppingItselfRunsToItsNextWaitAndEnds) {
    World w;
    auto& waiter = w.add<Waiter>(w.scene().create("o"));
    auto seq = [&]() -> Sequence {
        co_await waiter.next_frame();
        // The sequence being stopped is the one now running, so its frame can't be destroyed under
        // it. It goes on to the next co_await and ends there, which is why one more line is
        // journaled and the last is not.
        waiter.stop_all_sequences();
        w.journal.add("still runs");
        co_await waiter.next_frame();
        w.journal.add("never");
    };
    waiter.start_sequence(seq());
    w.runtime.run_for(0.2);
    EXPECT_EQ(w.journal.count("still runs"), 1);
    EXPECT_EQ(w.journal.count("never"), 0);
}

TEST(FrameRules, SceneLoadEndsOldSequencesAndDelayedCallsAtEndOfFrame) {
    World w;
    auto& waiter = w.add<Waiter>(w.scene().create("o"));
    waiter.start_sequence(waiter.Loop());
    bool called = false;
    // Due after about three frames, while the scene is replaced earlier, so the call is still
    // pending when its component goes away.
    waiter.invoke("Later", 0.05f, [&] { called = true; });

    class Loader final : public Component {
    public:
        void on_update() override { runtime().load_scene(1); }
    };
    w.scene().create("loader").add<Loader>();
    w.runtime.frame(kFrame); // the loader starts this frame and asks for the load in on_update
    // Runs with scene 1 active, where no loader exists to ask for another load.
    w.runtime.frame(kFrame);
    EXPECT_EQ(w.scene().find("loader", true), nullptr);
    EXPECT_EQ(w.runtime.active_scene_index(), 1);
    EXPECT_EQ(w.journal.count("loop destroyed"), 1);
    int ticks = w.journal.count("tick");
    // Far longer than the 0.05 s delay. The journal belongs to World and not to the scene, so a
    // tick from the old sequence would still be recorded.
    w.runtime.run_for(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(w.journal.count("tick"), ticks);
}

TEST(FrameRules, UnknownSceneIndexIsAnErrorAndChangesNothing) {
    World w;
    log::Capture cap;
    Scene* before = w.runtime.scene();
    // Index 7 was never registered. The call logs an error and leaves the current scene in place,
    // the very same object as before.
    w.runtime.load_scene(7);
    EXPECT_EQ(w.runtime.scene(), before);
    EXPECT_TRUE(cap.has(log::Level::Error, "Scene 7 is not in the build"));
}

TEST(FrameRules, PhysicsStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        int steps_per_real_second;
    };
    // Fixed steps are 0.02 s of game time, which makes 50 per second at scale 1 and 50 * 1.4 = 70
    // at 1.4.
    for (Case c : {Case{0.f, 0}, Case{0.5f, 25}, Case{1.f, 50}, Case{1.4f, 70}, Case{2.f, 100}}) {
        World w;
        auto& probe = w.add<Probe>(w.scene().create("o"));
        w.runtime.frame(kFrame); // started
        probe.steps = 0;
        w.runtime.clock().set_time_scale(c.scale);
        w.runtime.run_for(10.0);
        // Ten seconds make a wrong rate stand out, for instance 700 steps at scale 1.4. The
        // tolerance of one step allows for the remainder left over at either end.
        EXPECT_NEAR(probe.steps, c.steps_per_real_second * 10, 1) << "scale " << c.scale;
    }
}

TEST(FrameRules, LongFramesRunAtMostEightSteps) {
    World w;
    auto& probe = w.add<Probe>(w.scene().create("o"));
    w.runtime.frame(kFrame);
    probe.steps = 0;
    w.runtime.frame(1.0);
    // A frame of 1 s would need 50 steps; the cap stops at 8, which is 0.16 s of game time.
    EXPECT_EQ(probe.steps, 8);
    w.runtime.frame(kFrame); // the rest of the stall was dropped, not caught up
    // The next frame is shorter than a step, so at most one more can run: 8 + 1 = 9. Any
    // carried-over time would show as further steps.
    EXPECT_LE(probe.steps, 9);
}

TEST(FrameRules, CreatedInListOrderWithSceneDataThenStartedNextFrame) {
    // Journals its value from inside the created hook, to prove that data set by the scene builder
    // is there by then.
    struct Reader final : Component {
        Journal* journal = nullptr;
        int value = 0; // scene data
        void on_created() override { journal->add("reader created with " + std::to_string(value)); }
        void on_started() override { journal->add("reader started"); }
    };
    World w([](Scene& s, Journal& j) {
        auto& first = s.create("first").add<Probe>();
        first.journal = &j;
        first.label = "first";
        auto& reader = s.create("second").add<Reader>();
        reader.journal = &j;
        reader.value = 42;
    });
    // Created hooks run within the load, in the order the objects were made, and no started hook
    // has run yet.
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"first:created", "reader created with 42"}));
    w.runtime.frame(kFrame);
    EXPECT_EQ(w.journal.lines.back(), "reader started");
    EXPECT_EQ(w.journal.count("first:started"), 1);
}

TEST(FrameRules, InactiveObjectsWaitForActivation) {
    World w;
    Object& o = w.scene().create("o");
    // Switched off before the component is added, so its created hook has to wait as well.
    o.set_active(false);
    auto& probe = w.add<Probe>(o);
    w.runtime.run_for(0.1);
    EXPECT_TRUE(w.journal.lines.empty());
    EXPECT_EQ(probe.updates, 0);
    o.set_active(true);
    // Activation runs the created hook at once, inside set_active; the started hook waits for the
    // next frame.
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"probe:created"}));
    w.runtime.frame(kFrame);
    EXPECT_EQ(w.journal.count("probe:started"), 1);
    // The frame that starts a component also updates it.
    EXPECT_EQ(probe.updates, 1);
}

TEST(FrameRules, TemplatesRunCreatedHooksBeforeInstantiateReturns) {
    World w;
    Template t{"Copy", [&](Object& root) {
                   auto& p = w.add<Probe>(root);
                   // Set after World::add has returned, yet the journal shows copy:created and not
                   // probe:created. The hooks are held back until the whole template function is
                   // done, even though add closes a batch of its own.
                   p.label = "copy";
                   root.set_tag("Enemy");
               }};
    Object& copy = w.scene().instantiate(t, {3.f, 4.f}, 90.f);
    EXPECT_EQ(w.journal.lines, (std::vector<std::string>{"copy:created"}));
    EXPECT_EQ(copy.name(), "Copy");
    EXPECT_FLOAT_EQ(copy.transform().position().x, 3.f);
    EXPECT_FLOAT_EQ(copy.transform().rotation(), 90.f);
    EXPECT_EQ(w.scene().find_with_tag("Enemy").size(), 1u);
}

TEST(FrameRules, RemovalTakesEffectAtTheEndOfTheFrame) {
    // The counts live outside the component, which goes with its object.
    struct Counted final : Component {
        // Both pointers must be set before the first frame, as the hooks use them without a check.
        int* steps = nullptr;
        int* updates = nullptr;
        void on_fixed_update() override { ++*steps; }
        void on_update() override { ++*updates; }
        // A jump of 1000 can't be mistaken for updates, so one counter shows both that the removal
        // hook ran and that no update came with it.
        void on_removed() override { *updates += 1000; }
    };
    World w;
    int steps = 0, updates = 0;
    Object& a = w.scene().create("a");
    w.add<Probe>(a);
    w.add<Counted>(a, [&](Counted& c) {
        c.steps = &steps;
        c.updates = &updates;
    });
    w.scene().create("child", &a);
    Object& b = w.scene().create("b");
    b.set_tag("T");
    w.runtime.frame(kFrame);
    // Two frames are needed: one is shorter than a 0.02 s step, and the counts must be above 0 for
    // the comparison below to mean anything.
    w.runtime.frame(kFrame);
    const int steps_before = steps, updates_before = updates;
    ASSERT_GT(steps_before, 0);
    ASSERT_GT(updates_before, 0);

    // Marks the object only. Searches by name skip it from here on, while the lookup by id still
    // returns it until the frame ends.
    w.scene().remove(a);
    EXPECT_EQ(w.scene().find_by_id(a.id()), &a) << "still there until the frame ends";
    EXPECT_EQ(w.scene().find("a", true), nullptr) << "but no longer found";
    w.runtime.frame(kFrame);
    EXPECT_EQ(steps, steps_before);
    EXPECT_EQ(updates, updates_before + 1000) << "no update after the mark, then on_removed";
    EXPECT_EQ(w.journal.count("probe:removed"), 1);
    EXPECT_EQ(w.scene().find("a", true), nullptr);
    EXPECT_EQ(w.scene().find("child", true), nullptr);
    // Only b is left: the child went together with its parent.
    EXPECT_EQ(w.scene().object_count(), 1u);

    w.scene().remove(b, 0.5f);
    w.runtime.run_for(0.4);
    EXPECT_NE(w.scene().find_first_with_tag("T"), nullptr);
    // 0.4 + 0.15 = 0.55 s, just past the 0.5 s delay, while the check before it still finds the
    // object.
    w.runtime.run_for(0.15);
    EXPECT_EQ(w.scene().find_first_with_tag("T"), nullptr);
}

TEST(FrameRules, DelayedCallsByNameCancelAndOrder) {
    World w;
    auto& p = w.add<Probe>(w.scene().create("o"));
    // Scheduled first but due last, so the expected order A, B shows that calls run by due time
    // and not by the order they were added.
    p.invoke("B", 0.2f, [&] { w.journal.add("B"); });
    p.invoke("A", 0.1f, [&] { w.journal.add("A"); });
    p.invoke("C", 0.1f, [&] { w.journal.add("C"); });
    EXPECT_TRUE(p.is_invoking("C"));
    p.cancel_invoke("C");
    EXPECT_FALSE(p.is_invoking("C"));
    w.runtime.run_for(0.5);
    std::vector<std::string> calls;
    // Keeps the one-letter call names and drops hook lines such as probe:created.
    for (auto& l : w.journal.lines)
        if (l.size() == 1)
            calls.push_back(l);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST(FrameRules, FindsByTagAreInCreationOrderAndSkipInactive) {
    World w;
    for (int i = 0; i < 4; ++i)
        w.scene().create("e" + std::to_string(i)).set_tag("Enemy");
    w.scene().find("e2")->set_active(false);
    std::vector<std::string> names;
    for (Object* o : w.scene().find_with_tag("Enemy"))
        names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"e0", "e1", "e3"}));
    EXPECT_EQ(w.scene().find("e2"), nullptr);
    // Passing true includes inactive objects, which a plain search by name leaves out.
    EXPECT_NE(w.scene().find("e2", true), nullptr);
}

TEST(FrameRules, FindsByTagFollowRetagsAndRemovals) {
    World w;
    Scene& s = w.scene();
    for (int i = 0; i < 5; ++i)
        s.create("e" + std::to_string(i)).set_tag("Enemy");
    // Reads the tag both ways, as a list and by visiting, and expects the same objects in the same
    // order, so each check below covers both functions.
    const auto names = [&](std::string_view tag) {
        std::vector<std::string> seen, walked;
        for (Object* o : s.find_with_tag(tag))
            seen.push_back(o->name());
        s.for_each_with_tag(tag, [&](Object& o) { walked.push_back(o.name()); });
        EXPECT_EQ(seen, walked) << tag;
        return seen;
    };
    using Names = std::vector<std::string>;
    s.find("e1")->set_tag("Bullet");
    // Untagged works as a tag like the others, so the object must turn up under it at the end.
    s.find("e3")->set_tag("Untagged");
    s.remove(*s.find("e4")); // marked: no longer found, though it goes at the end of the frame
    EXPECT_EQ(names("Enemy"), (Names{"e0", "e2"}));
    EXPECT_EQ(names("Bullet"), (Names{"e1"}));
    s.find("e1")->set_tag("Enemy"); // back in creation order, not last
    EXPECT_EQ(names("Enemy"), (Names{"e0", "e1", "e2"}));
    w.runtime.frame(0.02);
    // This time the frame ends before the next lookup, so the result is checked after the object
    // has really gone and a new one has been added.
    s.remove(*s.find("e0"));
    w.runtime.frame(0.02);
    s.create("e5").set_tag("Enemy");
    EXPECT_EQ(names("Enemy"), (Names{"e1", "e2", "e5"}));
    EXPECT_TRUE(names("Bullet").empty());
    Names untagged = names("Untagged");
    EXPECT_NE(std::find(untagged.begin(), untagged.end(), "e3"), untagged.end());
}

TEST(FrameRules, SeededRandomRepeatsAndStaysInRange) {
    // Equal seeds give equal sequences only while both generators get the same calls in the same
    // order, so each draw from a is matched by one from b.
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 3);
        EXPECT_EQ(x, b.range(0, 3));
        EXPECT_GE(x, 0);
        // The integer range leaves out its upper bound: range(0, 3) gives 0, 1 or 2. The float
        // check further down allows the upper bound itself.
        EXPECT_LT(x, 3);
        float f = a.range(-1.f, 1.f);
        EXPECT_EQ(f, b.range(-1.f, 1.f));
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

} // namespace
} // namespace sk
