// workflow/eo/eo_history.h - the answers users give to a user step and the EO's
// history: rejections of attached objects, the tests whether attached
// documents and items still lack an answer, the latest answer, the server's
// date and time as descriptor elements, and the history rows (EO_HISTORY or
// any class with its columns).
//
// Class and field names that callers pass are checked against the class
// catalogue before they name anything; values are always bound. Nothing here
// commits (workflow/route.h).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

struct MDscEl;
struct MethCtx;

// RESPONSE 3 on every row of cls matching key. 1; 5 when none matches.
[[nodiscard]] Rc DCOM_WRKF_UpdateResponse(const char *cls, const MDscEl *key);
// *flag 1 when no row of cls matching key has field == value, 0 when one
// has. 1; 3 after the catalogue's message for an unknown class or field.
[[nodiscard]] Rc DCOM_WRKF_CheckPendingObjsResponse(const MDscEl *key, const char *cls, const char *field, short value,
                                                    short *flag);
// 1 when every document and item attached to the step (key: EO, route and
// step fields) has an answer; else W-0503-WRKF-ATTACH_DOCS or
// W-0526-WRKF-ATTACH_ITEMS (area "Workflow") and 3.
[[nodiscard]] Rc DCOM_WRKF_BlankResponse(const MDscEl *key);
// ZZ_ID and DB_ZZ_ID of the row of cls matching key answered last (the
// latest day, then that day's latest time) into *ident (made when null).
// 1; 5 when the key matches no row.
[[nodiscard]] Rc DCOM_WRKF_GetObjIDLastResponse(const MDscEl *key, const char *cls, MDscEl **ident);
// A Date element (YYYYMMDD) or a Long element (HHMMSS) of that name, read
// from the text as a number, added to *d.
[[nodiscard]] Rc S_Add_CurrDate_Element(MDscEl **d, const char *name, const char *date);
[[nodiscard]] Rc S_Add_CurrTime_Element(MDscEl **d, const char *name, const char *time);
// The server's date and time as two elements of *d. Without a context the
// names are the element names; with one they are options naming the elements
// (a missing option leaves its element out).
[[nodiscard]] Rc DCOM_WRKF_Fill_DateTime(MethCtx *ctx, const char *date_name, const char *time_name, MDscEl **d);
// History rows of the event code for the EO (options FIELDS with their
// values, DATE_FIELD, TIME_FIELD, REJECT_TO and ACTIVITY_DESCR for code 3,
// RESUME_STEP for 4, OBJ_KEY and REVISION). Without OBJ_KEY, one row per
// object of the classes (blank-separated, may be null) matching the FIELDS
// key (codes 7 and 11 restrict them to the step) and, for codes 11 and 12,
// one per row selected in the calling frame (its target or list; a row
// without an identifier field of its class: S-0259-COMM-IDENT_IS_ABSENT and
// 3); else, or when none matches, one row. A user step's row names its user and group, a tool
// step's its tool. 1, or the first failure (rows written before stay for the
// caller).
[[nodiscard]] Rc DCOM_WRKF_AddHistory(MethCtx *ctx, const char *history_cls, const char *eo, const char *route,
                                      const char *step, short code, const char *classes);
// The same for a step whose type the caller expects (WF_STEP_USER or
// WF_STEP_TOOL; WF_STEP_UNASSIGNED: none): where the engine reads ahead, the
// history's reads (the step's type, its details of that type, the classes'
// rows) go to the server in one round trip; a step of another type reads
// its details after them.
[[nodiscard]] Rc DCOM_WRKF_AddHistoryOfStep(MethCtx *ctx, const char *history_cls, const char *eo, const char *route,
                                            const char *step, short code, const char *classes, short expected_type);

// The events a history row records (its RESPONSE). A caller may pass any
// number as a response code; the named ones are those the operations treat
// apart. Numbers cross only at the stored row and at DCOM_WRKF_AddHistory and
// DCOM_WRKF_AddComment (wf_history_event / to_stored).
enum class HistoryEvent : short {
    WF_HIST_START = 0,          // the EO's start (step "step_BEGIN")
    WF_HIST_STEP_DONE = 1,      // a step finished
    WF_HIST_STEP_FAILED = 2,    // a step that failed (RouteWorker, the step wrapper, the router)
    WF_HIST_REJECT = 3,         // a rejection (REJECT_TO, ACTIVITY_DESCR)
    WF_HIST_RESUME = 4,         // a resumption (RESUME_STEP_ID)
    WF_HIST_STEP_ANSWER = 6,    // an answer on a step
    WF_HIST_STEP_OBJECTS = 7,   // an answer on the step, with the step's objects
    WF_HIST_SKIP = 10,          // a step skipped
    WF_HIST_STEP_SELECTED = 11, // an answer on the step, with its objects and the selected ones
    WF_HIST_SELECTED = 12,      // the objects selected in the calling frame
    WF_HIST_END = 13            // the EO's end (step "step_END")
};
using enum HistoryEvent;
constexpr HistoryEvent wf_history_event(int32_t stored)
{
    return static_cast<HistoryEvent>(stored);
}
constexpr short to_stored(HistoryEvent event)
{
    return static_cast<short>(event);
}

// Response code of a history row that records a failed step (as RouteWorker
// records a tool step that failed).
inline constexpr short WF_HISTORY_STEP_FAILED = to_stored(WF_HIST_STEP_FAILED);

// One history row (EO_HISTORY) of the step that carries a comment: EO, route
// and step, the step's type (when the step is known), the code, STEP_DETAILS
// details, USER_NAME the logged-in user, the server's date and time and the
// comment in ACTIVITY_DESCR, fitted to the column without splitting a
// character. Nothing commits. 1, or the insert's failure.
[[nodiscard]] Rc DCOM_WRKF_AddComment(const char *eo, const char *route, const char *step, short code,
                                      const char *details, const std::string &comment);
