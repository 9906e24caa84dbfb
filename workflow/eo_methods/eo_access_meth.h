// workflow/eo_methods/eo_access_meth.h - the guards and frame fills of the EO frames:
// who may update or delete an order (CheckEoUpdAccess, CheckEoDelAccess and
// their decision functions), what a mass update may touch
// (CheckEoMassUpd, RestoreParent), small checks (CheckValue, ErrorState),
// panel fills (FillFromParam, FillFromReject), one field written with a time
// stamp (UpdateField), the opener's options passed on (ParentOpt) and a
// refresh (RefreshFrame). CWRKF_Check_Parent_Take and S_ParentOpt are in
// eo_meth_util.h.
//
// None of them ends the transaction. Comparisons of names ignore trailing
// blanks and are case-sensitive.
#pragma once

#include <cstdint>

#include "core/result.h"

struct MethCtx;

// RC_OK allowed, RC_FAILED refused; nothing reported.
[[nodiscard]] Rc Get_EO_authorization_Upd(const char *user, short user_type, const char *author,
                                          const char *supervisor);
[[nodiscard]] Rc S_Get_EO_authorization_Del(short done, const char *user, short user_type, const char *author,
                                            const char *supervisor);

[[nodiscard]] Rc METH_RefreshFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckValue(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckEoUpdAccess(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckEoDelAccess(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ErrorState(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckEoMassUpd(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_RestoreParent(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_FillFromParam(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_FillFromReject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_UpdateField(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ParentOpt(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc EOAC_RegisterMethods();
