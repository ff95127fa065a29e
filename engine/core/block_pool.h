#pragma once
// Small blocks for a scene's objects, components and their lists, carved from a few large chunks.
// A freed block goes on a free list of its size and is the next one handed out of that size, so a
// scene that keeps making and removing shots and effects stops asking the heap for memory once its
// lists have grown to the crowd; the chunks go back to the heap all at once with the pool.
//
// One pool serves one thread (a scene's). Blocks are aligned to kGrain; anything larger than
// kLargest comes from operator new.
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace sk {

class BlockPool final {
  public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 4096;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate(std::size_t bytes);
    /// `bytes` is what allocate was given for this block.
    void deallocate(void* block, std::size_t bytes) noexcept;
    /// From here on a freed block is not kept for reuse: the pool is about to go, and its chunks
    /// with it (a scene's teardown frees thousands of blocks that would only be written to).
    void stop_reuse() noexcept { reuse_ = false; }

    /// Takes chunks from the heap now until at least `bytes` can be handed out without it (a
    /// load-time cost, so that a crowd's first peak does not reach the heap in the middle of play).
    void reserve(std::size_t bytes);
    /// Bytes that can still be carved without the heap: the rest of the current chunk and the
    /// reserved chunks not yet begun.
    std::size_t room() const;

    /// Chunks taken from the heap so far (each kChunk bytes).
    std::size_t chunks() const { return chunks_; }
    static constexpr std::size_t chunk_bytes() { return kChunk; }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;
    static constexpr std::size_t kClasses = kLargest / kGrain;
    struct Free {
        Free* next;
    };
    struct Chunk {
        Chunk* next;
    };
    static std::size_t class_of(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
    void* carve(std::size_t size);
    void begin_chunk(Chunk* chunk);
    static constexpr std::size_t usable() { return kChunk - (sizeof(Chunk) + kGrain - 1) / kGrain * kGrain; }

    Free* free_[kClasses] = {};
    Chunk* chunk_list_ = nullptr;
    Chunk* reserved_ = nullptr; // taken by reserve(), not yet begun
    std::size_t reserved_count_ = 0;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t chunks_ = 0;
    bool reuse_ = true;
};

/// A standard allocator on a BlockPool, for the lists objects keep.
template <class T> class PoolAllocator {
  public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    /// Without a pool: operator new (for a list made before its pool is known).
    PoolAllocator() noexcept = default;
    explicit PoolAllocator(BlockPool& pool) noexcept : pool_(&pool) {}
    template <class U> PoolAllocator(const PoolAllocator<U>& o) noexcept : pool_(o.pool()) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= BlockPool::kGrain);
        return static_cast<T*>(pool_ ? pool_->allocate(n * sizeof(T)) : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (pool_)
            pool_->deallocate(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    BlockPool* pool() const noexcept { return pool_; }

    template <class U> bool operator==(const PoolAllocator<U>& o) const noexcept { return pool_ == o.pool(); }
    template <class U> bool operator!=(const PoolAllocator<U>& o) const noexcept { return pool_ != o.pool(); }

  private:
    BlockPool* pool_ = nullptr;
};

template <class T> using PoolVector = std::vector<T, PoolAllocator<T>>;

} // namespace sk
