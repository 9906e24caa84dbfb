// workflow/router/wf_context_meth.h - the script methods that load and use the
// workflow context, in the service and in the route worker alike:
//
// WkFl_LoadCLD: the context of the current step (the router's packet, or the
//   step the route worker's interface file names) as the entity "WKFL_CTXT"
//   in the calling frame's client data, replacing the one put there before:
//   the fields of the step's EO_ROUTE_LINE row, then those of its EO row,
//   each typed as its column, cut down to the fields of the class of the
//   frame object "WF_GLBL_CTXT" (without such an object: the fields the
//   router and the step methods read, below). Any failure gives 3.
// WkFl_LoadEoCtxt: FRO_ID (mandatory) "WF_GLBL_CTXT" (nothing to load) or
//   "WF_CTXT_PRMT" (the context parameters of the thread and of the whole
//   EO, "EO_GLOBAL"); the first run makes the calling frame the workflow
//   frame of the process. Any other FRO_ID: S-0411-TRANS-MNDT_FLD_IS_EMPTY.
// LoadPrmtrToCld: every option of the option string as a text field of an
//   entity named by FRO_ID (default "T") in the client data; a former entity
//   of that name is replaced.
// ValidateArea: AREA_KEY must name a vault area of this host (the AREA row
//   of no host or of this one, else the AREA_NETNODE row of this host); 5
//   and E-3101-UNKNOWN_DEST_AREA when none (S-0255-COMM-NOPARAM-AVAIL for an
//   empty key); without AREA_KEY 5 and no message.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "db/fsql_describe.h"

struct MethCtx;
struct FrmObject;
struct WkFlStepKey;

// The fields a context keeps when its frame has no "WF_GLBL_CTXT".
inline constexpr const char *WFCX_DEFAULT_FIELDS[] = {
    "EO_ID",         "ROUTE_ID",    "STEP_ID",    "INSTR_ID", "THREAD_ID", "LINE_TYPE",  "NEXT_INSTR_ID",
    "PREV_INSTR_ID", "RETURN_CODE", "PROJECT_ID", "STATUS",   "EXCEPTION", "RESPONSIBLE"};

// The step's EO_ROUTE_LINE row (by EO_ID, ROUTE_ID, INSTR_ID) followed by
// the fields of its EO row that the line does not have. 1; 5 when the line is
// missing; else the store's failure.
[[nodiscard]] Rc S_GetCurrentEoInstr(const WkFlStepKey &key, MDscOwner &out);
// S_GetCurrentEoInstr's two selects (the line's, then the EO's), for reading
// them ahead (FSQL_ReadAheadSelects); none when either cannot be given.
std::vector<FsqlReadAheadSelect> S_CurrentEoInstrSelects(const WkFlStepKey &key);
// S_GetCurrentEoInstr cut down to the context's fields (the class of the
// frame object "WF_GLBL_CTXT" of frame context_frame, when it has one).
[[nodiscard]] Rc S_GetCurrentPacketContext(MDscOwner &out, const WkFlStepKey &key, const FrmObject *global);

// The packet context's descriptor of the workflow frame; null without a
// workflow frame; null after S-0258-COMM-INV_INTER_OBJ when "WKFL_CTXT" is
// missing or no Entity.
const struct MDscEl *S_GetWkflCtxtArray();

// Loads nothing; 1.
[[nodiscard]] Rc S_CTXT_LoadRetCodes(const char *object_id, MethCtx *ctx);
// The context parameters of the context's thread and of "EO_GLOBAL" into the
// frame object of the calling frame. 1 (also for no rows) or 3.
[[nodiscard]] Rc S_CTXT_LoadParams(const char *object_id, MethCtx *ctx);
// Frees the parameter rows S_CTXT_LoadParams made for the frame object o,
// before o itself goes (a later object at o's place starts without them).
void S_CTXT_FreeParams(FrmObject *o);

[[nodiscard]] Rc METH_WkFl_LoadCLD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WkFl_LoadEoCtxt(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_LoadPrmtrToCld(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ValidateArea(MethCtx *ctx, uint16_t group);
