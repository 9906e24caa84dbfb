// reports/catalogues/doc_catalogue.cpp - the document catalogue.
#include "reports/catalogues/doc_catalogue.h"

#include "reports/catalogues/catalogue_common.h"
#include "reports/items/part_list_queries.h"
#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/panel_view.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/structure/mri.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace {

// Fills the work table R04_DocCatalogue with the document revisions a product query selects, and
// prepares the formulas and the stored query that sorts that table. The build composes the query
// from the setup panel, runs it, reads keywords and datasets for the whole result in advance, then
// turns each remaining row into cells and appends it. Which cells are filled depends on the chosen
// optional columns, the group and the CustomizeCode variant. The names below fix the order of the
// cells.
const std::vector<std::string> kColumns = {
    "DOC_KEY",   "REVISION",    "KEYWORD",    "KEYWORD_DESCR", "EO_ID",        "Location",          "DOC_NAME",
    "zz_systime", "DATE_APPROVAL_CREATE", "DOC_TYPE_DESCR", "DOC_TYPE_CODE", "DOC_TYPE_CODE_NUM", "string1",
    "STATUS_DESCR", "PROJECT_NAME", "STATUS",   "Classification_Code", "INTEGER1", "STRING2",        "STRING3",
    "STRING4",   "STRING5",     "ReleaseAfter", "CLASSIFICATION", "AUTHOR",     "PROJECT_ID",        "CAGE_CODE",
    "CUST_DOC_NO", "CUST_DOC_REV", "NO_OF_ECN", "LIFE_CYCLE",    "DATE_APPROVAL", "QNL_DOCREV",      "qnl_location"};

// Positions in kColumns, so both lists must change together: Key is 0 for DOC_KEY and QnlLocation
// is 33 for the last name. A name inserted in only one of them shifts the values after it into the
// wrong columns.
enum Col : std::size_t {
    Key, Rev, Kw, KwDescr, Eo, Loc, Name, Systime, DateAc, TypeDescr, TypeCode, TypeNum, String1, StatusDescr,
    ProjectName, Status, ClassCode, Integer1, String2, String3, String4, String5, ReleaseAfter, Classification,
    Author, ProjectId, Cage, CustNo, CustRev, Ecn, LifeCycle, DateApproval, QnlRev, QnlLocation
};



const RwClassCatalogue kDoc{RwCatalogue::Doc, "DOC", "txtSetupDocCL", "cmbSetupDocCL"};

// True for "12" or "007", false for "", "-1" and "12A". The unsigned char parameter matters
// because isdigit is undefined for negative char values.
bool all_digits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

// The locations column holds 255 characters: a longer text keeps its first
// 252 and "...".
std::string location_cell(const std::string &text)
{
    return text.size() > 255 ? text.substr(0, 252) + "..." : text;
}

// The datasets of every document revision of the result, read many a
// statement; null (the failure shown) when the read failed.
std::unique_ptr<MriDatasetReader> read_locations(const RwRows &rows)
{
    std::vector<std::pair<std::string, std::string>> docs;
    // Only tests for duplicates; docs keeps the order of the result. A revision can come back in
    // several rows and is asked for once.
    std::set<std::pair<std::string, std::string>> seen;
    const int key = rows.column("DOC_KEY"), revision = rows.column("REVISION");
    for (const auto &row : rows.rows) {
        if (key < 0 || revision < 0)
            break;
        // Trimmed the same way as the key and revision in BuildDocCatalogue, which looks the texts
        // up by them.
        std::pair<std::string, std::string> doc{rw_trim(rw_text(row[static_cast<std::size_t>(key)])),
                                                rw_trim(rw_text(row[static_cast<std::size_t>(revision)]))};
        if (seen.insert(doc).second)
            docs.push_back(std::move(doc));
    }
    try {
        return std::make_unique<MriDatasetReader>(docs);
    } catch (const RwBuildError &e) {
        const std::string text = e.what();
        // A text that already starts with "Error: " is shown as it stands; another one is first
        // formatted with its error number.
        rw_catalogue_fail(text.rfind("Error: ", 0) == 0 ? text : rw_error_text(e.number, text));
        return nullptr;
    }
}

} // namespace

namespace mdlCrystalDoc {

// False when the group is refused or an effectivity date box is empty or no date. The effectivity
// condition is added before the shared criteria; each condition brings its own values, so
// placeholders and values stay in step.
bool ComposeDocCatalogueQuery(RwPanelView &view, RwCatalogueQuery *query, std::string *select, std::string *order_by)
{
    RwCatalogueQuery &q = *query;
    RwSelection c[5];
    bool project_column = false;
    const long group = rw_class_catalogue_group(view, kDoc, c, &project_column);
    if (group == 0)
        return false;
    rw_class_catalogue_tables(view, kDoc, group, c, project_column, &q, select, order_by);
    if (view.item_data("cmbSetupDocCL", 3) == kRwEffectivityEntry) {
        const auto from = rw_date_box(view.text("txtSetupDocCL", 11));
        if (!from)
            return false;
        const auto to = rw_date_box(view.text("txtSetupDocCL", 12));
        if (!to)
            return false;
        const std::string f = std::to_string(*from), t = std::to_string(*to);
        // The range takes documents in effect on the first day or starting strictly between the
        // two days. With 20240101 and 20240201, one valid from 20231201 thru 20240115 is found and
        // so is one starting 20240110, but not one that starts on 20240201. The four placeholders
        // take from, from, from, to.
        if (*from < *to)
            q.where("(((DOC.DATE_EFF_FROM <= ?) AND (DOC.DATE_EFF_THRU > ?)) OR "
                    "((DOC.DATE_EFF_FROM > ?) AND (DOC.DATE_EFF_FROM < ?)))",
                    {f, f, f, t});
        else if (*from == *to)
            q.where("((DOC.DATE_EFF_FROM <= ?) AND (DOC.DATE_EFF_THRU > ?))", {f, f});
    }
    rw_class_catalogue_criteria(view, kDoc, group, c, project_column, {}, &q);
    return true;
}

bool BuildDocCatalogue(RwPanelView &view)
{
    // Declared first, so that its transaction outlives the appender and the readers below: locals
    // are destroyed in reverse order.
    RwCatalogueTable table("R04_DocCatalogue");
    RwWorkDb *db = table.db();
    if (db == nullptr)
        return false;
    const RwSelection columns = rw_catalogue_criterion(RwCatalogue::Doc, RwCriterion::Columns);
    const RwSelection classes = rw_catalogue_criterion(RwCatalogue::Doc, RwCriterion::Keywords);
    const bool kw_text = rw_column_chosen(columns, 8), class_text = rw_column_chosen(columns, 9);
    // Keywords are needed even when neither text column is shown, because a restricted class
    // choice drops rows through fill().
    const bool keyword_work = !classes.all || kw_text || class_text;
    const bool with_eo = rw_column_chosen(columns, 5);
    const bool with_locations = rw_column_chosen(columns, 17);
    const bool active = view.checked("chkSetupDocCL", 0);
    const long group = view.item_data("cmbSetupDocCL", 1);
    const int variant = rw().CustomizeCode;
    std::optional<long> release_after;
    // An empty box leaves release_after unset without a message; a filled one that is no date ends
    // the build.
    if (variant == 3 && !rw_trim(view.text("txtSetupDocCL", 13)).empty()) {
        release_after = rw_date_box(view.text("txtSetupDocCL", 13));
        if (!release_after)
            return false;
    }
    RwCatalogueQuery q;
    std::string select, order_by;
    if (!ComposeDocCatalogueQuery(view, &q, &select, &order_by) || q.selects_nothing())
        return false;
    RwRows rows;
    if (!rw_catalogue_rows(q, select, order_by, &rows))
        return false;
    RwTableAppender out(*db, "R04_DocCatalogue", kColumns);
    if (!out.ok())
        return rw_catalogue_fail(rw_error_text(3078, out.error()));
    const KeywordSwitches sw = rw_class_switches(classes, kw_text, class_text);
    // Must be set before read(), which depends on the class selection of kind 1, the kind given to
    // the batch below.
    rw_keyword_class_selection(1) = classes;
    RwKeywordBatch keywords_of(1, sw);
    if (keyword_work && !keywords_of.read(rows, "DOC_KEY"))
        return false;
    std::unique_ptr<MriDatasetReader> locations;
    if (with_locations && !(locations = read_locations(rows)))
        return false;
    RwColumnIndex col(rows);
    // Relies on the query's order, newest revision first within a document. For rows A/3, A/3,
    // A/2, B/1 the active version keeps both A/3 rows and B/1.
    RwNewestRevision newest;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto v = [&](const char *name) -> const RwValue & { return col(r, name); };
        const std::string key = rw_trim(rw_text(v("DOC_KEY"))), revision = rw_trim(rw_text(v("REVISION")));
        // Active version: per document the newest revision's rows only.
        if (!newest.keep(key, revision) && active)
            continue;
        // New cells for each row, so a column skipped below cannot carry over a value from the row
        // before.
        std::vector<RwCell> cells(kColumns.size());
        if (keyword_work && !keywords_of.fill(key, cells[Kw], cells[KwDescr]))
            continue;
        cells[Key] = key;
        cells[Rev] = revision;
        if (with_eo) {
            CheckRecord check;
            // Looked up row by row, unlike the keywords and locations, which were read in advance
            // for the whole result.
            mdlConnectDbUtil::GetCheckRecord(key, revision, false, &check);
            cells[Eo] = check.eo_id;
        }
        if (locations)
            cells[Loc] = location_cell(locations->text(key, revision));
        cells[Name] = rw_trimmed_cell(v("DOC_NAME"));
        cells[Systime] = rw_trimmed_cell(v("ZZ_SYSTIME"));
        const std::string shown = rw_approval_or_create(v("STATUS"), v("DATE_APPROVAL"), v("CREATE_DATE"));
        cells[DateAc] = shown;
        cells[TypeDescr] = rw_udc_descr("DOC_TYPE", v("DOC_TYPE"));
        const std::string code = rw_udc_code("DOC_TYPE", v("DOC_TYPE"));
        cells[TypeCode] = code;
        // The numeric twin of the type code, by which sort code 7 orders. A code such as "A1"
        // leaves it unset.
        if (all_digits(code))
            cells[TypeNum] = rw_number_cell(code);
        cells[String1] = rw_trimmed_cell(v("STRING1"));
        cells[StatusDescr] = rw_udc_descr("UNCH_STATUS", v("STATUS"));
        if (group == 2)
            cells[ProjectName] = rw_trimmed_cell(v("PROJECT_NAME"));
        if (variant == 3) {
            cells[Status] = rw_udc_code("UNCH_STATUS", v("STATUS"));
            cells[ClassCode] = rw_udc_code("CLASSIFICATION", v("CLASSIFICATION"));
            // A negative INTEGER1 leaves the cell unset.
            if (std::atol(rw_text(v("INTEGER1")).c_str()) >= 0)
                cells[Integer1] = rw_number_cell(rw_trim(rw_text(v("INTEGER1"))));
            // INTEGER2 to INTEGER4 hold dates here and go as ISO texts into STRING2 to STRING4.
            cells[String2] = rw_iso_zuv_date(v("INTEGER2"));
            cells[String3] = rw_iso_zuv_date(v("INTEGER3"));
            cells[String4] = rw_iso_zuv_date(v("INTEGER4"));
            cells[String5] = rw_trimmed_cell(v("STRING5"));
            const RwValue &approved = v("DATE_APPROVAL");
            // Both sides are yyyymmdd numbers, so comparing them compares dates. The day itself
            // counts: an approval on 20240301 is marked when the box holds that date. The test of
            // approved keeps a Null from being dereferenced.
            if (release_after && approved && std::atol(approved->c_str()) >= *release_after)
                cells[ReleaseAfter] = "*";
        }
        cells[Classification] = rw_udc_descr("CLASSIFICATION", v("CLASSIFICATION"));
        cells[Author] = rw_trimmed_cell(v("AUTHOR"));
        cells[ProjectId] = rw_trimmed_cell(v("PROJECT_ID"));
        if (variant == 5) {
            cells[Cage] = rw_udc_descr("CAGE_CODE", v("CAGE_CODE"));
            cells[CustNo] = rw_trimmed_cell(v("CUST_DOC_NO"));
            cells[CustRev] = rw_trimmed_cell(v("CUST_DOC_REV"));
            // A count below 0 (none kept) shows as the empty text.
            cells[Ecn] = std::atol(rw_text(v("NO_OF_ECN")).c_str()) >= 0 ? rw_trimmed_cell(v("NO_OF_ECN"))
                                                                          : RwCell(std::string());
            cells[LifeCycle] = rw_udc_descr("LIFE_CYCLE", v("LIFE_CYCLE"));
        }
        if (variant == 2) {
            // The date already chosen for DATE_APPROVAL_CREATE, day first: 2024-03-05 becomes
            // 05/03/2024. It can therefore be the creation date.
            cells[DateApproval] = rw_day_first(shown);
            cells[QnlRev] = rw_trimmed_cell(v("QNL_DOCREV"));
            cells[QnlLocation] = rw_trimmed_cell(v("qnl_location"));
        }
        if (!out.append(cells))
            return rw_catalogue_fail(rw_error_text(3022, out.error()));
    }
    return true;
}

void ReadDocCatalogueSetup(RwPanelView &view, std::vector<std::string> *formulas, std::vector<std::string> *sections)
{
    // Runs before the assignments below, which add to what it fills. The vector must hold at least
    // 25 elements by then, since indexing does not grow it.
    rw_catalogue_setup(view, RwCatalogue::Doc, "txtSetupDocCL", "cmbSetupDocCL", "lblSetupDocCL", false, formulas,
                       sections);
    std::vector<std::string> &f = *formulas;
    if (rw().CustomizeCode == 3)
        f[18] = "T";
    f[23] = view.checked("chkSetupDocCL", 0) ? "1" : "0";
    // The release-after box as typed, not the date the build parsed from it.
    f[24] = view.text("txtSetupDocCL", 13);
}

// The leading space separates the clause from the table name it is appended to. Equal sort values
// fall back to the document key and then to zz_systime, latest first; codes not listed sort by
// these two alone.
std::string DocCatalogueOrder(int16_t sort_code)
{
    switch (sort_code) {
    case 2: return " ORDER BY DATE_APPROVAL_CREATE, DOC_KEY, zz_systime desc";
    case 3: return " ORDER BY DATE_APPROVAL_CREATE DESC, DOC_KEY, zz_systime desc";
    case 5: return " ORDER BY AUTHOR, DOC_KEY, zz_systime desc";
    case 6: return " ORDER BY string1, DOC_KEY, zz_systime desc";
    case 7: return " ORDER BY DOC_TYPE_CODE_NUM, DOC_KEY, zz_systime desc";
    default: return " ORDER BY DOC_KEY, zz_systime desc";
    }
}

// Stores the statement that reads the work table back in the chosen order; the sort columns are
// therefore those of kColumns, not of the product tables.
bool SetDocCatalogueSort(int16_t sort_code, std::string *error)
{
    return rw_set_stored_query("R04_DocCatalogue_Q", "SELECT * From R04_DocCatalogue" + DocCatalogueOrder(sort_code),
                               error);
}

} // namespace mdlCrystalDoc
