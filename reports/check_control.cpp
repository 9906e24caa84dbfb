// reports/check_control.cpp - the check of a setup field when it is left.
#include "reports/check_control.h"

#include "reports/sys_util.h"

namespace mdlCrystalItem {

bool CheckControl(int16_t &kind, std::optional<RwCheckedField> &pending)
{
    if (!pending)
        return true;
    const std::string text = pending->text ? pending->text() : std::string();
    const std::function<void()> focus = pending->focus;
    // Released before the focus goes back, so that the box's got-focus
    // watches it again.
    pending.reset();
    if (mdlSysUtil::ValidateValue(kind, text))
        return true;
    if (focus)
        focus();
    return false;
}

} // namespace mdlCrystalItem
