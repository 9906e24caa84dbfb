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

#include "core/result.h"

// RC_OK allowed, RC_FAILED refused; nothing reported.
[[nodiscard]] Rc Get_EO_authorization_Upd(const char *user, short user_type, const char *author,
                                          const char *supervisor);
[[nodiscard]] Rc S_Get_EO_authorization_Del(short done, const char *user, short user_type, const char *author,
                                            const char *supervisor);

[[nodiscard]] Rc EOAC_RegisterMethods();
