// tools/tool_methods.cpp - the tool methods registered by name (see tool_methods.h).
#include "tools/tool_methods.h"


#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "tools/fro_fill.h"
#include "tools/hardcode.h"
#include "tools/intrf_meth.h"
#include "tools/qbl_tool.h"
#include "tools/report_aux.h"
#include "tools/tree_meth.h"

namespace {

// Ties method names to function addresses in two tables and registers both with the method engine.
// The text is what a method is registered under, so renaming a function without its text leaves
// the old name in force.
const MethTable kScriptMethods[] = {
    {"TOOLFroToINTRF", meth_address(&TOOLFroToINTRF)},
    {"TOOLCurToINTRF", meth_address(&TOOLCurToINTRF)},
    {"ToolAuxToIntrf", meth_address(&ToolAuxToIntrf)},
    {"TOOLHardCode", meth_address(&TOOLHardCode)},
    {"FillTrgFrObySrc", meth_address(&FillTrgFrObySrc)},
    {"FCopyCheckTrg", meth_address(&FCopyCheckTrg)},
    {"FillFCopyToPart", meth_address(&FillFCopyToPart)},
    {"TOOLUnloadTree", meth_address(&TOOLUnloadTree)},
    {"TOOLExecQBL", meth_address(&TOOLExecQBL)},
};

const MethTable kSelectionFunctions[] = {
    {"LoadSelArea", meth_address(&LoadSelArea)},
    {"SetReplResMode", meth_address(&SetReplResMode)},
};

} // namespace

Rc TOOL_RegisterMethods()
{
    // A failure here is returned at once and the second table is not registered, so the selection
    // functions are then missing too.
    const Rc rc = meth_register_rows(kScriptMethods);
    if (rc != RC_OK)
        return rc;
    return meth_register_rows(kSelectionFunctions, METH_TABLE_B);
}
