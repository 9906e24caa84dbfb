// api/workflow/api_wf_progress.cpp - an engineering order moved along its route
// through the library: initiated (its area made, its package's files copied
// in and its package locked, its first packets written), steps finished,
// rejected into an exception order on the route "REJECT", skipped, the
// order suspended and resumed, and a rejection settled by resuming the
// rejected order at a chosen step or rejecting it for good.
//
// Only the step's user, a member of its group while the group has not
// taken it, the order's RESPONSIBLE, a user of type 7 and the workflow user
// move a step (E-0033-AUTH-NOAUTH otherwise, nothing written).
//
// PRL_WF_initiate_eo and PRL_WF_SuspendEO end their own transaction; the
// other moving exports leave it to the caller.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/workflow/api_wf_common.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/keygen.h"
#include "db/session.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_clean.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo/eo_init.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/eo/eo_state.h"
#include "workflow/map/instance.h"
#include "workflow/map/map_read.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

using api::NamedText;
using api::text_descr;
using apiwf::attr;

namespace {

constexpr const char *kRejectRoute = "REJECT";
// Step of the "REJECT" route whose EO_RT_USR_STP row step_reject_checked fills with the user who
// has to settle the rejection. A route instance without this step is tolerated there, because the
// update accepts RC_NOT_FOUND.
constexpr const char *kRejectStep = "USER";
constexpr const char *kAreaWfApi = "VPDM Workflow API";

// A descriptor of the step's key (typed as the packets have it).
[[nodiscard]] Rc step_key(const std::string &eo, const std::string &route, const std::string &step, MDscOwner &out)
{
    wf::Fields f{{"EO_ID", eo}, {"ROUTE_ID", route}};
    // An empty step leaves STEP_ID out, so the key covers the whole route. PRL_WF_step_resume
    // relies on this when it cleans the rejected order's route; the callers that move one step
    // pass all three values.
    if (!step.empty())
        f.emplace_back("STEP_ID", step);
    return wf::record("EO_RT_CUR_STP", f, out);
}

// The order's EO_ID of its package's documents and items.
[[nodiscard]] Rc update_eo_id_all(const std::string &eo, const std::string &value)
{
    // Documents are updated before items, and the first failure ends the loop with the earlier
    // updates still pending. Undoing them is left to whoever ends the transaction.
    for (const auto &[package, cls] : {std::pair{"EO_DOC", "DOC"}, std::pair{"EO_ITEM", "ITEM"}}) {
        MDscOwner ident, val;
        Rc rc = DCOM_WRKF_CreateUpdEoMDsc(ident.out(), val.out(), cls, value.c_str());
        if (rc == RC_OK)
            rc = DCOM_WRKF_upd_eo_id_all(package, cls, eo.c_str(), ident.d, val.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Reads one column of the order's EO row. A failed select, a missing order and a blank column all
// come back as an empty string, so callers can't tell them apart. The column name is spliced into
// the SQL text and must be a fixed name, never a caller's value; the order id goes through the &1
// placeholder.
std::string eo_column(const std::string &eo, const char *column)
{
    ArrayOwner rows;
    if (wf::select(std::string("SELECT ") + column + " FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", eo}}, rows) != RC_OK)
        return std::string();
    return wf::cell(rows.a, 0, 0);
}

// The rejected order of an exception order and its rejected step.
[[nodiscard]] Rc rejected_of(const std::string &exception_eo, std::string &eo, std::string &route, std::string &step)
{
    // EXCEPTION_EO is read from the exception order's own row and names the order it was made for.
    // An ordinary order has it empty and falls through to the E-2028 message.
    eo = eo_column(exception_eo, "EXCEPTION_EO");
    if (!eo.empty()) {
        MDscOwner key, out;
        if (wf::record("EO", {{"EO_ID", eo}}, key) != RC_OK)
            return RC_FAILED;
        const Rc rc = DCOM_RejectDetails("EO_ROUTE_STEP", key.d, out.out());
        if (rc == RC_OK) {
            route = wf::value_text(out.d, "ROUTE_ID");
            step = wf::value_text(out.d, "STEP_ID");
            // Both parts are needed, since the callers build keys and calls from them. A details
            // row with either one blank is treated like no rejection at all and reported as
            // E-2028, while a real database failure is returned as it is.
            if (!route.empty() && !step.empty())
                return RC_OK;
        } else if (rc != RC_NOT_FOUND) {
            return rc;
        }
    }
    mess_report("E-2028-WF-API-NOT-REJECT-THREAD", api::kAreaVpdm);
    return RC_FAILED;
}

// 1 when the order is the exception order of a rejection still open.
[[nodiscard]] short is_reject_step(const MDscEl *d, short report)
{
    // A missing descriptor, an order without EXCEPTION_EO and a failed query all answer 0, so 0
    // means only that no open rejection was established.
    if (d == nullptr)
        return 0;
    const std::string exception_eo = attr(d, "EO_ID");
    if (exception_eo.empty())
        return 0;
    const std::string eo = eo_column(exception_eo, "EXCEPTION_EO");
    if (eo.empty())
        return 0;
    bool found = false;
    // The rejection counts as open while the rejected order still has a route step with RESPONSE
    // 3. For example, if order B has EXCEPTION_EO = A, the answer for B is 1 as long as some
    // EO_ROUTE_STEP row of A holds 3, and 0 once none does.
    if (wf::exists("SELECT EO_ID FROM EO_ROUTE_STEP WHERE EO_ID=&1 AND RESPONSE=&2",
                   {{"EO_ROUTE_STEP", "EO_ID", eo}, {"EO_ROUTE_STEP", "RESPONSE", static_cast<int16_t>(3)}},
                   &found) != RC_OK ||
        !found)
        return 0;
    if (report == 1)
        mess_report("E-0418-WF-API-REJECT_EO", api::kAreaVpdm);
    return 1;
}

[[nodiscard]] Rc step_reject_checked(const MDscEl *d, const std::string &eo, const std::string &route,
                                     const std::string &step);

// Finishes a checked step: approved when no attached object is rejected,
// else rejected.
[[nodiscard]] Rc finish_step(const MDscEl *d, const std::string &eo, const std::string &route, const std::string &step,
                             bool reject_test)
{
    // An exception order with an open rejection can't be finished as an ordinary step: it has to
    // go through resume or full reject. Those two pass reject_test false, because they settle the
    // rejection themselves and then finish the exception order's step through this same function.
    if (reject_test && is_reject_step(d, 1) == 1)
        return RC_FAILED;
    MDscOwner key;
    Rc rc = step_key(eo, route, step, key);
    // Runs before the two response checks below, so they see the attached objects after blank
    // responses have been dealt with.
    if (rc == RC_OK)
        rc = DCOM_WRKF_BlankResponse(key.d);
    if (rc != RC_OK)
        return rc;
    // Each flag stays 1 while no attached object of its kind has response 3, and 0 means at least
    // one has. One rejected item is enough: none_doc = 1 with none_item = 0 sends the whole step
    // down the rejection path.
    short none_doc = 1, none_item = 1;
    rc = DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_DOC", "RESPONSE", 3, &none_doc);
    if (rc == RC_OK)
        rc = DCOM_WRKF_CheckPendingObjsResponse(key.d, "EO_RT_STP_ITEM", "RESPONSE", 3, &none_item);
    if (rc != RC_OK)
        return rc;
    if (none_doc == 0 || none_item == 0)
        return step_reject_checked(d, eo, route, step);
    rc = DCOM_WRKF_ProceedWF(key.d);
    if (rc == RC_OK) {
        apiwf::History h{eo, route, step, WF_HIST_STEP_DONE};
        // The history entry also covers the documents and items attached to this step, found by
        // the three key fields. Rejecting, resuming and skipping record the step alone and leave
        // classes unset.
        h.classes = "EO_RT_STP_DOC EO_RT_STP_ITEM";
        h.key_fields = "EO_ID ROUTE_ID STEP_ID";
        rc = apiwf::add_history(h);
    }
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    return rc;
}

// Rejects a step in a fixed sequence: mark the current step rejected, store who rejected and to
// whom, create the exception order with its own "REJECT" route, give its user step to the chosen
// user, record the response on the rejected step, then start the exception order. A failure part
// way returns at once without a rollback, so the caller must roll back and not commit.
[[nodiscard]] Rc step_reject_checked(const MDscEl *d, const std::string &eo, const std::string &route,
                                     const std::string &step)
{
    // Tested here as well as in finish_step, because PRL_WF_step_reject comes straight here and
    // finish_step may have been called with its own test switched off. An exception order whose
    // rejection is open can't itself be rejected.
    if (is_reject_step(d, 1) == 1)
        return RC_FAILED;
    std::string reject_to = attr(d, "REJECT_TO");
    // A named user must exist before anything is written. An empty REJECT_TO is allowed and is
    // replaced by a default further down.
    if (!reject_to.empty()) {
        bool user = false;
        Rc rc =
            wf::exists("SELECT USER_NAME FROM USERS WHERE USER_NAME=&1", {{"USERS", "USER_NAME", reject_to}}, &user);
        if (rc != RC_OK)
            return rc;
        if (!user) {
            mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", api::kAreaVpdm, 2, "REJECT_TO", reject_to.c_str());
            return RC_FAILED;
        }
    }
    MDscOwner key;
    Rc rc = step_key(eo, route, step, key);
    if (rc == RC_OK)
        rc = set_cur_stp_status(key.d, WF_EO_REJECTED);
    if (rc != RC_OK)
        return rc;
    MDscOwner users, ident;
    rc = DCOM_WRKF_create_eo_user_set_mdsc(users.out());
    if (rc == RC_OK)
        rc = wf::record("EO", {{"EO_ID", eo}}, ident);
    if (rc == RC_OK && reject_to.empty()) {
        // The default user comes back in the users descriptor, not as a return value, so it is
        // copied into reject_to. From here on the same variable feeds the EO row, the exception
        // order's user step and the history.
        rc = DCOM_WRKF_default_reject_to(ident.d, users.d);
        reject_to = wf::value_text(users.d, "REJECT_TO");
    }
    const char *me = GetCurrentUser();
    if (rc == RC_OK)
        rc = wf::update("EO", {{"EO_ID", eo}},
                        {{"REJECT_BY", me != nullptr ? str_rtrimmed(me) : std::string()}, {"REJECT_TO", reject_to}});
    if (rc != RC_OK)
        return rc;
    const std::string project = eo_column(eo, "PROJECT_ID");
    char *new_id = nullptr, *mask = nullptr;
    // The id is generated by the rule for EXCEPTION_EO first and, if that gives no result, by the
    // rule for EO_ID, so the exception order can have its own numbering or share the ordinary one.
    // Both buffers are freed and cleared before the second attempt, otherwise the first pair would
    // leak or be freed twice.
    rc = generate_new_id_mask("EO", "EXCEPTION_EO", &new_id, &mask, 1);
    if (rc != RC_OK) {
        std::free(new_id);
        std::free(mask);
        new_id = mask = nullptr;
        rc = generate_new_id_mask("EO", "EO_ID", &new_id, &mask, 1);
    }
    const std::string exception_eo = rc == RC_OK && new_id != nullptr ? str_rtrimmed(new_id) : std::string();
    std::free(new_id);
    std::free(mask);
    // An id that is blank after trimming counts as a failure even when the generator returned
    // RC_OK, since an order can't be inserted without its key.
    if (rc != RC_OK || exception_eo.empty()) {
        if (rc == RC_OK || rc == RC_NOT_FOUND)
            mess_report("E-3054-COMM-OBLIG_ATTR", api::kAreaVpdm, 1, "EXCEPTION_EO");
        return RC_FAILED;
    }
    // The exception order takes the rejected order's project, and ident links it to the rejected
    // order. Its row is inserted before its route instance is made below.
    rc = DCOM_WRKF_InsertExcptionEO(exception_eo.c_str(), project.c_str(), ident.d);
    if (rc != RC_OK)
        return rc;
    std::vector<NamedText> pairs;
    for (std::size_t i = 0; i < apiwf::kEoRouteTables; ++i)
        pairs.push_back({apiwf::kEoForm[i].first, apiwf::kEoForm[i].second});
    MDscOwner tables(text_descr(pairs));
    rc = DCOM_WRKF_Make_Instance(exception_eo.c_str(), kRejectRoute, nullptr, nullptr, project.c_str(), tables.d,
                                 nullptr, 0);
    if (rc != RC_OK)
        return rc;
    // The user step of the exception order goes to the user the rejection goes to.
    wf::Fields user_values{{"USER_NAME", reject_to}};
    // The caller's descriptor may carry extra settings for the new user step. Keys, USER_NAME and
    // REJECT_TO are left out because they belong to the rejected step or are already decided;
    // names unknown to EO_RT_USR_STP are ignored, and of the known ones only the five handled
    // below are taken.
    for (const NamedText &t : apiwf::values_of(d)) {
        if (t.name == "EO_ID" || t.name == "ROUTE_ID" || t.name == "STEP_ID" || t.name == "USER_NAME" ||
            t.name == "REJECT_TO" || api::class_attr("EO_RT_USR_STP", t.name) == nullptr)
            continue;
        // These two are stored as numbers, so their text is converted: "1" becomes 1, and text
        // without leading digits becomes 0.
        const bool number = t.name == "GRP_ACTIVITY_FLAG" || t.name == "EDIT_PERMISSION";
        if (number)
            user_values.emplace_back(t.name == "GRP_ACTIVITY_FLAG" ? "GRP_ACTIVITY_FLAG" : "EDIT_PERMISSION",
                                     static_cast<int32_t>(std::atoi(t.value.c_str())));
        else if (t.name == "ACTIVITY_DESCR")
            user_values.emplace_back("ACTIVITY_DESCR", t.value);
        else if (t.name == "GROUP_NAME")
            user_values.emplace_back("GROUP_NAME", t.value);
        else if (t.name == "TRANS_STEP_ID")
            user_values.emplace_back("TRANS_STEP_ID", t.value);
    }
    // Must come after Make_Instance, which creates the row, and before InitEO, so that the step
    // already has its user when the exception order starts.
    rc = wf::update("EO_RT_USR_STP", {{"EO_ID", exception_eo}, {"ROUTE_ID", kRejectRoute}, {"STEP_ID", kRejectStep}},
                    user_values);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    MDscOwner route_step;
    // This key is for the rejected order's own step, not the exception order's. Its response goes
    // into EO_ROUTE_STEP, the table is_reject_step searches to see whether a rejection is open.
    rc = wf::record("EO_ROUTE_STEP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}}, route_step);
    if (rc == RC_OK)
        rc = DCOM_WRKF_UpdateResponse("EO_ROUTE_STEP", route_step.d);
    if (rc == RC_OK)
        rc = DCOM_WRKF_InitEO(exception_eo.c_str(), kRejectRoute);
    if (rc == RC_OK) {
        apiwf::History h{eo, route, step, WF_HIST_REJECT};
        h.key_fields = "EO_ID ROUTE_ID STEP_ID";
        h.reject_to = reject_to;
        h.with_activity = true;
        rc = apiwf::add_history(h);
    }
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    return rc;
}

// Shared by suspend and resume: moves an order from one exact status to another. An order that is
// unknown or in any other status is refused with W-2016, so suspending an order twice fails the
// second time and writes nothing.
[[nodiscard]] Rc order_status_call(const char *fn, ApiDescrHandle handle, EoStatus from, EoStatus to)
{
    const MDscEl *d = apiwf::descr_call(fn, handle, {"EO_ID"});
    if (d == nullptr)
        return RC_FAILED;
    const std::string eo = attr(d, "EO_ID");
    EoStatus status = wf_eo_status(-1);
    Rc rc = apiwf::eo_status(eo, &status);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (rc == RC_NOT_FOUND || status != from) {
        mess_report("W-2016-WF-EO-STATUS", "");
        return RC_FAILED;
    }
    // The route and step are empty because the right is asked for the order as a whole. It is
    // checked after the status, so a wrong status is reported before a missing right.
    rc = apiwf::may_act(eo, "", "", fn);
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    rc = wf::record("EO", {{"EO_ID", eo}}, key);
    if (rc == RC_OK)
        rc = set_cur_stp_status(key.d, to);
    // RC_NOT_FOUND from set_cur_stp_status isn't a failure here; the new status is then written
    // directly to the order's EO row.
    return rc == RC_NOT_FOUND ? wf::update("EO", {{"EO_ID", eo}}, {{"STATUS", to}}) : rc;
}

// The start of the calls about a user step of a running order: out
// cleared, a session, the descriptor's EO_ID, ROUTE_ID and STEP_ID. RC_OK
// when they name a user step of a running order, RC_NOT_FOUND for a step
// that is no user step, else the failure (reported).
Rc running_user_step(const char *fn, ApiDescrHandle handle, ApiQueryHandle *out, std::string &eo, std::string &route,
                     std::string &step)
{
    const MDscEl *d = apiwf::query_call(fn, handle, out, {"EO_ID", "ROUTE_ID", "STEP_ID"});
    if (d == nullptr)
        return RC_FAILED;
    eo = attr(d, "EO_ID");
    route = attr(d, "ROUTE_ID");
    step = attr(d, "STEP_ID");
    bool user_step = false;
    const Rc rc = wf::exists(
        "SELECT EO_ID FROM EO_RT_USR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3",
        {{"EO_RT_USR_STP", "EO_ID", eo}, {"EO_RT_USR_STP", "ROUTE_ID", route}, {"EO_RT_USR_STP", "STEP_ID", step}},
        &user_step);
    if (rc != RC_OK)
        return rc;
    // This comes before the running test, so a step that is no user step gives a silent
    // RC_NOT_FOUND even when the order is suspended. Only a real user step of an order that isn't
    // running gets E-2023.
    if (!user_step)
        return RC_NOT_FOUND;
    if (!apiwf::S_EoIsRunning(eo)) {
        mess_report("E-2023-WF-NO-PROGRESS", api::kAreaPirla);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

// Starts an order. The lock checks come first, so a locked document or item stops the call before
// any folder or file is made. The file area, the moved package and the database rows then have to
// succeed together: each step runs only while rc is RC_OK, and the end either commits or removes
// the area and rolls back.
VPDMAPI_EXPORT int PRL_WF_initiate_eo(ApiDescrHandle handle)
{
    const char *fn = "PRL_WF_initiate_eo";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr)
        return rc_number(api::bad_param(fn));
    const std::string eo = attr(d, "EO_ID");
    if (eo.empty()) {
        mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, "EO_ID");
        return rc_number(RC_FAILED);
    }
    // The stored row decides: a descriptor read earlier may be out of date.
    ArrayOwner row;
    Rc rc = wf::select("SELECT ROUTE_ID, STATUS FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", eo}}, row);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc_number(rc);
    // Only a stored status of WF_EO_NEW may be initiated, which also stops a second initiation of
    // the same order. Column 1 is STATUS and column 0 the ROUTE_ID used below.
    if (rc == RC_NOT_FOUND || wf_eo_status(wf::cell_number(row.a, 0, 1)) != WF_EO_NEW) {
        mess_report("W-2019-WF-EO-NOT-UNDEFINE", kAreaWfApi, 1, eo.c_str());
        apiwf::rollback_db_after_failure(); // nothing was written; ends the read
        return rc_number(RC_FAILED);
    }
    // A route in the descriptor wins over the stored one, so a caller can start the order on
    // another route.
    std::string route = attr(d, "ROUTE_ID");
    if (route.empty())
        route = wf::cell(row.a, 0, 0);
    rc = DCOM_WRKF_CheckObjLock(eo.c_str(), "EO_DOC", "DOC");
    if (rc == RC_OK)
        rc = DCOM_WRKF_CheckObjLock(eo.c_str(), "EO_ITEM", "ITEM");
    bool area_made = false;
    if (rc == RC_OK) {
        rc = DCOM_WRKF_CreateEODir(eo.c_str());
        // Set only when this call created the folder. If CreateEODir itself fails, the cleanup
        // below doesn't delete a folder this call did not make.
        area_made = rc == RC_OK;
    }
    if (rc == RC_OK)
        rc = DCOM_WRKF_PackMoveToPreRel(eo.c_str(), "EO_DOC", "DOC_DATASET");
    if (rc == RC_OK)
        rc = DCOM_WRKF_AllCmntMoveToPreRel(eo.c_str(), "EO", "EO_EXT_CMNT");
    // The order's own id is written into its package's documents and items, tying them to it.
    // PRL_WF_step_fullReject undoes this by writing a single space.
    if (rc == RC_OK)
        rc = update_eo_id_all(eo, eo);
    if (rc == RC_OK)
        rc = DCOM_WRKF_InitEO(eo.c_str(), route.c_str());
    if (rc == RC_OK) {
        apiwf::History h{eo, route, WF_BEGIN_STEP, WF_HIST_START};
        // The start is recorded on WF_BEGIN_STEP and covers the whole package, so the rows are
        // found by EO_ID alone and not by route and step.
        h.classes = "EO_DOC EO_ITEM";
        h.key_fields = "EO_ID";
        rc = apiwf::add_history(h);
    }
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    if (rc == RC_OK)
        return PRL_CommitDB();
    // The folder goes while its row is still there to lead to it.
    if (area_made)
        (void)DCOM_WRKF_DeleteEODir(eo.c_str(), 1); // best effort: the failure is the result
    apiwf::rollback_db_after_failure();             // the failure is the result
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_WF_step_done(ApiDescrHandle handle)
{
    std::string eo, route, step;
    const MDscEl *d = api::as_mdsc(handle);
    if (apiwf::check_step_descr(d, eo, route, step, "PRL_WF_step_done") != RC_OK)
        return rc_number(RC_FAILED);
    return rc_number(finish_step(d, eo, route, step, true));
}

VPDMAPI_EXPORT int PRL_WF_step_reject(ApiDescrHandle handle)
{
    std::string eo, route, step;
    const MDscEl *d = api::as_mdsc(handle);
    if (apiwf::check_step_descr(d, eo, route, step, "PRL_WF_step_reject") != RC_OK)
        return rc_number(RC_FAILED);
    // REJECT_TO is checked as a USER_NAME of EO_RT_USR_STP, because that is the column it is later
    // stored in for the exception order.
    if (apiwf::check_values("EO_RT_USR_STP", {{"USER_NAME", attr(d, "REJECT_TO")}}) != RC_OK)
        return rc_number(RC_FAILED);
    return rc_number(step_reject_checked(d, eo, route, step));
}

// Called on the exception order's step, but it works on two orders: the rejected order is cleaned
// back so that it can go on from RESUME_STEP, then the exception order's own step is finished. The
// rejected order comes first, so a bad resume step leaves the exception order's step open.
VPDMAPI_EXPORT int PRL_WF_step_resume(ApiDescrHandle handle)
{
    const char *fn = "PRL_WF_step_resume";
    std::string eo, route, step;
    const MDscEl *d = api::as_mdsc(handle);
    if (apiwf::check_step_descr(d, eo, route, step, fn) != RC_OK)
        return rc_number(RC_FAILED);
    const std::string resume = attr(d, "RESUME_STEP");
    if (resume.empty()) {
        mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, "RESUME_STEP");
        return rc_number(RC_FAILED);
    }
    std::string rej, rej_route, rej_step;
    Rc rc = rejected_of(eo, rej, rej_route, rej_step);
    if (rc != RC_OK)
        return rc_number(rc);
    MDscOwner key;
    rc = step_key(rej, rej_route, "", key);
    if (rc == RC_OK)
        rc = DCOM_WRKF_CleanWF(key.d, rej.c_str(), rej_route.c_str(), rej_step.c_str(), resume.c_str());
    // CleanWF answers RC_NOT_FOUND when it can't use the given step, and that is reported as a
    // problem of RESUME_STEP, just like an empty value.
    if (rc == RC_NOT_FOUND) {
        mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, "RESUME_STEP");
        return rc_number(RC_FAILED);
    }
    if (rc == RC_OK) {
        // The entry is written under the rejected order and its rejected step, with the step it
        // resumes at. finish_step adds a separate entry for the exception order.
        apiwf::History h{rej, rej_route, rej_step, WF_HIST_RESUME};
        h.key_fields = "EO_ID ROUTE_ID STEP_ID";
        h.resume_step = resume;
        rc = apiwf::add_history(h);
    }
    if (rc == RC_OK)
        rc = finish_step(d, eo, route, step, false);
    return rc_number(rc);
}

// Settles a rejection for good. The rejected order's comments and files are moved back out of the
// pre-release area, the order is closed, its package is let go, and the exception order's step is
// finished last, so that the exception order goes on only when all the rest has worked.
VPDMAPI_EXPORT int PRL_WF_step_fullReject(ApiDescrHandle handle)
{
    std::string eo, route, step;
    const MDscEl *d = api::as_mdsc(handle);
    if (apiwf::check_step_descr(d, eo, route, step, "PRL_WF_step_fullReject") != RC_OK)
        return rc_number(RC_FAILED);
    std::string rej, rej_route, rej_step;
    Rc rc = rejected_of(eo, rej, rej_route, rej_step);
    if (rc != RC_OK)
        return rc_number(rc);
    rc = DCOM_GRPH_AllCmntMoveFromPreRel(rej.c_str(), "EO", "EO_EXT_CMNT");
    const std::string project = eo_column(rej, "PROJECT_ID");
    if (rc == RC_OK)
        rc = DCOM_WRKF_MoveAllFromPreRel(rej.c_str(), project.c_str(), "DATASET");
    MDscOwner ident;
    if (rc == RC_OK)
        rc = wf::record("EO", {{"EO_ID", rej}}, ident);
    if (rc == RC_OK)
        rc = DCOM_WRKF_FinalReject(ident.d);
    if (rc == RC_OK)
        rc = update_eo_id_all(rej, " ");
    if (rc == RC_OK)
        rc = finish_step(d, eo, route, step, false);
    // The order's area goes once the caller's commit has succeeded: until
    // then a rollback finds every file its rows name.
    if (rc == RC_OK)
        apiwf::remove_area_after_commit(rej);
    return rc_number(rc);
}

// Moves the step on without the blank response handling and without looking at the attached
// objects' responses, so a rejected attachment doesn't start a rejection here as it does in
// finish_step.
VPDMAPI_EXPORT int PRL_WF_SkipStep(ApiDescrHandle handle)
{
    const char *fn = "PRL_WF_SkipStep";
    const MDscEl *d = apiwf::descr_call(fn, handle, {"EO_ID", "ROUTE_ID", "STEP_ID"});
    if (d == nullptr)
        return rc_number(RC_FAILED);
    std::string eo, route, step;
    if (apiwf::check_step_descr(d, eo, route, step, fn) != RC_OK)
        return rc_number(RC_FAILED);
    MDscOwner key;
    Rc rc = step_key(eo, route, step, key);
    if (rc == RC_OK)
        rc = DCOM_WRKF_ProceedWF(key.d);
    if (rc == RC_OK) {
        apiwf::History h{eo, route, step, WF_HIST_SKIP};
        h.key_fields = "EO_ID ROUTE_ID STEP_ID";
        rc = apiwf::add_history(h);
    }
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_WF_SuspendEO(ApiDescrHandle handle)
{
    const Rc rc = order_status_call("PRL_WF_SuspendEO", handle, WF_EO_ACTIVE, WF_EO_SUSPENDED);
    if (rc == RC_OK)
        return PRL_CommitDB();
    apiwf::rollback_db_after_failure(); // the failure is the result
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_WF_ResumeEO(ApiDescrHandle handle)
{
    Rc rc = order_status_call("PRL_WF_ResumeEO", handle, WF_EO_SUSPENDED, WF_EO_ACTIVE);
    // Wakes the workflow only after the status is active again. The transaction stays open, so the
    // caller has to commit it.
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    return rc_number(rc);
}

VPDMAPI_EXPORT short PRL_WF_is_reject_step(ApiDescrHandle handle, short report)
{
    return is_reject_step(api::as_mdsc(handle), report);
}

// The descriptor names the exception order's step, while the list returned is of steps on the
// rejected order's route, the values that PRL_WF_step_resume takes as RESUME_STEP.
VPDMAPI_EXPORT int PRL_StepsToResume(ApiDescrHandle handle, ApiQueryHandle *out)
{
    const char *fn = "PRL_StepsToResume";
    std::string eo, route, step;
    if (const Rc start = running_user_step(fn, handle, out, eo, route, step); start != RC_OK)
        return rc_number(start);
    Rc rc = RC_OK;
    std::string rej, rej_route, rej_step;
    rc = rejected_of(eo, rej, rej_route, rej_step);
    if (rc != RC_OK)
        return rc_number(rc);
    Array *list = nullptr;
    rc = DCOM_WRKF_GetStepsToResume(rej.c_str(), rej_route.c_str(), rej_step.c_str(), &list);
    // Ownership is taken before rc is looked at, so a list handed back along with a failure is
    // freed too.
    ArrayOwner result(list);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(apiwf::hand_out(result, "ROUTE_STEP", 0, out));
}

VPDMAPI_EXPORT int PRL_WF_get_user_assign_reject(ApiDescrHandle handle, ApiQueryHandle *out)
{
    const char *fn = "S_WF_get_user_assign_reject";
    std::string eo, route, step;
    if (const Rc start = running_user_step(fn, handle, out, eo, route, step); start != RC_OK)
        return rc_number(start);
    Rc rc = RC_OK;
    const std::string project = eo_column(eo, "PROJECT_ID");
    // Users of type 7, and users of the project whose type ranks at least
    // as the type value 3 of UNCH_USER_TYPE.
    ArrayOwner result;
    // Types are compared by ORDER_NO, not by VALUE_ID. If value 3 has ORDER_NO 20, project users
    // whose type has ORDER_NO 20 or 30 are listed and those with 10 are not. If value 3 isn't
    // defined, MIN gives NULL, no type qualifies and only users of type 7 remain. The IN subquery
    // keeps a user from appearing twice.
    rc = wf::select("SELECT USERS.USER_NAME, USERS.FULL_NAME FROM USERS WHERE USERS.MAX_TYPE = 7 OR "
                    "USERS.USER_NAME IN (SELECT USER_PROJECT.USER_NAME FROM USER_PROJECT WHERE "
                    "USER_PROJECT.PROJECT_ID = &1 AND USER_PROJECT.USER_TYPE IN (SELECT T.VALUE_ID FROM ZZ_UDCDTYPE T "
                    "WHERE T.TYPE_NAME = 'UNCH_USER_TYPE' AND T.ORDER_NO >= (SELECT MIN(S.ORDER_NO) FROM ZZ_UDCDTYPE S "
                    "WHERE S.TYPE_NAME = 'UNCH_USER_TYPE' AND S.VALUE_ID = 3))) ORDER BY USERS.USER_NAME",
                    {{"USER_PROJECT", "PROJECT_ID", project}}, result);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc_number(rc);
    if (rc == RC_NOT_FOUND)
        return rc_number(RC_NOT_FOUND);
    return rc_number(apiwf::hand_out(result, "USERS", 0, out));
}
