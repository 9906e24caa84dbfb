// methods/link/link_reg.cpp - the script names of the link frame methods.
#include "methods/link/link_reg.h"

#include "meta/methods/meth_table.h"
#include "methods/link/link_actrev.h"
#include "methods/link/link_addattr.h"
#include "methods/link/link_attr.h"
#include "methods/link/link_cand.h"
#include "methods/link/link_detail.h"
#include "methods/link/link_list.h"
#include "methods/link/link_prep.h"

namespace {

// Ties the names that scripts use to the routines behind them, and LINK_RegisterMethods hands the
// whole table over in a single call. A routine declared in one of the included headers can be
// reached by its script name through this table only if it has a row here. Script names don't
// follow one pattern: some lack the LNK prefix, so take them from the table rather than deriving
// them from the routine's name.
const MethTable link_method_table[] = {
    {"LNKInitFrame", meth_address(&METH_Lnk_InitFrame)},
    {"LNKInitTitle", meth_address(&METH_Lnk_InitTitle)},
    {"LNKGetObjs", meth_address(&METH_Lnk_GetObjs)},
    {"GetLinkActRev", meth_address(&METH_Lnk_GetLinkActRev)},
    {"LNKMenuGrayOut", meth_address(&METH_Lnk_MenuGrayOut)},
    {"LNKDsplAttrIni", meth_address(&METH_Lnk_DsplAttrIni)},
    {"LNKMassUpdIni", meth_address(&METH_Lnk_MassUpdIni)},
    {"LNKMassUpdate", meth_address(&METH_Lnk_MassUpdate)},
    {"MltLnkAddInit", meth_address(&METH_Lnk_MltLnkAddInit)},
    {"MltLnkAdd", meth_address(&METH_Lnk_MltLnkAdd)},
    {"LNKAddPrepare", meth_address(&METH_Lnk_AddPrepare)},
    {"LNKAddTitInit", meth_address(&METH_Lnk_AddTitInit)},
    {"LNKCandList", meth_address(&METH_Lnk_CandList)},
    {"LNKAddAttrIni", meth_address(&METH_Lnk_AddAttrIni)},
    {"LNKInsertToDB", meth_address(&METH_Lnk_InsertToDB)},
    {"LNKSkipTarget", meth_address(&METH_Lnk_SkipTarget)},
    {"FillIdentField", meth_address(&METH_Lnk_FillIdentField)},
    {"PassDetails", meth_address(&METH_Lnk_PassDetails)},
    {"CheckFirmId", meth_address(&METH_Lnk_CheckFirmId)},
    {"CheckVendCatNum", meth_address(&METH_Lnk_CheckVendCatNum)},
    {"CheckMnfCatNum", meth_address(&METH_Lnk_CheckMnfCatNum)},
};

} // namespace

// Passes on the result of the registration unchanged, so the caller has to check it. The table has
// static storage, so its rows stay valid after the return.
Rc LINK_RegisterMethods()
{
    return meth_register_rows(link_method_table);
}
