// tools/tool_methods.cpp - the tool methods registered by name (see tool_methods.h).
#include "tools/tool_methods.h"

#include <iterator>

#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "tools/fro_fill.h"
#include "tools/hardcode.h"
#include "tools/intrf_meth.h"
#include "tools/qbl_tool.h"
#include "tools/report_aux.h"
#include "tools/tree_meth.h"

namespace {

const MethTable kScriptMethods[] = {
    {"TOOLFroToINTRF", reinterpret_cast<void *>(&TOOLFroToINTRF)},
    {"TOOLCurToINTRF", reinterpret_cast<void *>(&TOOLCurToINTRF)},
    {"ToolAuxToIntrf", reinterpret_cast<void *>(&ToolAuxToIntrf)},
    {"TOOLHardCode", reinterpret_cast<void *>(&TOOLHardCode)},
    {"FillTrgFrObySrc", reinterpret_cast<void *>(&FillTrgFrObySrc)},
    {"FCopyCheckTrg", reinterpret_cast<void *>(&FCopyCheckTrg)},
    {"FillFCopyToPart", reinterpret_cast<void *>(&FillFCopyToPart)},
    {"TOOLUnloadTree", reinterpret_cast<void *>(&TOOLUnloadTree)},
    {"TOOLExecQBL", reinterpret_cast<void *>(&TOOLExecQBL)},
};

const MethTable kSelectionFunctions[] = {
    {"LoadSelArea", reinterpret_cast<void *>(&LoadSelArea)},
    {"SetReplResMode", reinterpret_cast<void *>(&SetReplResMode)},
};

} // namespace

Rc TOOL_RegisterMethods()
{
    const Rc rc = METH_RegisterTable(kScriptMethods, std::size(kScriptMethods), METH_TABLE_A);
    if (rc != RC_OK)
        return rc;
    return METH_RegisterTable(kSelectionFunctions, std::size(kSelectionFunctions), METH_TABLE_B);
}
