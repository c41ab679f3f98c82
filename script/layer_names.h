// Layer names and captions, and the hex reader for colours. All texts are CP932.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "BG" for 0, "PERSON<n>" otherwise.
std::string GetLayerName(int layer);
// "BG" sets 0; a text beginning with "PERSON" sets the atoi of the rest; any other text leaves
// layer unchanged.
void ParseLayerName(std::string_view text, int& layer);
// "背景" for 0, "人物<n>" otherwise.
std::string GetLayerCaption(int layer);
// Hex digits accumulate (a 32-bit value: only the last eight count); every other byte, and every
// two-byte character, is skipped.
int ParseHex(std::string_view text);
