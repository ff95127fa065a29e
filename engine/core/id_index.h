#pragma once
// Object ids to objects: one flat table (open addressing, linear probing), so that adding and
// dropping an id makes no heap node and a scene's teardown frees one block, not one per object.
// Id 0 is never used (it marks an empty slot).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sk {

class Object;

class IdIndex final {
  public:
    Object* find(std::uint64_t id) const;
    /// The id must not be in the index.
    void add(std::uint64_t id, Object* o);
    void erase(std::uint64_t id);
    void clear();
    std::size_t size() const { return size_; }

  private:
    struct Slot {
        std::uint64_t id = 0;
        Object* object = nullptr;
    };
    std::size_t home(std::uint64_t id) const {
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();

    std::vector<Slot> slots_;
    unsigned shift_ = 64;
    std::size_t size_ = 0;
};

} // namespace sk
