// product/effe_reg.cpp - script names of the effectivity and serial-effectivity methods.
#include "product/effe_reg.h"

#include "meta/methods/meth_table.h"

#include "product/effe_cond.h"
#include "product/effe_frames.h"
#include "product/srleff.h"

const MethTable effe_cond_method_table[] = {
    {"EFFEAddCond", meth_address(&EFFE_InitAddCond)},
    {"EFFEAddCndSer", meth_address(&EFFE_AddCondSer)},
    {"ItmTreeAddCnd", meth_address(&EFFE_TreeAddCond)},
    {"DocTreeAddCnd", meth_address(&EFFE_DocTreeAddCond)},
    {"EFFESetLnkMode", meth_address(&METH_SetEffeLinkMode)},
    {"AddActiveRev", meth_address(&EFFE_AddActiveRev)},
    {"EFFESetObj", meth_address(&EFFE_SetCurObj)},
    {"EFFEInitPnl", meth_address(&EFFE_InitPanelFromArray)},
    {"EFFEInitTrTy", meth_address(&EFFE_InitTreeTypeFld)},
    {"EFFEInitDate", meth_address(&EFFE_InitForDate)},
    {"EFFEInitDisplay", meth_address(&METH_EFFE_InitDisplay)},
    {"EFFECpFrmCD", meth_address(&EFFE_InitValuesFromCD)},
    {"EFFECpToCD", meth_address(&EFFE_InitValuesToCD)},
    {"AltrItmID", meth_address(&EFFE_SetAltrItemClassID)},
    {"EFFEIniTit", meth_address(&EFFE_InitTitle)},
    {"EmptyVisFld", meth_address(&EFFE_EmptyVisibleFields)},
    {"EFFESerSave", meth_address(&EFFE_SerSaveEffe)},
    {"EFFESerUpdt", meth_address(&EFFE_SerUpdtEffe)},
    {"EFFESerDele", meth_address(&EFFE_SerDeleEffe)},
    {"EFFEDsplSer", meth_address(&EFFE_DispalySerialLbox)},
    {"EFFEIntEndItm", meth_address(&EFFE_InitEndItemFrm)},
    {"EFFEEndIOk", meth_address(&EFFE_EndItemOk)},
    {"EFFEFillRng", meth_address(&EFFE_FillRngValues)},
    {"EFFESvRngAll", meth_address(&EFFE_SaveRngAll)},
    {"EFFEChkNewChild", meth_address(&EFFE_CheckNewChild)},
    {"EFFEMassChkRang", meth_address(&EFFE_MassCheckRange)},
    {"ChangePartQuant", meth_address(&METH_ChangePartQuatity)},
    {"ChkFindNumber", meth_address(&METH_ChkFindNumber)},
    {"CheckPositive", meth_address(&METH_Chk_Positive)},
};

Rc EFFE_RegisterCondMethods()
{
    return meth_register_rows(effe_cond_method_table);
}
