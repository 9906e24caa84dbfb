// reports/structure/build_trap.cpp - the failure box of a structure build.
#include "reports/structure/build_trap.h"

#include "reports/dispatcher.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <string>

void rw_show_build_failure(const std::exception &failure)
{
    const auto *build = dynamic_cast<const RwBuildError *>(&failure);
    mdlSysUtil::ShowMsg(std::to_string(build != nullptr ? build->number : 0) + " " + failure.what());
}

bool rw_trapped_build(const std::function<bool()> &build, bool *trapped)
{
    if (!rw().ErrorTrapping)
        return build();
    try {
        return build();
    } catch (const std::exception &e) {
        rw_show_build_failure(e);
        if (trapped != nullptr)
            *trapped = true;
    }
    return false;
}
