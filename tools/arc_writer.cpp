/*
 * Packs named byte blocks into one ARC2 archive. BuildArchive asks ChooseStorage how to keep each
 * entry, encodes them all first, and only then writes the directory, because the offsets depend on
 * the encoded sizes. LzssCompress does the LZSS encoding, working greedily in groups of up to
 * eight items behind a flag byte. No state is kept between calls.
 */
#include "tools/arc_writer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/lzss.h"
#include "platform/paths.h"

std::vector<std::uint8_t> LzssCompress(const std::vector<std::uint8_t>& data) {
  constexpr std::size_t kWindow = kLzssRingSize - 1;
  constexpr std::size_t kHashSize = 1 << 14;
  constexpr int kMaxChain = 256;
  std::vector<std::uint8_t> out;
  // head holds the newest position for a hash and prev the one before it; -1 ends a chain.
  std::vector<std::int64_t> head(kHashSize, -1), prev(data.size(), -1);
  auto hash = [&](std::size_t i) {
    return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (kHashSize - 1);
  };
  auto insert = [&](std::size_t i) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (i + 2 >= data.size()) return;
    std::size_t h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<std::int64_t>(i);
  };

  std::size_t pos = 0;
  while (pos < data.size()) {
    // The flag byte is reserved now and filled in once the group's items are known.
    std::size_t flagAt = out.size();
    out.push_back(0);
    std::uint8_t flags = 0;
    for (int item = 0; item < 8 && pos < data.size(); ++item) {
      std::size_t bestLen = 0, bestFrom = 0;
      if (pos + kLzssMinMatch <= data.size()) {
        std::size_t maxLen = std::min(kLzssMaxMatch, data.size() - pos);
        int chain = 0;
        for (std::int64_t c = head[hash(pos)]; c >= 0 && chain < kMaxChain; c = prev[c], ++chain) {
          std::size_t from = static_cast<std::size_t>(c);
          // Chains run from newest to oldest, so everything after this one is too far as well.
          if (pos - from > kWindow) break;
          std::size_t len = 0;
          // Overlapping copies are allowed: the decoder copies byte by byte.
          while (len < maxLen && data[from + len] == data[pos + len]) ++len;
          if (len > bestLen) {
            bestLen = len;
            bestFrom = from;
            if (len == maxLen) break;
          }
        }
      }
      if (bestLen >= kLzssMinMatch) {
        // Matches are stored as ring positions, not distances: input byte 0 lies at
        // kLzssRingStart.
        std::size_t ringPos = (kLzssRingStart + bestFrom) & (kLzssRingSize - 1);
        out.push_back(static_cast<std::uint8_t>(ringPos & 0xFF));
        // Position 0xABC with length 5 gives the bytes BC and A2: the position's top four bits,
        // then the length less 3.
        out.push_back(static_cast<std::uint8_t>(((ringPos >> 4) & 0xF0) | (bestLen - kLzssMinMatch)));
        // Positions inside the match are entered too, so later matches can start there.
        for (std::size_t k = 0; k < bestLen; ++k) insert(pos + k);
        pos += bestLen;
      } else {
        // A set bit marks a literal, a clear one a match; the first item has the lowest bit.
        flags |= static_cast<std::uint8_t>(1u << item);
        out.push_back(static_cast<std::uint8_t>(~data[pos]));
        insert(pos);
        ++pos;
      }
    }
    out[flagAt] = flags;
  }
  return out;
}

ArcStorage ChooseStorage(const ArcEntry& entry) {
  if (entry.storage != ArcStorage::kAuto) return entry.storage;
  if (GetFileExtension(entry.name) == "PNG") return ArcStorage::kInverted;
  // Sounds are streamed as stored.
  auto startsWith = [&](const char* magic) {
    return entry.data.size() >= 4 && std::equal(magic, magic + 4, entry.data.begin());
  };
  if (startsWith("RIFF") || startsWith("OggS") || startsWith("SShd")) return ArcStorage::kPlain;
  return ArcStorage::kLzss;
}

std::vector<std::uint8_t> BuildArchive(const std::vector<ArcEntry>& entries) {
  std::vector<std::vector<std::uint8_t>> stored;
  std::size_t directorySize = 0;
  for (const ArcEntry& e : entries) {
    if (e.name.size() > 255) throw std::runtime_error("archive entry name longer than 255 bytes: " + e.name);
    // Nine bytes beside the name: offset (4), size (4) and name length (1). That single length
    // byte is why names stop at 255.
    directorySize += 9 + e.name.size();
    switch (ChooseStorage(e)) {
      case ArcStorage::kInverted: {
        std::vector<std::uint8_t> d = e.data;
        for (auto& b : d) b = static_cast<std::uint8_t>(~b);
        stored.push_back(std::move(d));
        break;
      }
      case ArcStorage::kLzss: stored.push_back(LzssCompress(e.data)); break;
      default: stored.push_back(e.data); break;
    }
  }
  std::vector<std::uint8_t> out = {'A', 'R', 'C', '2'};
  auto u32 = [&](std::uint64_t v) {
    if (v > 0xFFFFFFFFu) throw std::runtime_error("archive larger than 4 GiB");
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  u32(entries.size());
  // Offsets count from the start of the archive. One entry named A.PNG has a 14-byte directory, so
  // its data begins at 22.
  std::uint64_t offset = 8 + directorySize;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    u32(offset);
    // The size before encoding; the offset advances by the stored size instead.
    u32(entries[i].data.size());
    out.push_back(static_cast<std::uint8_t>(entries[i].name.size()));
    for (char c : entries[i].name) out.push_back(static_cast<std::uint8_t>(~static_cast<unsigned char>(c)));
    offset += stored[i].size();
  }
  for (const auto& d : stored) out.insert(out.end(), d.begin(), d.end());
  return out;
}
