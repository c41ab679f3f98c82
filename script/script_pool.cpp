#include "script/script_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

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

// While a chunk is in use its count stands at kInUse less the blocks freed; when its thread
// leaves it, the blocks not handed out are taken off too, so the count is then the blocks still
// alive, and whoever brings it to 0 frees the chunk.
constexpr std::int64_t kInUse = std::int64_t{1} << 48;

struct Chunk {
  std::atomic<std::int64_t> count{kInUse};
};
constexpr std::size_t kHeader = (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;
static_assert(kMaxBlock <= kChunkSize - kHeader);

std::atomic<std::size_t> chunksInUse{0};

// Chunks freed lately, kept for the next script instead of going back to the heap (which would
// hand them out again as fresh pages, each faulted in anew). A few megabytes at most.
constexpr std::size_t kCachedChunks = 64;
struct FreeChunks {
  std::mutex mutex;
  std::vector<void*> chunks;
};
FreeChunks& Cache() {
  static FreeChunks* cache = new FreeChunks;  // never destroyed: blocks may be freed at exit
  return *cache;
}

Chunk* NewChunk() {
  void* memory = nullptr;
  {
    FreeChunks& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (!cache.chunks.empty()) {
      memory = cache.chunks.back();
      cache.chunks.pop_back();
    }
  }
  if (memory) {
    POOL_UNPOISON(memory, kHeader);
  } else {
    memory = std::aligned_alloc(kChunkSize, kChunkSize);
    if (!memory) throw std::bad_alloc();
    POOL_POISON(static_cast<char*>(memory) + kHeader, kChunkSize - kHeader);
  }
  chunksInUse.fetch_add(1, std::memory_order_relaxed);
  return new (memory) Chunk;
}

void FreeChunk(Chunk* chunk) {
  chunk->~Chunk();
  chunksInUse.fetch_sub(1, std::memory_order_relaxed);
  {
    FreeChunks& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (cache.chunks.size() < kCachedChunks) {
      if (cache.chunks.capacity() == 0) cache.chunks.reserve(kCachedChunks);
      cache.chunks.push_back(chunk);
      POOL_POISON(chunk, kChunkSize);  // every block is poisoned already; now the header too
      return;
    }
  }
  POOL_UNPOISON(chunk, kChunkSize);
  std::free(chunk);
}

std::size_t Rounded(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

// Takes the thread's run of frees off its chunk's count.
void Settle(detail::Bump& b) {
  if (!b.freeing) return;
  Chunk* chunk = static_cast<Chunk*>(b.freeing);
  const std::int64_t freed = b.freed;
  b.freeing = nullptr;
  b.freed = 0;
  if (chunk->count.fetch_sub(freed, std::memory_order_acq_rel) == freed) FreeChunk(chunk);
}

// Gives the thread's chunk up: from now on its count is the number of its blocks still alive.
void Leave(detail::Bump& b) {
  Settle(b);
  if (!b.chunk) return;
  Chunk* chunk = static_cast<Chunk*>(b.chunk);
  const std::int64_t unused = kInUse - b.handedOut;
  if (chunk->count.fetch_sub(unused, std::memory_order_acq_rel) == unused) FreeChunk(chunk);
  b.next = b.end = nullptr;
  b.handedOut = 0;
  b.chunk = nullptr;
}

// Leaves the thread's chunk when the thread ends.
struct Leaver {
  bool armed = false;
  ~Leaver() { Leave(detail::bump); }
};
thread_local Leaver leaver;

void Refill(detail::Bump& b) {
  Settle(b);
  Chunk* chunk = static_cast<Chunk*>(b.chunk);
  // Everything handed out has come back: no block of the chunk is alive, start it over.
  if (chunk && chunk->count.load(std::memory_order_acquire) == kInUse - b.handedOut) {
    chunk->count.store(kInUse, std::memory_order_relaxed);
  } else {
    Leave(b);
    chunk = NewChunk();
    leaver.armed = true;
  }
  b.chunk = chunk;
  b.next = reinterpret_cast<char*>(chunk) + kHeader;
  b.end = reinterpret_cast<char*>(chunk) + kChunkSize;
  b.handedOut = 0;
}

}  // namespace

namespace detail {

constinit thread_local Bump bump;

void* AllocateSlow(std::size_t size) {
  if (size > kMaxBlock) return ::operator new(size);
  Bump& b = bump;
  if (static_cast<std::size_t>(b.end - b.next) < size) Refill(b);
  char* block = b.next;
  b.next += size;
  ++b.handedOut;
  POOL_UNPOISON(block, size);
  return block;
}

void FreeSlow(void* block, std::size_t size) noexcept {
  if (!block) return;
  size = Rounded(size);
  if (size > kMaxBlock) return ::operator delete(block);
  POOL_POISON(block, size);
  Bump& b = bump;
  if (ChunkOf(block) != b.freeing) {
    Settle(b);
    b.freeing = ChunkOf(block);
    leaver.armed = true;  // the run is settled when the thread ends, if not before
  }
  ++b.freed;
}

}  // namespace detail

std::size_t ChunksInUse() {
  Settle(detail::bump);
  return chunksInUse.load(std::memory_order_relaxed);
}

}  // namespace script_pool
