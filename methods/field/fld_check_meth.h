// methods/field/fld_check_meth.h - field checks against a key mask and against
// the stored objects, and the stored geometry of a frame or frame object.
//
// Handlers of the method engine (table A); results 1 done, 3 failed, 5 an
// option the method needs is absent or the object is not there.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The text of FRM_FLD (else the context's field) of FRM_OBJ (else the target)
// must fit the mask MASK with the alphabet ALP (default "0..9A..Za..z")
// between MIN and MAX, all cut to MAX_LEN characters (MAX_LEN, MASK, MIN and
// MAX required: E-3116-OBLIG_PRM_IS_ABSENT); with REAL_MIN, a text sorting
// before it fails with E-1040-MASK-LESSMIN.
[[nodiscard]] Rc METH_ValidByMask(MethCtx *ctx, uint16_t group);
// The object whose identifier the target panel holds must be stored in the
// context's class: S-0418-TRANS-REFERENCENOTFOUND and 5 when it is not.
// LD_NO_ID must be present (E-0516-GUI-EMPTY_SAMPLE and 5 otherwise).
[[nodiscard]] Rc CheckClassOrKey(MethCtx *ctx, uint16_t group);
// PART=FRAME: the calling frame, else FRM_OBJ (default the target): the
// given X_LOCATION, Y_LOCATION, X_SIZE and Y_SIZE are kept for the next time
// it is built; nothing is redrawn.
[[nodiscard]] Rc METH_ChangeLocSize(MethCtx *ctx, uint16_t group);
