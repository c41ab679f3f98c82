// Where the document's objects live: the chunks of the pool go back when the last block in them
// is freed, whichever thread frees it and whenever; a file is read block by block as a string is
// read whole; a tag with very many keys keeps its lookups right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_reader.h"
#include "script/script_dump.h"
#include "script/script_pool.h"
#include "script/script_reader.h"

namespace {

// A scenario big enough to fill many chunks.
std::string LongScript() {
  std::string s;
  for (int i = 0; i < 3000; ++i)
    s += "\x82\xa0\x82\xa2<WAIT TIME=" + std::to_string(i) + ">abc\t\n<IF COND=x>\n<END>\n";
  return s;
}

TEST(ScriptPool, ChunksGoBackWithTheirLastBlock) {
  const std::size_t before = script_pool::ChunksInUse();
  std::unique_ptr<CScriptElement> kept;
  {
    auto doc = ParseScript(LongScript());
    EXPECT_GT(script_pool::ChunksInUse(), before + 10);
    kept = doc->GetLine(0)->DetachElement(0);
    ASSERT_TRUE(kept);
  }
  // The detached element keeps its chunk (and only that one, beside the thread's own chunk).
  EXPECT_LE(script_pool::ChunksInUse(), before + 2);
  EXPECT_EQ(kept->GetText(), "\x82\xa0");
  kept.reset();
  EXPECT_LE(script_pool::ChunksInUse(), before + 1);

  // A document read on one thread and freed on another, after the first has ended.
  std::unique_ptr<CScriptDocument> doc;
  std::thread([&] { doc = ParseScript(LongScript()); }).join();
  EXPECT_GT(script_pool::ChunksInUse(), before + 10);
  std::thread([&] { doc.reset(); }).join();
  EXPECT_LE(script_pool::ChunksInUse(), before + 1);

}

TEST(ScriptPool, AChunkLivesWhileAnyOfItsBlocksDoes) {
  // Frees come in runs from one chunk, interrupted by frees from others and by new chunks; each
  // chunk goes exactly when its last block does.
  const std::size_t before = script_pool::ChunksInUse();
  std::thread([before] {
    auto chunkOf = [](void* p) { return reinterpret_cast<std::uintptr_t>(p) & ~(script_pool::kChunkSize - 1); };
    std::vector<void*> first(100);
    for (void*& p : first) p = script_pool::Allocate(64);
    EXPECT_EQ(script_pool::ChunksInUse(), before + 1);
    for (int i = 0; i < 50; ++i) script_pool::Free(first[i], 64);
    std::vector<void*> sameChunk, later;
    for (int i = 0; i < 3000; ++i) {
      void* p = script_pool::Allocate(64);
      (chunkOf(p) == chunkOf(first[0]) ? sameChunk : later).push_back(p);
    }
    ASSERT_FALSE(sameChunk.empty());
    const std::size_t held = script_pool::ChunksInUse();
    EXPECT_GE(held, before + 3);
    // Frees alternating between the first chunk and a later one.
    for (int i = 50; i < 100; ++i) {
      script_pool::Free(first[i], 64);
      script_pool::Free(later[static_cast<std::size_t>(i)], 64);
      later[static_cast<std::size_t>(i)] = nullptr;
    }
    EXPECT_EQ(script_pool::ChunksInUse(), held);
    for (void* p : sameChunk) script_pool::Free(p, 64);
    EXPECT_EQ(script_pool::ChunksInUse(), held - 1);
    for (void* p : later)
      if (p) script_pool::Free(p, 64);
    EXPECT_EQ(script_pool::ChunksInUse(), before + 1);  // the chunk the thread bumps from
  }).join();
  EXPECT_EQ(script_pool::ChunksInUse(), before);  // left empty when the thread ended
}

// Reads bytes through a file reader (the engine's path), whose blocks end at other places than
// the reader's own.
class StringFile final : public CFileReader {
 public:
  explicit StringFile(std::string bytes) : bytes_(std::move(bytes)) {
    cur_ = reinterpret_cast<const std::uint8_t*>(bytes_.data());
    end_ = cur_;
  }
  std::uint64_t Length() const override { return bytes_.size(); }

 private:
  // Hands the bytes out 1,000 at a time.
  bool Refill() override {
    const auto* all = reinterpret_cast<const std::uint8_t*>(bytes_.data());
    const auto* stop = all + bytes_.size();
    if (end_ == stop) return false;
    cur_ = end_;
    end_ = std::min(stop, end_ + 1000);
    return true;
  }
  std::string bytes_;
};

TEST(ScriptPool, AFileReadsAsItsBytesDo) {
  // Tags, quoted values and two-byte characters across every block edge of the file and of the
  // reader (16 KiB), and a NUL that ends the script there.
  std::string script;
  for (int i = 0; script.size() < 40000; ++i)
    script += "\x82\xa0<SYSTEM COMMAND=\"set_date " + std::to_string(i) + " >= x\" N=" + std::to_string(i) +
              ">\x95\x5c<SELECT TEXT=\"a b\">\n<END>\n";
  for (std::size_t shift : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
    const std::string bytes = std::string(shift, 'x') + script + std::string("\0<IMG SRC=a.png>", 16);
    StringFile file(bytes);
    EXPECT_EQ(DumpDocument(*ParseScript(file)), DumpDocument(*ParseScript(bytes))) << shift;
  }
}

TEST(ScriptPool, ManyKeysInOneTag) {
  // Past a handful of keys the map finds them through its index; a key written again still keeps
  // the later value, and the tag's own keys are found among the others.
  std::string tag = "<IMG";
  for (int i = 0; i < 300; ++i) tag += " K" + std::to_string(i) + "=" + std::to_string(i);
  tag += " SRC=a.png ZOOM=50 K7=again SRC=b.png X=3>";
  auto doc = ParseScript(tag);
  EXPECT_EQ(DumpDocument(*doc), "0 content 0\n  0 IMG SRC=\"b.png\" X=\"3\" ZOOM=\"50\" caption=\"b.png / \x94\x77\x8c\x69\"\n");

  AttributeMap map;
  for (int i = 0; i < 40; ++i) map.Set("K" + std::to_string(i % 30), std::to_string(i));
  EXPECT_EQ(map.Size(), 30u);
  for (int i = 0; i < 30; ++i) {
    const std::string* v = map.Find("K" + std::to_string(i));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, std::to_string(i < 10 ? i + 30 : i));
  }
  EXPECT_EQ(map.Find("K30"), nullptr);
  EXPECT_EQ(map.Find("k1"), nullptr);
  map.Clear();
  EXPECT_EQ(map.Find("K1"), nullptr);
  map.Set("K1", "x");
  EXPECT_EQ(*map.Find("K1"), "x");
}

}  // namespace
