// reports/compare/as_built_report.cpp - the as-built report of one built unit.
#include "reports/compare/item_reports.h"

#include "reports/dispatcher.h"
#include "reports/items/part_list_queries.h"
#include "reports/rw_state.h"
#include "reports/structure/explode.h"
#include "reports/structure/progress.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

namespace {

// Fills the R13_Item_ASB work table with the as-built tree of one unit and collects the formula
// texts for its report. PrintAsBuilt takes the level count and sort choice from the form and the
// unit from the run, BuildAsBuilt reads the tree and replaces the table's rows, and ReadASBSetup
// follows only when that gave true.
const std::vector<std::string> kColumns = {"SEQ",      "Level",          "Find_No",   "Item_ID", "Version",
                                           "Description", "Quantity", "Alternate_Item", "serial_no", "DEV"};

} // namespace

namespace mdlCrystalItemASB {

bool BuildAsBuilt(int32_t levels, const ItemRef &unit, bool sortByFindNo, RwPanelView *view)
{
    StructureRows rows(2);
    int32_t count = 0;
    if (levels >= 1 && !mdlitemUtil::ReadAsBuiltTree(rows, 1, levels, unit, count, sortByFindNo, view))
        return false;
    // Rows are used from index 1, so one found row needs a size of at least 2. An empty result
    // returns before the DELETE, so the table keeps its earlier rows.
    if (count < 1 || rows.size() < 2 || rw_trim(rows[1].ChildItem).empty())
        return false;
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    RwWorkDb &db = *rw().LocalDb;
    // The delete and the inserts share this transaction, and commit is reached only after the last
    // row.
    WorkTransaction run(db);
    rw_work_exec(db, "DELETE FROM R13_Item_ASB");
    WorkTableWriter table(db, "R13_Item_ASB", kColumns);
    StructureProgress progress(view);
    for (int32_t i = 1; i <= count; ++i) {
        const StructureRow &p = rows[static_cast<std::size_t>(i)];
        progress.show("Write Item: " + std::to_string(i));
        WorkRow row{{"SEQ", int64_t{p.RowNo}},
                    {"Level", mdlitemUtil::LevelIndentText(p.Level)},
                    {"Find_No", p.FindNo},
                    {"Item_ID", p.ChildItem},
                    {"Version", p.ChildRevision},
                    {"Description", p.ItemName},
                    {"Quantity", p.Quantity < 0 ? 0.0 : p.Quantity},
                    {"Alternate_Item", p.AlternateItem},
                    {"serial_no", p.SerialNo}};
        // A negative Dev leaves the DEV column out of the row, while 0 is written as a value.
        if (p.Dev >= 0)
            row["DEV"] = int64_t{p.Dev};
        table.insert(row);
    }
    run.commit();
    return true;
}

void ReadASBSetup(RwPanelView &form, std::vector<std::string> &texts)
{
    texts.assign(18, std::string());
    rw_item_head_formulas(form, &texts, 18, "txtSetupItemASB", "cmbSetupItemASB");
    // Set after the head formulas, so that the form's values stand in 10 and 17 whatever that call
    // wrote there.
    texts[10] = form.text("txtSetupItemASB", 2);
    texts[17] = form.text("cmbSetupItemASB", 2);
}

bool PrintAsBuilt(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // Empty or non-numeric text becomes 0; BuildAsBuilt then skips the tree read, the count stays
    // 0 and the result is false.
    const int32_t levels = std::atoi(rw_trim(v.text("txtSetupItemASB", 2)).c_str());
    const ItemRef unit{run.item.key, run.item.revision, "", rw_trim(run.item.serial)};
    if (!BuildAsBuilt(levels, unit, v.list_index("cmbSetupItemASB", 1) == 1, &v))
        return false;
    ReadASBSetup(v, run.formulas);
    return true;
}

} // namespace mdlCrystalItemASB
