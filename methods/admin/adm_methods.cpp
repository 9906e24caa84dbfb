// methods/admin/adm_methods.cpp - the script names of the administration methods.
#include "methods/admin/adm_methods.h"

#include "methods/admin/adm_guard.h"
#include "methods/admin/adm_meta_meth.h"
#include "methods/admin/clsdflt_choose.h"
#include "methods/admin/clsdflt_meth.h"
#include "methods/admin/dflt_meth.h"
#include "methods/admin/dflt_meth_log.h"
#include "methods/rules/fldopt_cbox_meth.h"
#include "methods/rules/fldopt_meth.h"
#include "methods/admin/kw_edit_meth.h"
#include "methods/admin/kw_meth.h"
#include "methods/admin/mask_meth.h"
#include "methods/admin/mask_srv_meth.h"
#include "methods/admin/setup_cls_meth.h"
#include "methods/admin/setup_meth.h"
#include "methods/admin/udt_meth.h"

namespace {

template <typename F>
void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

} // namespace

const MethTable adm_method_table[] = {
    {"UDTPFillList", address(&UDTP_FillList)},
    {"UDTPInitTitle", address(&UDTP_InitTitle)},
    {"UDTPInitBar", address(&UDTP_InitBar)},
    {"UDTPInitDisplay", address(&UDTP_InitDisplay)},
    {"UDTPInsertDB", address(&UDTP_InsertDB)},
    {"UDTPAddDB", address(&UDTP_AddDB)},
    {"UDTPUpdateDB", address(&UDTP_UpdateDB)},
    {"UDTPDeleteDB", address(&UDTP_DeleteDB)},
    {"UDTPMoveDB", address(&UDTP_MoveDB)},
    {"UDTPDefault", address(&UDTP_Default)},
    {"UDTPCheckSelRow", address(&UDTP_CheckSelRow)},
    {"UDTPAddUdtp", address(&UDTP_AddUdtp)},
    {"UDTPDelUdtp", address(&UDTP_DelUdtp)},
    {"FillSetup", address(&METH_FillSetup)},
    {"SaveContempInfo", address(&METH_SETUP_SaveContenpInfo)},
    {"CopySetup", address(&METH_CopySetup)},
    {"MskAlpFullSet", address(&DES_GEN_FullAlp)},
    {"MskTest", address(&DES_GEN_TestMask)},
    {"SetDfltOnLog", address(&METH_DFLT_SetDfltOnLog)},
    {"CheckFldOptions", address(&METH_CheckFldOptions)},
    {"ValidInterval", address(&METH_ValidInterval)},
    {"IfThenOpt", address(&METH_IfThenOpt)},
    {"MandatoryUDTP", address(&METH_MandatoryUDTP)},
    {"FldToUpper", address(&METH_FldToUpper)},
    {"SlctClsAttrDef", address(&METH_SelectClassAttr)},
    {"AddClassDefault", address(&METH_InsertDefault)},
    {"KWRDFillList", address(&KWRD_FillList)},
    {"KWRDSetClass", address(&KWRD_SetClassToAdd)},
    {"AdmFrameOpen", address(&ADM_FrameOpen)},
    {"FillClassSetup", address(&METH_LoadClassSetup)},
    {"GetClassSetup", address(&METH_UnLoadClassSetup)},
    {"AddClass", address(&METH_AddNewClass)},
    {"DelClass", address(&METH_DeleteClass)},
    {"GENSlctCls", address(&DES_GEN_SelectClass)},
    {"GENProject", address(&DES_GEN_LoadProject)},
    {"MskProjAdd", address(&DES_GEN_AddProject)},
    {"MskProjDel", address(&DES_GEN_DelProject)},
    {"MskSetPrmVal", address(&DES_GEN_SetPrimaryVals)},
    {"AddAttrDefault", address(&METH_AddAttrDefault)},
    {"KWRDSelClass", address(&KWRD_SelectClass)},
    {"KWRDDisplay", address(&KWRD_Display)},
    {"KWRDUpdate", address(&KWRD_Update)},
    {"KWRDSetClsAl", address(&KWRD_SetClsAndAls)},
    {"DfltDisplay", address(&METH_DFLT_Display)},
    {"DfltSetToFrame", address(&METH_DFLT_SetToFrame)},
    {"DfltGetSys", address(&METH_DFLT_GetSystem)},
    {"DfltGetPrCurr", address(&METH_DFLT_GetPraCurrent)},
    {"DfltGetPrCurrDB", address(&METH_DFLT_GetPraCurrent_DB)},
    {"DfltSetCurr", address(&METH_DFLT_SetCurrent)},
    {"DfltListOfFiles", address(&METH_DFLT_FilesList)},
    {"DfltSelFile", address(&METH_DFLT_SelectFile)},
    {"DfltGetFile", address(&METH_DFLT_GetFromFile)},
    {"DfltWriteToFile", address(&METH_DFLT_WriteToFile)},
    {"DfltPutToCld", address(&METH_DFLT_PutFileToCld)},
    {"FillDependCBox", address(&METH_FillDependCBox)},
    {"IfCBoxEmpty", address(&METH_IfCBoxEmpty)},
    {"SetZeroCBoxStr", address(&METH_SetZeroCBoxStr)},
    {"FillObj", address(&METH_FillObj)},
    {"FillPrntByChild", address(&METH_FillPrntByChild)},
    {"DeletedValue", address(&METH_DeletedValue)},
    {"CombWithEmpty", address(&METH_CombWithEmpty)},
    {"AdmMetaList", address(&ADM_MetaList)},
    {"AdmMetaShow", address(&ADM_MetaShow)},
    {"AdmMetaSave", address(&ADM_MetaSave)},
    {"AdmMetaDelete", address(&ADM_MetaDelete)},
};
const short adm_method_count = static_cast<short>(sizeof adm_method_table / sizeof adm_method_table[0]);

short ADM_RegisterMethods()
{
    return METH_RegisterTable(adm_method_table, adm_method_count, METH_TABLE_A);
}
