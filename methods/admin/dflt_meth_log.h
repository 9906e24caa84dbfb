// methods/admin/dflt_meth_log.h - the last-used defaults of each class, loaded at
// log-in.
//
// The last-used defaults of a class are the file "last_<class>.zuv" in the
// work folder ("VPDM_WRK_DIR"). DFLT_SetDfltOnLog makes each of them the
// current defaults of its class, in the order of the file names; a file that
// holds no record is passed over, any other failure stops the walk. The
// client calls it once the user has logged in.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// 5 when the work folder holds no such file; else the last load's result.
[[nodiscard]] Rc DFLT_SetDfltOnLog();
// The name of a class's last-used defaults file ("last_ITEM.zuv").
std::string DFLT_LastUsedFileName(const std::string &classId);

// The same as a method ("SetDfltOnLog").
[[nodiscard]] Rc METH_DFLT_SetDfltOnLog(MethCtx *ctx, uint16_t group);
