// gui/frm_config.h - frame configurations: the process-wide primary
// configuration and the per-frame secondary configuration chosen by the
// conditions of the frame's ZZ_CONFIG rows.
//
// A frame's rows are cached in the resource cache (type 9, keyed by the
// blank-squeezed frame id) from its first load until CNFG_Free/CNFG_FreeAll;
// the conditions are evaluated afresh on every selection.
//
// Conditions are evaluated by the method layer; it installs its evaluator
// with CNFG_SetConditionHook. Without one every condition counts as not
// defined, so no row holds and the configuration stays empty.
#pragma once

#include <cstdint>

#include "core/result.h"

struct MethCtx;
struct MDscEl;

constexpr short CNFG_RSRC_TYPE = 9;
constexpr int CNFG_LEN = 9;

// Evaluates the named condition: 1 with *holds set, 5 not defined, 3 failed (reported).
using CnfgConditionHook = Rc (*)(const char *cond_name, MethCtx *ctx, short load_flag, short *holds);
void CNFG_SetConditionHook(CnfgConditionHook hook);

struct FrmConfigEntryRow {
    char cond_name[10];
    char configuration[10];
};

struct FrmConfig {
    char frame_id[33];
    short count;
    FrmConfigEntryRow *rows; // malloc'ed, count rows
};

[[nodiscard]] Rc CNFG_SelectSecondary(const char *frame_id, MethCtx *ctx, char *configuration, short trans_mode);
[[nodiscard]] Rc CNFG_SelectPrimary(MethCtx *ctx, short trans_flags);
const char *CNFG_GetPrimary();
void CNFG_SetPrimary(const char *configuration);
[[nodiscard]] Rc CNFG_GetAccess(const char *frame_id, FrmConfig **entry, short trans_mode);
[[nodiscard]] Rc CNFG_ReadDB(FrmConfig *entry, short trans_mode, int32_t *size);
[[nodiscard]] Rc CNFG_Free(const char *frame_id);
[[nodiscard]] Rc CNFG_FreeAll();
void CNFG_FreeInternal(void *entry);

// The names of reference kind ref_kind (meta/methods/meth_subst.h) that the
// conditions of the frame's rows read, directly or through a glossary
// parameter of the frame, as text elements of a new *descr (the old one is
// freed); conditions not defined are passed over. The Add form adds those of
// one list of names to *descr, each name once.
[[nodiscard]] Rc CNFG_AttrsForSecondary(const char *frame_id, short ref_kind, MDscEl **descr, short trans_mode);
[[nodiscard]] Rc CNFG_AddAttrsForSecondary(const char *frame_id, short ref_kind, MDscEl **descr, const MDscEl *names,
                                           short trans_mode);
