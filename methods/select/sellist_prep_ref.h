// methods/select/sellist_prep_ref.h - preparation functions of the choose-from-list
// method for fields filled from what they refer to: an area of a dataset, the
// object a reference field points at, a value of a user-defined type.
// Registered by name in the second method table. Results 1, 3 (reported).
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "methods/select/sellist.h"

// Target fields (by id, else by attribute of DATASET) filled from list
// columns of the same count; the columns take the fields' types.
[[nodiscard]] Rc PREP_MultyFieldSelect(PF_Descr *pf, MethCtx *ctx, const std::vector<std::string> &targets,
                                       const std::vector<std::string> &columns);
// PrepAreaToDataset: AREA_KEY from AREA_KEY.
[[nodiscard]] Rc APRJ_Gen_PrepSlctAreaToDataset(PF_Descr *pf, MethCtx *ctx);
// PrepSelect: the method's field (text, column or combo box), else TRG_FLD
// of the target; its attribute must be a reference; the list shows the
// referenced class's identifier (one attribute at most), FLDS and the
// referenced attribute, which goes back into the field.
[[nodiscard]] Rc ACOM_Gen_PrepSelect(PF_Descr *pf, MethCtx *ctx);
// PrepUDTypeSlct: the values of UDTP (required) as display texts (TRG_FLD,
// default VALUE) with their hidden value ids (UDVAL_ID, default VALUE_ID).
[[nodiscard]] Rc ACOM_Slct_UDType(PF_Descr *pf, MethCtx *ctx);

// Registers PrepAreaToDataset, PrepSelect and PrepUDTypeSlct.
[[nodiscard]] Rc SEL_RegisterRefPrepFunctions();
