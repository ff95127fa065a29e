/*
 * Carves small blocks off the front of 64 KiB chunks and keeps freed ones on one list per 16-byte
 * size class. A request tries its class's list first, then the rest of the current chunk, then a
 * reserved chunk, and only then the heap. The byte count given at release picks the list, so it
 * must fall in the same class as the one given at allocation.
 */
#include "engine/core/block_pool.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define SK_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_POOL_POISON 1
#endif
#endif
#ifdef SK_POOL_POISON
#include <sanitizer/asan_interface.h>
// A block on a free list or not yet handed out is poisoned, so that a use after its object went
// is still caught.
#define SK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SK_POISON(p, n) ((void)(p), (void)(n))
#define SK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sk {

BlockPool::~BlockPool() {
    // These chunks were never begun, so nothing in them is poisoned.
    while (reserved_) {
        Chunk* next = reserved_->next;
        ::operator delete(reserved_);
        reserved_ = next;
    }
    while (chunk_list_) {
        SK_UNPOISON(chunk_list_, kChunk);
        Chunk* next = chunk_list_->next;
        ::operator delete(chunk_list_);
        chunk_list_ = next;
    }
}

void* BlockPool::allocate(std::size_t bytes) {
    if (bytes > kLargest)
        return ::operator new(bytes);
    // Zero bytes count as one and get a 16-byte block; 17 to 32 bytes fall in class 1, a block of
    // (1 + 1) * 16 = 32.
    const std::size_t k = class_of(bytes ? bytes : 1);
    if (Free* f = free_[k]) {
        // The link lies in the block itself, so the poison must go before next is read.
        SK_UNPOISON(f, (k + 1) * kGrain);
        free_[k] = f->next;
        return f;
    }
    return carve((k + 1) * kGrain);
}

void BlockPool::deallocate(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t k = class_of(bytes ? bytes : 1);
    if (!reuse_) {
        SK_POISON(block, (k + 1) * kGrain);
        return;
    }
    Free* f = static_cast<Free*>(block);
    f->next = free_[k];
    free_[k] = f;
    // Poisoned last, since the link has just been written into the block.
    SK_POISON(f, (k + 1) * kGrain);
}

void* BlockPool::carve(std::size_t size) {
    // Before the first chunk both pointers are null, so the room is 0 and any size begins a chunk.
    if (static_cast<std::size_t>(end_ - next_) < size) {
        // What is left of the old chunk goes on the free lists of the sizes it still holds.
        while (static_cast<std::size_t>(end_ - next_) >= kGrain) {
            const std::size_t left = static_cast<std::size_t>(end_ - next_);
            // With 1008 bytes left and 4096 asked for, one piece of 1008 goes to class 62.
            const std::size_t piece = left < kLargest ? left / kGrain * kGrain : kLargest;
            char* piece_at = next_;
            next_ += piece;
            SK_UNPOISON(piece_at, piece);
            deallocate(piece_at, piece);
        }
        Chunk* chunk = reserved_;
        if (chunk) {
            reserved_ = chunk->next;
            --reserved_count_;
        } else {
            chunk = static_cast<Chunk*>(::operator new(kChunk));
            ++chunks_;
        }
        begin_chunk(chunk);
    }
    void* block = next_;
    next_ += size;
    SK_UNPOISON(block, size);
    return block;
}

void BlockPool::begin_chunk(Chunk* chunk) {
    chunk->next = chunk_list_;
    chunk_list_ = chunk;
    const auto base = reinterpret_cast<std::uintptr_t>(chunk);
    // Rounds up past the header to a multiple of 16, which keeps each block carved from here
    // aligned.
    const std::uintptr_t first = (base + sizeof(Chunk) + kGrain - 1) / kGrain * kGrain;
    next_ = reinterpret_cast<char*>(first);
    end_ = reinterpret_cast<char*>(base + kChunk);
    SK_POISON(next_, static_cast<std::size_t>(end_ - next_));
}

std::size_t BlockPool::room() const {
    // Blocks waiting on the free lists are not counted.
    return static_cast<std::size_t>(end_ - next_) + reserved_count_ * usable();
}

void BlockPool::reserve(std::size_t bytes) {
    while (room() < bytes) {
        auto* chunk = static_cast<Chunk*>(::operator new(kChunk));
        ++chunks_;
        chunk->next = reserved_;
        reserved_ = chunk;
        ++reserved_count_;
    }
}

} // namespace sk
