// methods/link/link_reg.cpp - the script names of the link frame methods.
#include "methods/link/link_reg.h"

#include "meta/methods/meth_table.h"
#include "methods/link/link_actrev.h"
#include "methods/link/link_addattr.h"
#include "methods/link/link_attr.h"
#include "methods/link/link_detail.h"
#include "methods/link/link_list.h"
#include "methods/link/link_prep.h"

namespace {

template <typename F>
void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

const MethTable link_method_table[] = {
    {"LNKInitFrame", address(&METH_Lnk_InitFrame)},
    {"LNKInitTitle", address(&METH_Lnk_InitTitle)},
    {"LNKGetObjs", address(&METH_Lnk_GetObjs)},
    {"GetLinkActRev", address(&METH_Lnk_GetLinkActRev)},
    {"LNKMenuGrayOut", address(&METH_Lnk_MenuGrayOut)},
    {"LNKDsplAttrIni", address(&METH_Lnk_DsplAttrIni)},
    {"LNKMassUpdIni", address(&METH_Lnk_MassUpdIni)},
    {"LNKMassUpdate", address(&METH_Lnk_MassUpdate)},
    {"MltLnkAddInit", address(&METH_Lnk_MltLnkAddInit)},
    {"MltLnkAdd", address(&METH_Lnk_MltLnkAdd)},
    {"LNKAddPrepare", address(&METH_Lnk_AddPrepare)},
    {"LNKAddTitInit", address(&METH_Lnk_AddTitInit)},
    {"LNKAddAttrIni", address(&METH_Lnk_AddAttrIni)},
    {"LNKInsertToDB", address(&METH_Lnk_InsertToDB)},
    {"LNKSkipTarget", address(&METH_Lnk_SkipTarget)},
    {"FillIdentField", address(&METH_Lnk_FillIdentField)},
    {"PassDetails", address(&METH_Lnk_PassDetails)},
    {"CheckFirmId", address(&METH_Lnk_CheckFirmId)},
    {"CheckVendCatNum", address(&METH_Lnk_CheckVendCatNum)},
    {"CheckMnfCatNum", address(&METH_Lnk_CheckMnfCatNum)},
};

} // namespace

short LINK_RegisterMethods()
{
    return METH_RegisterTable(link_method_table,
                              static_cast<short>(sizeof link_method_table / sizeof link_method_table[0]), METH_TABLE_A);
}
