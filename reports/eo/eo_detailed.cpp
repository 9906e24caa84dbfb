// reports/eo/eo_detailed.cpp - the EO detailed report's builders and texts.
#include "reports/eo/eo_detailed.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/eo/eo_comments.h"
#include "reports/items/part_list_queries.h"
#include "reports/structure/eo_lookups.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

namespace {

// Fills the two work tables of the EO detailed report and then the formula texts printed with
// them. PrintEODetailed drives a run: it resets the shared comment status, builds the header and
// then the object rows, prints the comment files when asked, and reads the formulas last because
// one of them carries that status. Each builder empties and refills its table inside one
// transaction, and an exception on the way becomes a message and a false result. The customize
// code in rw() decides which extra columns are selected, described and written.
constexpr int kBrivok = 1, kQuenlot = 2;

// Columns of every variant. Some are listed though a row may leave them unset:
// RESPONSIBLE_FULL_NAME without a responsible user, STEP_ID and STEP_USER without a matching route
// step.
const std::vector<std::string> kDetailsColumns = {
    "EO_ID",   "EO_DESCRIPTION", "EO_TYPE",   "EO_TYPE_DESCR",    "AUTHOR",          "CREATE_DATE",
    "STATUS",  "STATUS_DESCR",   "ROUTE_ID",  "REASON_FOR_CHANGE", "REMARKS",        "PROJECT_ID",
    "RESPONSIBLE", "IMPACT_ANALYSIS", "RESPONSIBLE_FULL_NAME", "STEP_ID", "STEP_USER"};
const std::vector<std::string> kBrivokColumns = {
    "AUTHOR_FULL_NAME", "BRV_STOCK", "BRV_ENG_EO_GROUP", "BRV_PROJECT", "BRV_CHNG_CLASS", "BRV_CHNG_AIM",
    "BRV_CHNG_TYPE", "BRV_EMC", "BRV_TEST_AFFCT", "BRV_EST_COST", "BRV_SELMAR_EO_NO", "BRV_DATE", "BRV_STOCK_EFF",
    "BRV_TECHNIC_RATING", "REASON"};
const std::vector<std::string> kQuenlotColumns = {"qnl_refecoid", "qnl_mod_eff1", "qnl_mod_eff2", "qnl_mod_eff3",
                                                  "qnl_cha_aim",  "qnl_ate_aff",  "qnl_eff_obj",  "qnl_cond",
                                                  "EFFECT_DATE"};
// One list serves documents and items in every variant. The last three columns are filled only
// under kQuenlot: QNL_DOCREV for documents, the other two for items.
const std::vector<std::string> kDataColumns = {
    "EO_ID",        "DI_TYPE",       "DI_KEY",        "REVISION",   "DI_DESCRIPTION", "STATUS",    "STATUS_DESCR",
    "CREATE_DATE",  "CHECK_TYPE",    "Check_Desc",    "PREV_REVISION", "CHECKED_DATE", "QNL_DOCREV", "ENG_ITEM_REF",
    "SEARCH_KEY2"};

// The left list is taken by value, so appending changes a copy and the shared column constants
// stay as they are.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps Null apart from empty text: a Null column becomes monostate, an empty one stays an empty
// string.
WorkValue stored(const RwValue &v)
{
    return v ? WorkValue(*v) : WorkValue(std::monostate{});
}

// A column read as a 16-bit whole number; Null is an error, as reading it
// into a whole number is.
int64_t small(const RwRows &rows, const char *column)
{
    const RwValue &v = rows.at(0, column);
    // The exception ends the whole build step, so a Null EO_TYPE or STATUS stops the header from
    // being committed; show_error prints the 94 as the error number.
    if (!v)
        throw RwBuildError(94, std::string("Invalid use of Null (") + column + ")");
    // Trimming comes first, so a padded " 3 " gives 3. A column that is blank but not Null passes
    // the check above and reads as 0.
    return static_cast<int16_t>(std::atol(rw_trim(*v).c_str()));
}

std::string descr(const char *type, const RwValue &v)
{
    return rw_trim(mdlAccesDbUtil::GetUdcShortDescr(type, v));
}

void show_error(const std::exception &e)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so those are shown with number 0.
    const auto *build = dynamic_cast<const RwBuildError *>(&e);
    mdlSysUtil::ShowMsg("Error: " + std::to_string(build ? build->number : 0) + " , " + e.what());
}

std::string user_and_name(const std::string &user)
{
    // The look-up gets the name as stored, while the shown part is trimmed. A user without a full
    // name still gets the separator: "ab  " becomes "ab - ".
    return rw_trim(user) + " - " + mdlCrystalEO::GetUserFullName(user);
}

// The header row; false when the EO is missing (the table then is empty).
bool write_details(RwWorkDb &db, const std::string &eoId, const std::string &description)
{
    const int variant = rw().CustomizeCode;
    // The FROM clause names only EO, so the columns added for a variant must exist in that table
    // wherever its customize code is set.
    std::string sql = "SELECT EO.*";
    if (variant == kBrivok)
        sql += ", BRV_STOCK, BRV_ENG_EO_GROUP, BRV_PROJECT, BRV_CHNG_CLASS, BRV_CHNG_AIM, BRV_CHNG_TYPE, BRV_EMC,"
               " BRV_TEST_AFFCT, BRV_EST_COST, BRV_DATE, BRV_STOCK_EFF, BRV_TECHNIC_RATING, BRV_SELMAR_EO_NO";
    if (variant == kQuenlot)
        sql += ", qnl_refecoid, qnl_mod_eff1, qnl_mod_eff2, qnl_mod_eff3, qnl_cha_aim, qnl_ate_aff, qnl_eff_obj,"
               " qnl_cond, EFFECT_DATE";
    const RwRows eo = rw_product_rows(sql + " FROM EO WHERE EO_ID = ?", {eoId});
    // Leaves before a writer exists, so the table stays as the caller's DELETE left it.
    if (eo.empty())
        return false;
    auto col = [&](const char *c) -> const RwValue & { return eo.at(0, c); };
    WorkRow row;
    row["EO_ID"] = eoId;
    row["EO_DESCRIPTION"] = description;
    row["EO_TYPE"] = small(eo, "EO_TYPE");
    // Versions up to 512 keep the type descriptions under another code type, so 512 reads
    // UNCH_EO_TYPE and 513 reads EO_TYPE.
    row["EO_TYPE_DESCR"] = descr(rw().ZuvVersion <= 512 ? "UNCH_EO_TYPE" : "EO_TYPE", col("EO_TYPE"));
    row["AUTHOR"] = stored(col("AUTHOR"));
    row["CREATE_DATE"] = mdlConnectDbUtil::FormatZuvDate(col("CREATE_DATE"));
    row["STATUS"] = small(eo, "STATUS");
    row["STATUS_DESCR"] = descr("UNCH_EO_STATUS", col("STATUS"));
    for (const char *c : {"ROUTE_ID", "REASON_FOR_CHANGE", "REMARKS", "PROJECT_ID", "RESPONSIBLE", "IMPACT_ANALYSIS"})
        row[c] = stored(col(c));
    const std::string responsible = rw_text(col("RESPONSIBLE"));
    // Tests the trimmed text, so a column holding only blanks leaves the full name unset instead
    // of giving a lone " - ".
    if (!rw_trim(responsible).empty())
        row["RESPONSIBLE_FULL_NAME"] = user_and_name(responsible);
    std::vector<std::string> columns = kDetailsColumns;
    if (variant == kBrivok) {
        // The variant's names have to join the list before the writer is created at the end of
        // this function.
        columns = columns + kBrivokColumns;
        row["AUTHOR_FULL_NAME"] = mdlCrystalEO::GetUserFullName(rw_text(col("AUTHOR")));
        row["BRV_STOCK"] = rw_trim(rw_text(col("BRV_STOCK")));
        // The code types below do not follow the column names (BRV_CHNG_AIM is described by
        // BRV_CHANGE_AIM, BRV_STOCK_EFF by BRV_STK_EFF), so one cannot be derived from the other.
        row["BRV_ENG_EO_GROUP"] = descr("BRV_ENG_EO_GRP", col("BRV_ENG_EO_GROUP"));
        row["BRV_PROJECT"] = descr("BRV_PROJECT", col("BRV_PROJECT"));
        row["BRV_CHNG_CLASS"] = descr("BRV_CHANGE_CLASS", col("BRV_CHNG_CLASS"));
        row["BRV_CHNG_AIM"] = descr("BRV_CHANGE_AIM", col("BRV_CHNG_AIM"));
        row["BRV_CHNG_TYPE"] = descr("BRV_CHANGE_TYPE", col("BRV_CHNG_TYPE"));
        row["BRV_EMC"] = descr("BRV_EMC", col("BRV_EMC"));
        for (const char *c : {"BRV_TEST_AFFCT", "BRV_EST_COST", "BRV_SELMAR_EO_NO"})
            row[c] = stored(col(c));
        row["BRV_DATE"] = mdlConnectDbUtil::FormatZuvDate(col("BRV_DATE"));
        row["BRV_STOCK_EFF"] = descr("BRV_STK_EFF", col("BRV_STOCK_EFF"));
        row["BRV_TECHNIC_RATING"] = descr("BRV_TECHNIC", col("BRV_TECHNIC_RATING"));
        // Describes the same REASON_FOR_CHANGE value that is stored undescribed above; REASON is
        // not a column of the query.
        row["REASON"] = descr("BRV_REASON", col("REASON_FOR_CHANGE"));
    }
    if (variant == kQuenlot) {
        columns = columns + kQuenlotColumns;
        for (const char *c : {"qnl_refecoid", "qnl_mod_eff1", "qnl_mod_eff2", "qnl_mod_eff3"})
            row[c] = stored(col(c));
        row["qnl_cha_aim"] = descr("QNL_CHA_AIM", col("qnl_cha_aim"));
        std::string affected = descr("QNL_ATE_AFF", col("qnl_ate_aff"));
        // Values without a text in the variant's own code type fall back to the yes/no type; if
        // that has none either, the column gets empty text.
        if (affected.empty())
            affected = descr("UNCH_YES/NO", col("qnl_ate_aff"));
        row["qnl_ate_aff"] = affected;
        row["qnl_eff_obj"] = descr("QNL_EFF_OBJ", col("qnl_eff_obj"));
        row["qnl_cond"] = descr("QNL_COND", col("qnl_cond"));
        row["EFFECT_DATE"] = mdlConnectDbUtil::FormatZuvDate(col("EFFECT_DATE"));
    }
    // The PSTATE condition sits in WHERE, so an EO without such a step gives no row at all, in
    // spite of the outer join. With several steps the ordering decides which one is reported, as
    // only the first is read.
    const RwRows step = rw_product_rows("SELECT EO_RT_CUR_STP.STEP_ID FROM EO LEFT OUTER JOIN EO_RT_CUR_STP ON"
                                        " EO.EO_ID = EO_RT_CUR_STP.EO_ID AND EO.ROUTE_ID = EO_RT_CUR_STP.ROUTE_ID"
                                        " WHERE EO.EO_ID = ? AND EO_RT_CUR_STP.PSTATE = 1"
                                        " ORDER BY EO_RT_CUR_STP.ZZ_ID, EO_RT_CUR_STP.DB_ZZ_ID",
                                        {eoId});
    if (!step.empty()) {
        const RwValue &id = step.at(0, "STEP_ID");
        row["STEP_ID"] = stored(id);
        // The step id is trimmed before it is bound, and only the first user in this order is
        // shown, even if the step has more.
        const RwRows users = rw_product_rows("SELECT USER_NAME FROM EO_RT_USR_STP WHERE EO_ID = ? AND STEP_ID = ?"
                                             " ORDER BY ZZ_ID, DB_ZZ_ID",
                                             {eoId, rw_trim(rw_text(id))});
        if (!users.empty())
            row["STEP_USER"] = user_and_name(rw_text(users.at(0, "USER_NAME")));
    }
    // Created only here, when the column list is complete for the variant in use.
    WorkTableWriter(db, "R09_EoDetailed_Details", columns).insert(row);
    return true;
}

// The rows of the documents or the items the EO carries.
bool write_objects(WorkTableWriter &out, const std::string &eoId, bool documents, int16_t view)
{
    const bool quenlot = rw().CustomizeCode == kQuenlot;
    // These names are fixed texts chosen by the flag, so they can be joined into the statement;
    // the EO id from outside is bound as a parameter.
    const std::string link = documents ? "EO_DOC" : "EO_ITEM", object = documents ? "DOC" : "ITEM",
                      check = documents ? "CHECK_DOC" : "CHECK_ITEM", key = documents ? "DOC_KEY" : "ITEM_KEY";
    // The aliases give documents and items the same result names, so one loop can read both.
    std::string sql = "SELECT " + link + "." + key + " AS DI_KEY, " + link + ".REVISION, " + object + "." +
                      (documents ? "DOC_NAME" : "ITEM_NAME") + " AS DI_DESCRIPTION, " + object + ".STATUS, " +
                      object + ".CREATE_DATE, " + object + ".PREV_REVISION, " + check + ".CHECK_TYPE, " + check +
                      ".CHECKED_DATE";
    if (quenlot)
        sql += documents ? ", DOC.QNL_DOCREV" : ", ITEM.ENG_ITEM_REF, ITEM.ITEM_TYPE, ITEM.SEARCH_KEY2";
    // The outer join keeps objects that have no check record. An object with two matching records
    // gives two output rows, for example one IN and one OUT.
    sql += " FROM " + link + " INNER JOIN " + object + " ON " + link + "." + key + " = " + object + "." + key +
           " AND " + link + ".REVISION = " + object + ".REVISION LEFT OUTER JOIN " + check + " ON " + link +
           ".EO_ID = " + check + ".EO_ID AND " + link + "." + key + " = " + check + "." + key + "_TO AND " + link +
           ".REVISION = " + check + ".REVISION_TO WHERE " + link + ".EO_ID = ?";
    // Besides other check types, this also drops the objects without a check record, since their
    // CHECK_TYPE is Null. Other views keep them.
    if (view == 0)
        sql += " AND " + check + ".CHECK_TYPE = 0";
    sql += " ORDER BY " + link + "." + key + ", " + link + ".REVISION, " + check + ".CHECK_TYPE";
    const RwRows rows = rw_product_rows(sql, {eoId});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto col = [&](const char *c) -> const RwValue & { return rows.at(r, c); };
        WorkRow row;
        row["EO_ID"] = eoId;
        row["DI_TYPE"] = std::string(documents ? "DOC ID" : "ITEM ID");
        row["DI_KEY"] = stored(col("DI_KEY"));
        row["REVISION"] = stored(col("REVISION"));
        row["DI_DESCRIPTION"] = stored(col("DI_DESCRIPTION"));
        row["STATUS"] = stored(col("STATUS"));
        row["STATUS_DESCR"] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", col("STATUS"));
        row["CREATE_DATE"] = mdlConnectDbUtil::FormatZuvDate(col("CREATE_DATE"));
        row["CHECK_TYPE"] = stored(col("CHECK_TYPE"));
        // The "-" stands for Null and matches neither value below, so Check_Desc stays unset for a
        // missing check, as it does for types other than 0 and 1.
        const std::string type = col("CHECK_TYPE") ? rw_trim(*col("CHECK_TYPE")) : std::string("-");
        if (type == "0" || type == "1")
            row["Check_Desc"] = std::string(type == "0" ? "IN" : "OUT");
        row["PREV_REVISION"] = stored(col("PREV_REVISION"));
        // A Null date is settled here as empty text and is not handed to the formatter.
        row["CHECKED_DATE"] = col("CHECKED_DATE") ? mdlConnectDbUtil::FormatZuvDate(col("CHECKED_DATE")) : std::string();
        if (quenlot && documents)
            row["QNL_DOCREV"] = rw_trim(rw_text(col("QNL_DOCREV")));
        if (quenlot && !documents) {
            row["ENG_ITEM_REF"] = stored(col("ENG_ITEM_REF"));
            row["SEARCH_KEY2"] = stored(col("SEARCH_KEY2"));
        }
        out.insert(row);
    }
    // Tells the caller whether this kind of object gave rows, which decides on the "No Data" row.
    return !rows.empty();
}

// Runs a build step: its errors are shown here and give false.
template <typename Step> bool trapped(Step step)
{
    // Leaving the step by an exception destroys its locals first, so the WorkTransaction is
    // already over when the message is shown.
    try {
        return step();
    } catch (const std::exception &e) {
        show_error(e);
        return false;
    }
}

} // namespace

namespace mdlCrystalEO {

bool BuildEODetailedDetails(std::string &eoId, const std::string &description)
{
    // Done outside the trapped step, so the caller's id is trimmed even if the build then fails.
    eoId = rw_trim(eoId);
    return trapped([&] {
        RwWorkDb &db = rw_local_work_db();
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R09_EoDetailed_Details");
        const bool found = write_details(db, eoId, description);
        // Committed for a missing EO as well, so the emptied table is kept, and before the
        // message, so no transaction stays open while it is shown.
        run.commit();
        if (!found)
            mdlSysUtil::ShowMsg("EO: " + eoId + "\r\nDoes Not Exist");
        return found;
    });
}

bool BuildEODetailedData(std::string &eoId, int16_t objectChoice, int16_t view, const std::string &description)
{
    // Has to run first: it trims eoId, which the queries below bind. If it fails, the data table
    // is not touched.
    if (!BuildEODetailedDetails(eoId, description))
        return false;
    return trapped([&] {
        RwWorkDb &db = rw_local_work_db();
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R09_EoDetailed_Data");
        WorkTableWriter out(db, "R09_EoDetailed_Data", kDataColumns);
        // A list index outside 0 to 2, such as -1, matches no branch below and ends in a "No Data"
        // row with an empty DI_TYPE.
        const auto choice = static_cast<EoObjectChoice>(objectChoice);
        bool any = false;
        // The call stands left of the ||, so it always runs. Written the other way round,
        // documents that gave rows would make the items query be skipped.
        if (choice == EoObjectChoice::Both || choice == EoObjectChoice::Documents)
            any = write_objects(out, eoId, true, view) || any;
        if (choice == EoObjectChoice::Both || choice == EoObjectChoice::Items)
            any = write_objects(out, eoId, false, view) || any;
        if (!any) {
            WorkRow row;
            row["EO_ID"] = eoId;
            row["DI_TYPE"] = std::string(choice == EoObjectChoice::Documents ? "DOC ID"
                                         : choice == EoObjectChoice::Items  ? "ITEM ID"
                                                                            : "");
            row["DI_KEY"] = std::string("No Data");
            out.insert(row);
        }
        run.commit();
        return true;
    });
}

void ReadEODetailedSetup(RwPanelView &form, std::vector<std::string> &formulas)
{
    // Called before the single slots are set, since they overwrite 4 to 14 except 9; slots 0 to 3
    // and 9 keep what this call leaves in them.
    rw_head_formulas(form, &formulas, 15, "txtSetupEODetailed");
    formulas[4] = formulas[5] = formulas[6] = "";
    formulas[7] = form.text("txtEoDetail", 0);
    formulas[8] = formulas[10] = "";
    formulas[11] = form.text("cmbSetupEODetailed", 1);
    formulas[12] = form.text("txtEoDetail", 4);
    // Valid only after the comment files were handled, which is why PrintEODetailed calls this
    // function last.
    formulas[13] = std::to_string(rw().EoCommentStatus);
    formulas[14] = form.text("cmbSetupEODetailed", 2);
}

bool PrintEODetailed(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // The status is shared state. Without the reset, a run with the comment box off would report
    // the result of an earlier run.
    rw().EoCommentStatus = 0;
    std::string eoId = v.text("txtEoDetail", 0);
    if (!BuildEODetailedData(eoId, static_cast<int16_t>(v.list_index("cmbSetupEODetailed", 1)),
                             static_cast<int16_t>(v.list_index("cmbSetupEODetailed", 2)), v.text("txtEoDetail", 1)))
        return false;
    if (v.checked("chkSetupEODetailed", 0)) {
        const std::string shown = v.text("txtRun", 0);
        // The old text is put back after printing. The printing result is dropped on purpose of
        // the flow: a failure does not stop the report and shows only through the status in
        // formula 13.
        v.set_text("txtRun", 0, "Print EO Comments...");
        v.process_events();
        (void)EoDetailedCreateRep_EoComments(eoId);
        v.set_text("txtRun", 0, shown);
    }
    ReadEODetailedSetup(v, run.formulas);
    return true;
}

} // namespace mdlCrystalEO
