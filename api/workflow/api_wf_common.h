// api/workflow/api_wf_common.h - what the workflow exports of the library share
// inside it: the descriptor checks, the values of a caller's descriptor,
// the test whether an order runs, the step check with the test of who may
// move a step, the history writer, the wake-up mail and the hand-out of a
// result as a registered query handle.
//
// Nothing here ends a transaction; the exports decide that themselves.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "api/api_common.h"
#include "api/modify/api_modf.h"
#include "core/array.h"
#include "core/result.h"
#include "workflow/eo/eo_history.h"
#include "workflow/route.h"

struct Array;
struct MDscEl;

namespace apiwf {

using Names = std::initializer_list<const char *>;

// A target table by its source table (empty: the same table of the source order).
using TablePair = std::pair<const char *, const char *>;

// The tables of an order's own copy of a route by their template tables (the
// first kEoRouteTables rows), then its package tables by the step tables.
extern const std::vector<TablePair> kEoForm;
constexpr std::size_t kEoRouteTables = 9;

// True when every name is an element of the descriptor (silent).
[[nodiscard]] bool S_DescrHasAttrs(const MDscEl *descr, Names names);
// A null descriptor: S-0208-COMM-INVPARAM ("PIRLA API", the export's name);
// a missing attribute: E-0301-COMM ("PIRLA API", the export's name). True
// when the descriptor passes.
[[nodiscard]] bool S_CheckApiDescr(const char *export_name, const MDscEl *descr, Names names);
// The start of a call on a descriptor: a session and a descriptor with the
// names (S_CheckApiDescr). The descriptor, or null (reported where said).
[[nodiscard]] const MDscEl *descr_call(const char *export_name, ApiDescrHandle handle, Names names);
// The start of a call that hands out a query: *out cleared, a session, an
// out to hand to (S-0208-COMM-INVPARAM otherwise) and a descriptor with the
// names (S_CheckApiDescr). The descriptor, or null after the report.
[[nodiscard]] const MDscEl *query_call(const char *export_name, ApiDescrHandle handle, ApiQueryHandle *out,
                                       Names names);

// The element's value, trailing blanks cut ("" when absent or empty).
[[nodiscard]] std::string attr(const MDscEl *descr, const char *name);
[[nodiscard]] bool has_attr(const MDscEl *descr, const char *name);
// The descriptor's elements as names and values (trailing blanks cut).
[[nodiscard]] std::vector<api::NamedText> values_of(const MDscEl *descr);
// A value or the first value too long for its column: S-0218, RC_FAILED;
// an attribute the table lacks: E-0125, RC_FAILED.
[[nodiscard]] Rc check_values(const char *table, const std::vector<api::NamedText> &values);

// The order's STATUS; RC_NOT_FOUND when the order does not exist.
[[nodiscard]] Rc eo_status(const std::string &eo, EoStatus *status);
// True when the order's STATUS is 1, 3, 4 or 5.
[[nodiscard]] bool S_EoIsRunning(const std::string &eo);

// Who may move a step or answer for it: the step's user, a member of its
// group while the group has not taken it, the order's RESPONSIBLE, a user of
// type 7 and the workflow user. RC_OK, or E-0033-AUTH-NOAUTH and RC_FAILED.
// step empty: the order as a whole (RESPONSIBLE, type 7, workflow user).
[[nodiscard]] Rc may_act(const std::string &eo, const std::string &route, const std::string &step,
                         const char *export_name);

// The step check of the progress exports: session, descriptor (EO_ID,
// ROUTE_ID, STEP_ID: S-0411-TRANS-MNDT_FLD_IS_EMPTY), the step current
// with its packet held, and who may act. RC_OK or RC_FAILED.
[[nodiscard]] Rc check_step_descr(const MDscEl *descr, std::string &eo, std::string &route, std::string &step,
                                  const char *export_name);

// One history entry of a step (EO_HISTORY) through the engine's history
// writer; the optional texts are left out when empty.
struct History {
    History(std::string e, std::string r, std::string s, HistoryEvent code)
        : eo(std::move(e)), route(std::move(r)), step(std::move(s)), response(code)
    {
    }
    std::string eo, route, step;
    HistoryEvent response = WF_HIST_START;
    std::string classes;    // object classes, blank-separated
    std::string key_fields; // FIELDS
    std::string obj_key, revision, resume_step, reject_to, activity;
    bool with_activity = false; // ACTIVITY_DESCR given even when empty
};
[[nodiscard]] Rc add_history(const History &h);

// The wake-up mail to this host.
[[nodiscard]] Rc wake_up();

// The result registered as a query handle of the class and handed out
// (the holder then owns nothing); RC_FAILED after the registry's report.
[[nodiscard]] Rc hand_out(ArrayOwner &result, const char *cls, uint32_t flags, ApiQueryHandle *out);

// The order's area (folder and row) removed once the caller's commit has
// succeeded and the order is still finally rejected; dropped by a rollback.
void remove_area_after_commit(const std::string &eo);

// Rolls the caller's work back after the failure it returns (PRL_RollBackDB):
// the rollback's own failure is reported there and the first failure stays
// the result.
void rollback_db_after_failure();

} // namespace apiwf
