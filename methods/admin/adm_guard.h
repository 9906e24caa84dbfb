// methods/admin/adm_guard.h - the administration entries of the main menu: only a
// user of the administrator type may open the administration frames.
//
// AdmFrameOpen opens the frame named by its options (FRAME, DFLT_CLASS, MODAL
// as FrameDbOpenPrm reads them) after checking the session's user: a user
// whose type is not the administrator type (7), or no user at all, is
// refused with E-2123-COMM-ADMIN_ONLY and nothing opens.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

constexpr int16_t ADM_USER_TYPE = 7;

// 1 when the session's user may administer (reported when not).
[[nodiscard]] Rc ADM_CheckAdministrator();
// Script method "AdmFrameOpen".
[[nodiscard]] Rc ADM_FrameOpen(MethCtx *ctx, uint16_t group);
