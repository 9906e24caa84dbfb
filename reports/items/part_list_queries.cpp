// reports/items/part_list_queries.cpp - setup reader and stored queries of
// the parts lists.
#include "reports/items/part_list_queries.h"

#include "reports/items/part_list.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"


namespace {

// Columns for a list without designators. Designation_List is still there, as Null, so a reader
// finds the same column name as in the forms that join the built lists.
const std::string kSelectA =
    "SELECT R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION, R01_ItemPartList.CHILD_ITEM, "
    "R01_ItemPartList.REVISION, R01_ItemPartList.ITEM_NAME, R01_ItemPartList.FIND_NO, R01_ItemPartList.QUANTITY, "
    "R01_ItemPartList.STATUS_DESCR, R01_ItemPartList.UNIT_OF_MEASURE_DESCR, R01_ItemPartList.DOC_KEY, Null AS "
    "Designation_List, R01_ItemPartList.SEARCH_KEY2, R01_ItemPartList.ENG_ITEM_REF, R01_ItemPartList.DISPOSITION, "
    "R01_ItemPartList.EXTRA_INFO, R01_ItemPartList.GX_BALLOON_NO, R01_ItemPartList.GX_ASSEMBLY, "
    "R01_ItemPartList.GX_LINK_TEXT ";
// Columns for the list sorted by designator. It reads the single designators, so a part with three
// of them gives three rows. REF_QTY is the quantity of the designator row, named apart from the
// part's own QUANTITY.
const std::string kSelectB =
    "SELECT R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION, R01_ItemPartList.CHILD_ITEM, "
    "R01_ItemPartList.FIND_NO, R01_ItemPartList.QUANTITY, R01_ItemPartList.REVISION, R01_ItemPartList.ITEM_NAME, "
    "R01_ItemPartList.STATUS_DESCR, R01_ItemPartList.UNIT_OF_MEASURE_DESCR, R01_ItemPartList.DOC_KEY, "
    "R01_ItemPartListRefDes.Designation_Text, R01_ItemPartListRefDes.DESIGNATION_KEY, "
    "R01_ItemPartListRefDes.Designation_Number, R01_ItemPartList.SEARCH_KEY2, R01_ItemPartList.ENG_ITEM_REF, "
    "R01_ItemPartList.DISPOSITION "
    ", R01_ItemPartList.EXTRA_INFO, R01_ItemPartListRefDes.DESIGNATION_SIDE, R01_ItemPartListRefDes.QUANTITY as "
    "REF_QTY , R01_ItemPartList.GX_BALLOON_NO , R01_ItemPartList.GX_ASSEMBLY , R01_ItemPartList.GX_LINK_TEXT ";
// Columns for one row per built designator list. Options 2 and 5 use it too, and there
// Designation_List is Null because their join keeps only parts without a match.
const std::string kSelectC =
    "SELECT R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION, R01_ItemPartList.CHILD_ITEM, "
    "R01_ItemPartList.REVISION, R01_ItemPartList.ITEM_NAME, R01_ItemPartList.FIND_NO, R01_ItemPartList.QUANTITY, "
    "R01_ItemPartList.STATUS_DESCR, R01_ItemPartList.UNIT_OF_MEASURE_DESCR, R01_ItemPartList.DOC_KEY, "
    "R01_ItemPartListRefDesBuild.Designation_List, R01_ItemPartList.SEARCH_KEY2, R01_ItemPartList.ENG_ITEM_REF, "
    "R01_ItemPartList.DISPOSITION , R01_ItemPartList.EXTRA_INFO , R01_ItemPartList.GX_BALLOON_NO , "
    "R01_ItemPartList.GX_ASSEMBLY , R01_ItemPartList.GX_LINK_TEXT ";
// Used by options 3 and 6 in the plain sort. Unlike the other column lists it has no DISPOSITION.
const std::string kSelectD =
    "SELECT R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION, R01_ItemPartList.CHILD_ITEM, "
    "R01_ItemPartList.REVISION, R01_ItemPartList.ITEM_NAME, R01_ItemPartList.FIND_NO, R01_ItemPartList.QUANTITY, "
    "R01_ItemPartList.STATUS_DESCR, R01_ItemPartList.UNIT_OF_MEASURE_DESCR, R01_ItemPartList.DOC_KEY, "
    "R01_ItemPartListRefDesBuild.Designation_List, R01_ItemPartList.SEARCH_KEY2, R01_ItemPartList.ENG_ITEM_REF "
    ", R01_ItemPartList.EXTRA_INFO , R01_ItemPartList.GX_BALLOON_NO , R01_ItemPartList.GX_ASSEMBLY , "
    "R01_ItemPartList.GX_LINK_TEXT ";

const std::string kFromA = " FROM R01_ItemPartList";
// A part line is identified by parent, parent revision, child and find number together. Leaving
// one out would attach designators to another line that uses the same child.
const std::string kRefDesOn =
    " ON (R01_ItemPartList.FIND_NO = R01_ItemPartListRefDes.FIND_NO) AND (R01_ItemPartList.PARENT_ITEM = "
    "R01_ItemPartListRefDes.PARENT_ITEM) AND (R01_ItemPartList.PARENT_REVISION = "
    "R01_ItemPartListRefDes.PARENT_REVISION) AND (R01_ItemPartList.CHILD_ITEM = R01_ItemPartListRefDes.CHILD_ITEM)";
// The outer join keeps parts that have no designator, while the inner join in kFromC drops them.
// That is the difference between options 1, 4, 7 and options 3, 6 in the designator sort.
const std::string kFromB = " FROM R01_ItemPartList LEFT JOIN R01_ItemPartListRefDes" + kRefDesOn;
const std::string kFromC = " FROM R01_ItemPartList INNER JOIN R01_ItemPartListRefDes" + kRefDesOn;
const std::string kFromD =
    " FROM R01_ItemPartList LEFT JOIN R01_ItemPartListRefDesBuild ON (R01_ItemPartList.FIND_NO = "
    "R01_ItemPartListRefDesBuild.FIND_NO) AND (R01_ItemPartList.CHILD_ITEM = R01_ItemPartListRefDesBuild.CHILD_ITEM) "
    "AND (R01_ItemPartList.PARENT_REVISION = R01_ItemPartListRefDesBuild.PARENT_REVISION) AND "
    "(R01_ItemPartList.PARENT_ITEM = R01_ItemPartListRefDesBuild.PARENT_ITEM)";
// Keeps only parts without a match: the outer join fills the right side with Null, and the
// conditions select just those rows. The text ends inside a WHERE clause, so further conditions
// must be added with AND.
const std::string kFromE =
    " FROM R01_ItemPartList LEFT JOIN R01_ItemPartListRefDesBuild ON (R01_ItemPartList.PARENT_ITEM = "
    "R01_ItemPartListRefDesBuild.PARENT_ITEM) AND (R01_ItemPartList.PARENT_REVISION = "
    "R01_ItemPartListRefDesBuild.PARENT_REVISION) AND (R01_ItemPartList.CHILD_ITEM = "
    "R01_ItemPartListRefDesBuild.CHILD_ITEM) AND (R01_ItemPartList.FIND_NO = R01_ItemPartListRefDesBuild.FIND_NO)"
    " Where (((R01_ItemPartListRefDesBuild.PARENT_ITEM) Is Null) And ((R01_ItemPartListRefDesBuild.PARENT_REVISION) "
    "Is Null) And ((R01_ItemPartListRefDesBuild.CHILD_ITEM) Is Null) And ((R01_ItemPartListRefDesBuild.FIND_NO) Is "
    "Null))";
// Joins through WHERE and so keeps only parts that have a built list. As with kFromE, a further
// condition must start with AND.
const std::string kFromF =
    " From R01_ItemPartList, R01_ItemPartListRefDesBuild"
    " Where (((R01_ItemPartList.PARENT_ITEM) = [R01_ItemPartListRefDesBuild].[PARENT_ITEM]) And "
    "((R01_ItemPartList.PARENT_REVISION) = [R01_ItemPartListRefDesBuild].[PARENT_REVISION]) And "
    "((R01_ItemPartList.CHILD_ITEM) = [R01_ItemPartListRefDesBuild].[CHILD_ITEM]) And ((R01_ItemPartList.FIND_NO) = "
    "[R01_ItemPartListRefDesBuild].[FIND_NO]))";

const std::string kTail =
    "R01_ItemPartList.PARENT_ITEM, R01_ItemPartList.PARENT_REVISION, R01_ItemPartList.CHILD_ITEM, "
    "R01_ItemPartList.REVISION";
// A built list can take several lines for one part. Sorting by the line number last keeps them
// together and in sequence.
const std::string kLine = ", R01_ItemPartListRefDesBuild.Designation_Line";
const std::string kOrderR = " ORDER BY R01_ItemPartListRefDes.Designation_Text, R01_ItemPartListRefDes.Designation_Number, " +
                            kTail + ";";

// Plain order (lines false) or line order by sort code.
std::string order(int16_t sort_code, bool lines)
{
    switch (sort_code) {
    case 1:
        return " ORDER BY " + kTail + (lines ? kLine : "") + ";";
    case 2:
        return " ORDER BY R01_ItemPartList.FIND_NO , " + kTail + (lines ? kLine : "") + ";";
    // Find number first, then the common tail, so that equal find numbers still come out in a
    // fixed order.
    case 4:
        return " ORDER BY R01_ItemPartList.GX_ASSEMBLY , " + kTail + ";";
    case 5:
        return " ORDER BY R01_ItemPartList.GX_BALLOON_NO , " + kTail + ";";
    // Sort code 3 ends here as well. It has its own order in kOrderR, which needs a join with the
    // single designators, so the templates without that join stay unsorted.
    default:
        return {};
    }
}

// Limits the list to parents in effect today, with the start day included and the end day
// excluded. The day is written into the text as a number, so a stored query keeps the day on which
// it was built. The PARENT_DATE_EFF columns must have been filled, which is what
// WithParentEffectivity asks BuildPartList for.
std::string active_filter(bool where)
{
    const std::string d = std::to_string(rw_today_digits());
    // The WHERE form takes one blank before the column, the AND form three.
    return std::string(where ? " WHERE " : " AND   ") + "R01_ItemPartList.PARENT_DATE_EFF_FROM <= " + d +
           " AND   R01_ItemPartList.PARENT_DATE_EFF_THRU > " + d;
}

// Wraps a stored query so that only rows of the parent revisions listed in
// R01_PartListParentLatestRev_Q remain. The query named by temp has to be stored as well, since
// this text reads from it.
std::string latest_join(const std::string &temp)
{
    return "SELECT " + temp + ".* " + " From  " + temp + ", R01_PartListParentLatestRev_Q " + " Where " + temp +
           ".PARENT_ITEM = R01_PartListParentLatestRev_Q.PARENT_ITEM " + " AND   " + temp +
           ".PARENT_REVISION=R01_PartListParentLatestRev_Q.PARENT_REVISION";
}

// True for the options whose text changes with sort code 3, which are 1, 3, 4, 6 and 7. Options 0,
// 2 and 5 have no designators to sort by, so they stay with the ordinary query names. The set must
// match the refdes_sort choices in PartListSql.
bool designator_sorted(int16_t sort_code, int16_t option)
{
    return option != 0 && option != 2 && option != 5 && option <= 7 && sort_code == 3;
}

} // namespace

// Fills positions 0 to 3, which the setup readers for the parts lists and the extended BOM have in
// common. The size passed in must cover the highest position the caller writes afterwards, because
// the readers index the vector directly.
void rw_head_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t size, const std::string &setup)
{
    std::vector<std::string> &f = *formulas;
    // The vector only grows. Positions that a reader does not write keep what they held before.
    if (f.size() < size)
        f.resize(size);
    f[0] = view.text("txtSetupDetails", 0);
    // An empty heading is replaced by one blank, so this formula value is never an empty string.
    if (f[0].empty())
        f[0] = " ";
    f[1] = rw().IntfUserName;
    f[2] = view.text(setup, 0);
    f[3] = view.text(setup, 1);
}

// Writes three positions in a row starting at the given one. Boxes 0 and 2 come first, the pair
// the callers use elsewhere as key and revision, and box 1 comes last. The vector must already be
// large enough.
void rw_object_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t at, const std::string &details)
{
    (*formulas)[at] = view.text(details, 0);
    (*formulas)[at + 1] = view.text(details, 2);
    (*formulas)[at + 2] = view.text(details, 1);
}

// Covers positions 0 to 4, 6 to 9 and 12, so the size must be at least 13. Positions 5, 10 and 11
// are left for the caller.
void rw_item_head_formulas(RwPanelView &view, std::vector<std::string> *formulas, std::size_t size,
                           const std::string &setup, const std::string &lists)
{
    rw_head_formulas(view, formulas, size, setup);
    std::vector<std::string> &f = *formulas;
    f[4] = view.text(lists, 1);
    f[6] = view.text(lists, 2);
    rw_object_formulas(view, formulas, 7, "txtItemDetailPL");
    f[12] = view.text("txtItemDetailPL", 4);
}

bool rw_set_stored_query(const std::string &name, const std::string &sql, std::string *error)
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr) {
        if (error)
            *error = "the local report database is not open";
        return false;
    }
    // Trailing semicolons and blanks are cut because the text goes into the middle of a longer
    // command. The templates end in ";", which would otherwise leave an empty statement before the
    // RELEASE.
    std::string body = sql;
    while (!body.empty() && (body.back() == ';' || body.back() == ' '))
        body.pop_back();
    // A rejected text keeps the query's previous one.
    if (db->exec("SAVEPOINT stored_query; DROP VIEW IF EXISTS " + name + "; CREATE VIEW " + name + " AS " + body +
                 "; RELEASE stored_query"))
        return true;
    // The message is copied before the rollback runs, because that is another command on the same
    // connection and could replace it.
    if (error)
        *error = db->error();
    (void)db->exec("ROLLBACK TO stored_query; RELEASE stored_query");
    return false;
}

namespace mdlCrystalItem {

void ReadItemPLSetup(RwPanelView &view, std::vector<std::string> *formulas)
{
    rw_item_head_formulas(view, formulas, 15, "txtSetupItemPL", "cmbSetupItemPL");
    std::vector<std::string> &f = *formulas;
    const int position = view.list_index("cmbSetupItemPL", 1);
    // Position 0 of the sort list means sorted by item, and any other position by find number.
    // CustomizeCode 6 then sets the value anew, where position 2 gives "ASSEMBLY" and 3 gives
    // "BALLOON".
    f[5] = position == 0 ? "ITEM" : "FIND";
    if (rw().CustomizeCode == 6)
        f[5] = position == 2 ? "ASSEMBLY" : position == 3 ? "BALLOON" : "ITEM";
    f[10] = view.text("cmbSetupItemPL", 3);
    // A document type of 0 or more is what makes BuildPartList look up master documents, so the
    // label appears under the same condition as the data.
    f[11] = view.item_data("cmbDbSetupDetails", 0) >= 0 ? "Master DOC:" : " ";
    if (rw().CustomizeCode == 2) {
        std::string search_key2;
        // One lookup brings two fields: the return value is ENG_ITEM_REF, and SEARCH_KEY2 comes
        // back through the last argument. Positions 13 and 14 are written for CustomizeCode 2
        // alone.
        f[13] = rw_trim(mdlConnectDbUtil::GetDbValue(rw_trim(view.text("txtItemDetailPL", 0)), "ITEM_KEY", "ENG_ITEM_REF",
                                                     "ITEM", rw_trim(view.text("txtItemDetailPL", 2)), "REVISION",
                                                     "SEARCH_KEY2", &search_key2));
        f[14] = rw_trim(search_key2);
    }
}

void ReadItemSBOMESetup(RwPanelView &view, std::vector<std::string> *formulas)
{
    // 24 positions are needed because the configuration-specific parts below write up to position
    // 23.
    rw_head_formulas(view, formulas, 24, "txtSetupItemSBOME");
    std::vector<std::string> &f = *formulas;
    const int variant = rw().CustomizeCode;
    const std::string key = rw_trim(view.text("txtItemDetailPL", 0));
    const std::string revision = rw_trim(view.text("txtItemDetailPL", 2));
    f[4] = view.text("cmbSetupItemSBOME", 1);
    f[5] = view.list_index("cmbSetupItemSBOME", 1) == 0 ? "ITEM" : "FIND";
    f[6] = view.text("cmbSetupItemSBOME", 2);
    rw_object_formulas(view, formulas, 7, "txtItemDetailPL");
    f[10] = view.text("cmbSetupItemSBOME", 4);
    f[11] = view.text("cmbSetupItemSBOME", 3);
    // These three positions describe the effectivity columns. With box 1 off all are "NONE". With
    // dates the first two are "DATE" and the third is "NONE", and with serial numbers all three
    // are "SERIAL". The mode is the one BuildPartList uses to decide whether it writes dates.
    if (!view.checked("chkSetupItemSBOME", 1)) {
        f[12] = f[13] = f[14] = "NONE";
    } else if (clsProjectDataOps::GetProjEffect() == 0) {
        f[12] = f[13] = "DATE";
        f[14] = "NONE";
    } else {
        f[12] = f[13] = f[14] = "SERIAL";
    }
    f[15] = view.text("txtItemDetailPL", 4);
    f[16] = view.checked("chkSetupItemSBOME", 2) ? "SK" : "";
    f[17] = view.checked("chkSetupItemSBOME", 0) ? "1" : "0";
    f[18] = view.checked("chkSetupItemSBOME", 3) ? "1" : "0";
    // The same limit as in rw_transfer_status, so position 20 is set just when the rows can carry
    // a transfer status. An item revision without one gives "no".
    if (rw().ZuvVersion > 512) {
        const std::string status =
            rw_trim(mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "STATUS", "ITM_TRNS_HIST", revision, "REVISION"));
        f[20] = status.empty() ? "no" : mdlAccesDbUtil::GetUdcShortDescr("UNCH_TRANS_STS", status);
    }
    if (variant == 2) {
        std::string search_key2;
        f[22] = rw_trim(
            mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "ENG_ITEM_REF", "ITEM", revision, "REVISION", "SEARCH_KEY2",
                                         &search_key2));
        f[23] = rw_trim(search_key2);
    }
    if (variant == 4) {
        // For this configuration some general positions get another meaning: 11 holds the time
        // stamp in place of the make or buy choice, and 3 and 4 hold the classification and
        // STRING5. This block must therefore run after the general assignments above.
        f[11] = rw_now_stamp();
        // Starts with the sort text already in position 4, so that text stays unless the lookup
        // writes a value over it.
        std::string string5 = f[4];
        const std::string classification = mdlConnectDbUtil::GetDbValue(
            key, "ITEM_KEY", "CLASSIFICATION", "ITEM", revision, "REVISION", "STRING5", &string5);
        f[4] = rw_trim(string5);
        f[3] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("CLASSIFICATION", rw_trim(classification)));
        // The same languages that make BuildPartList print product types as item names also put
        // the product type in position 9 here, so heading and rows agree.
        const int language = view.list_index("cmbSetupItemSBOME", 0);
        if (language == 0 || language == 2 || language == 3) {
            const std::string product =
                mdlConnectDbUtil::GetDbValue(key, "ITEM_KEY", "PRODUCT_TYPE", "ITEM", revision, "REVISION");
            f[9] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_PROD_TYPE", rw_trim(product)));
            f[23] = "QTY - DIM - CONV.TBL";
        } else if (language == 1) {
            f[23] = "ANT - DIM - KONV.TBL";
        }
    }
}

// Joins a column list, a source, an optional filter for active parents and an order into one text.
// The option decides which parts appear: 0 takes all without designators, 1, 4 and 7 take all with
// them, 2 and 5 take parts that have none, and 3 and 6 take parts that have some. An unknown
// option gives an empty text.
std::string PartListSql(int16_t sort_code, int16_t option, int16_t parent_active)
{
    const bool active = parent_active == 1;
    const bool refdes_sort = sort_code == 3;
    // The argument tells whether the filter opens the WHERE clause. It must be false after kFromE
    // and kFromF, which already contain one, and true after the other sources.
    auto filter = [active](bool where) { return active ? active_filter(where) : std::string(); };
    switch (option) {
    case 0:
        return kSelectA + kFromA + filter(true) + order(sort_code, false);
    case 1:
    case 4:
    case 7:
        // With sort code 3 the rows come from the single designators, otherwise from the built
        // lists. For example, option 1 with sort code 2 gives kSelectC and kFromD, ordered by find
        // number and then by designation line.
        return refdes_sort ? kSelectB + kFromB + filter(true) + kOrderR
                           : kSelectC + kFromD + filter(true) + order(sort_code, true);
    case 2:
    case 5:
        return kSelectC + kFromE + filter(false) + (refdes_sort ? std::string() : order(sort_code, false));
    case 3:
    // The filter argument differs between the two branches because kFromC joins with ON and leaves
    // WHERE free, while kFromF has already used it.
    case 6:
        return refdes_sort ? kSelectB + kFromC + filter(true) + kOrderR
                           : kSelectD + kFromF + filter(false) + order(sort_code, false);
    default:
        return {};
    }
}

bool SetPartListQueries(int16_t sort_code, int16_t option, int16_t parent_active, int16_t parent_latest,
                        std::string *error)
{
    const std::string sql = PartListSql(sort_code, option, parent_active);
    if (sql.empty())
        return true; // no template goes with an unknown option: nothing to store
    // The designator sort has its own pair of query names, since its column list differs from the
    // other forms. A run replaces one pair and leaves the other as it was.
    const bool refdes = designator_sorted(sort_code, option);
    const std::string temp = refdes ? "R01_PartListRefDesSortTemp_Q" : "R01_PartListTemp_Q";
    const std::string main = refdes ? "R01_PartListRefDesSort_Q" : "R01_PartList_Q";
    // With the latest-revision filter the list goes under the temporary name and the main query
    // selects from it. The temporary one is stored first, and if that fails the main query is not
    // touched. Without the filter only the main query is written, and an older temporary one stays
    // behind unused by it.
    if (parent_latest == 1)
        return rw_set_stored_query(temp, sql, error) && rw_set_stored_query(main, latest_join(temp), error);
    return rw_set_stored_query(main, sql, error);
}

// Stores the query of the extended BOM. The options select parts as in PartListSql, but all
// columns of the work table are taken and no order is given. There is no sort code here, so the
// single designators are not read.
bool SetRefDesQuery(int16_t option, std::string *error)
{
    std::string sql;
    switch (option) {
    // Both designation columns are present as Null, so the query offers the same names under each
    // known option.
    case 0:
        sql = "SELECT R01_ItemPartList.*, Null AS Designation_Line, Null AS Designation_List FROM R01_ItemPartList";
        break;
    case 1:
    case 4:
    case 7:
        sql = "SELECT R01_ItemPartList.*, R01_ItemPartListRefDesBuild.Designation_Line, "
              "R01_ItemPartListRefDesBuild.Designation_List  FROM R01_ItemPartList LEFT JOIN "
              "R01_ItemPartListRefDesBuild ON (R01_ItemPartList.PARENT_ITEM = R01_ItemPartListRefDesBuild.PARENT_ITEM) "
              "AND (R01_ItemPartList.FIND_NO = R01_ItemPartListRefDesBuild.FIND_NO) AND "
              "(R01_ItemPartList.PARENT_REVISION = R01_ItemPartListRefDesBuild.PARENT_REVISION) AND "
              "(R01_ItemPartList.CHILD_ITEM = R01_ItemPartListRefDesBuild.CHILD_ITEM);";
        break;
    case 2:
    case 5:
        sql = "SELECT R01_ItemPartList.*, R01_ItemPartListRefDesBuild.Designation_List, "
              "R01_ItemPartListRefDesBuild.Designation_Line  FROM R01_ItemPartList LEFT JOIN "
              "R01_ItemPartListRefDesBuild ON (R01_ItemPartList.CHILD_ITEM = R01_ItemPartListRefDesBuild.CHILD_ITEM) AND "
              "(R01_ItemPartList.PARENT_REVISION = R01_ItemPartListRefDesBuild.PARENT_REVISION) AND "
              "(R01_ItemPartList.FIND_NO = R01_ItemPartListRefDesBuild.FIND_NO) AND (R01_ItemPartList.PARENT_ITEM = "
              "R01_ItemPartListRefDesBuild.PARENT_ITEM) WHERE (((R01_ItemPartListRefDesBuild.PARENT_ITEM) Is Null) AND "
              "((R01_ItemPartListRefDesBuild.PARENT_REVISION) Is Null) AND ((R01_ItemPartListRefDesBuild.CHILD_ITEM) "
              "Is Null) AND ((R01_ItemPartListRefDesBuild.FIND_NO) Is Null));";
        break;
    case 3:
    case 6:
        sql = "SELECT R01_ItemPartList.*, R01_ItemPartListRefDesBuild.Designation_Line, "
              "R01_ItemPartListRefDesBuild.Designation_List  From R01_ItemPartList, R01_ItemPartListRefDesBuild WHERE "
              "(((R01_ItemPartList.PARENT_ITEM)=[R01_ItemPartListRefDesBuild].[PARENT_ITEM]) AND "
              "((R01_ItemPartList.PARENT_REVISION)=[R01_ItemPartListRefDesBuild].[PARENT_REVISION]) AND "
              "((R01_ItemPartList.CHILD_ITEM)=[R01_ItemPartListRefDesBuild].[CHILD_ITEM]) AND "
              "((R01_ItemPartList.FIND_NO)=[R01_ItemPartListRefDesBuild].[FIND_NO]));";
        break;
    // An unknown option stores nothing and still counts as success, so the query keeps the text of
    // an earlier run.
    default:
        return true;
    }
    return rw_set_stored_query("R031_ItemBomRD", sql, error);
}

} // namespace mdlCrystalItem

namespace mdlCrystalDoc {

// Follows the layout of the item parts list up to position 12, but takes the object from the
// document boxes. Positions 13 and 14 have meanings of their own here.
void ReadDocPLSetup(RwPanelView &view, std::vector<std::string> *formulas)
{
    rw_head_formulas(view, formulas, 15, "txtSetupDocPL");
    std::vector<std::string> &f = *formulas;
    f[4] = view.text("cmbSetupDocPL", 1);
    f[5] = view.list_index("cmbSetupDocPL", 1) == 0 ? "ITEM" : "FIND";
    f[6] = view.text("cmbSetupDocPL", 2);
    rw_object_formulas(view, formulas, 7, "txtDocDetailPL");
    f[10] = view.text("cmbSetupDocPL", 3);
    f[11] = view.item_data("cmbDbSetupDetails", 0) >= 0 ? "MASTER DOC" : " ";
    f[12] = view.text("txtDocDetailPL", 4);
    const bool active = view.checked("chkSetupDocPL", 0);
    const bool latest = view.checked("chkSetupDocPL", 1);
    // Packs two check boxes into one digit: active parents count 1 and latest parents count 2, so
    // both together give "3". They are the same boxes that document_parts_list passes on as the
    // parent filters.
    f[13] = active && latest ? "3" : active ? "1" : latest ? "2" : "0";
    if (rw().CustomizeCode == 2)
        f[14] = rw_trim(mdlConnectDbUtil::GetDbValue(rw_trim(view.text("txtDocDetailPL", 0)), "DOC_KEY", "QNL_DOCREV",
                                                     "DOC", rw_trim(view.text("txtDocDetailPL", 2)), "REVISION"));
}

} // namespace mdlCrystalDoc
