// workflow/eo/eo_effdate.cpp - the pieces of an EO's effective-date change.
#include "workflow/eo/eo_effdate.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/session.h"
#include "tools/erp_gateway.h"

// Carries out the separate steps of moving an EO's effective date; the caller chains them and
// keeps the state between them, namely the suspended flag and the history template. The request is
// checked, the EO is suspended and later released, and one template of history fields is prepared.
// Each object then gets a new start date on its newest revision and, after a check-in, a matching
// end date on the revision before it, with one EO_HISTORY row per revision changed. Passed ERP
// transfer steps can be started again, with a wait for the gateway's log that runs through this
// hook when it is set.
void (*eoeff_wait_hook)(int ms) = nullptr;

namespace {

constexpr int32_t kNotLeft = 10000; // EXIT_TIME of a step not yet left

// Table and column names that are concatenated into statement text, so they come only from the
// constants in kind_of. The key column has the same name in the class table and in its package
// table, which the join in EOEfDt_ChangeDate relies on.
struct Kind {
    const char *cls, *package, *key;
};
// Any kind other than 1 is treated as a document.
Kind kind_of(short kind)
{
    return kind == 1 ? Kind{"ITEM", "EO_ITEM", "ITEM_KEY"} : Kind{"DOC", "EO_DOC", "DOC_KEY"};
}

std::string date_text(int32_t date, const char *templ)
{
    // Zeroed, so a conversion that writes nothing gives an empty text.
    char buf[32] = {};
    if (templ != nullptr)
        DATE_ToExternal_int(date, buf, templ);
    else
        DATE_ToExternal(date, buf);
    return buf;
}

// One history row for an object moved.
[[nodiscard]] Rc add_history(const EffDateHistory *history, const std::string &key, const std::string &revision,
                             const char *format, int32_t date)
{
    // Without a template no history is wanted, and that counts as success.
    if (history == nullptr)
        return RC_OK;
    // Room for 240 characters and the terminator; a longer text is cut by snprintf.
    char descr[241] = {};
    std::snprintf(descr, sizeof descr, format, date_text(date, nullptr).c_str());
    // Works on a copy: the template must stay without object fields, because the next object
    // appends its own OBJ_KEY, REVISION and ACTIVITY_DESCR.
    wf::Fields row = history->fields;
    row.emplace_back("OBJ_KEY", key);
    row.emplace_back("REVISION", revision);
    row.emplace_back("ACTIVITY_DESCR", std::string(descr));
    return wf::insert("EO_HISTORY", row);
}

// Whether a route step of the EO, passed (or any with passed_only false), is
// a tool step of one of the tools (a list of quoted constants).
[[nodiscard]] Rc steps_of_tools(const std::string &eo, const char *tools, bool passed_only, bool *found)
{
    // The EO is bound twice, once for the outer select and once for the subselect. The tool list
    // goes into the text unbound, so callers may pass only literals written in the code.
    std::string text = "SELECT EO_ROUTE_STEP.STEP_ID FROM EO_ROUTE_STEP WHERE EO_ROUTE_STEP.EO_ID=&1";
    if (passed_only)
        text += " AND EO_ROUTE_STEP.EXIT_TIME<>" + std::to_string(kNotLeft);
    text += std::string(" AND EO_ROUTE_STEP.STEP_ID IN (SELECT EO_RT_TOOL_STP.STEP_ID FROM EO_RT_TOOL_STP WHERE "
                        "EO_RT_TOOL_STP.EO_ID=&2 AND EO_RT_TOOL_STP.TOOL_KEY IN (") +
        tools + "))";
    return wf::exists(text, {{"EO_ROUTE_STEP", "EO_ID", eo}, {"EO_RT_TOOL_STP", "EO_ID", eo}}, found);
}

// The wait bound for a gateway's log, in seconds.
int log_wait_bound()
{
    const char *v = std::getenv("VPDM_GTWY_LOG_WAIT");
    if (v != nullptr && *v != '\0') {
        char *end = nullptr;
        const long s = std::strtol(v, &end, 10);
        // The whole value must be a number from 0 to 86400 (one day). "90" gives 90 seconds, "90s"
        // falls back to 600, and "0" means a single look without waiting.
        if (end != v && *end == '\0' && s >= 0 && s <= 86400)
            return static_cast<int>(s);
    }
    return 600;
}

void wait_ms(int ms)
{
    if (eoeff_wait_hook != nullptr)
        eoeff_wait_hook(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits for the log within the bound; true when it arrived and says "Ok".
bool extract_succeeded(const std::string &path)
{
    namespace fs = std::filesystem;
    using clock = std::chrono::steady_clock;
    // A steady clock keeps the bound right even when the system time is changed during the wait.
    const auto until = clock::now() + std::chrono::seconds(log_wait_bound());
    std::error_code ec;
    // With the error code overload a failed look does not throw; it counts as "not there yet".
    while (!fs::exists(path, ec)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now()).count();
        if (left <= 0)
            return false;
        // The last wait is shortened to what is left. A bound of 25 seconds gives waits of about
        // 10, 10 and 5 seconds, then one more look before giving up.
        wait_ms(static_cast<int>(std::min<long long>(left, 10000)));
    }
    MDscOwner rec;
    bool ok = false;
    // A log that cannot be read or holds no record leaves ok false, so it is reported like a
    // failed extract.
    if (FLST_FindRecord(path.c_str(), rec.out(), nullptr, nullptr, nullptr) == RC_OK && rec.d != nullptr) {
        std::string v = wf::value_text(rec.d, "SUCCESS");
        // The value may come with its quotes: "Ok" in quotes is four characters and is cut to the
        // inner two. The size test keeps a lone quote character from being taken as a pair.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        ok = v == "Ok";
    }
    // All steps of one run share this log path, so the log must go once read; otherwise the wait
    // for the next step would end at once on the old result.
    fs::remove(path, ec);
    return ok;
}

// The order's STATUS and ROUTE_ID, read from the table itself. 5 without a row.
[[nodiscard]] Rc eo_row(const std::string &eo, EoStatus *status, std::string *route)
{
    ArrayOwner row;
    const Rc rc = wf::select("SELECT EO.STATUS, EO.ROUTE_ID FROM EO WHERE EO.EO_ID=&1", {{"EO", "EO_ID", eo}}, row);
    if (rc != RC_OK)
        return rc;
    *status = wf_eo_status(wf::cell_number(row.a, 0, 0));
    *route = wf::cell(row.a, 0, 1);
    return RC_OK;
}

// The server's date "YYYYMMDD" and time "HHMMSS" ("" where it gives none).
[[nodiscard]] Rc server_now(std::string &day, std::string &time)
{
    char *d = nullptr, *t = nullptr;
    const Rc rc = FSQL_GetServerDateTime(&d, &t);
    day = d != nullptr ? d : "";
    time = t != nullptr ? t : "";
    return rc;
}

} // namespace

Rc EOEfDt_CheckingParams(int32_t new_date, short items, short docs)
{
    constexpr const char *kArea = "EOEfDt_CheckingParams";
    const int16_t *type = GetCurrentUserType();
    // An unknown user type is refused just like one that is too low; 5 is the lowest type let
    // through.
    if (type == nullptr || *type <= 4)
        return mess_report("W-2014-COMM-USER-NO-AUTH", kArea);
    // YYYYMMDD dates compare correctly as plain numbers: 20240315 is less than 20240401. Today
    // itself is accepted.
    if (new_date == KDT_EMPTY_DATE || new_date <= 0 || new_date < DATE_Current())
        return mess_report("E-0044-EO-EFF-DATE", kArea);
    if (items == 0 && docs == 0)
        return mess_report("E-0045-EO-EFF-DATE", kArea);
    return RC_OK;
}

// Called before and after the change with the same flag, which the caller must start at 0. The
// first call suspends an active EO and sets the flag; the second sees the flag and makes the EO
// active again. An EO that was already suspended beforehand leaves the flag at 0 and so stays
// suspended.
Rc EOEfDt_EOStatus(const char *eo, short *suspended)
{
    const std::string e = wf::eo_text(eo);
    std::string route;
    EoStatus st = wf_eo_status(-1);
    const Rc rc = eo_row(e, &st, &route);
    if (rc != RC_OK)
        return rc;
    if (st == WF_EO_FINALLY_REJECTED)
        return mess_report("E-0046-EO-EFF-DATE", "EOEfDt_EOStatus");
    if (st == WF_EO_ACTIVE) {
        const Rc upd = wf::update("EO", {{"EO_ID", e}}, {{"STATUS", WF_EO_SUSPENDED}});
        // The flag is set only once the update has succeeded, so a later call never releases a
        // suspension that was not made here.
        if (upd == RC_OK && suspended != nullptr)
            *suspended = 1;
        return upd;
    }
    if (st == WF_EO_SUSPENDED && suspended != nullptr && *suspended == 1)
        return wf::update("EO", {{"EO_ID", e}}, {{"STATUS", WF_EO_ACTIVE}});
    return RC_OK;
}

Rc EOEfDt_InitHistoryMDsc(const char *eo, int32_t old_date, int32_t new_date, EffDateHistory *out)
{
    const std::string e = wf::eo_text(eo);
    std::string route;
    EoStatus st = wf_eo_status(-1);
    Rc rc = eo_row(e, &st, &route);
    std::string day, time;
    if (rc == RC_OK)
        rc = server_now(day, time);
    if (rc != RC_OK)
        return rc;
    // The stored numbers lose leading zeros: "093005" becomes 93005. An empty text becomes 0.
    const int32_t d = std::atoi(day.c_str()), t = std::atoi(time.c_str());
    std::string details;
    // Two-digit years are needed for the width: "01.03.24 To 15.03.24" is exactly the 20
    // characters that STEP_DETAILS is cut to below.
    if (old_date != 0 && old_date != KDT_EMPTY_DATE)
        details = date_text(old_date, "DD.MM.YY") + " To " + date_text(new_date, "DD.MM.YY");
    else
        details = "New Date " + date_text(new_date, nullptr);
    const char *user = GetCurrentUser();
    // Filled only after every read has succeeded, so a failure leaves the caller's record as it
    // was. The object fields are absent here because add_history appends them for each revision.
    out->fields = {{"EO_ID", e},
                   {"ROUTE_ID", route},
                   {"STEP_ID", "ChangeEffecDate"},
                   {"STEP_DETAILS", details.substr(0, 20)},
                   {"GROUP_NAME", " "},
                   {"RESPONSE", 1},
                   {"STEP_TYPE", 0},
                   {"USER_NAME", wf::trim(user)},
                   {"RESPONSE_DATE", d},
                   {"RESPONSE_TIME", t},
                   {"REJECT_TO", " "},
                   {"RESUME_STEP_ID", " "},
                   {"RESPONSE_OBJ", 0}};
    return RC_OK;
}

short EOEfDt_CheckInDone(const char *eo)
{
    bool found = false;
    // WkFl_TOP_ToVESK counts here as a check-in and is also one of the transfer tools that
    // EOEfDt_RedoExtToERP starts again.
    if (steps_of_tools(wf::eo_text(eo), "'WkFl_CheckIn','WkFl_TOP_ToVESK','WkFl_TOP'", true, &found) != RC_OK)
        return 0;
    return found ? 1 : 0;
}

short EOEfDt_CheckOutDone(const char *eo)
{
    const std::string e = wf::eo_text(eo);
    bool any = false;
    // Asks first whether the route has a check-out step at all: without one there is nothing to
    // wait for, and the answer is 1.
    if (steps_of_tools(e, "'WkFl_CheckOut'", false, &any) != RC_OK || !any)
        return 1;
    bool passed = false;
    if (steps_of_tools(e, "'WkFl_CheckOut'", true, &passed) != RC_OK)
        return 0;
    return passed ? 1 : 0;
}

Rc EOEfDt_ChangeDate(short kind, const char *key, const char *eo, int32_t new_date, int32_t old_date,
                     const EffDateHistory *history, short check_in_done)
{
    const Kind k = kind_of(kind);
    const std::string c = k.cls, p = k.package, kc = k.key;
    // The join is on the key alone, so it returns every revision of the object, not just one.
    // ZZ_SYSTIME is selected because a DISTINCT select may only be ordered by columns it returns;
    // the ordering puts the newest revision last.
    const std::string text = "SELECT DISTINCT " + c + "." + kc + ", " + c + ".REVISION, " + c + ".ZZ_SYSTIME, " + c +
        ".DATE_EFF_FROM, " + c + ".DATE_EFF_THRU, " + c + ".PREV_REVISION FROM " + c + ", " + p + " WHERE " + p +
        ".EO_ID=&1 AND " + p + "." + kc + "=" + c + "." + kc + " AND " + c + "." + kc + "=&2 ORDER BY " + c +
        ".ZZ_SYSTIME";
    const std::string e = wf::eo_text(eo), object = wf::trim(key);
    ArrayOwner rows;
    Rc rc = wf::select(text, {{k.package, "EO_ID", e}, {k.cls, k.key, object}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // not in the package
    if (rc != RC_OK)
        return rc;
    std::vector<EffDateRev> revs;
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        EffDateRev r;
        r.key = wf::cell(rows.a, i, 0);
        r.revision = wf::cell(rows.a, i, 1);
        // Column 2 is ZZ_SYSTIME, which serves only the ordering, so the reads go from 1 to 3.
        r.from = wf::cell_number(rows.a, i, 3);
        r.thru = wf::cell_number(rows.a, i, 4);
        r.prev_revision = wf::cell(rows.a, i, 5);
        revs.push_back(r);
    }
    if (revs.empty())
        return RC_OK;
    const EffDateRev newest = revs.back();
    // With an old date of 20240301, an object whose newest revision starts on 20240415 is skipped.
    // Without an old date this test is off and the object is moved whatever its start.
    if (old_date != 0 && old_date != KDT_EMPTY_DATE && newest.from != old_date)
        return RC_OK; // started on another date: left as it is
    rc = wf::update(k.cls, {{k.key, object}, {"REVISION", newest.revision}}, {{"DATE_EFF_FROM", new_date}});
    if (rc == RC_OK)
        rc = add_history(history, object, newest.revision, "Effective From changed to %s", new_date);
    // newest still holds the start date read before the update. That former date is what the
    // earlier revisions' end dates are compared with, so it is passed on instead of being read
    // again.
    if (rc == RC_OK && check_in_done != 0 && revs.size() > 1)
        rc = EOEfDt_ChangePrevVerDate(kind, revs, new_date, history, newest.from);
    return rc;
}

// Keeps the revisions adjoining after the start of the newest one has moved. If A runs from
// 20230101 to 20240301 and B started on 20240301, a new date of 20240415 moves A's end to
// 20240415. When no end date matches, the revision named by the newest one's PREV_REVISION is
// changed instead.
Rc EOEfDt_ChangePrevVerDate(short kind, const std::vector<EffDateRev> &revs, int32_t new_date,
                            const EffDateHistory *history, int32_t former_from)
{
    if (revs.empty())
        return RC_OK;
    const Kind k = kind_of(kind);
    bool matched = false;
    for (const EffDateRev &r : revs) {
        // Revisions that start and end on the same date are left alone. This also keeps the newest
        // one out when its own end equals its former start.
        if (r.from == r.thru || r.thru != former_from)
            continue;
        matched = true;
        Rc rc = wf::update(k.cls, {{k.key, r.key}, {"REVISION", r.revision}}, {{"DATE_EFF_THRU", new_date}});
        if (rc == RC_OK)
            rc = add_history(history, r.key, r.revision, "Effective To changed to %s", new_date);
        if (rc != RC_OK)
            return rc;
    }
    if (matched)
        return RC_OK;
    const EffDateRev &newest = revs.back();
    if (newest.prev_revision.empty())
        return RC_OK; // nothing it replaced
    Rc rc = wf::update(k.cls, {{k.key, newest.key}, {"REVISION", newest.prev_revision}}, {{"DATE_EFF_THRU", new_date}});
    if (rc == RC_NOT_FOUND)
        return RC_OK; // the revision it names is gone
    if (rc == RC_OK)
        rc = add_history(history, newest.key, newest.prev_revision, "Effective To changed to  %s", new_date);
    return rc;
}

Rc EOEfDt_RedoExtToERP(const char *eo)
{
    constexpr const char *kArea = "EOEfDt_RedoExtToERP";
    const std::string e = wf::eo_text(eo);
    ArrayOwner steps;
    // Steps come in the order of arrival, so the transfers are repeated in the sequence the route
    // first reached them.
    Rc rc = wf::select(
        "SELECT EO_ROUTE_STEP.STEP_ID FROM EO_ROUTE_STEP WHERE EO_ROUTE_STEP.EO_ID=&1 AND EO_ROUTE_STEP.EXIT_TIME<>" +
            std::to_string(kNotLeft) +
            " AND EO_ROUTE_STEP.STEP_ID IN (SELECT EO_RT_TOOL_STP.STEP_ID FROM EO_RT_TOOL_STP WHERE "
            "EO_RT_TOOL_STP.EO_ID=&2 AND EO_RT_TOOL_STP.TOOL_KEY IN ('WkFl_ExtrToVESK','WkFl_TOP_ToVESK')) ORDER BY "
            "EO_ROUTE_STEP.ARRIVAL_DATE, EO_ROUTE_STEP.ARRIVAL_TIME",
        {{"EO_ROUTE_STEP", "EO_ID", e}, {"EO_RT_TOOL_STP", "EO_ID", e}}, steps);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    std::string day, time;
    rc = server_now(day, time);
    if (rc != RC_OK)
        return rc;
    // The server time is read once, so the whole run uses one name, such as
    // extract-20240315-093005.log.
    const std::string log_name = "extract-" + day + "-" + time + ".log";
    auto arg = [](const char *sw, const std::string &v) { return std::string(sw) + "=\"" + v + "\","; };
    std::string args;
    char *connect = nullptr;
    // The connect string is owned here and freed after it is copied into args. If there is none,
    // the start goes on without -D.
    if (get_db_connection(&connect) == RC_OK && connect != nullptr) {
        args += arg("-D", connect);
        std::free(connect);
    }
    args += arg("-P", wf::trim(GetCurrentProject())) + arg("-U", wf::trim(GetCurrentUser())) + arg("-E", e) +
        arg("-F", log_name);
    // The gateway is given only the file name in -F, while the log is looked for under
    // GTWY_TEMP_PATH. If that is unset, the path is relative to the working directory.
    const char *temp = std::getenv("GTWY_TEMP_PATH");
    std::string log_path = temp != nullptr ? temp : "";
    if (!log_path.empty() && log_path.back() != '/')
        log_path += '/';
    log_path += log_name;
    std::vector<std::string> seen;
    for (int32_t i = 0; i < steps.a->row_count; ++i) {
        const std::string step = wf::cell(steps.a, i, 0);
        if (std::find(seen.begin(), seen.end(), step) != seen.end())
            continue; // a step visited twice is extracted once
        // Noted before the question, so a step the user declines is not asked about again when the
        // route visited it twice.
        seen.push_back(step);
        if (display_question("Q-0005-EO_EFF_DATE", kArea, 1, step.c_str()) != RC_OK)
            continue;
        // Each start carries its own step: the gateway transfers that one.
        rc = DCOM_ExParamUpdateERP((args + arg("-S", step)).c_str(), nullptr);
        if (rc == RC_NOT_FOUND) {
            // Another gateway still runs and none was started: no log will come.
            mess_report("E-0047-EO-EFF-DATE", kArea, 1, step.c_str());
            continue;
        }
        if (rc != RC_OK)
            return rc;
        if (!extract_succeeded(log_path))
            mess_report("E-0047-EO-EFF-DATE", kArea, 1, step.c_str()); // the walk goes on
    }
    return RC_OK;
}

Rc EOEfDt_UpdateTableEO(const char *eo, int32_t new_date)
{
    // Touches only the EO's own row; the dates of its items and documents are moved separately by
    // EOEfDt_ChangeDate.
    return wf::update("EO", {{"EO_ID", wf::eo_text(eo)}}, {{"EO_EFFECT_DATE", new_date}});
}
