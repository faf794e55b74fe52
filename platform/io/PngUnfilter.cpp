// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngUnfilter.h"

#include <cstdlib>

namespace Zandrel {

namespace {

template <int bpp>
void Sub(std::uint8_t* row, int n)
{
    for (int i = bpp; i < n; ++i)
        row[i] = std::uint8_t(row[i] + row[i - bpp]);
}

void Up(std::uint8_t* row, const std::uint8_t* above, int n)
{
    for (int i = 0; i < n; ++i)
        row[i] = std::uint8_t(row[i] + above[i]);
}

template <int bpp>
void Average(std::uint8_t* row, const std::uint8_t* above, int n)
{
    for (int i = 0; i < bpp && i < n; ++i)
        row[i] = std::uint8_t(row[i] + (above[i] >> 1));
    for (int i = bpp; i < n; ++i)
        row[i] = std::uint8_t(row[i] + ((row[i - bpp] + above[i]) >> 1));
}

template <int bpp>
void Paeth(std::uint8_t* row, const std::uint8_t* above, int n)
{
    for (int i = 0; i < bpp && i < n; ++i)
        row[i] = std::uint8_t(row[i] + above[i]);
    for (int i = bpp; i < n; ++i) {
        const int a = row[i - bpp];
        const int b = above[i];
        const int c = above[i - bpp];
        const int towardsA = b - c;
        const int towardsB = a - c;
        const int pa = std::abs(towardsA);
        const int pb = std::abs(towardsB);
        const int pc = std::abs(towardsA + towardsB);
        const int predicted = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
        row[i] = std::uint8_t(row[i] + predicted);
    }
}

template <int bpp>
bool UnfilterPixels(int filter, std::uint8_t* row, const std::uint8_t* above, int n)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        Sub<bpp>(row, n);
        return true;
    case 2:
        Up(row, above, n);
        return true;
    case 3:
        Average<bpp>(row, above, n);
        return true;
    case 4:
        Paeth<bpp>(row, above, n);
        return true;
    default:
        return false;
    }
}

} // namespace

bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* above, int n, int bpp)
{
    return bpp == 4 ? UnfilterPixels<4>(filter, row, above, n) : UnfilterPixels<3>(filter, row, above, n);
}

} // namespace Zandrel
