// product/effe_reg.cpp - script names of the effectivity and serial-effectivity methods.
#include "product/effe_reg.h"

#include "product/effe_cond.h"
#include "product/effe_frames.h"
#include "product/srleff.h"

namespace {

template <class F>
void *address(F f)
{
    return reinterpret_cast<void *>(f);
}

} // namespace

const MethTable effe_cond_method_table[] = {
    {"EFFEAddCond", address(&EFFE_InitAddCond)},
    {"EFFEAddCndSer", address(&EFFE_AddCondSer)},
    {"ItmTreeAddCnd", address(&EFFE_TreeAddCond)},
    {"DocTreeAddCnd", address(&EFFE_DocTreeAddCond)},
    {"EFFESetLnkMode", address(&METH_SetEffeLinkMode)},
    {"AddActiveRev", address(&EFFE_AddActiveRev)},
    {"EFFESetObj", address(&EFFE_SetCurObj)},
    {"EFFEInitPnl", address(&EFFE_InitPanelFromArray)},
    {"EFFEInitTrTy", address(&EFFE_InitTreeTypeFld)},
    {"EFFEInitDate", address(&EFFE_InitForDate)},
    {"EFFEInitDisplay", address(&METH_EFFE_InitDisplay)},
    {"EFFECpFrmCD", address(&EFFE_InitValuesFromCD)},
    {"EFFECpToCD", address(&EFFE_InitValuesToCD)},
    {"AltrItmID", address(&EFFE_SetAltrItemClassID)},
    {"EFFEIniTit", address(&EFFE_InitTitle)},
    {"EmptyVisFld", address(&EFFE_EmptyVisibleFields)},
    {"EFFESerSave", address(&EFFE_SerSaveEffe)},
    {"EFFESerUpdt", address(&EFFE_SerUpdtEffe)},
    {"EFFESerDele", address(&EFFE_SerDeleEffe)},
    {"EFFEDsplSer", address(&EFFE_DispalySerialLbox)},
    {"EFFEIntEndItm", address(&EFFE_InitEndItemFrm)},
    {"EFFEEndIOk", address(&EFFE_EndItemOk)},
    {"EFFEFillRng", address(&EFFE_FillRngValues)},
    {"EFFESvRngAll", address(&EFFE_SaveRngAll)},
    {"EFFEChkNewChild", address(&EFFE_CheckNewChild)},
    {"EFFEMassChkRang", address(&EFFE_MassCheckRange)},
    {"ChangePartQuant", address(&METH_ChangePartQuatity)},
    {"ChkFindNumber", address(&METH_ChkFindNumber)},
    {"CheckPositive", address(&METH_Chk_Positive)},
};
const short effe_cond_method_count =
    static_cast<short>(sizeof effe_cond_method_table / sizeof effe_cond_method_table[0]);

short EFFE_RegisterCondMethods()
{
    return METH_RegisterTable(effe_cond_method_table, effe_cond_method_count, METH_TABLE_A);
}
