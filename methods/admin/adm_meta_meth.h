// methods/admin/adm_meta_meth.h - rows of the metadata tables that have no class
// (field option rules ZZ_MAPPING, method rows ZZ_METHODS and ZZ_MTHD_FUNC,
// dictionary texts ZZ_DICTIONARY) listed and edited in the administration
// frames.
//
// The table is the option TABLE of the method's option text, and only one of
// those four (anything else: S-0222-COMM-CLASS_IS_NOT_KNOWN). The columns are
// the list's or panel's field ids that are columns of the table; a row is
// found by the table's unique key, with its values bound. Each change is one
// transaction: a failure rolls it back and the lists stay as they were.
// Saves and deletes are for administrators only (adm_guard.h). Rules,
// methods and texts already read by a running program keep their old values
// until it starts again.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script methods "AdmMetaList" (the target list filled), "AdmMetaShow" (the
// details panel filled from the invoking list's selected row; with NEW
// emptied), "AdmMetaSave" (the panel stored: a new row with NEW, else the
// selected row changed; the invoking list filled again and the frame
// closed), "AdmMetaDelete" (the selected rows of the target list deleted).
[[nodiscard]] Rc ADM_MetaList(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ADM_MetaShow(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ADM_MetaSave(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ADM_MetaDelete(MethCtx *ctx, uint16_t group);
