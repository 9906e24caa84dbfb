// color_bands_test.cpp - the splash window's bands move down one band per
// six ticks and come back after 36.
#include "reports/color_bands.h"

#include <gtest/gtest.h>

TEST(ColorBands, OnePassMovesEveryBandDown)
{
    RwColorBands bands;
    for (int i = 0; i < 6; ++i)
        bands.tick();
    const int expected[] = {5, 0, 1, 2, 3, 4}; // red, navy, blue, dark green, green, yellow
    for (int band = 0; band < 6; ++band)
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(bands.line(band * 4 + line), RwColorBands::design(expected[band])) << band;
    for (int i = 6; i < 36; ++i)
        bands.tick();
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ(bands.line(n), RwColorBands::design(n / 4)) << n;
}
