// methods/admin/adm_methods.cpp - the script names of the administration methods.
#include "methods/admin/adm_methods.h"

#include "methods/admin/adm_guard.h"
#include "methods/admin/adm_meta_meth.h"
#include "methods/admin/class_titles_meth.h"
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
#include "methods/admin/setup_words.h"
#include "meta/methods/meth_table.h"
#include "methods/admin/udt_meth.h"

// Binds the names that scripts use for the administration methods to the functions that carry them
// out, and hands these bindings to the method registry. Each row pairs one script name with a
// function address brought to a common form by meth_address. ADM_RegisterMethods passes the whole
// table on in one call and then has the setup loaders registered. The functions themselves live in
// the included method headers' modules, so a new method needs its header included above and a row
// here, and ADM_RegisterMethods has to run before scripts can reach these names through the
// registry.
const MethTable adm_method_table[] = {
    {"UDTPFillList", meth_address(&UDTP_FillList)},
    {"UDTPInitTitle", meth_address(&UDTP_InitTitle)},
    {"UDTPInitBar", meth_address(&UDTP_InitBar)},
    {"UDTPInitDisplay", meth_address(&UDTP_InitDisplay)},
    {"UDTPInsertDB", meth_address(&UDTP_InsertDB)},
    {"UDTPAddDB", meth_address(&UDTP_AddDB)},
    {"UDTPUpdateDB", meth_address(&UDTP_UpdateDB)},
    {"UDTPDeleteDB", meth_address(&UDTP_DeleteDB)},
    {"UDTPMoveDB", meth_address(&UDTP_MoveDB)},
    {"UDTPDefault", meth_address(&UDTP_Default)},
    {"UDTPCheckSelRow", meth_address(&UDTP_CheckSelRow)},
    {"UDTPAddUdtp", meth_address(&UDTP_AddUdtp)},
    {"UDTPDelUdtp", meth_address(&UDTP_DelUdtp)},
    {"FillSetup", meth_address(&METH_FillSetup)},
    {"SaveContempInfo", meth_address(&METH_SETUP_SaveContenpInfo)},
    {"CopySetup", meth_address(&METH_CopySetup)},
    {"MskAlpFullSet", meth_address(&DES_GEN_FullAlp)},
    {"MskTest", meth_address(&DES_GEN_TestMask)},
    {"SetDfltOnLog", meth_address(&METH_DFLT_SetDfltOnLog)},
    {"CheckFldOptions", meth_address(&METH_CheckFldOptions)},
    {"ValidInterval", meth_address(&METH_ValidInterval)},
    {"IfThenOpt", meth_address(&METH_IfThenOpt)},
    {"MandatoryUDTP", meth_address(&METH_MandatoryUDTP)},
    {"FldToUpper", meth_address(&METH_FldToUpper)},
    {"SlctClsAttrDef", meth_address(&METH_SelectClassAttr)},
    {"AddClassDefault", meth_address(&METH_InsertDefault)},
    {"KWRDFillList", meth_address(&KWRD_FillList)},
    {"KWRDSetClass", meth_address(&KWRD_SetClassToAdd)},
    {"AdmFrameOpen", meth_address(&ADM_FrameOpen)},
    {"FillClassSetup", meth_address(&METH_LoadClassSetup)},
    {"GetClassSetup", meth_address(&METH_UnLoadClassSetup)},
    {"AddClass", meth_address(&METH_AddNewClass)},
    {"DelClass", meth_address(&METH_DeleteClass)},
    {"GENSlctCls", meth_address(&DES_GEN_SelectClass)},
    {"GENProject", meth_address(&DES_GEN_LoadProject)},
    {"MskProjAdd", meth_address(&DES_GEN_AddProject)},
    {"MskProjDel", meth_address(&DES_GEN_DelProject)},
    {"MskSetPrmVal", meth_address(&DES_GEN_SetPrimaryVals)},
    {"AddAttrDefault", meth_address(&METH_AddAttrDefault)},
    {"KWRDSelClass", meth_address(&KWRD_SelectClass)},
    {"KWRDDisplay", meth_address(&KWRD_Display)},
    {"KWRDUpdate", meth_address(&KWRD_Update)},
    {"KWRDSetClsAl", meth_address(&KWRD_SetClsAndAls)},
    {"DfltDisplay", meth_address(&METH_DFLT_Display)},
    {"DfltSetToFrame", meth_address(&METH_DFLT_SetToFrame)},
    {"DfltGetSys", meth_address(&METH_DFLT_GetSystem)},
    {"DfltGetPrCurr", meth_address(&METH_DFLT_GetPraCurrent)},
    {"DfltGetPrCurrDB", meth_address(&METH_DFLT_GetPraCurrent_DB)},
    {"DfltSetCurr", meth_address(&METH_DFLT_SetCurrent)},
    {"DfltListOfFiles", meth_address(&METH_DFLT_FilesList)},
    {"DfltSelFile", meth_address(&METH_DFLT_SelectFile)},
    {"DfltGetFile", meth_address(&METH_DFLT_GetFromFile)},
    {"DfltWriteToFile", meth_address(&METH_DFLT_WriteToFile)},
    {"DfltPutToCld", meth_address(&METH_DFLT_PutFileToCld)},
    {"FillDependCBox", meth_address(&METH_FillDependCBox)},
    {"IfCBoxEmpty", meth_address(&METH_IfCBoxEmpty)},
    {"SetZeroCBoxStr", meth_address(&METH_SetZeroCBoxStr)},
    {"FillObj", meth_address(&METH_FillObj)},
    {"FillPrntByChild", meth_address(&METH_FillPrntByChild)},
    {"DeletedValue", meth_address(&METH_DeletedValue)},
    {"CombWithEmpty", meth_address(&METH_CombWithEmpty)},
    {"AdmMetaList", meth_address(&ADM_MetaList)},
    {"AdmMetaShow", meth_address(&ADM_MetaShow)},
    {"AdmMetaSave", meth_address(&ADM_MetaSave)},
    {"AdmMetaDelete", meth_address(&ADM_MetaDelete)},
    {"AdmClassTitles", meth_address(&ADM_ClassTitles)},
};
// Worked out from the array itself, so adding or removing a row needs no change here. The table
// has no closing row: code that walks it must stop at this count and not look for an empty name.
// The division gives the number of rows because the array is defined in this same file with its
// full size known.
const short adm_method_count = static_cast<short>(sizeof adm_method_table / sizeof adm_method_table[0]);

// Success means that both steps succeeded, the method rows as well as the setup loaders. The
// caller gets the code of the step that failed, unchanged, and nothing is reported or undone here.
Rc ADM_RegisterMethods()
{
    const Rc rc = meth_register_rows(adm_method_table);
    // The loaders are registered only after the rows went in. If the rows fail,
    // SETUP_RegisterLoaders is not called and the code of the first step is returned; otherwise
    // the result of the loaders decides.
    return rc == RC_OK ? SETUP_RegisterLoaders() : rc;
}
