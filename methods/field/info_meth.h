// methods/field/info_meth.h - the information frames: the general-information
// panel (session, program and database), the about panel with its picture
// sequence, and closing the kept general-information and on-line frames.
//
// Handlers of the method engine (table A); results 1 done, 3 failed. The
// DATABASE field shows the database (and server) of the connection, never
// its login or password.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Remembers the calling frame as the open general-information frame and fills
// the fields USER, USER_TYPE, PROJECT, DATE, OS, HOST, PRL_VERSION, BUILD_NO
// and DATABASE ("(LTB)" appended in local-table mode) of the target panel
// that it has; then checks the database's version and build against the
// program's (a warning on a mismatch). The last write's result.
Rc METH_InitGeneralInfo(MethCtx *ctx, uint16_t group);
// PRODUCT, VERSION, RIGHT, OWNER and BUILD_NO of the target panel from the
// program's product texts.
[[nodiscard]] Rc METH_InitAbout(MethCtx *ctx, uint16_t group);
// The picture field MAIN_ICON of the target panel starts at "prlegg.<0..9>"
// (not redrawn); ChangeEaster shows the next picture and wraps to
// "prlegg.0" after the last one.
[[nodiscard]] Rc METH_InitEaster(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ChangeEaster(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CloseGeneralInfo(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CloseOnLine(MethCtx *ctx, uint16_t group);
