// reports/compare/where_used_report.cpp - the assemblies that use one item.
#include "reports/compare/item_reports.h"

#include "reports/caches.h"
#include "reports/compare/child_items.h"
#include "reports/compare/link_designators.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/ibom_lookups.h"
#include "reports/structure/link_columns.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <chrono>

namespace {

const std::vector<std::string> kColumns = {"ITEM_KEY",     "REVISION",     "CHILD_FIND_NO", "QUANTITY",
                                           "STATUS",       "ITEM_NAME",    "UOM",           "MAKE_BUY",
                                           "SEARCH_KEY2",  "ENG_ITEM_REF", "VJ_BALLOON_NO", "VJ_ASSEMBLY",
                                           "ITEM_TRANS_TO_VESK", "Reference_Designation"};

RwRows read(const std::string &sql, const std::vector<std::string> &values)
{
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0)
        throw RwBuildError(40002, rw_zuv_error_text());
    return rows;
}

// The conditions of a revision choice; today as digits.
std::string choice_conditions(int16_t choice, int32_t today)
{
    if (choice <= 0)
        return {};
    const std::string t = std::to_string(today);
    std::string c = " AND ITEM.DATE_EFF_FROM <= " + t + " AND ITEM.DATE_EFF_THRU > " + t +
                    " AND ITEM_PS_DEF.DATE_EFF_FROM <= " + t + " AND ITEM_PS_DEF.DATE_EFF_THRU > " + t;
    switch (choice) {
    case 1: return c + " AND ITEM.STATUS IN (7, 0)";
    case 2: return c + " AND ITEM.STATUS IN (7, 8)";
    case 3: return c + " AND ITEM.STATUS = 7";
    case 4: return c + " AND ITEM.STATUS = 0";
    default: return c;
    }
}

std::string text(const RwRows &rows, std::size_t r, const char *column)
{
    return rw_text(rows.at(r, column));
}

bool build(const std::string &key, const std::string &revision, int16_t choice, int32_t today)
{
    const int customize = rw().CustomizeCode;
    if (!rw().LocalDb || !rw().LocalDb->is_open())
        throw RwBuildError(3420, "The local report database is not open.");
    RwWorkDb &db = *rw().LocalDb;
    WorkTransaction run(db);
    rw_work_exec(db, "DELETE FROM R15_ItemWU_T");
    const RwRows unitRow = read("SELECT UNIT_OF_MEASURE FROM ITEM WHERE ITEM_KEY = ? AND REVISION = ?", {key, revision});
    std::string uom;
    if (!unitRow.empty())
        uom = rw_unit_text(unitRow.at(0, "UNIT_OF_MEASURE"));
    std::string sql = "SELECT ITEM_PS_DEF.PARENT_ITEM, ITEM_PS_DEF.PARENT_REVISION, ITEM_PS_DEF.CHILD_ITEM,"
                      " ITEM.REVISION, ITEM.ZZ_SYSTIME, ITEM_PS_DEF.FIND_NO, ITEM_PS_DEF.QUANTITY, ITEM.STATUS,"
                      " ITEM.ITEM_NAME, ITEM.ITEM_TYPE, ITEM.SEARCH_KEY2";
    if (customize == 2)
        sql += ", ITEM.ENG_ITEM_REF";
    // The site columns where the link table has them; else they stay empty.
    if (rw_links_have_assembly_columns())
        sql += ", ITEM_PS_DEF.VJ_BALLOON_NO, ITEM_PS_DEF.VJ_ASSEMBLY";
    sql += " FROM ITEM_PS_DEF, ITEM WHERE ITEM.ITEM_KEY = ITEM_PS_DEF.PARENT_ITEM"
           " AND ITEM.REVISION = ITEM_PS_DEF.PARENT_REVISION AND ITEM_PS_DEF.CHILD_ITEM = ?" +
           choice_conditions(choice, today);
    const RwRows links = read(sql, {key});
    // Newest parent revision first; ties in byte order, the same on every engine.
    // Each row's sort key is made once.
    struct SortKey {
        std::string systime, parent, revision, findNo;
    };
    std::vector<SortKey> keys(links.size());
    for (std::size_t r = 0; r < links.size(); ++r)
        keys[r] = {rw_trim(text(links, r, "ZZ_SYSTIME")), rw_trim(text(links, r, "PARENT_ITEM")),
                   rw_trim(text(links, r, "PARENT_REVISION")), rw_trim(text(links, r, "FIND_NO"))};
    std::vector<std::size_t> order(links.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        const SortKey &ka = keys[a], &kb = keys[b];
        if (ka.systime != kb.systime)
            return ka.systime > kb.systime;
        if (ka.parent != kb.parent)
            return ka.parent < kb.parent;
        if (ka.revision != kb.revision)
            return ka.revision > kb.revision;
        return ka.findNo < kb.findNo;
    });
    // The transfer status of the reported item revision, the same in every row.
    const WorkValue transfer = rw_transfer_status_value(key, revision);
    std::vector<std::pair<std::string, std::string>> parents;
    for (std::size_t r = 0; r < links.size(); ++r)
        parents.emplace_back(text(links, r, "PARENT_ITEM"), text(links, r, "PARENT_REVISION"));
    LinkDesignators designators;
    designators.prefetch(parents);
    WorkTableWriter table(db, "R15_ItemWU_T", kColumns);
    for (const std::size_t r : order) {
        const double quantity = std::atof(rw_trim(text(links, r, "QUANTITY")).c_str());
        WorkRow row{{"ITEM_KEY", text(links, r, "PARENT_ITEM")},
                    {"REVISION", text(links, r, "PARENT_REVISION")},
                    {"CHILD_FIND_NO", text(links, r, "FIND_NO")},
                    {"QUANTITY", quantity < 0 ? 0.0 : quantity},
                    {"STATUS", mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", links.at(r, "STATUS"))},
                    {"ITEM_NAME", text(links, r, "ITEM_NAME")},
                    {"UOM", uom},
                    {"MAKE_BUY", std::string(rw_trim(text(links, r, "ITEM_TYPE")) == "0" ? "M" : "P")},
                    {"SEARCH_KEY2", text(links, r, "SEARCH_KEY2")},
                    {"ITEM_TRANS_TO_VESK", transfer}};
        if (customize == 2)
            row["ENG_ITEM_REF"] = text(links, r, "ENG_ITEM_REF");
        if (customize == 6) {
            row["VJ_BALLOON_NO"] = text(links, r, "VJ_BALLOON_NO");
            row["VJ_ASSEMBLY"] = text(links, r, "VJ_ASSEMBLY");
        }
        row["Reference_Designation"] = designators.text(text(links, r, "PARENT_ITEM"), text(links, r, "PARENT_REVISION"),
                                                        text(links, r, "CHILD_ITEM"), text(links, r, "FIND_NO"));
        table.insert(row);
    }
    run.commit();
    return !order.empty();
}

} // namespace

namespace mdlCrystalItemWU {

bool BuildWhereUsed(const std::string &key, const std::string &revision, int16_t revisionChoice, int32_t today)
{
    if (today == 0)
        today = mdlCrystalItemTree::DateToZuvInt(
            std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())});
    try {
        if (build(key, revision, revisionChoice, today))
            return true;
        mdlCrystalItem::ShowNoDataMsg(key, revision, "I");
    } catch (const RwBuildError &e) {
        mdlSysUtil::ShowMsg(rw_error_text(e.number, e.what()));
    } catch (const std::exception &e) {
        mdlSysUtil::ShowMsg(rw_error_text(0, e.what()));
    }
    return false;
}

void ReadWUSetup(RwPanelView &form, std::vector<std::string> &texts)
{
    texts.assign(15, std::string());
    rw_item_head_formulas(form, &texts, 15, "txtSetupItemWU", "cmbSetupItemWU");
    if (rw().CustomizeCode == 2)
        texts[13] = mdlConnectDbUtil::GetDbValue(rw_trim(form.text("txtItemDetailPL", 0)), "ITEM_KEY", "ENG_ITEM_REF",
                                                 "ITEM", rw_trim(form.text("txtItemDetailPL", 2)), "REVISION",
                                                 "SEARCH_KEY2", &texts[14]);
}

void SetWhereUsedQuery(int16_t sortChoice)
{
    const char *clause = sortChoice == 2                                  ? " ORDER BY Reference_Designation"
                         : sortChoice == 1 && rw().CustomizeCode == 6 ? " ORDER BY VJ_ASSEMBLY"
                         : sortChoice == 1                                ? " ORDER BY CHILD_FIND_NO"
                                                                          : " ORDER BY Item_Key ";
    std::string error;
    if (!rw_set_stored_query("R15_ItemWU", std::string("SELECT * FROM R15_ItemWU_T") + clause, &error))
        throw RwBuildError(3000, error);
}

bool PrintWhereUsed(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    if (!BuildWhereUsed(run.item.key, run.item.revision, static_cast<int16_t>(v.list_index("cmbSetupItemWU", 2))))
        return false;
    ReadWUSetup(v, run.formulas);
    SetWhereUsedQuery(static_cast<int16_t>(v.list_index("cmbSetupItemWU", 1)));
    return true;
}

} // namespace mdlCrystalItemWU
