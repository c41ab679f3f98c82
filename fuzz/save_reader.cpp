// Any bytes as a save body: the checksum is recomputed so that the bytes get past it, then the
// chunk list is verified and walked, and the system data and slot header parsers read it. The raw
// bytes are also tried as a whole file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save_container.h"
#include "game/game_save.h"
#include "game/system_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file = {'S', 'A', 'V', '2', 0, 0, 0, 0};
  file.insert(file.end(), data, data + size);
  const std::uint32_t sum = SaveChecksum(data, size);
  for (int i = 0; i < 4; ++i) file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  if (auto reader = CSaveReader::FromFileBytes(std::move(file))) {
    SystemDataImage image = ParseSystemData(*reader);
    (void)image;
    SaveSlotInfo info;
    ParseSlotHeader(*reader, info);
    ParseSlotThumbnail(*reader);
    for (const SaveChunk& chunk : reader->Chunks()) {
      CByteReader in = reader->Payload(chunk);
      while (in.Ok() && in.Remaining() > 0) {
        ReadInvertedString(in);
        ReadInvertedInt(in);
        ReadSavedBits(in, BitBytes::kRoundUp, 1 << 28);
      }
    }
  }
  CSaveReader::FromFileBytes(std::vector<std::uint8_t>(data, data + size));
  CSaveReader::FromSnapshot(SaveSnapshot{std::vector<std::uint8_t>(data, data + size)});
  return 0;
}
