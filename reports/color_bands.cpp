// reports/color_bands.cpp - the splash window's colour bands.
#include "reports/color_bands.h"

// Keeps the lines of a moving colour pattern: the constructor fills them from the design table,
// and a tick repaints one band while saved_ carries the overwritten colour to the next tick.
RwRgb RwColorBands::design(int band)
{
    static constexpr RwRgb colours[] = {{0, 0, 128}, {0, 0, 192}, {0, 128, 0}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    return colours[band];
}

RwColorBands::RwColorBands()
{
    for (int i = 0; i < 24; ++i)
        lines_[static_cast<std::size_t>(i)] = design(i / 4);
    saved_ = lines_[kLast];
}

void RwColorBands::tick()
{
    const int16_t p = current_;
    current_ = static_cast<int16_t>(p + 1);
    if ((p & 3) == 3) {
        const RwRgb taken = lines_[static_cast<std::size_t>(current_)];
        for (int i = current_; i <= current_ + 3; ++i)
            lines_[static_cast<std::size_t>(i)] = saved_;
        saved_ = taken;
        current_ = static_cast<int16_t>(current_ + 3);
    }
    if (current_ == kLast) {
        current_ = -1;
        saved_ = lines_[kLast];
    }
}
