// tools/erp_extract.cpp - the extract of items and their part lists to the ERP.
#include "core/result.h"
#include "core/strutil.h"
#include "tools/erp_extract.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "product/revactive.h"
#include "tools/erp_binding.h"
#include "tools/erp_extract_run.h"
#include "core/mdsc_builder.h"

namespace erp {

namespace {

// Walks the part list of each requested item and delivers items and links to the ERP, through its
// library or into interface tables. DCOM_Extract_Exec prepares one ExtractRun and hands each item
// to DCOM_Extract_OnLine, which writes the item, descends into its children and then passes on the
// links. A Statuses vector runs parallel to the project list: 1 keeps a project in play, 0 drops
// it from later writes. The run carries what all levels share: the visited children, the fatal
// flag, the log record and the mode by which end_write commits or holds back.
constexpr short kActiveStatuses = 1 | 8; // STATUS 7 or 8
constexpr const char *kArea = "Noninteractive Extract";

using cbom::number_bind;
using cbom::text_bind;

} // namespace

std::string active_revision(const std::string &key, int32_t date)
{
    // The text is released here, so it is copied first. Null becomes an empty string, which
    // child_revision takes as no revision active on that date.
    char *rev = DVRS_REV_GetActiveRev("ITEM", key.c_str(), date, kActiveStatuses);
    std::string out = rev ? rtrim(rev) : std::string();
    std::free(rev);
    return out;
}

// The child's revision at the extract date, else the first one that becomes
// active before the date limit.
std::string child_revision(const std::string &key, int32_t extract_date, int32_t limit)
{
    std::string rev = active_revision(key, extract_date);
    if (!rev.empty())
        return rev;
    std::vector<Row> rows;
    // With extract date 100 and limit 150, revisions starting on 101 to 150 qualify. When the
    // limit equals the extract date the range is empty and the child has no revision.
    if (cbom::select_rows("SELECT REVISION, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY = &1 AND "
                          "(STATUS = 7 OR STATUS = 8) AND DATE_EFF_FROM > &2 AND DATE_EFF_FROM <= &3 "
                          "ORDER BY DATE_EFF_FROM",
                          {text_bind("ITEM", "ITEM_KEY", key), number_bind("ITEM", "DATE_EFF_FROM", extract_date),
                           number_bind("ITEM", "DATE_EFF_FROM", limit)},
                          rows) != RC_OK)
        return std::string();
    // A revision whose start is not before its end was never in effect and is passed over; the
    // ORDER BY makes the first one left the earliest.
    for (const Row &r : rows)
        if (cbom::number(r.get(), "DATE_EFF_FROM") < cbom::number(r.get(), "DATE_EFF_THRU"))
            return cbom::text(r.get(), "REVISION");
    return std::string();
}

bool same_mode(int32_t a, int32_t b)
{
    // -1 is what callers hold when no mode was read and counts as 0, so -1 matches 0 but not 2.
    return (a == -1 ? 0 : a) == (b == -1 ? 0 : b);
}

Rc DCOM_ExtractItemOnLine(ExtractRun &run, const MDscEl *item, const std::vector<std::string> &projects,
                          bool parent_to_order, bool no_bom, Statuses &status)
{
    const std::string key = cbom::text(item, "ITEM_KEY"), rev = cbom::text(item, "REVISION");
    // The run has a single log record that items further down overwrite, so each item fills in its
    // own key before anything can be logged.
    run.log.item_key = key;
    run.log.revision = rev;
    Rc rc = RC_OK;
    const bool to_order = cbom::number(item, "ORDER_POLICY") == 1;
    // Under a to-order parent every child must be to-order too. The top item comes in with
    // parent_to_order false, so this cannot stop it.
    if (!to_order && parent_to_order)
        rc = mess_report("E-0135-TO_ORDER_CHILD", kArea, 1, key.c_str());
    if (rc == RC_OK) {
        int32_t mode = -1;
        rc = get_item_project_effe_mode(&mode, key.c_str());
        // The mode of the item's owning project must agree with the mode of the whole run, because
        // the link selection is built from the run's mode alone.
        if (rc == RC_OK && !same_mode(mode, run.effe_mode))
            rc = mess_report("E-2030-COMM-AD_MISMATCH_EFFE", kArea, 1, key.c_str());
    }
    // One of these two owns the fields and record merely points into it, so both must outlive the
    // project loop.
    Row table;
    Record online;
    MDscEl *record = nullptr;
    if (rc == RC_OK) {
        if (run.online()) {
            rc = online.build("ZXDPR410");
            record = online.d;
        } else {
            table = table_record("ZXDPR410");
            record = table.get();
            rc = record ? RC_OK : RC_FAILED;
        }
    }
    if (rc == RC_OK)
        rc = copy_into(record, item, "ITEM", run.owner);
    if (rc != RC_OK) {
        // Nothing has been written yet and the cause concerns the item itself, so no project may
        // stay marked as good.
        std::fill(status.begin(), status.end(), 0);
        return rc;
    }
    for (size_t p = 0; p < projects.size() && rc == RC_OK; ++p) {
        if (status[p] != 1)
            continue;
        // One record serves all projects; just PROJECT changes from pass to pass.
        DescrBuilder(record).set_text("PROJECT", projects[p]);
        Rc wrc = RC_OK;
        if (run.online()) {
            wrc = online.run();
        } else {
            int32_t present = 0;
            wrc = cbom::select_count("SELECT COUNT(*) FROM ZXDPR410 WHERE ITEM_KEY = &1 AND REVISION = &2 AND "
                                     "PROJECT = &3",
                                     {text_bind("ZXDPR410", "ITEM_KEY", key), text_bind("ZXDPR410", "REVISION", rev),
                                      text_bind("ZXDPR410", "PROJECT", projects[p])},
                                     present);
            // A row already there for this item, revision and project counts as delivered and is
            // left as it is, so repeating an extract does not fail here.
            if (wrc == RC_OK && present == 0) {
                wrc = DCOM_check_revision_sequence(key, rev, projects[p]);
                if (wrc == RC_OK) {
                    // The insert works on a copy, so record keeps its values for the next project.
                    Row copy = cbom::copy_row(record);
                    wrc = copy ? insert_interface_row("ZXDPR410", copy.get()) : RC_FAILED;
                }
            }
        }
        // The write must be ended before the log row is added; otherwise the rollback of a failed
        // write would take its own log entry with it.
        wrc = end_write(run, wrc);
        const bool ok = wrc == RC_OK;
        run.log.to_project = projects[p];
        // The third argument picks the columns: 1 is the item status, 3 is item and part list. An
        // item without a part list gets both at once, as no link write follows to set the second;
        // a failure marks the item status alone with 3.
        log_transfer(run.log, ok ? 1 : 3, ok && no_bom ? 3 : 1, run.mode == 1);
        if (!ok) {
            status[p] = 0;
            // In mode 1 a failure costs just this project and the loop goes on. In the other mode
            // it ends the item, and RC_NOT_FOUND is turned into RC_FAILED so that callers do not
            // read it as an empty result.
            if (run.mode != 1) {
                rc = wrc == RC_NOT_FOUND ? RC_FAILED : wrc;
                // end_write has rolled the data back, so what is pending here is the failure's log
                // row, which this keeps.
                if (run.mode == 2)
                    commit_after_failure();
            }
        }
    }
    if (rc == RC_OK) {
        const Rc urc = exec("UPDATE ITEM SET TRANS_VESK = 2 WHERE ITEM_KEY = &1 AND REVISION = &2",
                            {text_bind("ITEM", "ITEM_KEY", key), text_bind("ITEM", "REVISION", rev)});
        // An update that touches no row is accepted; other failures fail the item.
        if (urc != RC_OK && urc != RC_NOT_FOUND)
            rc = RC_FAILED;
        rc = end_write(run, rc);
    }
    return rc;
}

Rc DCOM_Extract_OnLine(ExtractRun &run, const std::string &key, const std::string &rev, int level,
                       const std::vector<std::string> &projects, int32_t extract_date, int32_t limit,
                       bool parent_to_order, Statuses &status)
{
    Row item;
    Rc rc = item_row(key, rev, item);
    if (rc != RC_OK) {
        std::fill(status.begin(), status.end(), 0);
        return rc == RC_NOT_FOUND ? mess_report("E-1035-COMM-NO-REVISION", "EXTRACT", 2, key.c_str(), rev.c_str())
                                  : RC_FAILED;
    }
    // An in-house item is neither written nor expanded, and status stays untouched, so a parent
    // does not lose its projects over it.
    if (cbom::number(item.get(), "IN_HOUSE") == 1)
        return RC_REFUSED;
    const bool below_top = level != 1;
    const bool to_order = cbom::number(item.get(), "ORDER_POLICY") == 1;
    const bool blank_only = to_order && below_top;
    const bool no_bom = !cbom::empty_value(item.get(), "ITEM_TYPE") && cbom::number(item.get(), "ITEM_TYPE") != 0;
    // A to-order item below the top goes to the blank project alone; its
    // failures clear every project of its parent.
    std::vector<std::string> projs = blank_only ? std::vector<std::string>{""} : projects;
    // The single blank project is live if the parent still has any good one: {0,1} becomes {1},
    // {0,0} becomes {0}.
    Statuses st = blank_only ? Statuses{static_cast<short>(any_set(status) ? 1 : 0)} : status;
    // From here on the work is done on st, so each return other than the refusal must call this
    // first, or the caller keeps outdated statuses.
    auto give_back = [&]() {
        if (!blank_only)
            status = st;
        else if (st[0] != 1)
            std::fill(status.begin(), status.end(), 0);
    };
    rc = DCOM_ExtractItemOnLine(run, item.get(), projs, parent_to_order, no_bom, st);
    if (rc == RC_REFUSED)
        return RC_REFUSED;
    // With no project left there is nobody to deliver to, so children and links are not even read.
    if (!any_set(st)) {
        give_back();
        return rc;
    }
    // With extract date 100 and limit 200, mode 0 takes links that end after 100 and start before
    // 200, so future links are included; other modes take those starting on or before 100. The
    // class name is joined into the text because a table name cannot be bound, which is why
    // DCOM_Extract_Exec looks it up in the schema first.
    std::string text = "SELECT * FROM " + run.link_class +
        " WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 AND DATE_EFF_THRU > &3 AND DATE_EFF_FROM " +
        (run.effe_mode == 0 ? "< &4" : "<= &4") + " ORDER BY FIND_NO, CHILD_ITEM";
    const char *lc = run.link_class.c_str();
    LinkRows links;
    Rc src = cbom::select_rows(text,
                               {text_bind(lc, "PARENT_ITEM", key), text_bind(lc, "PARENT_REVISION", rev),
                                number_bind(lc, "DATE_EFF_THRU", extract_date),
                                number_bind(lc, "DATE_EFF_FROM", run.effe_mode == 0 ? limit : extract_date)},
                               links.rows);
    if (src == RC_NOT_FOUND) {
        rc = DCOM_ExtractLeafLink(run, key, rev, projs, extract_date, st);
        give_back();
        return rc;
    }
    if (src != RC_OK) {
        give_back();
        return RC_FAILED;
    }
    // Failures of children collect here while st stays as it was, so one child's failure does not
    // shut out its siblings. With st {1,1}, a first child failing project 0 gives kept {0,1}, yet
    // the second child still starts with {1,1}.
    Statuses kept = st;
    for (size_t i = 0; i < links.rows.size() && rc == RC_OK; ++i) {
        Row &link = links.rows[i];
        // The field must exist before set_text fills it below. link is a reference, so the
        // addition stays in links for the link writer after the loop.
        if (cbom::add_text(link, "CHILD_REVISION", 6, "") != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        const std::string child = cbom::text(link.get(), "CHILD_ITEM");
        const std::string child_rev = child_revision(child, extract_date, limit);
        if (child_rev.empty()) {
            rc = mess_report("E-1031-COMM-NO-REVISION", "BOM Extract", 1, child.c_str());
            // The flag lives in the run, so every level above stops as well, whatever code the
            // message call returned.
            run.fatal = true;
            break;
        }
        DescrBuilder(link.get()).set_text("CHILD_REVISION", child_rev);
        // Each child revision is expanded once per run, however many parents use it. Inserting
        // before the descent also ends the recursion if a part list leads back to itself. The link
        // has its CHILD_REVISION by now, so skipping the child does not skip the link.
        if (!run.visited.insert({child, child_rev}).second)
            continue;
        // A limit below 1 means no limit. With levels 2 the top item (level 1) descends to its
        // children (level 2), and they stop there.
        if (run.levels < 1 || level < run.levels) {
            Statuses child_st(st.size());
            for (size_t p = 0; p < st.size(); ++p)
                child_st[p] = st[p] == 1 ? 1 : 0;
            const Rc crc =
                DCOM_Extract_OnLine(run, child, child_rev, level + 1, projs, extract_date, limit, to_order, child_st);
            for (size_t p = 0; p < st.size(); ++p)
                if (child_st[p] != 1)
                    kept[p] = 0;
            // A refused child is no error for its parent, so the loop continues with the next
            // link.
            rc = crc == RC_REFUSED ? RC_OK : crc;
            if (run.fatal && rc == RC_OK)
                rc = RC_FAILED;
        }
    }
    for (size_t p = 0; p < st.size(); ++p)
        if (kept[p] != 1)
            st[p] = 0;
    // Links go out after all children have been handled, and only for projects in which none of
    // them failed, since st was reduced by kept just above.
    if (rc == RC_OK && !no_bom)
        rc = DCOM_Extract_BOMLinks(run, links, projs, blank_only, extract_date, st);
    give_back();
    return rc;
}

Rc end_write(const ExtractRun &run, Rc rc)
{
    // In mode 1 each call ends a transaction, and a failed commit replaces the good result.
    // Otherwise success leaves the work pending for later, while a failure discards everything
    // pending, including rows of items written earlier.
    if (run.mode == 1) {
        if (rc == RC_OK)
            return commit();
        rollback();
    } else if (rc != RC_OK) {
        rollback();
    }
    return rc;
}

Rc item_row(const std::string &key, const std::string &revision, Row &row)
{
    return cbom::select_row("SELECT * FROM ITEM WHERE ITEM_KEY = &1 AND REVISION = &2",
                            {text_bind("ITEM", "ITEM_KEY", key), text_bind("ITEM", "REVISION", revision)}, row);
}

Rc insert_interface_row(const char *table, MDscEl *row)
{
    const Rc rc = cbom::insert(table, row);
    // A row that is already there counts as delivered.
    return rc == RC_DUPLICATE ? RC_OK : rc;
}

Rc copy_into(MDscEl *record, const MDscEl *source, const char *cls, const std::string &owner)
{
    const Rc rc = MDscCopyValuesUdtpToStr(record, source, 0, owner.c_str(), cls);
    // Texts travel without the blanks that fill their columns.
    for (short i = 0; record && record[i].name; ++i)
        if (type_is_text(record[i].type) && record[i].value) {
            // Trimmed in place, so "AB  " becomes "AB" and a text of blanks becomes empty.
            char *v = static_cast<char *>(record[i].value);
            size_t n = std::strlen(v);
            while (n > 0 && v[n - 1] == ' ')
                v[--n] = '\0';
        }
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace erp

using namespace erp;

std::vector<std::string> erp_split_projects(const char *projects)
{
    std::vector<std::string> out;
    const std::string all = projects ? projects : "";
    size_t at = 0;
    // The comparison includes the end so that an empty input still passes once and yields the
    // blank project.
    while (at <= all.size()) {
        size_t end = all.find(ERP_PROJECT_SEPARATOR, at);
        if (end == std::string::npos)
            end = all.size();
        std::string p = rtrim(all.substr(at, end - at));
        while (!p.empty() && p[0] == ' ')
            p.erase(0, 1);
        if (p == "STANDARD")
            p.clear();
        // Duplicates and zero-length pieces are dropped, but STANDARD or a piece of blanks stands
        // for the blank project: the pieces "A", "", "STANDARD", "A" give {"A", ""}.
        if (std::find(out.begin(), out.end(), p) == out.end() && (!p.empty() || end - at > 0 || all.empty()))
            out.push_back(p);
        at = end + 1;
    }
    // Input made of separators alone ends here, so callers can rely on at least one project.
    if (out.empty())
        out.push_back("");
    return out;
}

Rc get_item_project_effe_mode(int32_t *mode, const char *item_key)
{
    Row row;
    Rc rc = cbom::select_row("SELECT P.PREF_VALUE FROM PROJ_CONFIG P, ITEM_PROJECT I WHERE I.ITEM_KEY = &1 AND "
                             "I.ZZ_OWNER = 1 AND P.PROJECT_ID = I.PROJECT_ID AND P.PREF_NAME = 'EFFE_MODE'",
                             {text_bind("ITEM_PROJECT", "ITEM_KEY", item_key ? item_key : "")}, row);
    if (rc == RC_NOT_FOUND) {
        // The '*' default applies only when the owning project has no PROJ_CONFIG rows at all. A
        // project that is configured but lacks EFFE_MODE is reported as missing setup and does not
        // silently take the default.
        int32_t owned = 0;
        rc = cbom::select_count("SELECT COUNT(*) FROM PROJ_CONFIG P, ITEM_PROJECT I WHERE I.ITEM_KEY = &1 AND "
                                "I.ZZ_OWNER = 1 AND P.PROJECT_ID = I.PROJECT_ID",
                                {text_bind("ITEM_PROJECT", "ITEM_KEY", item_key ? item_key : "")}, owned);
        if (rc == RC_OK && owned == 0)
            rc = cbom::select_row("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = '*' AND PREF_NAME = "
                                  "'EFFE_MODE'",
                                  {}, row);
        else if (rc == RC_OK)
            rc = RC_NOT_FOUND;
    }
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0236-COMM-NO_SETUP_DEFINED", kArea, 1, "EFFE_MODE");
    if (rc != RC_OK)
        return RC_FAILED;
    const std::string v = cbom::text_at(row.get(), 0);
    char *end = nullptr;
    const long m = std::strtol(v.c_str(), &end, 10);
    // The whole text must be a number: "2" passes, "2x" and an empty value are reported. On
    // failure *mode is not written.
    if (v.empty() || (end && *end))
        return mess_report("E-0236-COMM-NO_SETUP_DEFINED", kArea, 1, "EFFE_MODE");
    if (mode)
        *mode = static_cast<int32_t>(m);
    return RC_OK;
}

Rc DCOM_check_revision_sequence(const std::string &item_key, const std::string &revision, const std::string &project)
{
    int32_t others = 0;
    const Rc rc =
        cbom::select_count("SELECT COUNT(*) FROM ZXDPR410 WHERE ITEM_KEY = &1 AND PROJECT = &2 AND REVISION <> &3",
                           {text_bind("ZXDPR410", "ITEM_KEY", item_key), text_bind("ZXDPR410", "PROJECT", project),
                            text_bind("ZXDPR410", "REVISION", revision)},
                           others);
    if (rc != RC_OK)
        return RC_FAILED;
    // The caller inserts only on RC_OK, so the result of the message call decides whether a second
    // revision of the item enters the project.
    return others > 0 ? mess_report("W-0043-MULTIPLE_REVISIONS", kArea, 1, item_key.c_str()) : RC_OK;
}

void DCOM_PrepearLogMDsc(const MDscEl *source, ErpLogRecord &log)
{
    // The log's date and time are left alone, so values set earlier for the run carry over.
    log.item_key = cbom::text(source, "ITEM_KEY");
    log.revision = cbom::text(source, "REVISION");
    log.to_project = cbom::text(source, "PROJECT");
}

Rc DCOM_LogTranfer(const ErpLogRecord &log, short status, short which, bool commit_it)
{
    TraceScope trace("DCOM_LogTranfer");
    // Zero is no date and falls back to today, but zero is a valid time (midnight), hence the
    // different comparisons.
    const int32_t date = log.checked_date > 0 ? log.checked_date : DATE_Current();
    const int32_t time = log.checked_time >= 0 ? log.checked_time : TIME_Current();
    const char *user = GetCurrentUser();
    const std::vector<Bind> key = {text_bind("BOM_HISTORY", "ITEM_KEY", log.item_key),
                                   text_bind("BOM_HISTORY", "REVISION", log.revision),
                                   text_bind("BOM_HISTORY", "TO_PROJECT", log.to_project)};
    int32_t present = 0;
    Rc rc = cbom::select_count(
        "SELECT COUNT(*) FROM BOM_HISTORY WHERE ITEM_KEY = &1 AND REVISION = &2 AND TO_PROJECT = &3", key, present);
    if (rc != RC_OK)
        return RC_FAILED;
    // There is one history row per item, revision and target project. A new row gets 0 for a
    // status not picked by which, whereas an update leaves that column as it was.
    if (present == 0) {
        Row row = table_record("BOM_HISTORY");
        if (!row)
            return RC_FAILED;
        DescrBuilder(row.get())
            .set_text("ITEM_KEY", log.item_key)
            .set_text("REVISION", log.revision)
            .set_text("TO_PROJECT", log.to_project)
            .set_long("CHECKED_DATE", date)
            .set_long("CHECKED_TIME", time)
            .set_text("TRANS_BY", user ? user : "")
            .set_long("ITEM_STATUS", (which & 1) ? status : 0)
            .set_long("BOM_STATUS", (which & 2) ? status : 0);
        rc = cbom::insert("BOM_HISTORY", row.get());
    } else {
        std::string text = "UPDATE BOM_HISTORY SET CHECKED_DATE = &1, CHECKED_TIME = &2, TRANS_BY = &3";
        std::vector<Bind> binds = {number_bind("BOM_HISTORY", "CHECKED_DATE", date),
                                   number_bind("BOM_HISTORY", "CHECKED_TIME", time),
                                   text_bind("BOM_HISTORY", "TRANS_BY", user ? user : "")};
        if (which & 1) {
            // Marker numbers follow the size of binds, so each value must be pushed before its
            // text is added. With which 3 the statuses are &4 and &5 and the key &6 to &8; with
            // which 2, BOM_STATUS is &4 and the key &5 to &7.
            binds.push_back(number_bind("BOM_HISTORY", "ITEM_STATUS", status));
            text += ", ITEM_STATUS = &" + std::to_string(binds.size());
        }
        if (which & 2) {
            binds.push_back(number_bind("BOM_HISTORY", "BOM_STATUS", status));
            text += ", BOM_STATUS = &" + std::to_string(binds.size());
        }
        text += " WHERE ITEM_KEY = &" + std::to_string(binds.size() + 1) + " AND REVISION = &" +
            std::to_string(binds.size() + 2) + " AND TO_PROJECT = &" + std::to_string(binds.size() + 3);
        binds.insert(binds.end(), key.begin(), key.end());
        rc = exec(text, binds);
    }
    if (rc == RC_OK && commit_it)
        rc = commit();
    return rc;
}

// The result is dropped on purpose: a history row that cannot be written does not undo or fail the
// transfer it describes.
void log_transfer(const ErpLogRecord &log, short status, short which, bool commit_it)
{
    (void)DCOM_LogTranfer(log, status, which, commit_it);
}

Rc DCOM_Extract_Exec(Array *items, short levels, const char *projects, int32_t /*date*/, short mode,
                     const char *link_class, const char *owner, short connectivity)
{
    TraceScope trace("DCOM_Extract_Exec");
    // Checked before the session is opened or anything is allocated, so this return has nothing to
    // release.
    Rc result = ECOM_AUTH_ObjChk("ITEM", 9, 0, nullptr, 1);
    if (result != RC_OK)
        return result;
    ExtractRun run;
    // Any value other than 1 is treated as 2, the mode that stops at the first failure.
    run.mode = mode == 1 ? 1 : 2;
    run.connectivity = connectivity;
    run.levels = levels;
    run.owner = owner && *owner ? owner : "INT_LCK";
    run.link_class = str_uppered(rtrim(link_class && *link_class ? link_class : "ITEM_PS_DEF"));
    bool failed = false;
    if (run.online())
        result = DLL_initialize_vesk_interface();
    if (result == RC_OK) {
        short em = -1;
        if (STUP_GetValue("EFFE_MODE", &em, KDT_SHORT_TYPE, 2, nullptr) != RC_OK)
            em = -1;
        run.effe_mode = em;
        // Mode 1 is refused everywhere; 0, 2 and 3 are refused with the library, so they need the
        // table mode.
        if (em == 1)
            result = mess_report("E-0235-COMM-NO_SER_SUPPORT", kArea);
        else if ((em == 0 || em == 2 || em == 3) && run.online())
            result = mess_report("E-0001-CONNECTIVITY-NOT_SUPPORTED", kArea);
    }
    // Table names that enter statements: the link class, its unit effectivity table.
    if (result == RC_OK && !SCHEMA_FindTable(run.link_class.c_str()))
        result = mess_report("E-8010-COMM-ERP_NO_TABLE", kArea, 1, run.link_class.c_str());
    if (result == RC_OK && !run.online() && (run.effe_mode == 2 || run.effe_mode == 3)) {
        // The suffix is the last three characters of the link class: ITEM_PS_DEF gives
        // UNIT_EFFE_DEF. A name of three characters or fewer is used whole.
        run.unit_table = run.effe_mode == 3
            ? std::string("UNIT_EFFE_AD")
            : "UNIT_EFFE_" + run.link_class.substr(run.link_class.size() > 3 ? run.link_class.size() - 3 : 0);
        if (!SCHEMA_FindTable(run.unit_table.c_str()))
            result = mess_report("E-8010-COMM-ERP_NO_TABLE", kArea, 1, run.unit_table.c_str());
    }
    // Modes 2 and 3 ignore the given projects and deliver to the blank one.
    const std::vector<std::string> targets =
        (run.effe_mode == 2 || run.effe_mode == 3) ? std::vector<std::string>{""} : erp_split_projects(projects);
    run.log.checked_date = DATE_Current();
    run.log.checked_time = TIME_Current();
    Rc last_refusal = RC_OK;
    // A run that goes through everywhere writes its rows at once.
    const bool at_once = result == RC_OK && extract_tables_at_once(run, items, targets, result);
    // When the tables were written at once the count is 0 and the item loop is skipped.
    const int32_t count = items && !at_once ? items->row_count : 0;
    for (int32_t r = 0; r < count && result == RC_OK; ++r) {
        if (ArrayMDscToRow(items, r) != RC_OK) {
            result = RC_FAILED;
            break;
        }
        const std::string key = cbom::text(ArrayGetMDsc(items), "ITEM_KEY");
        const std::string rev = cbom::text(ArrayGetMDsc(items), "REVISION");
        ArrayMDscToBase(items);
        Statuses status(targets.size(), 1);
        const int32_t today = DATE_Current();
        int32_t extract_date = today, limit = today;
        Row item;
        if (item_row(key, rev, item) == RC_OK) {
            // With today 100, a window of 120 to 150 gives extract date 120 and limit 150; a
            // window of 80 to 90 gives 100 for both. The limit is thus never before the extract
            // date.
            extract_date = std::max(cbom::number(item.get(), "DATE_EFF_FROM"), today);
            limit = std::max(cbom::number(item.get(), "DATE_EFF_THRU"), extract_date);
        }
        // The requested revision must be the one active on the extract date, otherwise nothing of
        // the item is written.
        const bool refused = active_revision(key, extract_date) != rev;
        Rc item_rc = RC_FAILED;
        if (refused)
            mess_report("E-1035-COMM-NO-REVISION", "EXTRACT", 2, key.c_str(), rev.c_str());
        else
            item_rc = DCOM_Extract_OnLine(run, key, rev, 1, targets, extract_date, limit, false, status);
        const bool went = !refused && (item_rc == RC_OK || item_rc == RC_REFUSED);
        if (went && !failed)
            display_notification(any_set(status) && std::find(status.begin(), status.end(), 0) == status.end()
                                     ? "N-2000-VESK_INTERFACE"
                                     : "N-2001-VESK_INTERFACE_ERR",
                                 "Extract");
        else if (!went)
            display_notification("N-2001-VESK_INTERFACE_ERR", "Extract");
        if (!went || std::find(status.begin(), status.end(), 0) != status.end())
            failed = true;
        last_refusal = refused ? RC_FAILED : RC_OK;
        if (refused) {
            // A refused revision ends the run except in mode 1, which moves on to the next item.
            if (run.mode != 1)
                result = RC_FAILED;
        } else {
            result = item_rc;
        }
    }
    if (run.online()) {
        // The session is closed after failures too, but an error from closing counts only if the
        // run had none, so the first cause is not hidden.
        const Rc end = DLL_end_vesk_interface();
        if (result == RC_OK)
            result = end;
    } else if (result == RC_OK) {
        result = last_refusal;
    }
    // Both are needed: in mode 1 a project can fail while result stays RC_OK.
    if (result != RC_OK || failed) {
        display_notification("N-2001-VESK_INTERFACE_ERR", "Extract");
        mess_report("W-2001-VESK_INTERFACE_ERR", "Extract");
    } else {
        display_notification("N-2000-VESK_INTERFACE", "Extract");
    }
    // copy_into passes this same owner name with every copy, so the frame is released only after
    // the last item.
    UDTP_FrameFree(run.owner.c_str());
    return result;
}
