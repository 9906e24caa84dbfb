// tools/erp_extract_run.h - the state of one extract run, shared by the item
// walk (erp_extract.cpp) and the part-list links (erp_extract_links.cpp).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "tools/erp_db.h"
#include "tools/erp_log.h"

struct Array;

namespace erp {

struct ExtractRun {
    short mode = 2;         // 1 or 2
    short effe_mode = -1;   // setup EFFE_MODE, -1 unset
    short connectivity = 0; // 0 tables, 1 on-line
    int levels = 0;
    std::string owner;
    std::string link_class;
    std::string unit_table; // the link class's unit effectivity table (modes 2, 3)
    ErpLogRecord log;
    bool fatal = false; // a child without a usable revision ends the whole run
    std::set<std::pair<std::string, std::string>> visited;
    bool online() const { return connectivity != 0; }
};

// A project status list: one flag per target project.
using Statuses = std::vector<short>;

inline bool any_set(const Statuses &s)
{
    for (short v : s)
        if (v == 1)
            return true;
    return false;
}

// Rows of the item's links selected for the walk (CHILD_REVISION added).
struct LinkRows {
    std::vector<Row> rows;
};

// Sends one item (its row given) to its target projects: the ZXDPR410
// record per project, its BOM_HISTORY row, TRANS_VESK 2. A failed project is
// set to 0 in status. 1, 2 (RC_REFUSED) for an item of the ERP, else the failure.
[[nodiscard]] Rc DCOM_ExtractItemOnLine(ExtractRun &run, const MDscEl *item, const std::vector<std::string> &projects,
                                        bool parent_to_order, bool no_bom, Statuses &status);
// One item and everything below it (level 1: an item of the list), its
// children walked once per run, then its part-list links. status: the
// projects of the caller, each failed one set to 0. 1, 2 (RC_REFUSED) for an
// item of the ERP, else the failure.
[[nodiscard]] Rc DCOM_Extract_OnLine(ExtractRun &run, const std::string &key, const std::string &rev, int level,
                                     const std::vector<std::string> &projects, int32_t extract_date, int32_t limit,
                                     bool parent_to_order, Statuses &status);
// The leaf record of an item without children, and the links of an item
// that has them, per target project; a failed project is set to 0 in status.
[[nodiscard]] Rc DCOM_ExtractLeafLink(ExtractRun &run, const std::string &key, const std::string &revision,
                                   const std::vector<std::string> &projects, int32_t extract_date, Statuses &status);
[[nodiscard]] Rc DCOM_Extract_BOMLinks(ExtractRun &run, LinkRows &links, const std::vector<std::string> &projects,
                                   bool to_order, int32_t extract_date, Statuses &status);
// Ends a write of mode 1 (commit or roll back) or a failed write of mode 2.
[[nodiscard]] Rc end_write(const ExtractRun &run, Rc rc);
// The ITEM row of a key and revision (null when missing).
[[nodiscard]] Rc item_row(const std::string &key, const std::string &revision, Row &row);
// Inserts a row of an interface table; a duplicate counts as success.
[[nodiscard]] Rc insert_interface_row(const char *table, MDscEl *row);
// Copies a source row into a record by name (type values as their codes).
[[nodiscard]] Rc copy_into(MDscEl *record, const MDscEl *source, const char *cls, const std::string &owner);

// The active revision (STATUS 7 or 8) of an item at a date; "" when none.
std::string active_revision(const std::string &key, int32_t date);
// A child's revision: the active one at the extract date, else the first one
// that becomes active before the date limit; "" when none.
std::string child_revision(const std::string &key, int32_t extract_date, int32_t limit);
// Whether two effectivity modes agree (unset counts as date effectivity).
bool same_mode(int32_t a, int32_t b);

// The table mode of a whole run at once: every structure level read for all
// its parents together, the rows gathered in memory and written in bulk.
// Returns true when it carried the run out (result set: every item went
// through); false when it wrote nothing and the run must go item by item,
// which it must whenever the run would report anything, fail somewhere or
// meet a case it leaves to that road.
[[nodiscard]] bool extract_tables_at_once(ExtractRun &run, Array *items, const std::vector<std::string> &projects,
                                          Rc &result);
// Tests switch the road off to compare both on one structure, and count the
// runs it carried out.
void erp_extract_at_once_enable(bool on);
[[nodiscard]] long erp_extract_at_once_runs();

} // namespace erp
