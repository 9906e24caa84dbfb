// methods/select/sellist_prep.h - preparation functions of the choose-from-list
// method, registered by name in the second method table: each fills the
// PF_Descr (rows, columns, rename map, write-back mode) before the dialog.
#pragma once

#include "core/result.h"
#include "methods/select/sellist.h"

[[nodiscard]] Rc ACOM_Slct_Operation(PF_Descr *pf, MethCtx *ctx);
[[nodiscard]] Rc ACOM_Slct_UDTypeName(PF_Descr *pf, MethCtx *ctx);
[[nodiscard]] Rc ACOM_Slct_PrepSlctFindAttr(PF_Descr *pf, MethCtx *ctx);
[[nodiscard]] Rc ADOC_Gen_PrepSlctDoc(PF_Descr *pf, MethCtx *ctx);
[[nodiscard]] Rc APRJ_Gen_PrepSlctSecToProj(PF_Descr *pf, MethCtx *ctx);
// The two sort directions (DIRECTION shown, INT_DIRECTION 0 ascending, 1
// descending), written back over the current row of the key list.
[[nodiscard]] Rc SORT_SelectDirection(PF_Descr *pf, MethCtx *ctx);

// Registers them under PrepOperSlct, PrepUDTypeNameSlct, PrepFindAttrList,
// PrepDocSelect, PrepSecToProj and PrepSORTDir.
[[nodiscard]] Rc SEL_RegisterPrepFunctions();
