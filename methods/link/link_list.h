// methods/link/link_list.h - a link frame: the objects linked to a chosen source
// object (or, from the other member's side, the objects that use it).
//
// Script name      routine (trace) name
// LNKInitFrame     METH_Lnk_InitFrame
// LNKInitTitle     METH_Lnk_InitTitle
// LNKGetObjs       METH_Lnk_GetObjs
// LNKMenuGrayOut   METH_Lnk_MenuGrayOut
//
// LNKInitFrame finds which member of the link class (LNK_CL, TRG) the object
// chosen in the invoking frame object is (SRC_EXT: the alias, or with
// SRC_EXT_MUST the field usage, of its fields), merges SRC_CL, LNK_CL, TRG
// and SRC into PARAM as values, and makes the source object the link frame's
// current object of its class (a key handed over in LNKD_OBJ of the invoking
// context wins over the list row and is removed; EFFE_MODE in the invoking
// frame's client data adds the row's REVISION field to the key).
// LNKInitTitle shows the source's designation in the field DSGN_FLD and
// keeps it in PARAM as OBJ_DSGN. LNKGetObjs fills the target list with one
// query (plus one per further target alias, for links in which only that
// member is filled). LNKMenuGrayOut greys out the fields FLDS when the link
// class has no attributes of its own.
//
// Invariants: the source object reaches the statements only as bound values
// (references to the current object); ADD_COND and ADD_FROM are taken from
// option texts only (the method's, else the invoking context's), never from
// PARAM, which panels can write, unless a method built the text there and
// sealed it (meth_sealed.h; the values it binds are bound, never put into
// the text); any other found only there is refused
// (E-3131-COMM-SQL_NOT_FROM_OPTIONS). Fields that SRC_EXT_MUST re-points
// are always put back. Nothing is written to the database.
//
// All four are group methods (E-0231-COMM-SHOULD_BE_GROUP otherwise).
// Results: 1, 3 (reported, or silent where said).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct Set;

[[nodiscard]] Rc METH_Lnk_InitFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_InitTitle(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_GetObjs(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_MenuGrayOut(MethCtx *ctx, uint16_t group);

namespace linkm {

// An option of the context's option text, else of the invoking context's
// option text; SQL fragments only (see above). A text a method built and
// sealed in PARAM is taken too: *sealed_in then names the client data that
// holds it (and the values it binds), else it is null. 1 found, 5 absent,
// 3 refused.
[[nodiscard]] Rc sql_option(const MethCtx *ctx, const char *name, std::string &value, Set **sealed_in = nullptr);
// An option of the context (option text, PARAM), else of the invoking context.
[[nodiscard]] Rc ctx_or_invoking(const MethCtx *ctx, const char *name, std::string &value);

} // namespace linkm
