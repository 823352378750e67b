#pragma once
// Two pictures of 0xAARRGGBB pixels, rows of the given width, the same within a tolerance per
// channel; a mismatch says how many pixels differ, by how much at most, and where first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

inline ::testing::AssertionResult PicturesMatch(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                                unsigned width, int tolerance = 0)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    size_t differing = 0, first = 0;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        if (worst > tolerance && differing++ == 0)
            first = i;
        largest = std::max(largest, worst);
    }
    if (differing == 0)
        return ::testing::AssertionSuccess() << "largest channel difference " << largest;
    return ::testing::AssertionFailure() << differing << " pixels differ by more than " << tolerance << ", at most by "
                                         << largest << "; the first at (" << first % width << ", " << first / width
                                         << "): " << std::hex << a[first] << " and " << b[first];
}
