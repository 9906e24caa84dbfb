// reports/compare/find_number_report.cpp - the children linked more than
// once under one parent revision, one row per occurrence.
#include "reports/compare/item_reports.h"

#include "reports/caches.h"
#include "reports/compare/child_items.h"
#include "reports/compare/link_designators.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list_queries.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/explode.h"
#include "reports/structure/progress.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

namespace {

// Lists the children that an explosion finds linked more than once under one parent, writes them
// to R14_Item_FN and prepares the report's header texts. PrintFindNumber drives the work:
// RunFindNumber explodes the structure and hands the rows to build, then ReadFNSetup fills the
// texts from the panel, unless the explosion was cut short. Clearing and filling the table share
// one transaction, so both take effect together at the commit.
const std::vector<std::string> kColumns = {"seq",     "Level",    "Find_No", "Item_ID", "Version",
                                           "Quantity", "Description", "UOM", "MAKE_BUY", "Status",
                                           "SEARCH_KEY2", "ENG_ITEM_REF", "Reference_Designation"};

// Structure rows count from 1, so slot 0 is not read. The result is false when no child had an
// item row, even if count is above zero.
bool build(const StructureRows &rows, int32_t count, WorkTableWriter &table, RwPanelView *view)
{
    const int customize = rw().CustomizeCode;
    const auto items = rw_child_item_rows(rows, count);
    LinkDesignators designators;
    // Must come before the loop: text() only looks up what was read here and gives an empty string
    // for anything else.
    designators.prefetch(parents_of(rows, count));
    StructureProgress progress(view);
    int64_t seq = 0;
    const std::string total = " of " + std::to_string(count);
    for (int32_t i = 1; i <= count; ++i) {
        const StructureRow &p = rows[static_cast<std::size_t>(i)];
        const auto it = items.find({p.ChildItem, p.ChildRevision});
        // A child without an item row is left out and takes no number: if the second of three rows
        // has none, the others get seq 1 and 2.
        if (it == items.end())
            continue;
        const RwRows &item = it->second;
        progress.show("Write Item: " + std::to_string(i) + total);
        WorkRow row{{"seq", ++seq},
                    {"Level", mdlitemUtil::LevelIndentText(p.Level)},
                    {"Find_No", p.FindNo},
                    {"Item_ID", p.ChildItem},
                    {"Version", p.ChildRevision},
                    {"Quantity", p.Quantity < 0 ? 0.0 : p.Quantity},
                    {"Description", rw_trim(rw_text(item.at(0, "ITEM_NAME")))},
                    {"Status", rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", item.at(0, "STATUS")))},
                    {"SEARCH_KEY2", rw_trim(rw_text(item.at(0, "SEARCH_KEY2")))}};
        row["UOM"] = rw_unit_text(item.at(0, "UNIT_OF_MEASURE"));
        const std::string type = rw_trim(rw_text(item.at(0, "ITEM_TYPE")));
        // Type 0 becomes M and type 1 becomes P; for other types MAKE_BUY is left out of the row.
        if (type == "0" || type == "1")
            row["MAKE_BUY"] = std::string(type == "0" ? "M" : "P");
        if (customize == 2)
            row["ENG_ITEM_REF"] = rw_trim(rw_text(item.at(0, "ENG_ITEM_REF")));
        // The find number is part of the lookup, so each occurrence of a repeated child shows its
        // own designators.
        row["Reference_Designation"] = designators.text(p.ParentItem, p.ParentRevision, p.ChildItem, p.FindNo);
        table.insert(row);
    }
    return seq > 0;
}

} // namespace

namespace mdlCrystalItemFN {

std::string NoRepeatMessage(const std::string &key, const std::string &revision)
{
    return "No more than one find number was found for all Children Items of Parent " + key + " - " + revision + ".";
}

bool RunFindNumber(int32_t levels, RevisionStatusFilter filter, const ItemRef &item, int32_t date, bool serialMode,
                   const SerialEffKey &serial, bool sortByFindNo, RwPanelView *view, bool *cycle)
{
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    RwWorkDb &db = *rw().LocalDb;
    WorkTransaction run(db);
    rw_work_exec(db, "DELETE FROM R14_Item_FN");
    // Two slots from the start, because the first structure row is at index 1.
    StructureRows rows(2);
    int32_t count = 0;
    bool found = false;
    const bool whole = mdlitemUtil::ExplodeRepeatedChildren(rows, 1, std::min(levels, 255), item, serialMode, serial,
                                                            date, count, sortByFindNo, filter, {view, nullptr});
    if (cycle)
        *cycle = !whole;
    // An explosion that did not finish writes nothing, and rows[1] is looked at only when count
    // says there is a row.
    if (whole && count > 0 && !rw_trim(rows[1].ChildItem).empty()) {
        WorkTableWriter table(db, "R14_Item_FN", kColumns);
        found = build(rows, count, table, view);
    }
    // Committed even when nothing was found, so that the rows of an earlier run do not remain in
    // the table.
    run.commit();
    return found;
}

void ReadFNSetup(RwPanelView &form, std::vector<std::string> &texts, const std::string &noRepeatMessage)
{
    // Gives the direct writes below their slots, the highest being 23; a slot that is not set
    // stays empty.
    texts.assign(24, std::string());
    rw_head_formulas(form, &texts, 24, "txtSetupItemFN");
    texts[4] = form.text("cmbSetupItemFN", 1);
    rw_object_formulas(form, &texts, 7, "txtItemDetailPL");
    texts[10] = form.text("txtSetupItemFN", 2);
    texts[11] = noRepeatMessage;
    texts[12] = form.text("txtItemDetailPL", 4);
    texts[16] = form.text("txtSetupItemIBOM", 3);
    texts[17] = form.text("txtSetupItemIBOM", 4);
    texts[18] = form.text("cmbDbItemDetailAdd", 0);
    const int16_t mode = clsProjectDataOps::GetProjEffect();
    // Modes other than 0 and 1 leave texts 13 to 15 as they are.
    if (mode == 0) {
        texts[13] = texts[14] = "DATE";
        texts[15] = "NONE";
    } else if (mode == 1) {
        texts[13] = texts[14] = texts[15] = "SERIAL";
    }
    if (rw().CustomizeCode == 2) {
        std::string searchKey2;
        texts[23] = mdlConnectDbUtil::GetDbValue(rw_trim(form.text("txtItemDetailPL", 0)), "ITEM_KEY", "ENG_ITEM_REF",
                                                 "ITEM", rw_trim(form.text("txtItemDetailPL", 2)), "REVISION",
                                                 "SEARCH_KEY2", &searchKey2);
        // The search key replaces text 17 only if the item revision is found in ITEM; otherwise
        // the panel's text stays.
        if (!mdlConnectDbUtil::GetDbValue(rw_trim(form.text("txtItemDetailPL", 0)), "ITEM_KEY", "REVISION", "ITEM",
                                          rw_trim(form.text("txtItemDetailPL", 2)), "REVISION")
                 .empty())
            texts[17] = searchKey2;
    }
}

// False has two meanings for the caller: run.stopped set means the explosion met a cycle,
// otherwise no child was repeated.
bool PrintFindNumber(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    const ItemRef item{run.item.key, run.item.revision, run.item.description, ""};
    bool cycle = false;
    const bool found =
        RunFindNumber(static_cast<int32_t>(run.levels), 0, item, rw_bom_date(run.bom_date), run.serial_effectivity,
                      {rw_trim(run.serial.serial), rw_trim(run.serial.end_item)}, v.list_index("cmbSetupItemFN", 1) != 0,
                      &v, &cycle);
    if (cycle) {
        // The explosion named the item met again; an empty report would read as "no repeated child".
        run.stopped = true;
        return false;
    }
    run.find_number_message = found ? std::string() : NoRepeatMessage(run.item.key, run.item.revision);
    if (!found)
        mdlSysUtil::ShowMsg(run.find_number_message);
    // Also filled when nothing was found, because text 11 carries the message.
    ReadFNSetup(v, run.formulas, run.find_number_message);
    return found;
}

} // namespace mdlCrystalItemFN
