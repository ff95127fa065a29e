// The scene's pool and id index: objects made and removed over and over reuse the blocks of those
// that went (no new chunk), every removed component still hears on_removed and is destroyed, a
// handle to a removed object is empty, and the id index finds exactly the objects that exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/id_index.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace sk {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Counts {
    int removed = 0;
    int destroyed = 0;
};

// A component with a list of its own, as a shot's trail has.
class Shot final : public Component {
  public:
    explicit Shot(Counts& c) : counts(&c) {}
    ~Shot() override { ++counts->destroyed; }
    void on_created() override { path.assign(40, 1.f); }
    void on_removed() override { ++counts->removed; }
    Counts* counts;
    std::vector<float> path;
};

// Component is not its first base: its block starts before the Component part.
struct Tag {
    virtual ~Tag() = default;
    std::uint64_t mark = 0x5eed;
};
class Mixed final : public Tag, public Component {
  public:
    explicit Mixed(Counts& c) : counts(&c) {}
    ~Mixed() override { ++counts->destroyed; }
    Counts* counts;
};

TEST(ScenePool, ShotsMadeAndRemovedAgainReuseTheBlocksAndKeepTheirRemovalHooks) {
    Runtime runtime;
    runtime.register_scene(0, "pool", [](Scene&) {});
    runtime.load_scene(0);
    Scene& scene = *runtime.scene();
    Counts counts;
    std::size_t chunks_after_first_round = 0;
    constexpr int kRounds = 200, kShots = 30;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Handle<Object>> made;
        for (int i = 0; i < kShots; ++i) {
            Object& o = scene.create("Shot");
            o.set_tag("Bullet");
            o.add<Shot>(counts);
            o.add<Mixed>(counts);
            Object& look = scene.create("Look", &o);
            look.add<Shot>(counts);
            made.push_back(&o);
        }
        for (Handle<Object>& h : made)
            scene.remove(*h.get());
        runtime.frame(kFrame);
        for (const Handle<Object>& h : made)
            EXPECT_FALSE(h) << "a removed object is still held";
        if (round == 0)
            chunks_after_first_round = scene.pool().chunks();
    }
    EXPECT_EQ(counts.removed, kRounds * kShots * 2);
    EXPECT_EQ(counts.destroyed, kRounds * kShots * 3);
    EXPECT_GE(chunks_after_first_round, 1u);
    EXPECT_EQ(scene.pool().chunks(), chunks_after_first_round) << "removed objects' blocks were not reused";
    EXPECT_EQ(scene.object_count(), 0u);
}

// Room reserved before play serves a crowd the pool never held, chunk by chunk, without the heap;
// a scene torn down with that crowd in it still removes and destroys every component.
TEST(ScenePool, ReservedRoomServesACrowdWithoutTakingChunksInPlay) {
    Counts counts;
    constexpr int kCrowd = 600;
    std::size_t unreserved_growth = 0;
    for (const bool reserved : {false, true}) {
        Runtime runtime;
        runtime.register_scene(0, "pool", [reserved](Scene& s) {
            if (reserved)
                s.pool().reserve(6 * BlockPool::chunk_bytes());
        });
        runtime.load_scene(0);
        Scene& scene = *runtime.scene();
        const std::size_t room = scene.pool().room();
        const std::size_t chunks = scene.pool().chunks();
        for (int i = 0; i < kCrowd; ++i) {
            Object& o = scene.create("Shot");
            o.add<Shot>(counts);
            o.add<Mixed>(counts);
        }
        runtime.frame(kFrame);
        if (!reserved) {
            unreserved_growth = scene.pool().chunks() - chunks;
            continue;
        }
        EXPECT_GE(room, 5 * BlockPool::chunk_bytes());
        EXPECT_EQ(scene.pool().chunks(), chunks) << "the crowd took chunks beyond the reserved room";
        EXPECT_LT(scene.pool().room(), room);
    }
    EXPECT_GE(unreserved_growth, 2u) << "the crowd is too small to need chunks of its own";
    EXPECT_EQ(counts.removed, 2 * kCrowd);
    EXPECT_EQ(counts.destroyed, 4 * kCrowd);
}

TEST(IdIndex, FindsExactlyTheIdsAddedAndNotErasedThroughGrowthAndErasure) {
    IdIndex index;
    std::unordered_map<std::uint64_t, Object*> expected;
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> live;
    std::uint64_t next = 1;
    // Ids come in order and go in any order, as objects do; the table grows and wraps around.
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            const std::uint64_t id = next++;
            auto* fake = reinterpret_cast<Object*>(static_cast<std::uintptr_t>(id * 16));
            index.add(id, fake);
            expected.emplace(id, fake);
            live.push_back(id);
        } else {
            const std::size_t k = static_cast<std::size_t>(rng() % live.size());
            index.erase(live[k]);
            expected.erase(live[k]);
            live[k] = live.back();
            live.pop_back();
        }
        if (step % 997 == 0)
            for (std::uint64_t id = 1; id < next + 3; ++id) {
                auto it = expected.find(id);
                ASSERT_EQ(index.find(id), it == expected.end() ? nullptr : it->second) << "id " << id;
            }
    }
    EXPECT_EQ(index.size(), expected.size());
    index.erase(next + 100); // not there: nothing changes
    EXPECT_EQ(index.size(), expected.size());
    index.clear();
    EXPECT_EQ(index.find(live.empty() ? 1 : live.front()), nullptr);
    EXPECT_EQ(index.find(0), nullptr);
}

} // namespace
} // namespace sk
