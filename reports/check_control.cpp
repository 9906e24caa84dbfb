// reports/check_control.cpp - the check of a setup field when it is left.
#include "reports/check_control.h"

#include "reports/sys_util.h"

namespace mdlCrystalItem {

bool CheckControl(int16_t &kind, std::optional<RwCheckedField> &pending)
{
    if (!pending)
        return true;
    bool valid = true;
    const std::string text = pending->text ? pending->text() : std::string();
    if (!mdlSysUtil::ValidateValue(kind, text)) {
        valid = false;
        if (pending->focus)
            pending->focus();
    }
    pending.reset();
    return valid;
}

} // namespace mdlCrystalItem
