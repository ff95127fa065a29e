/*
 * Keeps contact pairs in a pool of records addressed by index, with two hash tables and a doubly
 * linked list per side as ways in. ContactPairs::make takes a freed record or a new one, enters it
 * under its two sides' addresses and links it into both lists; release undoes that and puts the
 * index up for reuse. The touching list is dense, and each pair in it holds its own place there.
 * Hold indices across make, not references, since growth of the pool can move the records.
 */
#include "engine/physics/physics_world_pairs.h"

#include <utility>

namespace sk {

std::size_t IndexTable::home(std::uintptr_t a, std::uintptr_t b) const {
    // Addresses have zero low bits; mix every bit into the high ones, then fold.
    std::uint64_t h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(b) + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    // The mask stands in for a modulo, which works because grow() keeps the slot count a power of
    // two: 64, 128, 256.
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

std::uint32_t IndexTable::find(std::uintptr_t a, std::uintptr_t b) const {
    // Covers a table with no slots yet, where the mask below would wrap. Past it, the loop is sure
    // to meet an empty slot, since insert() keeps at least half of them free.
    if (count_ == 0)
        return kNoIndex;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(a, b);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.value == kNoIndex)
            return kNoIndex;
        if (s.a == a && s.b == b)
            return s.value;
    }
}

void IndexTable::insert(std::uintptr_t a, std::uintptr_t b, std::uint32_t value) {
    // Grows before the table passes half full: with 64 slots the 32nd key still fits, the 33rd (66
    // > 64) doubles it to 128.
    if ((count_ + 1) * 2 > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(a, b);
    while (slots_[i].value != kNoIndex)
        i = (i + 1) & mask;
    slots_[i] = {a, b, value};
    ++count_;
}

void IndexTable::assign(std::uintptr_t a, std::uintptr_t b, std::uint32_t value) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(a, b);; i = (i + 1) & mask)
        if (slots_[i].a == a && slots_[i].b == b && slots_[i].value != kNoIndex) {
            slots_[i].value = value;
            return;
        }
}

void IndexTable::erase(std::uintptr_t a, std::uintptr_t b) {
    if (count_ == 0)
        return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(a, b);
    while (true) {
        if (slots_[i].value == kNoIndex)
            return;
        if (slots_[i].a == a && slots_[i].b == b)
            break;
        i = (i + 1) & mask;
    }
    // Shift back the entries that probed past the freed slot.
    for (std::size_t j = (i + 1) & mask; slots_[j].value != kNoIndex; j = (j + 1) & mask) {
        const std::size_t k = home(slots_[j].a, slots_[j].b);
        // An entry may stay only if its home k lies after the gap i and up to j, counted round the
        // end of the table. With 64 slots, i = 63 and j = 1, home 0 stays, while home 63 moves
        // into the gap, as a search from 63 would stop there.
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --count_;
}

void IndexTable::clear() {
    for (Slot& s : slots_)
        s = Slot{};
    count_ = 0;
}

void IndexTable::reserve(std::size_t n) {
    while (n * 2 > slots_.size())
        grow();
}

void IndexTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    // insert() counts the entries again as it places them by the new mask.
    count_ = 0;
    for (const Slot& s : old)
        if (s.value != kNoIndex)
            insert(s.a, s.b, s.value);
}

std::uint32_t ContactPairs::find(const Component* a, const Component* b) const {
    std::uintptr_t x = key(a), y = key(b);
    if (x > y)
        std::swap(x, y);
    return pairs_.find(x, y);
}

std::uint32_t ContactPairs::make(Component* first, Component* second, bool projectile) {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    ContactPair& p = pool_[i];
    // The count outlives the reset, so a PairRef to the record's former pair fails valid().
    const std::uint32_t generation = p.generation + 1;
    p = ContactPair{};
    p.generation = generation;
    p.side[0] = first;
    p.side[1] = second;
    p.projectile = projectile;
    p.in_use = true;
    std::uintptr_t x = key(first), y = key(second);
    if (x > y)
        std::swap(x, y);
    pairs_.insert(x, y, i);
    link(i, 0);
    link(i, 1);
    return i;
}

void ContactPairs::release(std::uint32_t i) {
    ContactPair& p = pool_[i];
    if (!p.in_use)
        return;
    if (p.touching_at != kNoIndex)
        untouch(i);
    unlink(i, 0);
    unlink(i, 1);
    std::uintptr_t x = key(p.side[0]), y = key(p.side[1]);
    if (x > y)
        std::swap(x, y);
    pairs_.erase(x, y);
    p.in_use = false;
    p.dirty = false;
    p.contact = nullptr;
    free_.push_back(i);
}

std::uint32_t ContactPairs::first_of(const Component* side) const {
    return heads_.find(key(side), 0);
}

void ContactPairs::link(std::uint32_t i, int s) {
    ContactPair& p = pool_[i];
    const std::uintptr_t k = key(p.side[s]);
    const std::uint32_t head = heads_.find(k, 0);
    p.prev[s] = kNoIndex;
    p.next[s] = head;
    if (head == kNoIndex) {
        heads_.insert(k, 0, i);
        return;
    }
    ContactPair& h = pool_[head];
    // A component may be side 0 in one pair and side 1 in another, so the link to set is looked up
    // in each record.
    h.prev[h.side[0] == p.side[s] ? 0 : 1] = i;
    heads_.assign(k, 0, i);
}

void ContactPairs::unlink(std::uint32_t i, int s) {
    ContactPair& p = pool_[i];
    const Component* side = p.side[s];
    const std::uint32_t prev = p.prev[s], next = p.next[s];
    if (prev == kNoIndex) {
        if (next == kNoIndex)
            heads_.erase(key(side), 0);
        else
            heads_.assign(key(side), 0, next);
    } else {
        ContactPair& q = pool_[prev];
        q.next[q.side[0] == side ? 0 : 1] = next;
    }
    if (next != kNoIndex) {
        ContactPair& q = pool_[next];
        q.prev[q.side[0] == side ? 0 : 1] = prev;
    }
    p.prev[s] = p.next[s] = kNoIndex;
}

void ContactPairs::touch(std::uint32_t i) {
    ContactPair& p = pool_[i];
    if (p.touching_at != kNoIndex)
        return;
    p.touching_at = static_cast<std::uint32_t>(touching_.size());
    touching_.push_back(i);
}

void ContactPairs::untouch(std::uint32_t i) {
    ContactPair& p = pool_[i];
    if (p.touching_at == kNoIndex)
        return;
    const std::uint32_t at = p.touching_at;
    const std::uint32_t last = touching_.back();
    // The last entry fills the hole: [5, 9, 7] without 5 becomes [7, 9], and pair 7 notes place 0.
    // If i is itself the last, touching_at is set here too, so clearing it must come afterwards.
    touching_[at] = last;
    pool_[last].touching_at = at;
    touching_.pop_back();
    p.touching_at = kNoIndex;
}

void ContactPairs::clear() {
    pool_.clear();
    free_.clear();
    pairs_.clear();
    heads_.clear();
    touching_.clear();
}

} // namespace sk
