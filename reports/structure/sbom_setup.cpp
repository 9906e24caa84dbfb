// reports/structure/sbom_setup.cpp - the summarised BOM's header texts, the
// numbering and stored query of its rows, and the dispatcher's branch.
#include "reports/structure/sbom.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list_queries.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/ibom_lookups.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

#include <charconv>

namespace {

// Turns the summary table of a finished build into a printable report. PrintSBOM fills the request
// from the panel and runs RunSBOM, and only if that succeeds do ReadSBOMSetup and SetSBOMQuery set
// the header texts, number the rows and store the query. The make/buy filter goes into both the
// numbering and the query, so the counters of the selected rows run without gaps. Titles and
// fields of the optional columns come from the same list by the same codes, at most eight of them.
constexpr int32_t kColumnList = 30;

// Other codes give no order, and the rows are then numbered as the database returns them.
const char *numbering_order(int16_t sort)
{
    return sort == 1 ? " Order By Item_key" : sort == 2 ? " Order By MAKE_BUY, Item_Key"
                                         : sort == 3 ? " Order By Classification, Item_Key"
                                                     : "";
}

// The column names carry their table because the supplier and material tables have an ITEM_KEY of
// their own when they are joined.
const char *query_order(int16_t sort)
{
    return sort == 2 ? " ORDER BY R11_Item_SBOM.MAKE_BUY, R11_Item_SBOM.Item_KEY" : " ORDER BY R11_Item_SBOM.Item_KEY";
}

// The multiplication factor as a 32-bit whole number (an empty box is 1): a
// factor beyond that range is an overflow, not a factor of another size.
int32_t factor_of(const std::string &text)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return 1;
    int32_t factor = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), factor);
    // Tested before the check for a whole number, so "3000000000" reports an overflow and not a
    // type mismatch.
    if (ec == std::errc::result_out_of_range)
        throw RwBuildError(6, "Overflow (Mult. Factor: " + t + ")");
    // The number must use up the whole text: "12x" and "1.5" stop the report, while "-2" is
    // accepted.
    if (ec != std::errc() || end != t.data() + t.size())
        throw RwBuildError(13, "Type mismatch (Mult. Factor: " + t + ")");
    return factor;
}

// Tests the letters that the build writes to MAKE_BUY. Rows with neither letter appear only when
// no filter is set.
const char *filter(int16_t makeBuy)
{
    return makeBuy == 2 ? " where make_buy = 'M'" : makeBuy == 3 ? " where make_buy = 'P'" : "";
}

} // namespace

namespace mdlCrystalItemSBOM {

void ReadSBOMSetup(RwPanelView &form, const SbomColumnSelection &columns, bool secondLanguage,
                   std::vector<std::string> &texts)
{
    // Comes first because the lines below overwrite single places. The last optional title goes to
    // index 27, which is why 28 texts are asked for.
    rw_item_head_formulas(form, &texts, 28, "txtSetupItemSBOM", "cmbSetupItemSBOM");
    const std::string key = rw_trim(form.text("txtItemDetailPL", 0)), revision = rw_trim(form.text("txtItemDetailPL", 2));
    texts[10] = form.text("txtSetupItemSBOM", 9);
    // The scrambled configuration reports the revision's transfer status.
    if (rw().ZuvVersion > 512) {
        const std::string status =
            rw_trim(mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "STATUS", "ITM_TRNS_HIST", revision, "REVISION"));
        // An empty status gives the fixed text "no", any other its description.
        texts[13] = status.empty() ? "no" : mdlAccesDbUtil::GetUdcShortDescr("UNCH_TRANS_STS", status);
    }
    texts[16] = form.text("txtSetupItemIBOM", 3);
    texts[17] = form.text("txtSetupItemIBOM", 4);
    texts[18] = form.text("cmbDbItemDetailAdd", 0);
    texts[19] = form.checked("chkSetupItemSBOM", 1) ? "1" : "";
    const int mode = rw().CustomizeCode;
    if (mode == 2) {
        // The marker shows whether the lookup has written anything: texts[18] keeps the box text
        // unless a value, possibly empty, came back. texts[17] is replaced in either case.
        std::string searchKey2 = "\x01";
        const std::string ref =
            mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "ENG_ITEM_REF", "ITEM", revision, "REVISION", "SEARCH_KEY2",
                                         &searchKey2);
        texts[17] = rw_trim(ref);
        if (searchKey2 != "\x01")
            texts[18] = searchKey2;
    }
    if (mode == 4) {
        texts[11] = rw_now_stamp();
        std::string product;
        const std::string classification = mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "CLASSIFICATION", "ITEM",
                                                                         revision, "REVISION", "PRODUCT_TYPE", &product);
        // In this mode these two places lose what the head formulas gave them and take the item's
        // classification and product type.
        texts[4] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("CLASSIFICATION", classification));
        texts[9] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_PROD_TYPE", product);
    }
    if (columns.none)
        return;
    // Titles beyond the eighth are dropped, just as SbomQueryText drops their fields, so title i
    // always belongs to slot i.
    for (std::size_t i = 0; i < columns.chosen.size() && i < 8; ++i)
        texts[20 + i] = mdlAccesDbUtil::GetComboListCrystalTitle(kColumnList, columns.chosen[i].first, secondLanguage);
}

std::string SbomQueryText(int16_t sortCode, int16_t makeBuyCode, const SbomColumnSelection &columns)
{
    std::string sql = "SELECT R11_Item_SBOM.Counter, R11_Item_SBOM.Item_Key, R11_Item_SBOM.Revision"
                      " , R11_Item_SBOM.Description, R11_Item_SBOM.Status, R11_Item_SBOM.TotalQuantity"
                      " , R11_Item_SBOM.MAKE_BUY, R11_Item_SBOM.UOM, R11_Item_SBOM.DATE_EFF_FROM, "
                      "R11_Item_SBOM.DATE_EFF_THRU";
    if (rw().CustomizeCode == 2)
        sql += " , R11_Item_SBOM.ITEM_GROUP, R11_Item_SBOM.ENG_ITEM_REF, R11_Item_SBOM.SEARCH_KEY_2 ";
    if (rw().CustomizeCode == 4)
        sql += " , R11_Item_SBOM.CLASSIFICATION, R11_Item_SBOM.STRING5, R11_Item_SBOM.SEARCH_KEY_1 ";
    // Counts on through both loops: the first fills the chosen slots and the second the rest with
    // empty texts. The query therefore has all the names oc0 to oc7 and ocd0 to ocd7 whatever was
    // chosen.
    std::size_t slot = 0;
    if (!columns.none)
        for (; slot < columns.chosen.size() && slot < 8; ++slot) {
            const int32_t code = columns.chosen[slot].first;
            std::string field = mdlAccesDbUtil::GetComboListField(kColumnList, code);
            // An entry without a field, or one that is not a plain column
            // name of the work tables, gives the empty text.
            if (field.empty() || field.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.") !=
                                     std::string::npos)
                field = "''";
            const std::string n = std::to_string(slot);
            // A field of the detail kind goes under ocd and leaves oc empty, any other the
            // reverse. A plain field F in slot 2 gives "F as oc2, '' as ocd2".
            sql += ", " + field +
                   (mdlAccesDbUtil::GetComboListDetailYN(kColumnList, code) ? " as ocd" + n + ", '' as oc" + n
                                                                            : " as oc" + n + ", '' as ocd" + n);
        }
    for (; slot < 8; ++slot)
        sql += ", '' as oc" + std::to_string(slot) + ", '' as ocd" + std::to_string(slot);
    // The same codes decide in the build whether these tables are filled. With both joined, an
    // item with 2 suppliers and 3 materials comes out as 6 rows.
    const bool vendors = columns.IsIn(3, 8), materials = columns.IsIn(13, 16);
    if (vendors && materials)
        sql += " FROM (R11_Item_SBOM LEFT JOIN ITM_VND_MNF ON R11_Item_SBOM.Item_Key = ITM_VND_MNF.ITEM_KEY)"
               " LEFT JOIN MATERIAL ON (R11_Item_SBOM.Item_Key = MATERIAL.ITEM_KEY)"
               " AND (R11_Item_SBOM.Revision = MATERIAL.REVISION)";
    else if (vendors)
        sql += " FROM R11_Item_SBOM LEFT JOIN ITM_VND_MNF ON R11_Item_SBOM.Item_Key = ITM_VND_MNF.ITEM_KEY";
    else if (materials)
        sql += " FROM R11_Item_SBOM LEFT JOIN MATERIAL ON (R11_Item_SBOM.Item_Key = MATERIAL.ITEM_KEY) AND"
               " (R11_Item_SBOM.Revision = MATERIAL.REVISION)";
    else
        sql += " From R11_Item_SBOM";
    return sql + filter(makeBuyCode) + query_order(sortCode);
}

void SetSBOMQuery(int16_t sortCode, int16_t makeBuyCode, const SbomColumnSelection &columns)
{
    RwWorkDb &db = rw_local_work_db();
    // Covers the numbering and the stored query together: an error in either leaves before the
    // commit.
    WorkTransaction run(db);
    RwRows rows;
    // Only the rows the filter keeps are numbered. The others keep the Null counter the build gave
    // them.
    if (!db.query(std::string("SELECT rowid FROM R11_Item_SBOM") + filter(makeBuyCode) + numbering_order(sortCode), {},
                  &rows))
        throw RwBuildError(db.code(), db.error());
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "UPDATE R11_Item_SBOM SET Counter = ? WHERE rowid = ?", -1, &st, nullptr) !=
        SQLITE_OK)
        throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
    int32_t counter = 0;
    for (const auto &row : rows.rows) {
        // A statement that has been stepped must be reset before it can take new values. On the
        // first pass this does nothing.
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, ++counter);
        // The row id is bound as text, which SQLite converts for the comparison with rowid.
        // SQLITE_TRANSIENT makes it copy the text, because the temporary string is gone after this
        // line.
        sqlite3_bind_text(st, 2, rw_text(row[0]).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            // No object owns the statement, so it has to be released by hand before the exception
            // leaves.
            sqlite3_finalize(st);
            throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
        }
    }
    sqlite3_finalize(st);
    std::string error;
    if (!rw_set_stored_query("R11_Item_SBOM_Q", SbomQueryText(sortCode, makeBuyCode, columns), &error))
        throw RwBuildError(db.code(), error);
    run.commit();
}

bool PrintSBOM(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    SbomRequest request;
    request.item = {run.item.key, run.item.revision, run.item.description, ""};
    request.bomDate = rw_bom_date(run.bom_date);
    request.serialEffectivity = run.serial_effectivity;
    request.serial = {rw_trim(run.serial.serial), rw_trim(run.serial.end_item)};
    request.itemEffectivity = v.checked("chkSetupItemSBOM", 1) ? 1 : 0;
    // Read before RunSBOM, so a bad factor stops the report before any table is emptied.
    request.factor = factor_of(v.text("txtSetupItemSBOM", 9));
    request.columns = mdlCrystalItemIBOM::ColumnsOf(v, "SbomColumns");
    request.view = &v;
    // When nothing was built, the header texts and the stored query are left as they were.
    if (!RunSBOM(request))
        return false;
    ReadSBOMSetup(v, request.columns, v.list_index("cmbSetupItemSBOM", 0) == 1, run.formulas);
    // The sort and make/buy codes are the data values of the list entries, not their positions.
    // The language choice above goes by position.
    SetSBOMQuery(static_cast<int16_t>(v.item_data("cmbSetupItemSBOM", 1)),
                 static_cast<int16_t>(v.item_data("cmbSetupItemSBOM", 2)), request.columns);
    return true;
}

} // namespace mdlCrystalItemSBOM
