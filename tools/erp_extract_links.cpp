// tools/erp_extract_links.cpp - the part-list links of an extracted item, or
// its leaf record when it has no children.
#include <algorithm>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "tools/erp_binding.h"
#include "tools/erp_extract.h"
#include "tools/erp_extract_run.h"
#include "core/mdsc_builder.h"

namespace erp {

namespace {

using cbom::number_bind;
using cbom::text_bind;

// The open start date of a leaf record in table mode. The interface branch of DCOM_ExtractLeafLink
// writes the same digits as text, and send_leaf of the run at once repeats them as a literal, so
// the three must change together.
constexpr int32_t kLeafFrom = 19010101;

// The record of one write: a table row (table mode) or an interface record.
struct Out {
    Row table;
    Record online;
    // Borrowed, never freed through this pointer: it points into table or online, so it is valid
    // only while this Out lives and until the row it points into is replaced.
    MDscEl *d = nullptr;
    // Only one of the two names is used: table in table mode, object on-line. Whatever goes wrong
    // is reduced to RC_FAILED.
    [[nodiscard]] Rc build(const ExtractRun &run, const char *table, const char *object)
    {
        if (run.online()) {
            const Rc rc = online.build(object);
            d = online.d;
            return rc == RC_OK ? RC_OK : RC_FAILED;
        }
        // The parameter hides the member of the same name, hence this->.
        this->table = table_record(table);
        d = this->table.get();
        return d ? RC_OK : RC_FAILED;
    }
};

// An equal row (the unique key) already in the leaf's table.
[[nodiscard]] Rc leaf_present(const char *table, MDscEl *record, bool &present)
{
    int32_t n = 0;
    // ZXDPR620 tells rows of one parent apart by POSITION and SEQUENCE, the other table by
    // FIND_NO. PROJECT is therefore &5 in the first case and &4 in the second.
    const bool pos = std::string(table) == "ZXDPR620";
    const std::string text = std::string("SELECT COUNT(*) FROM ") + table +
        " WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 AND " +
        (pos ? "POSITION = &3 AND SEQUENCE = &4 AND PROJECT = &5" : "FIND_NO = &3 AND PROJECT = &4");
    std::vector<Bind> binds = {text_bind(table, "PARENT_ITEM", cbom::text(record, "PARENT_ITEM")),
                               text_bind(table, "PARENT_REVISION", cbom::text(record, "PARENT_REVISION"))};
    // The binds are pushed in the order of the placeholder numbers; a column added to the text
    // needs its bind at the same place.
    if (pos) {
        binds.push_back(text_bind(table, "POSITION", cbom::text(record, "POSITION")));
        binds.push_back(text_bind(table, "SEQUENCE", cbom::text(record, "SEQUENCE")));
    } else {
        binds.push_back(text_bind(table, "FIND_NO", cbom::text(record, "FIND_NO")));
    }
    binds.push_back(text_bind(table, "PROJECT", cbom::text(record, "PROJECT")));
    const Rc rc = cbom::select_count(text, binds, n);
    present = n > 0;
    return rc;
}

// Inserts a copy, so that whatever the store fills in while inserting stays out of the caller's
// record, which is used again for the next project or unit row.
[[nodiscard]] Rc insert_copy(const char *table, const MDscEl *record)
{
    Row copy = cbom::copy_row(record);
    return copy ? insert_interface_row(table, copy.get()) : RC_FAILED;
}

} // namespace

// Prepares one record and sends it once per project, changing only PROJECT in between. projects
// and status run in parallel and need the same length. A failure while preparing clears every
// status and returns before any write or log row.
Rc DCOM_ExtractLeafLink(ExtractRun &run, const std::string &key, const std::string &revision,
                     const std::vector<std::string> &projects, int32_t /*extract_date*/, Statuses &status)
{
    run.log.item_key = key;
    run.log.revision = revision;
    // Only mode 3 has its own leaf table; a leaf of mode 2 goes to ZXDPR520 like one of date
    // effectivity.
    const char *table = run.effe_mode == 3 ? "ZXDPR620" : "ZXDPR520";
    Out out;
    Rc rc = out.build(run, table, "ITEM_IMPORT_LEAF");
    Row item;
    if (rc == RC_OK)
        rc = item_row(key, revision, item) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = copy_into(out.d, item.get(), "ITEM", run.owner);
    if (rc == RC_OK) {
        // The single record is both the first and the last of its list, so it carries both marks
        // that DCOM_Extract_BOMLinks spreads over several links.
        if (run.online()) {
            DescrBuilder(out.d)
                .set_text("FLAG1", "f")
                .set_text("FLAG2", "l")
                .set_text("DATE_EFF_FROM", "19010101")
                .set_text("DATE_EFF_THRU", "99999999");
        } else {
            // A leaf is a link from the item to itself: parent and child are the same key and
            // revision.
            for (const char *f : {"PARENT_ITEM", "CHILD_ITEM"})
                DescrBuilder(out.d).set_text(f, key);
            for (const char *f : {"PARENT_REVISION", "CHILD_REVISION"})
                DescrBuilder(out.d).set_text(f, revision);
            DescrBuilder(out.d)
                .set_text("FIND_NO", "0010")
                .set_text("POSITION", "0010")
                .set_text("SEQUENCE", "1")
                .set_long("DATE_EFF_FROM", kLeafFrom)
                .set_long("DATE_EFF_THRU", KDT_DATE_FOREVER);
            const double one = 1.0;
            if (cbom::has(out.d, "QUANTITY"))
                DescrBuilder(out.d).set_type("QUANTITY", KDT_DOUBLE_TYPE, 0, &one);
        }
    }
    if (rc != RC_OK) {
        std::fill(status.begin(), status.end(), 0);
        return rc;
    }
    for (size_t p = 0; p < projects.size() && rc == RC_OK; ++p) {
        run.log.to_project = projects[p];
        bool ok = false;
        // Stays a failure for a project whose status is already 0: nothing is sent, but the
        // project still gets its log row with status 3.
        Rc wrc = RC_FAILED;
        if (status[p] == 1) {
            DescrBuilder(out.d).set_text("PROJECT", projects[p]);
            if (run.online()) {
                wrc = out.online.run();
            } else {
                bool present = false;
                wrc = leaf_present(table, out.d, present);
                // An equal row already there leaves wrc at RC_OK, so the project is logged as
                // sent.
                if (wrc == RC_OK && !present)
                    wrc = insert_copy(table, out.d);
            }
            // Comes before the log row, so that rolling back a failed write does not take that row
            // with it.
            wrc = end_write(run, wrc);
            ok = wrc == RC_OK;
        }
        log_transfer(run.log, ok ? 1 : 3, 2, run.mode == 1);
        if (!ok) {
            status[p] = 0;
            if (run.mode != 1) {
                rc = wrc == RC_OK || wrc == RC_NOT_FOUND ? RC_FAILED : wrc;
                // After the rollback the failure's log row is what remains to be committed.
                if (run.mode == 2)
                    commit_after_failure();
            }
        }
    }
    return rc;
}

// Sends all links of one parent, project by project. The order of the rows matters: the first
// names the parent for the log, and the first and last get the list marks on-line. No rows means
// RC_OK without a log row.
Rc DCOM_Extract_BOMLinks(ExtractRun &run, LinkRows &links, const std::vector<std::string> &projects, bool to_order,
                     int32_t extract_date, Statuses &status)
{
    Rc rc = RC_OK;
    if (links.rows.empty())
        return RC_OK;
    // In table mode, mode 2 adds ZXDPR761 rows to the ZXDPR520 link; mode 3 writes ZXDPR620 and
    // ZXLST761 instead.
    const bool unit2 = !run.online() && run.effe_mode == 2;
    const bool unit3 = !run.online() && run.effe_mode == 3;
    // Dates of the selected rows: an empty start is the extract date, an empty end the open end.
    for (Row &l : links.rows) {
        // Empty reads as a negative number. With extract date 20250301 a start of -1 becomes
        // 20250301, while 0 stays 0. The caller's rows are changed in place, once for all
        // projects.
        if (cbom::number(l.get(), "DATE_EFF_FROM") < 0)
            DescrBuilder(l.get()).set_long("DATE_EFF_FROM", extract_date);
        if (cbom::number(l.get(), "DATE_EFF_THRU") < 0)
            DescrBuilder(l.get()).set_long("DATE_EFF_THRU", KDT_DATE_FOREVER);
    }
    for (size_t p = 0; p < projects.size() && rc == RC_OK; ++p) {
        // last is the outcome of this project, rc that of the whole call. In mode 1 rc stays
        // RC_OK, so the next project is still tried.
        Rc last = RC_OK;
        bool ok = status[p] == 1;
        if (status[p] == 1) {
            for (size_t i = 0; i < links.rows.size() && rc == RC_OK && last == RC_OK; ++i) {
                const MDscEl *link = links.rows[i].get();
                if (i == 0) {
                    run.log.item_key = cbom::text(link, "PARENT_ITEM");
                    run.log.revision = cbom::text(link, "PARENT_REVISION");
                }
                Out out, unit;
                last = out.build(run, unit3 ? "ZXDPR620" : "ZXDPR520", "ITEM_IMPORT");
                if (last == RC_OK && (unit2 || unit3))
                    last = unit.build(run, unit2 ? "ZXDPR761" : "ZXLST761", "ITEM_IMPORT");
                if (last == RC_OK)
                    last = copy_into(out.d, link, run.link_class.c_str(), run.owner);
                std::vector<Row> units;
                if (last == RC_OK && (unit2 || unit3)) {
                    const char *ut = run.unit_table.c_str();
                    const std::string text = "SELECT * FROM " + run.unit_table +
                        " WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 AND CHILD_ITEM = &3 AND FIND_NO = &4"
                        " ORDER BY ZZ_ID";
                    const Rc urc =
                        cbom::select_rows(text,
                                          {text_bind(ut, "PARENT_ITEM", cbom::text(link, "PARENT_ITEM")),
                                           text_bind(ut, "PARENT_REVISION", cbom::text(link, "PARENT_REVISION")),
                                           text_bind(ut, "CHILD_ITEM", cbom::text(link, "CHILD_ITEM")),
                                           text_bind(ut, "FIND_NO", cbom::text(link, "FIND_NO"))},
                                          units);
                    // A link without unit rows is no failure; units just stays empty.
                    last = urc == RC_NOT_FOUND ? RC_OK : urc;
                }
                if (last == RC_OK && run.online()) {
                    // Three links give f/n, n/n and n/l; a single link gives f/l.
                    DescrBuilder(out.d)
                        .set_text("FLAG1", i == 0 ? "f" : "n")
                        .set_text("FLAG2", i + 1 == links.rows.size() ? "l" : "n");
                }
                if (last == RC_OK) {
                    DescrBuilder(out.d).set_text("PROJECT", projects[p]);
                    run.log.to_project = projects[p];
                    if (run.online()) {
                        last = out.online.run();
                        // RC_DUPLICATE still stops this project's links, but below it leaves the
                        // project's status alone and writes no log row.
                        if (last == RC_NOT_FOUND)
                            last = RC_DUPLICATE;
                    } else if (unit3) {
                        if (units.empty()) {
                            DescrBuilder(out.d).set_text("SEQUENCE", "1");
                            last = insert_copy("ZXDPR620", out.d);
                        }
                        // One ZXDPR620 row per unit row: two unit rows give two link rows that
                        // differ in POSITION and SEQUENCE. Both belong to the unique key, and a
                        // duplicate counts as success, so without them the second row would be
                        // lost silently.
                        for (size_t u = 0; u < units.size() && last == RC_OK; ++u) {
                            DescrBuilder(out.d)
                                .set_text("POSITION", cbom::text(units[u].get(), "POSITION"))
                                .set_text("SEQUENCE", cbom::text(units[u].get(), "SEQUENCE"));
                            last = insert_copy("ZXDPR620", out.d);
                        }
                    } else {
                        last = insert_copy("ZXDPR520", out.d);
                    }
                }
                for (size_t u = 0; u < units.size() && last == RC_OK; ++u) {
                    // A new record for each unit row, because this one is inserted itself and not
                    // as a copy; d must then be pointed at the new row.
                    unit.table = table_record(unit2 ? "ZXDPR761" : "ZXLST761");
                    unit.d = unit.table.get();
                    if (!unit.d || MDscCopyValues(unit.d, units[u].get(), 0) != RC_OK) {
                        last = RC_FAILED;
                        break;
                    }
                    DescrBuilder(unit.d).set_text("PROJECT", projects[p]);
                    last = insert_interface_row(unit2 ? "ZXDPR761" : "ZXLST761", unit.d);
                }
            }
            ok = last == RC_OK;
            // A failed project leaves nothing of its links; mode 2 keeps the
            // caller's transaction open while the run succeeds.
            if (run.mode == 1) {
                last = end_write(run, last);
                // Taken again because the commit itself can fail.
                ok = last == RC_OK;
            } else if (!ok)
                rollback();
            if (!ok && last != RC_DUPLICATE) {
                // With three projects and a failure at the second, to_order leaves 0,0,0, so in
                // mode 1 the third is only logged as failed; otherwise 1,0,1 remains and the third
                // is sent.
                if (to_order)
                    std::fill(status.begin(), status.end(), 0);
                else
                    status[p] = 0;
            }
        } else {
            // The log record is shared by the whole run and may still name another item, so it is
            // filled here although nothing is sent.
            run.log.item_key = cbom::text(links.rows[0].get(), "PARENT_ITEM");
            run.log.revision = cbom::text(links.rows[0].get(), "PARENT_REVISION");
            run.log.to_project = projects[p];
            last = RC_FAILED;
        }
        if (last != RC_DUPLICATE)
            log_transfer(run.log, ok ? 1 : 3, 2, run.mode == 1);
        if (!ok && run.mode != 1) {
            // A failure must leave here as a failure code, since rc both ends the project loop and
            // tells the caller to stop.
            rc = last == RC_OK || last == RC_NOT_FOUND ? RC_FAILED : last;
            if (run.mode == 2)
                commit_after_failure();
        }
    }
    return rc;
}

} // namespace erp
