// methods/field/fld_bind_meth.h - fields bound anew to class attributes, and the
// file chooser that writes a chosen file or directory into panel fields.
//
// Handlers of the method engine (table A); results 1 done, 3 failed.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// ATTR: blank-separated ATTRIBUTE=FIELD pairs (an empty FIELD: the field of
// the attribute's name); each field of the target frame object takes the
// attribute of CLASS (else the method's class) as its name, with its type
// and length. No pair: S-0412-TRANS-NECESSARY_ATTR; an unknown field:
// E-0120-COMM-SYNTAX_IN_OPTION, 3, and the next pair still goes.
[[nodiscard]] Rc METH_ChgFldInterName(MethCtx *ctx, uint16_t group);
// The chooser of a file (FILE=1) or a directory over the target panel: it
// starts in the directory held by FRM_FLD (default AREA_NAME; the
// installation folder without that field); the choice goes into FOC_FLD
// (option text; default the context's field), the whole path with
// FULL_PATH, upper- or lower-cased with CASE 1 or 2; LABEL is the
// dictionary key of its label. 3 when the target is no panel.
[[nodiscard]] Rc METH_Fld_FileWin(MethCtx *ctx, uint16_t group);
