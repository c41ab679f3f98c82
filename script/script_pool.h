// Storage for the document's elements and lines. A scenario of a megabyte makes hundreds of
// thousands of small objects (one per character), and the general heap spends more on them than
// the reading itself. Small blocks are instead bumped from 64 KiB chunks that belong to the
// thread making them; a chunk counts the blocks freed from it (from any thread) and goes back to
// the heap when its last block is freed (a few freed chunks are kept back for the next script).
// The thread's chunk in use is reset and reused when everything taken from it has been freed.
// A thread counts a run of frees from one chunk by itself and takes the run off the chunk's count
// in one go when it frees from another chunk (or allocates a chunk, asks ChunksInUse, or ends):
// a document freed in order costs one atomic operation per chunk instead of one per block.
//
// Blocks are never reused one by one: a chunk lives while any block of it lives. Owners stay as
// they are (std::unique_ptr, delete through the base class): the classes derive from Pooled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_POOL_ASAN 1
#endif

namespace script_pool {

// Blocks larger than this come from the general heap.
inline constexpr std::size_t kMaxBlock = 512;
// The classes kept here hold pointers, integers and strings: 8-byte alignment serves them all.
inline constexpr std::size_t kAlign = 8;
// Chunks are this size and aligned to it, so a block's chunk is its address rounded down.
inline constexpr std::size_t kChunkSize = 64 * 1024;

namespace detail {
// Where the thread bumps its next block from: [next, end) of its chunk.
struct Bump {
  char* next = nullptr;
  char* end = nullptr;
  std::int64_t handedOut = 0;  // blocks taken from the chunk since it was started
  void* chunk = nullptr;
  // The run of frees not yet taken off a chunk's count: its chunk and how many.
  void* freeing = nullptr;
  std::int64_t freed = 0;
};
extern constinit thread_local Bump bump;
// A block from a fresh chunk, or from the heap when it is large.
void* AllocateSlow(std::size_t size);
// Frees a large block, or starts a run of frees from another chunk.
void FreeSlow(void* block, std::size_t size) noexcept;
inline void* ChunkOf(void* block) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
}
}  // namespace detail

inline void* Allocate(std::size_t size) {
  size = (size + kAlign - 1) & ~(kAlign - 1);
#ifndef SCRIPT_POOL_ASAN  // under the sanitizer every block goes through the poisoning path
  detail::Bump& b = detail::bump;
  if (size <= kMaxBlock && static_cast<std::size_t>(b.end - b.next) >= size) {
    char* block = b.next;
    b.next += size;
    ++b.handedOut;
    return block;
  }
#endif
  return detail::AllocateSlow(size);
}

// size is the size given to Allocate (sized delete passes the dynamic type's size).
inline void Free(void* block, std::size_t size) noexcept {
#ifndef SCRIPT_POOL_ASAN  // under the sanitizer every block goes through the poisoning path
  detail::Bump& b = detail::bump;
  if (size <= kMaxBlock && block && detail::ChunkOf(block) == b.freeing) {
    ++b.freed;
    return;
  }
#endif
  detail::FreeSlow(block, size);
}

// Chunks holding blocks now, by every thread together, counting the one each thread bumps from
// (freed chunks kept for reuse are not counted). The calling thread's frees are all counted;
// another thread's last run of frees is counted when that thread next frees elsewhere, allocates
// a chunk or ends.
std::size_t ChunksInUse();

// A base whose derived objects, made with new, come from the pool (and go back to it through
// delete of any base pointer, since the destructors are virtual).
struct Pooled {
  static void* operator new(std::size_t size) { return Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { Free(block, size); }
};

// An allocator for the containers of pooled objects.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace script_pool
