// reports/items/history.cpp - the item and document history report.
#include "reports/items/history.h"

#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"
#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/panel_view.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>

namespace {

const std::vector<std::string> kColumns = {
    "ITEM_KEY",    "ITEM_REVISION",  "ZZ_SYSTIME",     "ITEM_NAME",         "ITEM_AUTHOR",     "ITEM_STATUS",
    "ITEM_Status_Descr", "SEARCH_KEY2", "DATE_EFF_FROM", "DATE_EFF_THRU",   "CATREV",          "DOC_TYPE_DESCR",
    "DOC_TYPE_CODE", "CHECK_TYPE",   "Check_Desc",     "CHECKED_DATE",      "EO_ID",           "EO_DESCRIPTION",
    "EO_AUTHOR",   "EO_CREATE_DATE", "EO_STATUS",      "EO_Status_Descr",   "EO_RESPONSIBLE",  "EO_IMPACT_ANALYSIS",
    "EO_REMARKS",  "EO_REASON_FOR_CHANGE"};

RwCell trimmed(const RwValue &v)
{
    return v ? RwCell(rw_trim(*v)) : RwCell();
}

std::string select_list(bool item, bool with_checks)
{
    const std::string t = item ? "ITEM" : "DOC";
    const std::string c = item ? "CHECK_ITEM" : "CHECK_DOC";
    std::string sql = item ? "SELECT ITEM.ITEM_KEY AS ITEM_KEY, ITEM.REVISION AS ITEM_REVISION"
                           : "SELECT DOC.DOC_KEY AS ITEM_KEY, DOC.REVISION AS ITEM_REVISION";
    sql += ", " + t + ".ZZ_SYSTIME AS SYSTIME, " + t + ".AUTHOR AS AUTHOR";
    if (!item)
        sql += ", DOC.DOC_TYPE";
    sql += ", " + t + ".STATUS AS ITEM_STATUS, " + (item ? "ITEM.ITEM_NAME" : "DOC.DOC_NAME AS ITEM_NAME") + ", " + t +
           ".DATE_EFF_FROM, " + t + ".DATE_EFF_THRU";
    if (item)
        sql += ", ITEM.SEARCH_KEY2";
    if (with_checks)
        sql += ", " + c + ".CHECK_TYPE, " + c + ".CHECKED_DATE, " + c + ".EO_ID";
    if (rw().CustomizeCode == 2)
        sql += item ? ", ITEM.ENG_ITEM_REF AS CATREV" : ", DOC.QNL_DOCREV AS CATREV";
    return sql;
}

std::string window_condition(const std::string &table, int16_t window)
{
    switch (window) {
    case 1:
        return " AND " + table + ".ZZ_SYSTIME >= ?";
    case 2:
        return " AND " + table + ".ZZ_SYSTIME <= ?";
    case 3:
        return " AND " + table + ".ZZ_SYSTIME = ?";
    default:
        return {};
    }
}

} // namespace

namespace mdlCrystalItem {

bool BuildHistory(const std::string &key, const std::string &revision, int16_t window, int16_t view,
                  const std::string &options, const std::string &kind)
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr || !db->is_open()) {
        mdlSysUtil::ShowMsg(rw_error_text(3420, "Object invalid or no longer set."));
        return false;
    }
    RwWorkTransaction transaction(*db);
    if (!db->exec("DELETE FROM R07_ItemHistory")) {
        mdlSysUtil::ShowMsg(rw_error_text(db->code(), db->error()));
        return false;
    }
    if (kind != "I" && kind != "D")
        return false;
    const bool item = kind == "I";
    const std::string table = item ? "ITEM" : "DOC";
    const std::string checks = item ? "CHECK_ITEM" : "CHECK_DOC";
    const std::string key_column = item ? "ITEM_KEY" : "DOC_KEY";
    const std::string stamp = mdlConnectDbUtil::GetDbValue(key, key_column, "ZZ_SYSTIME", table, revision, "REVISION");
    std::vector<std::string> values{key};
    const std::string window_sql = window_condition(table, window);
    if (!window_sql.empty())
        values.push_back(stamp);
    RwTableAppender out(*db, "R07_ItemHistory", kColumns);
    if (!out.ok()) {
        mdlSysUtil::ShowMsg(rw_error_text(3078, out.error()));
        return false;
    }
    auto on = [&options](std::size_t k) { return options.size() > k && options[k] == '1'; };
    const bool quenlot = rw().CustomizeCode == 2;
    // The columns every row has: the revision's.
    auto revision_cells = [&](const RwRows &rows, std::size_t r) {
        RwColumnIndex column(rows);
        auto v = [&](const char *name) -> const RwValue & { return column(r, name); };
        std::vector<RwCell> cells(kColumns.size());
        cells[0] = trimmed(v("ITEM_KEY"));
        cells[1] = trimmed(v("ITEM_REVISION"));
        cells[2] = trimmed(v("SYSTIME"));
        cells[3] = trimmed(v("ITEM_NAME"));
        cells[4] = trimmed(v("AUTHOR"));
        cells[5] = rw_number_cell(rw_text(v("ITEM_STATUS")));
        cells[6] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", v("ITEM_STATUS")));
        if (item)
            cells[7] = trimmed(v("SEARCH_KEY2"));
        cells[8] = mdlConnectDbUtil::FormatZuvDate(v("DATE_EFF_FROM"));
        cells[9] = mdlConnectDbUtil::FormatZuvDate(v("DATE_EFF_THRU"));
        if (quenlot) {
            cells[10] = trimmed(v("CATREV"));
            if (!item) {
                cells[11] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("DOC_TYPE", v("DOC_TYPE")));
                cells[12] = rw_number_cell(mdlAccesDbUtil::GetUdcTypeCode(
                    "DOC_TYPE", static_cast<int16_t>(std::atoi(rw_text(v("DOC_TYPE")).c_str()))));
            }
        }
        return cells;
    };
    auto fail = [](const std::string &text) {
        mdlSysUtil::ShowMsg(text);
        return false;
    };
    std::size_t written = 0;
    RwRows rows;
    std::string sql = select_list(item, true) + " FROM " + table + ", " + checks + " WHERE " + table + "." +
                      key_column + " = ?" + window_sql + (view == 0 ? " AND " + checks + ".CHECK_TYPE = 0" : "") +
                      " AND " + table + "." + key_column + " = " + checks + "." + key_column + "_FROM AND " + table +
                      ".REVISION = " + checks + ".REVISION_FROM ORDER BY " + checks + ".CHECKED_DATE, " + checks +
                      ".CHECKED_TIME";
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0)
        return fail(rw_zuv_error_text());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<RwCell> cells = revision_cells(rows, r);
        const RwValue &check_type = rows.at(r, "CHECK_TYPE");
        cells[13] = rw_number_cell(rw_text(check_type));
        cells[14] = rw_trim(rw_text(check_type)) == "0" ? "IN" : "OUT";
        cells[15] = mdlConnectDbUtil::FormatZuvDate(rows.at(r, "CHECKED_DATE"));
        RwRows eo;
        if (rw_zuv_query(mdlSysUtil::PrepareSql("SELECT * FROM EO WHERE EO.EO_ID = ?"),
                         {rw_text(rows.at(r, "EO_ID"))}, 1, &eo) != 0)
            return fail(rw_zuv_error_text());
        if (!eo.empty()) {
            auto e = [&eo](const char *name) -> const RwValue & { return eo.at(0, name); };
            cells[16] = trimmed(e("EO_ID"));
            cells[17] = trimmed(e("DESCRIPTION"));
            cells[18] = trimmed(e("AUTHOR"));
            cells[19] = mdlConnectDbUtil::FormatZuvDate(e("CREATE_DATE"));
            cells[20] = rw_number_cell(rw_text(e("STATUS")));
            if (e("STATUS"))
                cells[21] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_EO_STATUS", e("STATUS")));
            const char *optional[] = {"RESPONSIBLE", "IMPACT_ANALYSIS", "REMARKS", "REASON_FOR_CHANGE"};
            for (std::size_t k = 0; k < 4; ++k)
                if (on(k))
                    cells[22 + k] = trimmed(e(optional[k]));
        }
        if (!out.append(cells))
            return fail(rw_error_text(3022, out.error()));
        ++written;
    }
    if (view != 0) {
        sql = select_list(item, false) + " FROM " + table + " WHERE " + table + "." + key_column + " = ?" + window_sql;
        if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0)
            return fail(rw_zuv_error_text());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!out.append(revision_cells(rows, r)))
                return fail(rw_error_text(3022, out.error()));
            ++written;
        }
    }
    if (written == 0) {
        ShowNoDataMsg(key, revision, kind);
        return false;
    }
    return true;
}

void ReadHistorySetup(RwPanelView &view, std::vector<std::string> *formulas, const std::string &kind)
{
    const bool item = kind == "I";
    const std::string lists = item ? "cmbSetupItemHist" : "cmbSetupDocHist";
    const std::string details = item ? "txtItemDetailPL" : "txtDocDetailPL";
    rw_head_formulas(view, formulas, 14, item ? "txtSetupItemHist" : "txtSetupDocHist");
    std::vector<std::string> &f = *formulas;
    f[4] = item ? "ITEM" : "DOC";
    f[5] = "0";
    f[6] = view.text(lists, 1);
    rw_object_formulas(view, formulas, 7, details);
    f[10] = view.text(lists, 2);
    f[11] = view.text(details, 4);
    if (rw().CustomizeCode == 2) {
        const std::string key = rw_trim(view.text(details, 0));
        const std::string revision = rw_trim(view.text(details, 2));
        std::string search_key2;
        if (item) {
            f[12] = rw_trim(mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "ENG_ITEM_REF", "ITEM", revision, "REVISION",
                                                         "SEARCH_KEY2", &search_key2));
            f[13] = rw_trim(search_key2);
        } else {
            f[12] = rw_trim(mdlConnectDbUtil::GetDbValue(key, "DOC_KEY", "QNL_DOCREV", "DOC", revision, "REVISION"));
        }
    }
}

} // namespace mdlCrystalItem
