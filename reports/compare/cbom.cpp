// reports/compare/cbom.cpp - the compare-BOM builder.
#include "reports/compare/cbom.h"

#include "reports/caches.h"
#include "reports/compare/child_items.h"
#include "reports/compare/customer_export.h"
#include "reports/compare/link_designators.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/items/part_list_queries.h"
#include "reports/report_run.h"
#include "reports/rw_list.h"
#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/explode.h"
#include "reports/structure/link_source.h"
#include "reports/structure/progress.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <memory>

namespace {

// Compares two item structures and prepares the result for a report. PrintCompareBOM turns the
// form and the run into a CompareRequest; BuildCompareBOM explodes both sides into one colBOM and
// lets its entries write themselves to Compare_BOM_Delta, Compare_BOM_Equal or both.
// SetCompareQuery then points the one stored query, Compare_BOM, at a filled table, and
// ReadCBOMSetup fills the matching formula texts. The tables must therefore be written before the
// query is set, and they live in the local work database, without which the build throws.
RwWorkDb &local_db()
{
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    return *rw().LocalDb;
}

std::string trimmed(const RwRows &rows, const char *column)
{
    return rw_trim(rw_text(rows.at(0, column)));
}

// The line of one structure row, with its item revision's attributes.
std::unique_ptr<CItem_Details> line_of(const StructureRow &p, const RwRows *item, const LinkDesignators &designators)
{
    const int customize = rw().CustomizeCode;
    auto d = std::make_unique<CItem_Details>();
    // Keys and find numbers without the padding of their fixed-width columns.
    d->Item_ID = rw_trim(p.ChildItem);
    d->Version = p.ChildRevision;
    d->Find_No = rw_trim(p.FindNo);
    // A negative quantity counts as 0 in the comparison.
    d->Quantity = p.Quantity < 0 ? 0 : p.Quantity;
    d->AS_REQUIRED = p.AsRequired;
    if (customize == 5)
        d->EXTRA_INFO = p.ExtraInfo;
    if (customize == 6) {
        d->VJ_BALLOON_NO = p.VjBalloonNo;
        d->VJ_ASSEMBLY = p.VjAssembly;
    }
    // Without an item row the line still takes part, with its structure values and designators but
    // none of the item's attributes.
    if (item != nullptr) {
        d->Description = trimmed(*item, "ITEM_NAME");
        d->UOM = rw_unit_text(item->at(0, "UNIT_OF_MEASURE"));
        const std::string type = trimmed(*item, "ITEM_TYPE");
        // Types other than 0 and 1 leave the field blank.
        d->M_B = type == "0" ? "M" : type == "1" ? "P" : "";
        d->Status = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", item->at(0, "STATUS")));
        d->ITEM_GROUP = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_ITEM_GROUP", item->at(0, "ITEM_GROUP")));
        if (customize == 2) {
            d->ENG_ITEM_REF = trimmed(*item, "ENG_ITEM_REF");
            d->SEARCH_KEY2 = trimmed(*item, "SEARCH_KEY2");
        }
    }
    d->Ref_Des = designators.text(p.ParentItem, p.ParentRevision, p.ChildItem, p.FindNo);
    return d;
}

// One side into the collection: the walk, then each line in its order.
void read_side(const CompareRequest &r, const CompareItemRef &root, int32_t date, const SerialEffKey &serial,
               int32_t side, colBOM &bom, StructureProgress &progress)
{
    // A limit below 1 adds no lines for this side; with both sides empty the build returns false.
    if (r.LevelLimit < 1)
        return;
    StructureRows rows(2);
    int32_t count = 0;
    const ItemRef item{root.Key, root.Revision, "", ""};
    // The item rows come with the revisions in force the explosion reads.
    const std::unique_ptr<StructureSource> source =
        rw_product_structure_source({r.SerialMode, serial, date}, rw().CustomizeCode == 5);
    // Has to come before the walk, because the item rows that line_of reads are taken from what
    // the source kept during it.
    source->keepItemColumns(rw_child_item_columns());
    // Depth is capped at 255, so a limit of 300 walks 255 levels. A false result is reported as a
    // structure that contains itself.
    if (!mdlitemUtil::ExplodeDepthFirst(rows, 1, std::min<int32_t>(r.LevelLimit, 255), item, r.SerialMode, serial,
                                        date, count, r.SortOrder == 1, kNoStatusFilter, {r.view, source.get()}))
        throw RwBuildError(0, "The structure of " + root.Key + " " + root.Revision + " contains itself.");
    const ItemRowsOf items = rw_child_item_rows(rows, count, *source);
    LinkDesignators designators;
    designators.prefetch(parents_of(rows, count));
    const auto name_of = [&items](const std::string &key, const std::string &revision) {
        const RwRows *found = items.find(key, revision);
        return found == nullptr ? std::string() : trimmed(*found, "ITEM_NAME");
    };
    // The same key must hold for both sides, as it decides which lines meet in the collection: 0
    // matches by item, any other value by find number.
    const CompareBy by = r.SortOrder == 0 ? CompareBy::Item : CompareBy::FindNo;
    for (int32_t i = 1; i <= count; ++i) {
        const StructureRow &p = rows[static_cast<std::size_t>(i)];
        progress.show("Read Item: " + std::to_string(i));
        // Level 1 rows take their parent's key and name from the root passed in; deeper rows look
        // the name up among the walked items, and a parent not found there gives an empty name.
        const bool top = p.Level == 1;
        bom.MergeItem(line_of(p, items.find(p.ChildItem, p.ChildRevision), designators), p.Level, side,
                      top ? root.Key : p.ParentItem, top ? root.Name : name_of(p.ParentItem, p.ParentRevision),
                      r.Criteria, by);
    }
}

std::string list_text(RwPanelView &form, const char *control, int index, int entry)
{
    // A missing list and a list too short for the entry both give an empty text.
    RwListView *list = form.list(control, index);
    return list != nullptr && entry < list->count() ? list->text(entry) : std::string();
}

} // namespace

CompareCriteria rw_compare_criteria_of(const RwPanelView &view)
{
    CompareCriteria c;
    // The "none" box wins over the listed criteria: the default switches go back unread.
    if (view.checked("CbomCriteriaNone", 0))
        return c;
    const bool mode6 = rw().CustomizeCode == 6;
    // The order is tied to the entries' item data, which counts from 1: id 3 sets switches[2],
    // Quantity.
    bool *switches[] = {&c.Version, &c.Find_No, &c.Quantity, &c.UOM, &c.M_B, &c.Ref_Des, &c.VJ_BALLOON_NO,
                        &c.VJ_ASSEMBLY};
    // Reading stops at the first entry with an empty text, so entries after a gap are not seen.
    // Ids 7 and 8 count only with CustomizeCode 6; other ids out of range are skipped.
    for (int k = 0; !view.text("CbomCriteria", k).empty(); ++k) {
        const long id = view.item_data("CbomCriteria", k);
        if (id >= 1 && id <= (mode6 ? 8 : 6))
            *switches[id - 1] = true;
    }
    return c;
}

RwObjectRun rw_compare_run_of(RwPanelView &v)
{
    RwObjectRun run{v};
    run.kind = 1;
    run.tab = 6;
    run.serial_effectivity = clsProjectDataOps::GetProjEffect() == 1;
    rw_read_compare_rows(run);
    return run;
}

namespace mdlCrystalItemCBOM {

bool BuildCompareBOM(const CompareRequest &request)
{
    colBOM bom;
    StructureProgress progress(request.view);
    // Both sides go into the same collection, told apart by the side number 0 or 1.
    read_side(request, request.FirstItem, request.FirstDate, request.FirstSerial, 0, bom, progress);
    read_side(request, request.SecondItem, request.SecondDate, request.SecondSerial, 1, bom, progress);
    // Nothing on either side returns before the deletes, so both tables keep their earlier rows.
    if (bom.Count() == 0)
        return false;
    RwWorkDb &db = local_db();
    WorkTransaction run(db);
    bool written = false;
    // 0 writes both tables, 1 the delta and 2 the equal one. With any other value no table is
    // touched and the result is false.
    if (request.ReportType == 0 || request.ReportType == 1) {
        rw_work_exec(db, "DELETE FROM Compare_BOM_Delta");
        CompareTableWriter table(db, "Compare_BOM_Delta");
        for (const auto &leaf : bom.NewEnum())
            written = leaf->WriteDeltaRow(table, request.Criteria) || written;
    }
    if (request.ReportType == 0 || request.ReportType == 2) {
        rw_work_exec(db, "DELETE FROM Compare_BOM_Equal");
        CompareTableWriter table(db, "Compare_BOM_Equal");
        for (const auto &leaf : bom.NewEnum())
            written = leaf->WriteEqualRow(table, request.Criteria) || written;
    }
    run.commit();
    // True when at least one row went into either table. False can also come after the commit,
    // with the chosen tables emptied.
    return written;
}

void ReadCBOMSetup(RwPanelView &form, std::vector<std::string> &texts, const std::string &kind)
{
    constexpr const char *box = "txtSetupITEMCBOM";
    const RwState &s = rw();
    texts.assign(23, std::string());
    rw_head_formulas(form, &texts, 23, box);
    CustomerRefreshMode refresh{};
    // Only a delta refresh replaces this text, so it has to follow the head formulas.
    if (rw_refresh_mode(&refresh) && refresh == CustomerRefreshMode::Delta)
        texts[2] = "Compare BOM on EO: " + rw_trim(mdlIntfFileUtil::GetIntfValue("EO1", "EO_ID")) + " - " +
                   rw_trim(mdlIntfFileUtil::GetIntfValue("EO1", "DESCRIPTION"));
    // The entry matches the report type of the table shown: 2 for equal, 1 for delta.
    texts[4] = list_text(form, "cmbSetupItemCBOM", 1, kind == "E" ? 2 : 1);
    for (int i = 5; i <= 13; ++i)
        texts[static_cast<std::size_t>(i)] = form.text(box, i - 3);
    texts[14] = form.text("cmbDbItemDetailAdd", 1);
    texts[15] = form.text("cmbDbItemDetailAdd", 2);
    texts[16] = form.text(box, 11);
    const std::string key1 = rw_trim(form.text(box, 3)), rev1 = rw_trim(form.text(box, 4));
    const std::string key2 = rw_trim(form.text(box, 6)), rev2 = rw_trim(form.text(box, 7));
    texts[17] = rw_trim(mdlConnectDbUtil::GetDbValue(key1, "ITEM_KEY", "ITEM_NAME", "ITEM", rev1, "REVISION"));
    texts[18] = rw_trim(mdlConnectDbUtil::GetDbValue(key2, "ITEM_KEY", "ITEM_NAME", "ITEM", rev2, "REVISION"));
    if (s.CustomizeCode == 2) {
        // One lookup gives two columns: the reference is returned and SEARCH_KEY2 goes straight
        // into text 21, or 22 for the second item. With other codes 19 to 22 stay empty.
        texts[19] = rw_trim(mdlConnectDbUtil::GetDbValue(key1, "ITEM_KEY", "ENG_ITEM_REF", "ITEM", rev1, "REVISION",
                                                         "SEARCH_KEY2", &texts[21]));
        texts[20] = rw_trim(mdlConnectDbUtil::GetDbValue(key2, "ITEM_KEY", "ENG_ITEM_REF", "ITEM", rev2, "REVISION",
                                                         "SEARCH_KEY2", &texts[22]));
    }
}

void SetCompareQuery(const std::string &kind)
{
    const std::string table = kind == "E" ? "Compare_BOM_Equal" : "Compare_BOM_Delta";
    RwWorkDb &db = local_db();
    // Blanks the second side's designators where they repeat the first's, so the table must be
    // filled by now. Running it again changes nothing more, and rows with a NULL on either side
    // are left alone, as NULL never compares equal.
    rw_work_exec(db, "UPDATE " + table + " SET B_Ref_Des = '' WHERE B_Ref_Des = A_Ref_Des");
    std::string error;
    if (!rw_set_stored_query("Compare_BOM", "SELECT * FROM " + table, &error))
        throw RwBuildError(3000, error);
}

bool PrintCompareBOM(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    CompareRequest r;
    r.ReportType = static_cast<int16_t>(v.list_index("cmbSetupItemCBOM", 1));
    r.LevelLimit = static_cast<int32_t>(std::min(run.levels, 255L));
    r.FirstItem = {run.item.key, run.item.revision, ""};
    r.SecondItem = {run.second_item.key, run.second_item.revision, ""};
    r.FirstDate = rw_bom_date(run.bom_date);
    r.SecondDate = rw_bom_date(run.second_bom_date);
    r.Criteria = rw_compare_criteria_of(v);
    CustomerRefreshMode refresh{};
    // Comes after the form values because it overrides criteria, report type and level limit; sort
    // order, dates and serials still come from the form and the run.
    if (rw_refresh_mode(&refresh)) {
        // The refresh presets: level 1, the delta table or both tables.
        r.Criteria = rw_refresh_criteria(refresh);
        r.ReportType = refresh == CustomerRefreshMode::Delta ? 1 : 0;
        r.LevelLimit = 1;
    }
    r.SerialMode = run.serial_effectivity;
    r.FirstSerial = {rw_trim(run.serial.serial), rw_trim(run.serial.end_item)};
    r.SecondSerial = {rw_trim(run.second_serial.serial), rw_trim(run.second_serial.end_item)};
    r.SortOrder = static_cast<int16_t>(v.list_index("cmbSetupItemCBOM", 2));
    r.view = &v;
    if (!BuildCompareBOM(r))
        return false;
    const RwState &s = rw();
    if (s.CurrentTitle == s.TitleLogistic) {
        // The export takes the place of the report, so false is returned even though the tables
        // were built.
        mdlCustomization::ExportLogisticBOM(rw_trim(v.text("txtSetupITEMCBOM", 3)));
        return false;
    }
    std::string kind = r.ReportType == 1 ? "D" : "E";
    // Type 0 gives two reports through one stored query. The equal one has to run here, before the
    // query is switched to the delta table; its result is kept in printed_before, and the delta
    // setup is left in run for the caller. Types 1 and 2 skip this and set up their single table
    // below.
    if (r.ReportType == 0) {
        ReadCBOMSetup(v, run.formulas, "E");
        SetCompareQuery("E");
        if (!run.template_name.empty())
            run.printed_before = mdlCrystalUtil::RunReport(run.host, run.template_name, "", run.formulas, 0, {}, false);
        kind = "D";
    }
    ReadCBOMSetup(v, run.formulas, kind);
    SetCompareQuery(kind);
    return true;
}

} // namespace mdlCrystalItemCBOM
