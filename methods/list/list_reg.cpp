// methods/list/list_reg.cpp - script names of the list, field and row methods.
#include "methods/list/list_reg.h"

#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "methods/field/area_meth.h"
#include "methods/field/cbox_meth.h"
#include "methods/field/cld_meth.h"
#include "methods/field/fld_bind_meth.h"
#include "methods/field/fld_check_meth.h"
#include "methods/field/fld_db_meth.h"
#include "methods/field/fld_meth.h"
#include "methods/field/fldacc_meth.h"
#include "methods/field/info_meth.h"
#include "methods/list/list_db_meth.h"
#include "methods/list/list_focus_meth.h"
#include "methods/list/list_meth.h"
#include "methods/list/paste_meth.h"
#include "methods/list/sort_meth.h"

namespace {

// Pairs the name a script uses with the address of the handler that runs for it. The two often
// differ, so look a script name up here before searching for its code: "ClearSelected" runs
// METH_Fro_DeleteSelected, "SetEmptyValue" runs METH_SetNullValue, "LoadFileWin" runs
// METH_Fld_FileWin and "SORTLboxInit" runs SORT_InitFrame. The left column is the spelling handed
// to the engine, so a changed string there changes what scripts must write, while a handler can be
// renamed freely as long as its row follows.
const MethTable list_method_table[] = {
    {"FRO_REFRESH", meth_address(&METH_Fro_Refresh)},
    {"ClearAll", meth_address(&METH_Fro_ClearAll)},
    {"ClearSelected", meth_address(&METH_Fro_DeleteSelected)},
    {"SelectAll", meth_address(&METH_Fro_SelectAll)},
    {"UnselectAll", meth_address(&METH_Fro_UnSelectAll)},
    {"SetFieldValue", meth_address(&METH_Fro_SetFieldValue)},
    {"SetFieldsValues", meth_address(&METH_Fro_SetFieldsValues)},
    {"CheckFieldValue", meth_address(&METH_Fro_CheckFieldValue)},
    {"ChkFieldExist", meth_address(&METH_Fro_CheckFieldExist)},
    {"SetClassID", meth_address(&METH_Fro_SetClassID)},
    {"SetVisibility", meth_address(&METH_Fro_SetFldVisibility)},
    {"AnalizeFro", meth_address(&METH_Fro_SetFroAnalize)},
    {"GetDefPrn", meth_address(&METH_GetDefPrn)},
    {"FindPrevNext", meth_address(&METH_Fro_Find_Prev_Next)},
    {"LBoxEditCell", meth_address(&METH_LBoxEditCell)},
    {"ValidByMask", meth_address(&METH_ValidByMask)},
    {"ChgFldInterName", meth_address(&METH_ChgFldInterName)},
    {"LoadFileWin", meth_address(&METH_Fld_FileWin)},
    {"GENDefHilt", meth_address(&METH_DefaultHighlight)},
    {"AreaDelCheck", meth_address(&METH_AreaCheckDelete)},
    {"CheckClassOrKey", meth_address(&CheckClassOrKey)},
    {"ChangeLocSize", meth_address(&METH_ChangeLocSize)},
    {"CopyCD", meth_address(&METH_CD_ParToSon)},
    {"InitGeneralInfo", meth_address(&METH_InitGeneralInfo)},
    {"InitAbout", meth_address(&METH_InitAbout)},
    {"InitEaster", meth_address(&METH_InitEaster)},
    {"ChangeEaster", meth_address(&METH_ChangeEaster)},
    {"CloseGenInfo", meth_address(&METH_CloseGeneralInfo)},
    {"CloseOnLine", meth_address(&METH_CloseOnLine)},
    {"ClearAllParent", meth_address(&METH_Fro_ClearAllParent)},
    {"EditCell", meth_address(&METH_Fro_EditCell)},
    {"Find", meth_address(&METH_Fro_Find)},
    {"GainFocus", meth_address(&METH_Fro_FldGainFocus)},
    {"GoFocus", meth_address(&METH_Fro_GoFocus)},
    {"FindClose", meth_address(&METH_Frm_FindClose)},
    {"ChkValidData", meth_address(&METH_Fro_CheckValidData)},
    {"SetFieldDBValue", meth_address(&METH_Fro_SetFieldDBValue)},
    {"FillFindNo", meth_address(&METH_Fro_FillFindNo)},
    {"CalcFieldValue", meth_address(&METH_CalculateFieldValue)},
    {"CONV_LongTime", meth_address(&METH_ConvertLongTime)},
    {"current_dir", meth_address(&METH_current_dir)},
    {"ObjectToIntrf", meth_address(&METH_ObjectToInterface)},
    {"TruncateTbl", meth_address(&METH_TruncateTable)},
    {"ComposeFields", meth_address(&METH_ComposeFields)},
    {"GenFldByMax", meth_address(&METH_GenFldByMax)},
    {"DBCount", meth_address(&METH_GEN_DBCount)},
    {"CutSelected", meth_address(&METH_Fro_CutSelected)},
    {"CopySelected", meth_address(&METH_Fro_CopySelected)},
    {"CopyAll", meth_address(&METH_Fro_CopyAll)},
    {"PasteBefore", meth_address(&METH_Fro_PasteBefore)},
    {"PasteAfter", meth_address(&METH_Fro_PasteAfter)},
    {"PasteByColumns", meth_address(&METH_Fro_PasteByColumns)},
    {"MoveUp", meth_address(&METH_Fro_MoveUp)},
    {"MoveDown", meth_address(&METH_Fro_MoveDown)},
    {"ClearCAP", meth_address(&METH_Fro_ClearCAP)},
    {"CheckCAPEmpty", meth_address(&METH_Fro_CheckCAPEmpty)},
    {"SORTLboxInit", meth_address(&SORT_InitFrame)},
    {"SwitchDirection", meth_address(&SORT_SwitchDirection)},
    {"SORTArray", meth_address(&SORT_ArraySort)},
    {"AddToCLD", meth_address(&MTHD_AddToCLD)},
    {"DelFromCLD", meth_address(&MTHD_DelFromCLD)},
    {"ParmsIntoCLD", meth_address(&METH_ParmsIntoCLD)},
    {"SetSlctCurr", meth_address(&METH_SelectedToCurrent)},
    {"ArrSetCurr", meth_address(&METH_ArrSetCurrent)},
    {"SetParentRow", meth_address(&METH_SetParentRow)},
    {"AddEmptyRow", meth_address(&METH_AddEmptyRow)},
    {"SetEmptyValue", meth_address(&METH_SetNullValue)},
    {"SetZeroValue", meth_address(&METH_SetZeroValue)},
    {"InfoPnlInit", meth_address(&METH_Inf_InitPnl)},
    {"MessageControl", meth_address(&METH_GEN_MessageControl)},
    {"GainFldFocus", meth_address(&METH_Fld_GainFocus)},
    {"SetAccessMode", meth_address(&METH_Fld_SetAccessMode)},
    {"SetMthAccess", meth_address(&METH_Mth_SetAccessMode)},
    {"IfCheckBut", meth_address(&METH_IfCheckBut)},
    {"IfCBox", meth_address(&METH_Fld_IfCBox)},
    {"ClearByFocus", meth_address(&METH_Tbl_ClearByFocus)},
    {"GENDefAsgn", meth_address(&METH_DefaultAssign)},
    {"FillCBox", meth_address(&METH_Fld_FillCBox)},
};

} // namespace

// Hands the whole table over in one call and then lets the combo box code register its loaders. A
// new list, field or row method needs its declaration in one of the headers included above and a
// row in the table; nothing in this function has to change for it. The table has static storage,
// so its strings and addresses stay valid for the whole run, long after this call has returned.
Rc LIST_RegisterMethods()
{
    // The array itself is passed, with no separate count to keep in step when rows are added or
    // removed.
    const Rc rc = meth_register_rows(list_method_table);
    // The loaders are registered after the rows, and not at all when the rows were refused. The
    // caller gets the first failure: a bad result from the rows comes back unchanged, otherwise
    // the result of the loaders is the result of the whole registration. Rows already registered
    // are not taken back here when the loaders fail, so a failure does not mean that the table was
    // left out.
    return rc == RC_OK ? CBOX_RegisterLoaders() : rc;
}
