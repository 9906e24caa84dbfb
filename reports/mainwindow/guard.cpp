// reports/mainwindow/guard.cpp - the event-handler boundary.
#include "reports/mainwindow/guard.h"

#include "reports/dispatcher.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <new>
#include <stdexcept>

namespace mdlFormUtil {

bool Guarded(const std::function<void()> &handler)
{
    // Numbers as the run-time errors of the same kind: 7 out of memory,
    // 9 subscript out of range, 5 any other failed call.
    try {
        handler();
        return true;
    } catch (const RwBuildError &e) {
        mdlSysUtil::ShowMsg(rw_error_text(e.number, e.what()));
    } catch (const std::bad_alloc &) {
        mdlSysUtil::ShowMsg(rw_error_text(7, "Out of memory"));
    } catch (const std::out_of_range &e) {
        mdlSysUtil::ShowMsg(rw_error_text(9, e.what()));
    } catch (const std::exception &e) {
        mdlSysUtil::ShowMsg(rw_error_text(5, e.what()));
    }
    return false;
}

} // namespace mdlFormUtil
