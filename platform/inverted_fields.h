// The field encodings of saved data: every byte stored bitwise complemented; integers and floats
// as four little-endian bytes; strings as one length byte and at most 255 bytes of CP932 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_reader.h"

// Longest text a string field holds; longer text is cut on a character boundary.
constexpr std::size_t kMaxInvertedString = 255;

void WriteInverted(std::vector<std::uint8_t>& out, const void* data, std::size_t length);
void WriteInvertedInt(std::vector<std::uint8_t>& out, std::int32_t value);
void WriteInvertedFloat(std::vector<std::uint8_t>& out, float value);
void WriteInvertedString(std::vector<std::uint8_t>& out, std::string_view text);

// Readers: a read past the end leaves the reader failed (CByteReader::Ok) and yields zeros.
bool ReadInverted(CByteReader& in, void* data, std::size_t length);
std::int32_t ReadInvertedInt(CByteReader& in);
float ReadInvertedFloat(CByteReader& in);
std::string ReadInvertedString(CByteReader& in);
