// reports/catalogues/item_catalogue.cpp - the item catalogue.
#include "reports/catalogues/item_catalogue.h"

#include "reports/catalogues/catalogue_common.h"
#include "reports/items/part_list_queries.h"
#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/panel_view.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cstdlib>

namespace {

// The positions matter: BuildItemCatalogue fills cells[0] to cells[24] by number and appends them
// against these 25 names. A name inserted in the middle shifts the later cells into the wrong
// columns, so change both together.
const std::vector<std::string> kColumns = {
    "ITEM_KEY",     "REVISION",      "EO_ID",       "KEYWORD",       "KEYWORD_DESCR", "ITEM_NAME",
    "DATE_APPROVAL_CREATE", "PROJECT_NAME", "CLASSIFICATION", "STATUS", "STATUS_DESCR", "AUTHOR",
    "PROJECT_ID",   "COST",          "SEARCH_KEY1", "SEARCH_KEY2",   "CAGE_CODE",     "NATIONAL_ST_NO",
    "DROWING_REF",  "EFF_INDICATOR", "LIFE_CYCLE",  "DATE_APPROVAL", "ENG_ITEM_REF",  "UNIT_OF_MEASURE",
    "ITEM_GROUP"};

// Handed to the shared class catalogue helpers, so that one set of functions can serve this report
// with its own table prefix and control names.
const RwClassCatalogue kItem{RwCatalogue::Item, "ITEM", "txtSetupItemCL", "cmbSetupItemCL"};


} // namespace

namespace mdlCrystalItem {

// Checks the group, the date type and both dates before it adds anything to the query, so a
// refusal leaves *query, *select and *order_by as they were passed in.
bool ComposeItemCatalogueQuery(RwPanelView &view, RwCatalogueQuery *query, std::string *select, std::string *order_by)
{
    RwCatalogueQuery &q = *query;
    RwSelection c[5];
    bool project_column = false;
    const long group = rw_class_catalogue_group(view, kItem, c, &project_column);
    if (group == 0)
        return false;
    const long date_type = view.item_data("cmbSetupItemCL", 3);
    std::string date_column;
    // The effectivity entry has no column of its own; date_column then stays empty, which later
    // selects the two-column condition. For other types an empty name from rw_date_column means
    // refusal.
    if (date_type != kRwEffectivityEntry) {
        date_column = rw_date_column("ITEM", date_type, view.text("cmbSetupItemCL", 3));
        if (date_column.empty())
            return false;
    }
    const auto from = rw_date_box(view.text("txtSetupItemCL", 13));
    if (!from)
        return false;
    const auto to = rw_date_box(view.text("txtSetupItemCL", 14));
    if (!to)
        return false;
    rw_class_catalogue_tables(view, kItem, group, c, project_column, &q, select, order_by);
    if (date_column.empty()) {
        // The item must be in effect for the whole period: started by its first day and not ended
        // before its last. For 2024-01-01 to 2024-12-31 an item starting on 20240601 is left out.
        q.where("(ITEM.DATE_EFF_FROM <= ?)", {std::to_string(*from)});
        q.where("(ITEM.DATE_EFF_THRU >= ?)", {std::to_string(*to)});
    } else {
        q.where("(ITEM." + date_column + " >= ?)", {std::to_string(*from)});
        q.where("(ITEM." + date_column + " <= ?)", {std::to_string(*to)});
    }
    rw_class_catalogue_criteria(view, kItem, group, c, project_column, {{"SEARCH_KEY1", 11}, {"SEARCH_KEY2", 12}},
                                &q);
    return true;
}

// Reads the criteria, runs the composed query and appends one row per kept result. Rows can be
// skipped without an error, so true with an empty table is possible.
bool BuildItemCatalogue(RwPanelView &view)
{
    RwCatalogueTable table("R05_ItemCatalogue");
    RwWorkDb *db = table.db();
    if (db == nullptr)
        return false;
    const RwSelection columns = rw_catalogue_criterion(RwCatalogue::Item, RwCriterion::Columns);
    const RwSelection classes = rw_catalogue_criterion(RwCatalogue::Item, RwCriterion::Keywords);
    // Keywords are read for the filter too: with a class choice other than All, items are dropped
    // by their keywords even if neither keyword column is shown.
    const bool need_keywords =
        columns.all || !classes.all || rw_column_chosen(columns, 8) || rw_column_chosen(columns, 9);
    const bool class_column = rw_column_chosen(columns, 9);
    const bool with_eo = rw_column_chosen(columns, 5);
    const long group = view.item_data("cmbSetupItemCL", 1);
    const int variant = rw().CustomizeCode;
    RwCatalogueQuery q;
    std::string select, order_by;
    if (!ComposeItemCatalogueQuery(view, &q, &select, &order_by) || q.selects_nothing())
        return false;
    RwRows rows;
    if (!rw_catalogue_rows(q, select, order_by, &rows))
        return false;
    RwTableAppender out(*db, "R05_ItemCatalogue", kColumns);
    if (!out.ok())
        return rw_catalogue_fail(rw_error_text(3078, out.error()));
    mdlCrystalDoc::KeywordSwitches sw;
    if (need_keywords || class_column) {
        bool none_chosen = true, class_chosen = true;
        if (!classes.all) {
            // The entry -9999 stands for items without keywords. The two ranges below cover the
            // numbers on either side of it, so class_chosen means that a real class was picked:
            // {-9999} gives false, {-9999, 1} gives true.
            none_chosen = mdlCrystalDoc::IsInSelection(classes, classes.count, -9999);
            class_chosen = mdlCrystalDoc::IsInSelection(classes, classes.count, -2147483647L, -10000) ||
                           mdlCrystalDoc::IsInSelection(classes, classes.count, -9998, 2147483647L);
        }
        // Stored under the same number 2 that the keyword batch gets, and before the batch is
        // built and read.
        rw_keyword_class_selection(2) = classes;
        sw.with_keywords = need_keywords;
        sw.with_classes = class_column;
        sw.all_classes = classes.all || none_chosen;
        sw.without_keywords_only = !class_chosen;
        sw.accept_without_keywords = none_chosen;
    }
    RwKeywordBatch keywords_of(2, sw);
    if ((need_keywords || class_column) && !keywords_of.read(rows, "ITEM_KEY"))
        return false;
    RwColumnIndex col(rows);
    RwNewestRevision newest;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto v = [&](const char *name) -> const RwValue & { return col(r, name); };
        const std::string key = rw_trim(rw_text(v("ITEM_KEY"))), revision = rw_trim(rw_text(v("REVISION")));
        // Per item the newest matching revision's rows only.
        if (!newest.keep(key, revision))
            continue;
        // Cells not assigned below stay missing values in the work table, which is how unchosen
        // columns and columns of other variants end up empty.
        std::vector<RwCell> cells(kColumns.size());
        if ((need_keywords || class_column) && !keywords_of.fill(key, cells[3], cells[4]))
            continue;
        cells[0] = key;
        cells[1] = revision;
        // One lookup per written row, so it is made only for a chosen EO column and after the
        // revision and keyword filters.
        if (with_eo) {
            CheckRecord check;
            mdlConnectDbUtil::GetCheckRecord(key, revision, true, &check);
            cells[2] = check.eo_id;
        }
        cells[5] = rw_trimmed_cell(v("ITEM_NAME"));
        // A released item shows its approval date, another its creation date. Status 7 approved on
        // 20240105 gives 2024-01-05.
        const std::string shown = rw_approval_or_create(v("STATUS"), v("DATE_APPROVAL"), v("CREATE_DATE"));
        cells[6] = shown;
        if (group == 2)
            cells[7] = rw_trimmed_cell(v("PROJECT_NAME"));
        cells[8] = rw_udc_descr("CLASSIFICATION", v("CLASSIFICATION"));
        cells[9] = rw_number_cell(rw_trim(rw_text(v("STATUS"))));
        cells[10] = rw_udc_descr("UNCH_STATUS", v("STATUS"));
        cells[11] = rw_trimmed_cell(v("AUTHOR"));
        cells[12] = rw_trimmed_cell(v("PROJECT_ID"));
        // A cost of 0, an empty one or a text that is no number leaves the cell missing instead of
        // printing 0.
        if (std::atof(rw_text(v("COST")).c_str()) > 0)
            cells[13] = rw_number_cell(rw_trim(rw_text(v("COST"))));
        cells[14] = rw_trimmed_cell(v("SEARCH_KEY1"));
        cells[15] = rw_trimmed_cell(v("SEARCH_KEY2"));
        if (variant == 5) {
            cells[16] = rw_udc_descr("CAGE_CODE", v("CAGE_CODE"));
            cells[17] = rw_trimmed_cell(v("NATIONAL_ST_NO"));
            cells[18] = rw_trimmed_cell(v("DRAWING_REF"));
            cells[19] = rw_udc_descr("EFF_INDICATOR", v("EFF_INDICATOR"));
            cells[20] = rw_udc_descr("LIFE_CYCLE", v("LIFE_CYCLE"));
        }
        if (variant == 2) {
            // Made from shown, so it is the same date as in cell 6, written day first.
            cells[21] = rw_day_first(shown);
            cells[22] = rw_trimmed_cell(v("ENG_ITEM_REF"));
            cells[23] = rw_udc_code("UNCH_UNIT_OF_MEASURE", v("UNIT_OF_MEASURE"));
            cells[24] = rw_udc_code("UNCH_ITEM_GROUP", v("ITEM_GROUP"));
        }
        if (!out.append(cells))
            return rw_catalogue_fail(rw_error_text(3022, out.error()));
    }
    return true;
}

// The vectors must already have their full size, since entries up to f[24] are written by index.
// The shared setup runs first; the entries set afterwards replace what it put there.
void ReadItemCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections)
{
    rw_catalogue_setup(view, RwCatalogue::Item, "txtSetupItemCL", "cmbSetupItemCL", "lblSetupItemCL", false, formulas,
                       sections);
    std::vector<std::string> &f = *formulas;
    if (rw().CustomizeCode == 3)
        f[18] = "T";
    f[23] = view.text("txtSetupItemCL", 13);
    f[24] = view.text("txtSetupItemCL", 14);
}

// Item_KEY follows the chosen column to give equal values a fixed order. The dates are yyyy-mm-dd
// texts, whose text order is date order. Unlisted codes sort by key alone.
std::string ItemCatalogueOrder(int16_t sort_code)
{
    switch (sort_code) {
    case 2: return " ORDER BY R05_ItemCatalogue.DATE_APPROVAL_CREATE,Item_KEY";
    case 3: return " ORDER BY DATE_APPROVAL_CREATE DESC,Item_KEY";
    case 4: return " ORDER BY R05_ItemCatalogue.AUTHOR,Item_KEY";
    case 5: return " ORDER BY R05_ItemCatalogue.Search_Key1,Item_KEY";
    case 6: return " ORDER BY R05_ItemCatalogue.Search_Key2,Item_KEY";
    case 7: return " ORDER BY R05_ItemCatalogue.Item_Name,Item_KEY";
    default: return " ORDER BY Item_KEY";
    }
}

// Changes just the stored query, so a new order needs no rebuild of the rows.
bool SetItemCatalogueSort(int16_t sort_code, std::string *error)
{
    return rw_set_stored_query("R05_ItemCatalogue_Q", "SELECT * From R05_ItemCatalogue" + ItemCatalogueOrder(sort_code),
                               error);
}

} // namespace mdlCrystalItem
