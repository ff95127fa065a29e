#pragma once
// The contact pairs of one physics world (used by PhysicsWorld only): records in a pool, found by
// their two sides through a hash table and listed per side, so that removing an object reaches
// its own pairs without a pass over all of them. Once the pool and the tables have grown to the
// scene's size, nothing here allocates.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

class b2Contact;

namespace sk {

class Component;

inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

/// Open addressing from a key of two words to an index: linear probing, backward-shift deletion.
class IndexTable final {
  public:
    std::uint32_t find(std::uintptr_t a, std::uintptr_t b) const;
    /// The key must not be in the table yet.
    void insert(std::uintptr_t a, std::uintptr_t b, std::uint32_t value);
    /// Changes the value of a key that is in the table.
    void assign(std::uintptr_t a, std::uintptr_t b, std::uint32_t value);
    void erase(std::uintptr_t a, std::uintptr_t b);
    void clear();
    std::size_t size() const { return count_; }
    /// Room for n keys without growing.
    void reserve(std::size_t n);

  private:
    struct Slot {
        std::uintptr_t a = 0, b = 0;
        std::uint32_t value = kNoIndex; // kNoIndex: empty
    };
    std::size_t home(std::uintptr_t a, std::uintptr_t b) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

struct ContactPair {
    /// side[0] is the projectile of a projectile pair, else the collider made first.
    Component* side[2] = {nullptr, nullptr};
    /// Links in the pair list of each side.
    std::uint32_t next[2] = {kNoIndex, kNoIndex};
    std::uint32_t prev[2] = {kNoIndex, kNoIndex};
    /// Place in the touching list, or kNoIndex.
    std::uint32_t touching_at = kNoIndex;
    /// The last step in which a sweep (projectile or swept body) found the pair touching.
    std::uint32_t seen_step = 0;
    /// Counts reuses of the record, so that a queued index can tell it is stale.
    std::uint32_t generation = 0;
    /// Box2D contacts of the pair that touch now.
    std::uint16_t contacts = 0;
    /// Which calls the enter reached: bit 2 * side + 0 the side's object, + 1 its body's object.
    std::uint8_t heard = 0;
    bool trigger = false;
    bool projectile = false;
    bool dirty = false;
    bool in_use = false;
    /// A touching Box2D contact of the pair, for its world manifold.
    b2Contact* contact = nullptr;
    glm::vec2 point{0.f};
    glm::vec2 normal{0.f}; // from side 0 towards side 1
};

/// A pair index with the generation it had when queued.
struct PairRef {
    std::uint32_t index;
    std::uint32_t generation;
};

class ContactPairs final {
  public:
    ContactPair& operator[](std::uint32_t i) { return pool_[i]; }
    const ContactPair& operator[](std::uint32_t i) const { return pool_[i]; }
    bool valid(PairRef r) const { return pool_[r.index].in_use && pool_[r.index].generation == r.generation; }
    PairRef ref(std::uint32_t i) const { return {i, pool_[i].generation}; }

    std::uint32_t find(const Component* a, const Component* b) const;
    /// A new pair of two sides that have none yet, side order as given.
    std::uint32_t make(Component* first, Component* second, bool projectile);
    /// Drops the pair from the touching list, both side lists and the table.
    void release(std::uint32_t i);

    /// The first pair of a side, then the next one after i.
    std::uint32_t first_of(const Component* side) const;
    std::uint32_t next_of(std::uint32_t i, const Component* side) const {
        const ContactPair& p = pool_[i];
        return p.next[p.side[0] == side ? 0 : 1];
    }

    void touch(std::uint32_t i);
    void untouch(std::uint32_t i);
    const std::vector<std::uint32_t>& touching() const { return touching_; }

    std::size_t size() const { return pairs_.size(); }
    void clear();
    /// Room for n pairs at once, so that a crowd's first peak does not grow the lists mid-frame.
    void reserve(std::size_t n) {
        pairs_.reserve(n);
        heads_.reserve(n);
        pool_.reserve(n);
        free_.reserve(n);
        touching_.reserve(n);
    }

  private:
    static std::uintptr_t key(const Component* c) { return reinterpret_cast<std::uintptr_t>(c); }
    void link(std::uint32_t i, int s);
    void unlink(std::uint32_t i, int s);

    std::vector<ContactPair> pool_;
    std::vector<std::uint32_t> free_;
    IndexTable pairs_; // (lower address, higher address) -> pair
    IndexTable heads_; // (side, 0) -> its first pair
    std::vector<std::uint32_t> touching_;
};

} // namespace sk
