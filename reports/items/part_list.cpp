// reports/items/part_list.cpp - the parts-list builder: the main stage and
// the no-data message; the further stages are in part_list_stages.cpp.
#include "reports/items/part_list.h"

#include "reports/items/part_list_stages.h"
#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <chrono>
#include <ctime>

namespace {

// The order here is a contract with the cells vector in BuildPartList, which is matched to these
// names by position alone. A column added, removed or moved here needs the same change there, or
// values land under the wrong names.
const std::vector<std::string> kPartListColumns = {
    "PARENT_ITEM",   "PARENT_REVISION", "CHILD_ITEM",     "REVISION",     "FIND_NO",       "QUANTITY",
    "STATUS",        "STATUS_DESCR",    "ITEM_NAME",      "UNIT_OF_MEASURE", "UNIT_OF_MEASURE_DESCR", "DOC_KEY",
    "MAKE_BUY",      "SEARCH_KEY1",     "SEARCH_KEY2",    "DISPOSITION",  "STRING5",       "VESK_SIZE",
    "STANDARD",      "SEL_FIELD",       "ENG_ITEM_REF",   "EXTRA_INFO",   "GX_BALLOON_NO", "GX_ASSEMBLY",
    "GX_LINK_TEXT",  "KEYWORD",         "KEYWORD_DESCR",  "DATE_EFF_FROM", "DATE_EFF_THRU", "ITEM_TRANS_TO_VESK"};

// Keeps Null apart from an empty text: a missing value gives an empty cell, while a value of
// blanks gives "".
RwCell text_cell(const RwValue &v)
{
    return v ? RwCell(rw_trim(*v)) : RwCell();
}

RwCell text_cell(const std::string &s)
{
    return RwCell(s);
}

// Builds the query for one level of the structure. Both source kinds leave exactly two
// placeholders, key then revision, so the caller can bind the same pair to either text. Only the
// date and the fixed conditions are written into the text itself.
std::string structure_sql(const mdlCrystalItem::PartListArgs &a, long date)
{
    const int variant = rw().CustomizeCode;
    std::string sql;
    if (a.SourceKind == "I") {
        sql = "SELECT ITEM_PS_DEF.*, ITEM.* FROM ITEM_PS_DEF, ITEM WHERE ITEM_PS_DEF.CHILD_ITEM = ITEM.ITEM_KEY"
              " AND ITEM_PS_DEF.PARENT_ITEM = ? AND ITEM_PS_DEF.PARENT_REVISION = ?";
    } else {
        // A document reaches its parents through ITEM_DOC, so one document revision can bring in
        // the children of several item revisions. The columns are named one by one here, and a
        // field that BuildPartList reads for document lists must be added to this list.
        sql = "SELECT ITEM_PS_DEF.PARENT_ITEM, ITEM_PS_DEF.PARENT_REVISION, ITEM_PS_DEF.CHILD_ITEM, ITEM.REVISION,"
              " ITEM.ZZ_SYSTIME, ITEM_PS_DEF.FIND_NO, ITEM_PS_DEF.QUANTITY, ITEM.STATUS, ITEM.ITEM_NAME,"
              " ITEM.ITEM_TYPE, ITEM.UNIT_OF_MEASURE, ITEM_PS_DEF.DATE_EFF_FROM, ITEM_PS_DEF.DATE_EFF_THRU,"
              " ITEM.SEARCH_KEY1, ITEM.SEARCH_KEY2, ITEM_PS_DEF.DISPOSITION";
        if (variant == 2)
            sql += ", ITEM.ENG_ITEM_REF";
        if (variant == 4)
            sql += ", ITEM.VESK_SIZE, ITEM.STANDARD, ITEM_PS_DEF.SEL_FIELD, ITEM.PRODUCT_TYPE, ITEM.STRING5";
        sql += " FROM ITEM_PS_DEF, ITEM, ITEM_DOC WHERE ITEM_PS_DEF.CHILD_ITEM = ITEM.ITEM_KEY"
               " AND ITEM_PS_DEF.PARENT_ITEM = ITEM_DOC.ITEM_KEY AND ITEM_PS_DEF.PARENT_REVISION = ITEM_DOC.ITEM_REVISION"
               " AND ITEM_DOC.DOC_KEY = ? AND ITEM_DOC.DOC_REVISION = ?";
    }
    if (a.MakeBuyFilter == 1)
        sql += " AND ITEM.ITEM_TYPE = 1";
    else if (a.MakeBuyFilter == 2)
        sql += " AND ITEM.ITEM_TYPE = 0";
    // Both the child item and the structure link must be in effect. The start day counts and the
    // end day does not: a row whose DATE_EFF_THRU equals the date is left out.
    if (a.StatusMode >= 1) {
        const std::string d = std::to_string(date);
        sql += " AND ITEM.DATE_EFF_FROM <= " + d + " AND ITEM.DATE_EFF_THRU > " + d +
               " AND ITEM_PS_DEF.DATE_EFF_FROM <= " + d + " AND ITEM_PS_DEF.DATE_EFF_THRU > " + d;
    }
    // Modes 0 and 1 fall to the default and set no status condition. Mode 1 still has the date
    // test from above.
    switch (a.StatusMode) {
    case 2:
        sql += " AND (ITEM.STATUS = 7 OR ITEM.STATUS = 0)";
        break;
    case 3:
        sql += " AND (ITEM.STATUS = 7 OR ITEM.STATUS = 8)";
        break;
    case 4:
        sql += " AND ITEM.STATUS = 7";
        break;
    case 5:
        sql += " AND ITEM.STATUS = 0";
        break;
    default:
        break;
    }
    // The duplicate test in BuildPartList compares neighbouring rows, so it depends on this order.
    // The descending ZZ_SYSTIME puts the latest revision of a child first, which is the one that
    // test keeps.
    if (a.StatusMode >= 1)
        sql += " ORDER BY ITEM_PS_DEF.PARENT_ITEM, ITEM_PS_DEF.PARENT_REVISION, ITEM_PS_DEF.CHILD_ITEM,"
               " ITEM.ZZ_SYSTIME DESC";
    return sql;
}

// The master document of a child revision: its key, "*" for two or more,
// Null for none.
RwCell master_document(const std::string &child, const std::string &revision, int16_t doc_type, bool *failed)
{
    RwRows rows;
    const std::string sql = "SELECT DOC.DOC_KEY FROM ITEM_DOC, DOC WHERE ITEM_DOC.ITEM_KEY = ? AND"
                            " ITEM_DOC.ITEM_REVISION = ? AND DOC.DOC_TYPE = " + std::to_string(doc_type) +
                            " AND DOC.DOC_KEY = ITEM_DOC.DOC_KEY AND DOC.REVISION = ITEM_DOC.DOC_REVISION";
    // Failure needs its own flag because an empty cell already means that there is no master
    // document. The flag is only ever set to true, so the caller must start it at false.
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), {child, revision}, 2, &rows) != 0) {
        *failed = true;
        return {};
    }
    if (rows.empty())
        return {};
    if (rows.size() >= 2)
        return std::string("*");
    return text_cell(rows.rows[0][0]);
}

} // namespace

// The transfer status of an item revision: its short description, "" when
// it has none; Null before the scrambled configuration's generation.
RwCell rw_transfer_status(const std::string &item, const std::string &revision, bool trimmed)
{
    // Null here means that the status does not apply, which differs from the "" returned below for
    // an item revision without a status.
    if (rw().ZuvVersion <= 512)
        return {};
    const std::string status =
        rw_trim(mdlConnectDbUtil::GetDbValue(item, "ITEM_KEY", "STATUS", "ITM_TRNS_HIST", revision, "REVISION"));
    if (status.empty())
        return status;
    const std::string descr = mdlAccesDbUtil::GetUdcShortDescr("UNCH_TRANS_STS", status);
    return trimmed ? rw_trim(descr) : descr;
}

namespace {

// Compares without outer blanks, so a padded key equals its unpadded form. If either side is Null,
// the answer is false.
bool differs(const RwValue &a, const RwValue &b)
{
    return a && b && rw_trim(*a) != rw_trim(*b);
}

} // namespace

// Uses local time, not UTC. The digits are placed so that comparing two numbers compares the days:
// tm_mon 2 and tm_mday 5 add 305 to the year's part, with the month counted from 0 and the year
// from 1900.
long rw_today_digits()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000L + (local.tm_mon + 1) * 100L + local.tm_mday;
}

namespace mdlCrystalItem {

void ShowNoDataMsg(const std::string &key, const std::string &revision, const std::string &kind)
{
    const std::string head = kind == "D" ? "NO Data On Selected Document: " : "NO Data On Selected Item: ";
    mdlSysUtil::ShowMsg(head + "\r\n" + rw_trim(key) + " Revision: " + rw_trim(revision) + "\r\nfor Criteria Selected");
}

// Empties the work tables, runs the structure query, writes one row for each structure line it
// keeps, and then hands over to RunPartListStages. Failures found here show their message before
// returning false, except for an unknown source kind, so callers need not report them again.
bool BuildPartList(const PartListArgs &a)
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr || !db->is_open()) {
        mdlSysUtil::ShowMsg(rw_error_text(3420, "Object invalid or no longer set."));
        return false;
    }
    RwWorkTransaction transaction(*db);
    // The tables are shared by all the lists built here, so rows of an earlier report have to go
    // before new ones are added.
    for (const char *table : {"R01_ItemPartList", "R01_ItemPartListRefDes", "R01_ItemPartListRefDesBuild",
                              "R01_ItemPartListSerialEffect", "ITM_VND_MNF"})
        if (!db->exec(std::string("DELETE FROM ") + table)) {
            mdlSysUtil::ShowMsg(rw_error_text(db->code(), db->error()));
            return false;
        }
    const int16_t effect_mode = clsProjectDataOps::GetProjEffect();
    if (a.SourceKind != "I" && a.SourceKind != "D")
        return false;
    long date = rw_today_digits();
    // The date is converted only when a mode uses it. A missing or short BOM date skips the
    // conversion and leaves today's digits in place.
    if (a.StatusMode >= 1 && a.BomDate && a.BomDate->size() >= 6 && !rw_date_digits(*a.BomDate, &date)) {
        // A BOM date that is no date runs no query.
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(13));
        return false;
    }
    RwTableAppender out(*db, "R01_ItemPartList", kPartListColumns);
    if (!out.ok()) {
        mdlSysUtil::ShowMsg(rw_error_text(3078, out.error()));
        return false;
    }
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(structure_sql(a, date)), {a.ObjectKey, a.ObjectRevision}, 0, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return false;
    }
    const int variant = rw().CustomizeCode;
    const bool item_source = a.SourceKind == "I";
    RwColumnIndex column(rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto v = [&](const char *name) -> const RwValue & { return column(r, name); };
        // From mode 2 on, a row is dropped when parent, parent revision, child and find number all
        // match the row before it. If a child has revisions B and A under one find number, newest
        // first, B is written and A is skipped. Modes 0 and 1 write every revision returned.
        if (a.StatusMode >= 2 && r > 0) {
            bool changed = false;
            for (const char *key : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"})
                changed = changed || differs(column(r - 1, key), v(key));
            if (!changed)
                continue;
        }
        const std::string child = rw_trim(rw_text(v("CHILD_ITEM")));
        const std::string revision = rw_trim(rw_text(v("REVISION")));
        RwCell doc_key;
        // This runs one further query for each row written, so a long list with a master document
        // type costs as many lookups as it has rows.
        if (a.MasterDocType >= 0) {
            bool failed = false;
            doc_key = master_document(child, revision, a.MasterDocType, &failed);
            if (failed) {
                mdlSysUtil::ShowMsg(rw_zuv_error_text());
                return false;
            }
        }
        const RwCell quantity = rw_quantity_cell(rw_text(v("QUANTITY")));
        std::string status_descr = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", v("STATUS")));
        if (variant == 4)
            status_descr = status_descr.substr(0, 3);
        RwCell item_name = text_cell(v("ITEM_NAME"));
        if (variant == 4) {
            // Languages 0, 2 and 3 replace the item's own name with the description of its product
            // type. Language 1 keeps ITEM_NAME. ReadItemSBOMESetup tests the same three positions,
            // so the two must change together.
            const int language = a.SbomLanguage;
            if (language == 0 || language == 2 || language == 3)
                item_name = mdlAccesDbUtil::GetUdcShortDescr("UNCH_PROD_TYPE", v("PRODUCT_TYPE"));
        }
        std::string uom_descr = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", v("UNIT_OF_MEASURE")));
        // These configurations print the type code of the unit in place of its description. Code 5
        // does so for item lists only.
        if (variant == 2 || (variant == 5 && item_source))
            uom_descr = mdlAccesDbUtil::GetUdcTypeCode(
                "UNCH_UNIT_OF_MEASURE", static_cast<int16_t>(std::atoi(rw_text(v("UNIT_OF_MEASURE")).c_str())));
        RwCell keyword, keyword_descr;
        if (a.WithKeywords == 1) {
            std::string k, c;
            bool skip = false;
            mdlCrystalDoc::GetKeywordsText(child, 3, &k, &c, {}, &skip);
            keyword = k;
            keyword_descr = c;
        }
        RwCell from, thru;
        // Dates are written only when the project's effectivity mode is 0. In any other mode both
        // cells stay Null, and the mode is passed on to the later stages.
        if (a.WithEffectivity == 1 && effect_mode == 0) {
            from = mdlConnectDbUtil::FormatZuvDate(v("DATE_EFF_FROM"));
            thru = mdlConnectDbUtil::FormatZuvDate(v("DATE_EFF_THRU"));
        }
        // Blanks a cell by configuration, but its argument is evaluated first either way. The
        // column index is therefore asked for names such as EXTRA_INFO even when the query did not
        // select them.
        auto only = [](bool on, const RwCell &c) { return on ? c : RwCell(); };
        const bool v4 = variant == 4;
        // The cells follow kPartListColumns one for one. For MAKE_BUY, an ITEM_TYPE of 0 gives "M"
        // and anything else gives "P".
        const std::vector<RwCell> cells = {
            text_cell(v("PARENT_ITEM")), text_cell(v("PARENT_REVISION")), child, revision, text_cell(v("FIND_NO")),
            quantity, rw_number_cell(rw_text(v("STATUS"))), status_descr, item_name,
            rw_number_cell(rw_text(v("UNIT_OF_MEASURE"))), uom_descr, doc_key,
            rw_trim(rw_text(v("ITEM_TYPE"))) == "0" ? "M" : "P",
            only(a.WithSearchKey1 == 1 || v4, text_cell(v("SEARCH_KEY1"))), text_cell(v("SEARCH_KEY2")),
            text_cell(v("DISPOSITION")), only(v4, text_cell(v("STRING5"))), only(v4, text_cell(v("VESK_SIZE"))),
            only(v4, text_cell(v("STANDARD"))),
            only(v4, text_cell(mdlAccesDbUtil::GetUdcShortDescr("SEL_FIELD", v("SEL_FIELD")))),
            only(variant == 2, text_cell(v("ENG_ITEM_REF"))),
            only(variant == 5 && item_source,
                 text_cell(rw_trim(mdlAccesDbUtil::GetUdcShortDescr("EXTRA_INFO", v("EXTRA_INFO"))))),
            only(variant == 6 && item_source, text_cell(v("GX_BALLOON_NO"))),
            only(variant == 6 && item_source, text_cell(v("GX_ASSEMBLY"))),
            only(variant == 6 && item_source, text_cell(v("GX_LINK_TEXT"))), keyword, keyword_descr, from, thru,
            rw_transfer_status(child, revision)};
        if (!out.append(cells)) {
            mdlSysUtil::ShowMsg(rw_error_text(3022, out.error()));
            return false;
        }
    }
    // Tests the query result, not the number of rows written. The two agree on emptiness, because
    // the first row is never skipped as a duplicate.
    if (rows.empty()) {
        ShowNoDataMsg(a.ObjectKey, a.ObjectRevision, a.SourceKind);
        return false;
    }
    return RunPartListStages(a, effect_mode);
}

} // namespace mdlCrystalItem
