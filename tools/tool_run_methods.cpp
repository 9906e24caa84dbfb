// tools/tool_run_methods.cpp - the tool-run methods registered by name (see tool_run_methods.h).
#include "tools/tool_run_methods.h"


#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "tools/tool_cmnexec.h"
#include "tools/tool_exec.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_hostos.h"
#include "tools/tool_run_frame.h"
#include "tools/tool_small.h"
#include "tools/tool_specmaint.h"
#include "tools/tool_start.h"

namespace {

template <typename F>
void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

const MethTable kMethods[] = {
    {"ToolLoadFrame", address(&ToolLoadFrame)},
    {"ToolGetFroElNum", address(&ToolGetFroElNum)},
    {"TOOL_ClearObj", address(&TOOL_ClearObj)},
    {"ToolSelectAll", address(&ToolSelectAll)},
    {"TOOL_InitTitle", address(&TOOL_InitTitle)},
    {"TOOLPrepAreas", address(&TOOLPrepAreas)},
    {"TOOLFree", address(&TOOLFree)},
    {"TOOLMethCond", address(&TOOLMethCond)},
    {"ToolExecute", address(&ToolExecute)},
    {"CmnToolExecute", address(&CmnToolExecute)},
    {"TOOL_InsSpec", address(&TOOL_InsSpec)},
    {"TOOL_UpdSpec", address(&TOOL_UpdSpec)},
    {"TOOL_MUpdSpec", address(&TOOL_MUpdSpec)},
    {"TOOL_DelSpec", address(&TOOL_DelSpec)},
    {"ToolAddCond", address(&ToolAddCond)},
    {"IntrsctToolFro", address(&IntrsctToolFro)},
    {"ToolFitListLoad", address(&ToolFitListLoad)},
    {"ToolRunChosen", address(&ToolRunChosen)},
    {"TOOL_InsHostOS", address(&TOOL_InsHostOS)},
};

} // namespace

Rc TOOL_RegisterRunMethods()
{
    Rc rc = meth_register_rows(kMethods);
    if (TOOL_RegisterSmallMethods() != RC_OK)
        rc = RC_FAILED; // the rows above are still registered
    return rc;
}
