// workflow/eo/eo_effdate.h - the pieces of an engineering order's (EO)
// effective-date change: the request check, the EO's suspension for the time
// of the change, the history record, the check-in and check-out state of the
// route, the dates of each object's revisions, the ERP re-extract of the
// passed transfer steps and the EO's new EO_EFFECT_DATE.
//
// Dates are internal dates (YYYYMMDD); an old date of 0 means none. Every
// value reaches a statement as a bound parameter. Nothing here commits: the
// caller (workflow/eo_methods/eo_effdate_change.h) ends the transaction.
//
// Results: 1; 3 after the message named; other failures of the object store
// passed up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "workflow/wf_db.h"

// The history record of one change, completed per object moved.
struct EffDateHistory {
    wf::Fields fields;
};

// W-2014-COMM-USER-NO-AUTH (user type 4 or lower), E-0044-EO-EFF-DATE (new
// date empty or before today), E-0045-EO-EFF-DATE (neither flag), in that
// order; 1 when none applies.
[[nodiscard]] Rc EOEfDt_CheckingParams(int32_t new_date, short items, short docs);
// Status 6 refused (E-0046-EO-EFF-DATE, 3); status 1 becomes 4 and *suspended
// 1; status 4 with *suspended set becomes 1; otherwise nothing.
[[nodiscard]] Rc EOEfDt_EOStatus(const char *eo, short *suspended);
[[nodiscard]] Rc EOEfDt_InitHistoryMDsc(const char *eo, int32_t old_date, int32_t new_date, EffDateHistory *out);
// 1 when a passed step of the EO is a check-in or mass-change tool step, else
// 0 (also when the count cannot be made).
[[nodiscard]] short EOEfDt_CheckInDone(const char *eo);
// 0 when the EO has check-out tool steps and none of them has been passed,
// else 1.
[[nodiscard]] short EOEfDt_CheckOutDone(const char *eo);
// kind 1 an item, 0 a document. 1 also when the object is left as it was.
[[nodiscard]] Rc EOEfDt_ChangeDate(short kind, const char *key, const char *eo, int32_t new_date, int32_t old_date,
                                   const EffDateHistory *history, short check_in_done);
// One revision of an object as EOEfDt_ChangeDate reads it.
struct EffDateRev {
    std::string key, revision, prev_revision;
    int32_t from = 0, thru = 0;
};
[[nodiscard]] Rc EOEfDt_ChangePrevVerDate(short kind, const std::vector<EffDateRev> &revs, int32_t new_date,
                                          const EffDateHistory *history, int32_t former_from);
// Re-runs the passed ERP transfer steps after asking Q-0005-EO_EFF_DATE for
// each; a log whose SUCCESS is not "Ok", or none within the wait bound, gives
// E-0047-EO-EFF-DATE for that step and the walk goes on. A failed gateway
// start ends the walk with its result. 1 also when there are no such steps.
//
// The log is looked for every 10 seconds (less near the bound) up to the
// bound VPDM_GTWY_LOG_WAIT (seconds, default 600); between the looks the
// wait hook runs, so a windowed program keeps its events flowing.
[[nodiscard]] Rc EOEfDt_RedoExtToERP(const char *eo);
[[nodiscard]] Rc EOEfDt_UpdateTableEO(const char *eo, int32_t new_date);

// Waits about ms milliseconds; set by a windowed program to a wait that
// dispatches its events. Null: a plain sleep.
extern void (*eoeff_wait_hook)(int ms);
