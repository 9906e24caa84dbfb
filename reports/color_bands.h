// reports/color_bands.h - the moving colour bands of the splash and
// launcher window: 24 lines in six bands of four, one band repainted per
// tick of 500 ms with the colour the band above had, the top band taking
// the bottom band's; the pattern moves down one band every six ticks.
#pragma once

#include <array>
#include <cstdint>

struct RwRgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const RwRgb &) const = default;
};

class RwColorBands {
public:
    RwColorBands();
    // One timer tick.
    void tick();
    const RwRgb &line(int n) const { return lines_[static_cast<std::size_t>(n)]; }
    // The design colours: navy, blue, dark green, green, yellow, red.
    static RwRgb design(int band);

private:
    std::array<RwRgb, 24> lines_;
    int16_t current_ = -1;
    RwRgb saved_;
    static constexpr int kLast = 23;
};
