// Writing ARC2 archives, for authors and for the tests' fixtures. The engine only reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// LZSS compression that the engine's expansion reverses, with literals inverted. Finds the
// longest match (3..18 bytes) within the last 4,095 bytes through hash chains.
std::vector<std::uint8_t> LzssCompress(const std::vector<std::uint8_t>& data);

// How an entry is stored.
enum class ArcStorage {
  kAuto,      // by the name's extension and the data: PNG inverted, sounds plain, the rest LZSS
  kInverted,  // every byte inverted (what the engine reads for ".PNG" names)
  kPlain,     // as it is (what the engine streams: sounds)
  kLzss,      // LZSS-compressed
};

struct ArcEntry {
  std::string name;  // CP932, '\' separators, below the archive's prefix
  std::vector<std::uint8_t> data;
  ArcStorage storage = ArcStorage::kAuto;
};

// The storage that kAuto picks for an entry.
ArcStorage ChooseStorage(const ArcEntry& entry);

// The archive's bytes: magic, count, directory of inverted names, entry data.
std::vector<std::uint8_t> BuildArchive(const std::vector<ArcEntry>& entries);
