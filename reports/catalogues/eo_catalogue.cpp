// reports/catalogues/eo_catalogue.cpp - the EO catalogue.
#include "reports/catalogues/eo_catalogue.h"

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

namespace {

// Fills R10_EOCatalogue from the EO table and supplies the setup texts and sort order of its
// template. BuildEOCatalogue checks the panel's group and dates first, then turns the criteria
// into one query and writes a row for each EO that passes the keyword step. The cells are filled
// by their position in this list, so the two must change together. The sort works on the finished
// work table, which means it orders by the texts written there and not by the codes in EO.
const std::vector<std::string> kColumns = {
    "EO_ID",        "KEYWORD",     "KEYWORD_DESCR", "DESCRIPTION",  "ROUTE_ID",     "STATUS_DESCR",
    "REASON_FOR_CHANGE", "IMPACT_ANALYSIS", "REMARKS", "RESPONSIBLE", "AUTHOR",   "PROJECT_ID",
    "CREATE_DATE",  "EO_TYPE_DESCR", "PROJECT_NAME", "REJECT_BY",   "REJECT_TO",    "qnl_refecoid",
    "qnl_mod_eff1", "qnl_mod_eff2", "qnl_mod_eff3",  "qnl_cha_aim", "qnl_eff_obj",  "qnl_cond",
    "qnl_ate_aff",  "EFFECT_DATE"};


} // namespace

namespace mdlCrystalEO {

bool BuildEOCatalogue(RwPanelView &view)
{
    RwCatalogueTable table("R10_EOCatalogue");
    RwWorkDb *db = table.db();
    if (db == nullptr)
        return false;
    RwSelection c[6];
    // The index is the criterion's number. As used below, 0 is the projects, 1 the statuses, 2 the
    // EO types, 3 the optional columns and 5 the keywords and classes.
    for (int k = 0; k < 6; ++k)
        c[k] = rw_catalogue_criterion(RwCatalogue::Eo, static_cast<RwCriterion>(k));
    const RwSelection &columns = c[3];
    const bool reject_by = rw_column_chosen(columns, 11), reject_to = rw_column_chosen(columns, 12);
    const bool keyword_column = rw_column_chosen(columns, 8), class_column = rw_column_chosen(columns, 9);
    // Keywords are read when they restrict the result or when one of their columns is shown;
    // otherwise the whole step is skipped.
    const bool keyword_step = !c[5].all || keyword_column || class_column;
    const bool quenlot = rw().CustomizeCode == 2;

    // Group 1 narrows the query by the EO_ID range, group 2 adds the project name to each row. Any
    // other value is refused with a message.
    const long group = view.item_data("cmbSetupEOCL", 1);
    if (group != 1 && group != 2)
        return rw_catalogue_fail(mdlAccesDbUtil::GetSysMessage(32));
    const std::string date_column = rw_date_column("EO", view.item_data("cmbSetupEOCL", 3), view.text("cmbSetupEOCL", 3));
    // The name becomes part of the SQL text below, so an empty one has to stop the build here.
    if (date_column.empty())
        return false;
    const auto from = rw_date_box(view.text("txtSetupEOCL", 11));
    if (!from)
        return false;
    const auto to = rw_date_box(view.text("txtSetupEOCL", 12));
    if (!to)
        return false;

    RwCatalogueQuery q;
    q.table("EO");
    if (group == 1)
        q.key_range("EO.EO_ID", view.text("txtSetupEOCL", 2), view.text("txtSetupEOCL", 3));
    // Both bounds are inclusive: with the same date in both boxes, the EOs of that one day are
    // found.
    q.where("(EO." + date_column + " >= ?)", {std::to_string(*from)});
    q.where("(EO." + date_column + " <= ?)", {std::to_string(*to)});
    if (!c[0].all)
        q.in_list("EO.PROJECT_ID", c[0], true);
    if (!c[1].all)
        q.in_list("EO.STATUS", c[1]);
    if (!c[2].all)
        q.in_list("EO.EO_TYPE", c[2]);
    q.pattern("EO.DESCRIPTION", view.text("txtSetupEOCL", 7));
    if (quenlot && !c[static_cast<int>(kRwChangeAims)].all)
        q.in_list("EO.qnl_cha_aim", c[static_cast<int>(kRwChangeAims)]);
    // A criterion that can match nothing ends the build with false before the database is asked.
    if (q.selects_nothing())
        return false;
    // The optional columns added below hang on the same switches as the cells in the row loop;
    // selecting and filling must stay in step.
    std::string select = "SELECT EO.EO_ID, EO.EO_TYPE, EO.AUTHOR, EO.CREATE_DATE, EO.STATUS, EO.ROUTE_ID, "
                         "EO.DESCRIPTION, EO.REASON_FOR_CHANGE, EO.IMPACT_ANALYSIS, EO.REMARKS, EO.PROJECT_ID, "
                         "EO.RESPONSIBLE";
    if (reject_by)
        select += ", EO.REJECT_BY";
    if (reject_to)
        select += ", EO.REJECT_TO";
    if (quenlot)
        select += ", EO.qnl_refecoid, EO.qnl_mod_eff1, EO.qnl_mod_eff2, EO.qnl_mod_eff3, EO.qnl_cha_aim, "
                  "EO.qnl_ate_aff, EO.qnl_eff_obj, EO.qnl_cond, EO.EFFECT_DATE";
    RwRows rows;
    if (!rw_catalogue_rows(q, select, "EO.EO_ID", &rows))
        return false;

    RwTableAppender out(*db, "R10_EOCatalogue", kColumns);
    if (!out.ok())
        return rw_catalogue_fail(rw_error_text(3078, out.error()));
    const mdlCrystalDoc::KeywordSwitches sw = rw_class_switches(c[5], keyword_column, class_column);
    rw_keyword_class_selection(kRwEoKeywords) = c[5];
    RwKeywordBatch keywords_of(kRwEoKeywords, sw);
    // Reads the keywords for all rows at once, keyed by EO_ID, so fill() in the loop needs only
    // the trimmed id.
    if (keyword_step && !keywords_of.read(rows, "EO_ID"))
        return false;
    RwColumnIndex col(rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto v = [&](const char *name) -> const RwValue & { return col(r, name); };
        std::vector<RwCell> cells(kColumns.size());
        const std::string id = rw_trim(rw_text(v("EO_ID")));
        // fill() sets KEYWORD and KEYWORD_DESCR, and when it returns false the EO is left out. The
        // table can therefore hold fewer rows than the query returned.
        if (keyword_step && !keywords_of.fill(id, cells[1], cells[2]))
            continue;
        cells[0] = id;
        cells[3] = rw_trimmed_cell(v("DESCRIPTION"));
        cells[4] = rw_trimmed_cell(v("ROUTE_ID"));
        cells[5] = rw_udc_descr("UNCH_EO_STATUS", v("STATUS"));
        cells[6] = rw_trimmed_cell(v("REASON_FOR_CHANGE"));
        cells[7] = rw_trimmed_cell(v("IMPACT_ANALYSIS"));
        cells[8] = rw_trimmed_cell(v("REMARKS"));
        cells[9] = rw_trimmed_cell(v("RESPONSIBLE"));
        cells[10] = rw_trimmed_cell(v("AUTHOR"));
        cells[11] = rw_trimmed_cell(v("PROJECT_ID"));
        cells[12] = rw_iso_zuv_date(v("CREATE_DATE"));
        // The newer schema keeps the EO types under a type name of their own.
        cells[13] = rw_udc_descr(rw().ZuvVersion <= 512 ? "UNCH_EO_TYPE" : "EO_TYPE", v("EO_TYPE"));
        // One lookup in PROJECT per row, made for group 2 only; in group 1 PROJECT_NAME stays
        // unset.
        if (group == 2)
            cells[14] = rw_trim(
                mdlConnectDbUtil::GetDbValue(rw_trim(rw_text(v("PROJECT_ID"))), "PROJECT_ID", "PROJECT_NAME", "PROJECT"));
        if (reject_by)
            cells[15] = rw_trimmed_cell(v("REJECT_BY"));
        if (reject_to)
            cells[16] = rw_trimmed_cell(v("REJECT_TO"));
        // These cells read columns that were selected only for this customization. Aim, object,
        // condition and affected state are stored as descriptions, not as codes.
        if (quenlot) {
            cells[17] = rw_trimmed_cell(v("qnl_refecoid"));
            cells[18] = rw_trimmed_cell(v("qnl_mod_eff1"));
            cells[19] = rw_trimmed_cell(v("qnl_mod_eff2"));
            cells[20] = rw_trimmed_cell(v("qnl_mod_eff3"));
            cells[21] = rw_udc_descr("QNL_CHA_AIM", v("qnl_cha_aim"));
            cells[22] = rw_udc_descr("QNL_EFF_OBJ", v("qnl_eff_obj"));
            cells[23] = rw_udc_descr("QNL_COND", v("qnl_cond"));
            std::string aff = rw_udc_descr("QNL_ATE_AFF", v("qnl_ate_aff"));
            // When QNL_ATE_AFF has no description for the value, the general yes/no list is tried
            // instead.
            if (aff.empty())
                aff = rw_udc_descr("UNCH_YES/NO", v("qnl_ate_aff"));
            cells[24] = aff;
            cells[25] = rw_iso_zuv_date(v("EFFECT_DATE"));
        }
        if (!out.append(cells))
            return rw_catalogue_fail(rw_error_text(3022, out.error()));
    }
    // Also reached when the query found no row or the keyword step left out every one.
    return true;
}

void ReadEOCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections)
{
    rw_catalogue_setup(view, RwCatalogue::Eo, "txtSetupEOCL", "cmbSetupEOCL", "lblSetupEOCL", true, formulas, sections);
    // Indexes 23 and 24 are set below, so the setup call must leave at least 25 entries.
    std::vector<std::string> &f = *formulas;
    // The two ends of the EO_ID range, taken from the same boxes as the query. They are passed on
    // for group 2 as well, where the query does not use them.
    f[23] = view.text("txtSetupEOCL", 2);
    f[24] = view.text("txtSetupEOCL", 3);
}

// The text begins with a space because it is joined directly to the table name. Each order ends in
// EO_ID, so rows with equal dates, authors or types keep a fixed order. An unlisted code, such as
// 1 or 9, sorts by EO_ID alone.
std::string EOCatalogueOrder(int16_t sort_code)
{
    switch (sort_code) {
    case 2: return " ORDER BY CREATE_DATE, EO_ID";
    case 3: return " ORDER BY CREATE_DATE DESC, EO_ID";
    case 4: return " ORDER BY AUTHOR, EO_ID";
    case 5: return " ORDER BY EO_TYPE_DESCR, EO_ID";
    // Sorts by the description written to the cell. Without the customization that fills it the
    // column is unset in all rows, which leaves the order to EO_ID.
    case 6: return " ORDER BY qnl_cha_aim, EO_ID";
    default: return " ORDER BY EO_ID";
    }
}

bool SetEOCatalogueSort(int16_t sort_code, std::string *error)
{
    // Changes only the stored query, so a new sort needs no rebuild of the table.
    return rw_set_stored_query("R10_EOCatalogue_Q", "SELECT * From R10_EOCatalogue" + EOCatalogueOrder(sort_code), error);
}

} // namespace mdlCrystalEO
