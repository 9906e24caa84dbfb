// methods/list/list_reg.cpp - script names of the list, field and row methods.
#include "methods/list/list_reg.h"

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

template <typename F>
void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

const MethTable list_method_table[] = {
    {"FRO_REFRESH", address(&METH_Fro_Refresh)},
    {"ClearAll", address(&METH_Fro_ClearAll)},
    {"ClearSelected", address(&METH_Fro_DeleteSelected)},
    {"SelectAll", address(&METH_Fro_SelectAll)},
    {"UnselectAll", address(&METH_Fro_UnSelectAll)},
    {"SetFieldValue", address(&METH_Fro_SetFieldValue)},
    {"SetFieldsValues", address(&METH_Fro_SetFieldsValues)},
    {"CheckFieldValue", address(&METH_Fro_CheckFieldValue)},
    {"ChkFieldExist", address(&METH_Fro_CheckFieldExist)},
    {"SetClassID", address(&METH_Fro_SetClassID)},
    {"SetVisibility", address(&METH_Fro_SetFldVisibility)},
    {"AnalizeFro", address(&METH_Fro_SetFroAnalize)},
    {"GetDefPrn", address(&METH_GetDefPrn)},
    {"FindPrevNext", address(&METH_Fro_Find_Prev_Next)},
    {"LBoxEditCell", address(&METH_LBoxEditCell)},
    {"ValidByMask", address(&METH_ValidByMask)},
    {"ChgFldInterName", address(&METH_ChgFldInterName)},
    {"LoadFileWin", address(&METH_Fld_FileWin)},
    {"GENDefHilt", address(&METH_DefaultHighlight)},
    {"AreaDelCheck", address(&METH_AreaCheckDelete)},
    {"CheckClassOrKey", address(&CheckClassOrKey)},
    {"ChangeLocSize", address(&METH_ChangeLocSize)},
    {"CopyCD", address(&METH_CD_ParToSon)},
    {"InitGeneralInfo", address(&METH_InitGeneralInfo)},
    {"InitAbout", address(&METH_InitAbout)},
    {"InitEaster", address(&METH_InitEaster)},
    {"ChangeEaster", address(&METH_ChangeEaster)},
    {"CloseGenInfo", address(&METH_CloseGeneralInfo)},
    {"CloseOnLine", address(&METH_CloseOnLine)},
    {"ClearAllParent", address(&METH_Fro_ClearAllParent)},
    {"EditCell", address(&METH_Fro_EditCell)},
    {"Find", address(&METH_Fro_Find)},
    {"GainFocus", address(&METH_Fro_FldGainFocus)},
    {"GoFocus", address(&METH_Fro_GoFocus)},
    {"FindClose", address(&METH_Frm_FindClose)},
    {"ChkValidData", address(&METH_Fro_CheckValidData)},
    {"SetFieldDBValue", address(&METH_Fro_SetFieldDBValue)},
    {"FillFindNo", address(&METH_Fro_FillFindNo)},
    {"CalcFieldValue", address(&METH_CalculateFieldValue)},
    {"CONV_LongTime", address(&METH_ConvertLongTime)},
    {"current_dir", address(&METH_current_dir)},
    {"ObjectToIntrf", address(&METH_ObjectToInterface)},
    {"TruncateTbl", address(&METH_TruncateTable)},
    {"ComposeFields", address(&METH_ComposeFields)},
    {"GenFldByMax", address(&METH_GenFldByMax)},
    {"DBCount", address(&METH_GEN_DBCount)},
    {"CutSelected", address(&METH_Fro_CutSelected)},
    {"CopySelected", address(&METH_Fro_CopySelected)},
    {"CopyAll", address(&METH_Fro_CopyAll)},
    {"PasteBefore", address(&METH_Fro_PasteBefore)},
    {"PasteAfter", address(&METH_Fro_PasteAfter)},
    {"PasteByColumns", address(&METH_Fro_PasteByColumns)},
    {"MoveUp", address(&METH_Fro_MoveUp)},
    {"MoveDown", address(&METH_Fro_MoveDown)},
    {"ClearCAP", address(&METH_Fro_ClearCAP)},
    {"CheckCAPEmpty", address(&METH_Fro_CheckCAPEmpty)},
    {"SORTLboxInit", address(&SORT_InitFrame)},
    {"SwitchDirection", address(&SORT_SwitchDirection)},
    {"SORTArray", address(&SORT_ArraySort)},
    {"AddToCLD", address(&MTHD_AddToCLD)},
    {"DelFromCLD", address(&MTHD_DelFromCLD)},
    {"ParmsIntoCLD", address(&METH_ParmsIntoCLD)},
    {"SetSlctCurr", address(&METH_SelectedToCurrent)},
    {"ArrSetCurr", address(&METH_ArrSetCurrent)},
    {"SetParentRow", address(&METH_SetParentRow)},
    {"AddEmptyRow", address(&METH_AddEmptyRow)},
    {"SetEmptyValue", address(&METH_SetNullValue)},
    {"SetZeroValue", address(&METH_SetZeroValue)},
    {"InfoPnlInit", address(&METH_Inf_InitPnl)},
    {"MessageControl", address(&METH_GEN_MessageControl)},
    {"GainFldFocus", address(&METH_Fld_GainFocus)},
    {"SetAccessMode", address(&METH_Fld_SetAccessMode)},
    {"SetMthAccess", address(&METH_Mth_SetAccessMode)},
    {"IfCheckBut", address(&METH_IfCheckBut)},
    {"IfCBox", address(&METH_Fld_IfCBox)},
    {"ClearByFocus", address(&METH_Tbl_ClearByFocus)},
    {"GENDefAsgn", address(&METH_DefaultAssign)},
    {"FillCBox", address(&METH_Fld_FillCBox)},
};

} // namespace

short LIST_RegisterMethods()
{
    const short rc = METH_RegisterTable(
        list_method_table, static_cast<short>(sizeof list_method_table / sizeof list_method_table[0]), METH_TABLE_A);
    return rc == 1 ? CBOX_RegisterLoaders() : rc;
}
