#include "script/script_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_POOL_ASAN 1
#endif
#ifdef SCRIPT_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Blocks not handed out, and blocks freed, stay poisoned, so a use after free is still caught.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)0)
#define POOL_UNPOISON(p, n) ((void)0)
#endif

namespace script_pool {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);
// While a chunk is in use its count stands at kInUse less the blocks freed; when its thread
// leaves it, the blocks not handed out are taken off too, so the count is then the blocks still
// alive, and whoever brings it to 0 frees the chunk.
constexpr std::int64_t kInUse = std::int64_t{1} << 48;

struct Chunk {
  std::atomic<std::int64_t> count{kInUse};
};
constexpr std::size_t kHeader = (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;
static_assert(kMaxBlock <= kChunkSize - kHeader);

std::atomic<std::size_t> chunksHeld{0};

Chunk* NewChunk() {
  void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
  if (!memory) throw std::bad_alloc();
  chunksHeld.fetch_add(1, std::memory_order_relaxed);
  POOL_POISON(static_cast<char*>(memory) + kHeader, kChunkSize - kHeader);
  return new (memory) Chunk;
}

void FreeChunk(Chunk* chunk) {
  chunk->~Chunk();
  POOL_UNPOISON(chunk, kChunkSize);
  std::free(chunk);
  chunksHeld.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t Rounded(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

// The chunk a thread bumps blocks from.
struct ThreadChunk {
  Chunk* chunk = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::int64_t handedOut = 0;

  ~ThreadChunk() { Leave(); }

  // Gives the chunk up: from now on its count is the number of its blocks still alive.
  void Leave() {
    if (!chunk) return;
    const std::int64_t unused = kInUse - handedOut;
    if (chunk->count.fetch_sub(unused, std::memory_order_acq_rel) == unused) FreeChunk(chunk);
    chunk = nullptr;
    next = end = nullptr;
  }

  void Refill() {
    // Everything handed out has come back: no block of the chunk is alive, start it over.
    if (chunk && chunk->count.load(std::memory_order_acquire) == kInUse - handedOut) {
      chunk->count.store(kInUse, std::memory_order_relaxed);
    } else {
      Leave();
      chunk = NewChunk();
    }
    next = reinterpret_cast<char*>(chunk) + kHeader;
    end = reinterpret_cast<char*>(chunk) + kChunkSize;
    handedOut = 0;
  }
};

thread_local ThreadChunk current;

}  // namespace

void* Allocate(std::size_t size) {
  size = Rounded(size);
  if (size > kMaxBlock) return ::operator new(size);
  ThreadChunk& t = current;
  if (static_cast<std::size_t>(t.end - t.next) < size) t.Refill();
  char* block = t.next;
  t.next += size;
  ++t.handedOut;
  POOL_UNPOISON(block, size);
  return block;
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  size = Rounded(size);
  if (size > kMaxBlock) return ::operator delete(block, size);
  POOL_POISON(block, size);
  auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
  if (chunk->count.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeChunk(chunk);
}

std::size_t ChunksHeld() { return chunksHeld.load(std::memory_order_relaxed); }

}  // namespace script_pool
