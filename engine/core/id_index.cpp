#include "engine/core/id_index.h"

namespace sk {

Object* IdIndex::find(std::uint64_t id) const {
    if (slots_.empty() || id == 0)
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(id);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.id == id)
            return s.object;
        if (s.id == 0)
            return nullptr;
    }
}

void IdIndex::add(std::uint64_t id, Object* o) {
    // At most half full, so probes stay short.
    if ((size_ + 1) * 2 > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(id);
    while (slots_[i].id != 0)
        i = (i + 1) & mask;
    slots_[i] = {id, o};
    ++size_;
}

void IdIndex::erase(std::uint64_t id) {
    if (slots_.empty() || id == 0)
        return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(id);
    while (slots_[i].id != id) {
        if (slots_[i].id == 0)
            return;
        i = (i + 1) & mask;
    }
    // Backward shift: pull later entries of the run into the hole, so no tombstones build up.
    for (std::size_t j = (i + 1) & mask; slots_[j].id != 0; j = (j + 1) & mask) {
        const std::size_t h = home(slots_[j].id);
        // j's entry may move to i when its home is not within (i, j] cyclically.
        const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = {};
    --size_;
}

void IdIndex::clear() {
    for (Slot& s : slots_)
        s = {};
    size_ = 0;
}

void IdIndex::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t n = old.empty() ? 64 : old.size() * 2;
    slots_.assign(n, Slot{});
    shift_ = 64;
    for (std::size_t s = n; s > 1; s >>= 1)
        --shift_;
    size_ = 0;
    for (const Slot& s : old)
        if (s.id != 0)
            add(s.id, s.object);
}

} // namespace sk
