// The parts the wide pixel-loop sets share with the plain and SSE2 ones: the plain loops that
// finish a row's last pixels, and the SSE2 shaded row (one pixel at a time, no wider form).
#pragma once

#include <cstdint>

void BlendRowPlainTail(std::uint32_t* dst, const std::uint32_t* src, int n, int f);
void FillRowPlainTail(std::uint32_t* dst, int n, std::uint32_t colour, int d);
void CrossFadeRowPlain(std::uint32_t* dst, const std::uint32_t* old, int n, int f);
void TintRowPlain(std::uint32_t* dst, const std::uint32_t* src, int n, const int tint[3]);
void MaskBlendRowPlain(std::uint32_t* dst, const std::uint32_t* saved, const std::uint32_t* mask, int n,
                       const std::uint32_t weights[256]);
void ColourMatrixRowPlain(std::uint32_t* p, int n, const std::int16_t matrix[12]);
void GouraudRowWide(std::uint32_t* dst, int n, std::int16_t v[4], const std::int16_t step[4]);
