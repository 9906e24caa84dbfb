// reports/check_control.h - the check of a setup field when it is left:
// the form keeps the pending field (the one that got the focus and still
// needs its check) and its value kind (0 none, 1 whole number, 2 date).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct RwCheckedField {
    std::function<std::string()> text;
    std::function<void()> focus;
};

namespace mdlCrystalItem {
// True when nothing is pending or the value is valid; an invalid value has
// shown its message and has the focus back. The pending field is none after.
bool CheckControl(int16_t &kind, std::optional<RwCheckedField> &pending);
} // namespace mdlCrystalItem
