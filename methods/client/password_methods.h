// methods/client/password_methods.h - the password change of the user maintenance
// frame. The password-entry mode (settings checking_password) is switched on
// by the password frame's open event and off by its cancel event as well as
// by a successful change, so a frame left any way leaves it off.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Chk_Password(MethCtx *ctx, uint16_t group);
