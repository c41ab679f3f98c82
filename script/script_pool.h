// Storage for the document's elements and lines. A scenario of a megabyte makes hundreds of
// thousands of small objects (one per character), and the general heap spends more on them than
// the reading itself. Small blocks are instead bumped from 64 KiB chunks that belong to the
// thread making them; a chunk counts the blocks freed from it (from any thread) and goes back to
// the heap when its last block is freed. The thread's chunk in use is reset and reused when
// everything taken from it has been freed, so reading one script after another reuses it.
//
// Blocks are never reused one by one: a chunk lives while any block of it lives. Owners stay as
// they are (std::unique_ptr, delete through the base class): the classes derive from Pooled.
#pragma once

#include <cstddef>

namespace script_pool {

// Blocks larger than this come from the general heap.
inline constexpr std::size_t kMaxBlock = 512;

void* Allocate(std::size_t size);
// size is the size given to Allocate (sized delete passes the dynamic type's size).
void Free(void* block, std::size_t size) noexcept;

// Chunks now taken from the heap, by every thread together (each thread keeps the one in use).
std::size_t ChunksHeld();

// A base whose derived objects, made with new, come from the pool (and go back to it through
// delete of any base pointer, since the destructors are virtual).
struct Pooled {
  static void* operator new(std::size_t size) { return Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { Free(block, size); }
};

}  // namespace script_pool
