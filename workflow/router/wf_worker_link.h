// workflow/router/wf_worker_link.h - what the worker programs (RouteWorker,
// svcwrap) need of the workflow service: the packet release, the return
// code of a route line, the workflow folder, the service log and the
// wake-up mail to a host. The router builds on the same calls.
//
// The writes run in the caller's transaction (workflow/route.h); the caller
// commits both the release and the return code together or neither.
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"
#include "workflow/route.h"
#include "workflow/router/wf_step.h"

#include <string>
#include <vector>

// Sets PSTATE of the packet (EO_RT_CUR_STP row of the EO, route and thread)
// to state. 3 without a message when a row of the packet has PSTATE 2 (its
// thread has ended) and nothing changes; 5 when the packet is gone; else the
// store's result.
[[nodiscard]] Rc PacketLocking(const char *eo, const char *route, const char *thread, PacketState state);

// Writes code as RETURN_CODE of the EO_ROUTE_LINE row of the EO, route and
// instruction. 1; 5 when there is no such line; else the store's result.
[[nodiscard]] Rc AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(Rc code, const char *eo, const char *route,
                                                                  const char *instr);

// The workflow folder: "VPDM_WF_DIR" must be set (E-0203-COMM-SETENVVAR)
// and name an existing directory (E-0265-COMM-INVALID_DIRECTORY, area
// "Workflow Agent"). Sets "VPDM_WRK_DIR" to it and copies it out. 1 or 3.
[[nodiscard]] Rc S_Get_WkflDir(std::string &folder);

// Points the display hooks at the service's log set: every message is
// appended to "routedaemon.log" in the workflow folder ("VPDM_WF_DIR"; no
// file when it names no folder) and also written to standard error.
void ng_uif_install();

// The wake-up mail: when the setup value EMAIL_ENABLE is "Y" (or 1), a
// message with the subject "WKFD_MSG to <host>" is delivered into the
// Maildir named by WKFL_ADDRESS of the target's NETNODE row (target null:
// this host, the workflow host of this process). Nothing when e-mail is off.
// 1; 3 after the address look-up's messages (EWFD_MsgSvc_GetMailAdress) when
// the host has no workflow address, or after E-6009-COMM-EMAIL_SEND_FAIL when
// the mail cannot be delivered.
Rc EWFD_MsgSvc_Send(const char *target);
// The workflow mail address (WKFL_ADDRESS, trailing blanks cut) of the host
// (null: this host) into address. 1; 3 with address empty when e-mail is off
// (no message), or after E-6010-COMM-EMAIL_ADDRS_FAIL when the host has no
// address (E-6011-COMM-EMAIL_ADDRS_MISS first when it has no NETNODE row).
[[nodiscard]] Rc EWFD_MsgSvc_GetMailAdress(const char *host, std::string &address);
// Whether a wake-up to the host could be addressed: 1 when e-mail is off or
// the host has a workflow address; 3 after the address look-up's messages.
[[nodiscard]] Rc EWFD_MsgSvc_Check(const char *target);


// Runs a script method by name through the method engine (the id cut to 15
// characters) with the option string; the method's result. The outermost
// run ends its own transaction.
[[nodiscard]] Rc InvokePIRLAMethod(const char *method, const char *options);

// Loads the workflow context of the current step: runs "WkflInvsFrmLd" when
// the method catalogue defines it (the workflow context's loader); 1 when
// it does not.
[[nodiscard]] Rc WkFl_LoadStepContext();
// The selects a worker's start runs after its log-in's clean-up write and
// before a write of its own, for the log-in to read ahead with its own
// (SESS_SetReadAfterLogIn): the date template's type (the log-in's own
// read), WkFl_LoadStepContext's check for the context's loader and the
// rule of the tool's method (run without a class) and, given the step, the
// context load's reads of its line and EO (S_GetCurrentEoInstr). None where
// the engine reads nothing ahead.
std::vector<FsqlReadAheadSelect> WkFl_WorkerStartSelects(const char *tool, const WkFlStepKey *step = nullptr);

struct FrmFrame;
struct FrmObject;
// The workflow context frame of this process ("WF_CTXT", without windows)
// and its parameter object "WF_CTXT_PRMT", made at the first call, with the
// client data that methods run through InvokePIRLAMethod see. The context
// loader fills it; here it is only made.
// Once a frame has loaded the context itself (WkFl_LoadEoCtxt remembers it
// as the workflow frame), that frame and its "WF_CTXT_PRMT" serve instead.
FrmFrame *WkFl_ContextFrame();
FrmObject *WkFl_ContextObject();
// Frees the context frame made here, with its client data (and forgets it
// as the workflow frame); the next use makes a new, empty one. For a process
// that starts over on another database, where what an earlier step left in
// it does not belong.
void WkFl_FreeContextFrame();
