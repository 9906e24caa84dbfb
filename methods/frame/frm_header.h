// methods/frame/frm_header.h - the header and mode title of a frame loaded by a
// frame method: the title object's MAIN_TITLE field (the dictionary text of
// MAIN_TITLE, else of the class's name) and MAIN_ICON field ("prlicon." and
// the class, else MAIN_ICON), the frame's title from LABEL with its "&"
// parameters substituted, and the mode object's title from MODE_TIT; the
// methods SetFrmMode and MaintenanceFrm.
//
// Options are read from the option text only (header and mode options are
// metadata). Results 1, 3 (reported), 5 (an unknown class: S-0238).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Header options MAIN_ICON, MAIN_TITLE, TITLE_OBJ of ctx; cls may be empty.
[[nodiscard]] Rc FRMH_SetFrmHeader(MethCtx *ctx, const char *cls, FrmFrame *frame, const char *default_title_obj);
// Mode-title options LABEL, MODE_TIT, MODE_OBJ (default "GEN_DETAILS_MOD") of ctx.
Rc FRMH_SetFrmMode(MethCtx *ctx, const char *cls, FrmFrame *frame);
// The same where the frame opens whatever the mode title gives.
void frmh_show_frm_mode(MethCtx *ctx, const char *cls, FrmFrame *frame);

// SetFrmMode: the mode title of the calling frame from its opening context.
[[nodiscard]] Rc METH_Frm_SetFrmMode(MethCtx *ctx, uint16_t group);
// MaintenanceFrm: FRAME (default "GENERIC_MAINTENANCE_FRM"), CLASS; header
// object default "GENERIC_MAINTENANCE_HEADER".
[[nodiscard]] Rc METH_Frm_Maintenance(MethCtx *ctx, uint16_t group);

// Registers SetFrmMode and MaintenanceFrm.
[[nodiscard]] Rc FRMH_RegisterMethods();
