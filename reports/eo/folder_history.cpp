// reports/eo/folder_history.cpp - the folder history builder and its texts.
#include "reports/eo/folder_history.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/structure/eo_lookups.h"
#include "reports/eo/pcb_release.h"
#include "reports/items/part_list_queries.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/structure/mri.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <optional>

namespace {

// Fills R02_FolderHist with the documents, the items and the bare revision rows of a folder, for
// the revisions picked by a time filter. BuildFolderHistory empties and refills the table in one
// transaction; FolderHistory holds the filter, the writer and the row count that its query methods
// share, so the filter must be set before any of them runs. Check records are fetched in bulk and
// matched to the rows by trimmed key and revision. PCB data is filled from the collected item list
// only after the transaction has ended, and PrintFolderHistory reads the formulas once the build
// has succeeded.
constexpr int kBrivok = 1, kQuenlot = 2;

// One table takes three kinds of row: DOC, ITEM and plain revision rows, which leave all DI_
// columns unset. PROJECT_NAME and FOLDER_AUTHOR are filled only under kQuenlot, RELEASE only under
// kBrivok.
const std::vector<std::string> kFolderColumns = {
    "FOLDER_KEY", "REVISION", "ZZ_SYSTIME", "STATUS_DESCR", "DATE_APPROVAL", "FOLDER_NAME", "DI_TYPE", "DI_KEY",
    "DI_REVISION", "DI_DESCRIPTION", "DI_AUTHOR", "DI_STATUS_DESCR", "DI_EO_ID", "DI_CHECK_DATE", "seq",
    "QNL_DOCREV", "ENG_ITEM_REF", "PROJECT_NAME", "FOLDER_AUTHOR", "RELEASE"};

// The check that brought an object revision into its EO. Date and time stay in their stored
// numeric form, and a date of 0 means there is none to show.
struct Check {
    std::string eoId;
    int32_t date = 0;
    int16_t time = 0;
};

using Pair = std::pair<std::string, std::string>;

// The releasing checks (CHECK_TYPE 0, by target) of the given revisions,
// many per statement; revisions without one are missing.
std::map<Pair, Check> checks_of(bool documents, const std::vector<Pair> &pairs)
{
    const char *table = documents ? "CHECK_DOC" : "CHECK_ITEM";
    const char *key = documents ? "DOC_KEY_TO" : "ITEM_KEY_TO";
    // The statement text stops at AND because the helper completes it with the condition on the
    // key and revision pairs.
    const auto rows = rw_rows_by_pair(std::string("SELECT ") + key + ", REVISION_TO, EO_ID, CHECKED_DATE, CHECKED_TIME FROM " +
                                          table + " WHERE CHECK_TYPE = 0 AND",
                                      key, "REVISION_TO", pairs);
    std::map<Pair, Check> out;
    for (const auto &[pair, found] : rows) {
        // A pair may come back without rows. Leaving it out lets the callers treat a missing map
        // entry as "no check".
        if (found.empty())
            continue;
        // Only the first record of a revision is used if there are several. A Null date or time
        // reads as empty text and so becomes 0.
        Check c;
        c.eoId = rw_trim(rw_text(found.at(0, "EO_ID")));
        c.date = static_cast<int32_t>(std::atol(rw_text(found.at(0, "CHECKED_DATE")).c_str()));
        c.time = static_cast<int16_t>(std::atoi(rw_text(found.at(0, "CHECKED_TIME")).c_str()));
        out.emplace(pair, c);
    }
    return out;
}

// Writes the rows of one run. Call filter before documents, items or revisions: until then where_
// is empty and their queries would cover every folder. The object keeps a reference to the work
// database, which must outlive it.
class FolderHistory {
public:
    FolderHistory(RwWorkDb &db, std::string key, bool locations)
        : db_(db), key_(std::move(key)), locations_(locations), out_(db, "R02_FolderHist", kFolderColumns)
    {
    }

    // The revision filter on FOLDER and its values after the folder key.
    void filter(FolderVersionChoice version, const std::string &systime)
    {
        // Each placeholder in where_ needs its value at the same position in values_, so the two
        // change together. Both are set afresh here, so a second call replaces the first filter.
        values_ = {key_};
        where_ = " WHERE FOLDER.FOLDER_KEY = ?";
        if (version == FolderVersionChoice::All)
            return;
        // Revisions are compared by system time, not by their names, and both open ranges include
        // the selected one. With times 10, 20 and 30 and 20 selected, Later gives 20 and 30,
        // Earlier gives 10 and 20, and the remaining case only 20.
        where_ += version == FolderVersionChoice::Later     ? " AND FOLDER.ZZ_SYSTIME >= ?"
                  : version == FolderVersionChoice::Earlier ? " AND FOLDER.ZZ_SYSTIME <= ?"
                                                            : " AND FOLDER.ZZ_SYSTIME = ?";
        values_.push_back(systime);
    }

    // Writes one row for each document link of the filtered revisions, so a document carried by
    // two folder revisions appears twice.
    void documents()
    {
        // Stays empty unless locations are wanted; the table is then neither cleared nor written,
        // and the later tests of datasets rely on this.
        std::optional<WorkTableWriter> datasets;
        if (locations_) {
            rw_work_exec(db_, "DELETE FROM MRI_Datasets");
            datasets.emplace(db_, "MRI_Datasets", kMriDatasetColumns);
        }
        const RwRows rows = rw_product_rows(
            "SELECT " + folder_columns() +
                ", DOC.REVISION AS DOCREV, DOC.DOC_KEY, DOC.STATUS AS DOCSTATUS, DOC.DOC_NAME, DOC.AUTHOR AS DOCAUTHOR" +
                (variant() == kQuenlot ? ", DOC.QNL_DOCREV" : "") +
                " FROM FOLDER INNER JOIN FOLDER_DOC ON FOLDER_DOC.FOLDER_KEY = FOLDER.FOLDER_KEY AND"
                " FOLDER_DOC.FOLDER_REVISION = FOLDER.REVISION INNER JOIN DOC ON DOC.REVISION ="
                " FOLDER_DOC.DOC_REVISION AND DOC.DOC_KEY = FOLDER_DOC.DOC_KEY" +
                where_ + " ORDER BY FOLDER.ZZ_SYSTIME, FOLDER.REVISION, DOC.DOC_KEY, DOC.REVISION",
            values_);
        // Has one entry for each row in the same order, so docs[r] belongs to row r. Removing
        // duplicates here would break that.
        const std::vector<Pair> docs = pairs(rows, "DOC_KEY", "DOCREV");
        const auto checks = checks_of(true, docs);
        // Gets all documents at once, so that the loop only has to ask for each document's places.
        std::optional<MriDatasetReader> places;
        if (datasets)
            places.emplace(docs);
        // Links a history row to its dataset rows: the third document row gets seq 3, and its
        // datasets are added under 3 as well. Numbering starts at 1 and the column is unset when
        // locations are off.
        int32_t seq = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            WorkRow row = folder_row(rows, r);
            row["DI_TYPE"] = std::string("DOC");
            object_columns(row, rows, r, "DOC_KEY", "DOCREV", "DOC_NAME", "DOCAUTHOR", "DOCSTATUS", checks);
            if (variant() == kQuenlot)
                row["QNL_DOCREV"] = rw_text(rows.at(r, "QNL_DOCREV"));
            if (datasets) {
                row["seq"] = static_cast<int64_t>(++seq);
                places->add(docs[r].first, docs[r].second, *datasets, seq);
            }
            out_.insert(row);
            ++written_;
        }
    }

    // The item rows (write) and the PCB item list of the chosen revisions.
    std::vector<FolderPcbItem> items(bool write)
    {
        // ITEM.REVISION and ITEM.STATUS are aliased because the folder columns already use the
        // names REVISION and STATUS.
        const RwRows rows = rw_product_rows(
            "SELECT " + folder_columns() +
                ", ITEM.ITEM_KEY, ITEM.REVISION AS ITEMREV, ITEM.STATUS AS ITEMSTATUS, ITEM.ITEM_NAME,"
                " ITEM.AUTHOR AS ITEMAUTHOR" +
                (variant() == kQuenlot ? ", ITEM.ENG_ITEM_REF" : "") +
                " FROM FOLDER INNER JOIN FOLDER_ITEM ON FOLDER_ITEM.FOLDER_KEY = FOLDER.FOLDER_KEY AND"
                " FOLDER_ITEM.FOLDER_REVISION = FOLDER.REVISION INNER JOIN ITEM ON ITEM.ITEM_KEY ="
                " FOLDER_ITEM.ITEM_KEY AND ITEM.REVISION = FOLDER_ITEM.ITEM_REVISION" +
                where_ + " ORDER BY FOLDER.FOLDER_KEY, FOLDER.REVISION, ITEM.ITEM_KEY, ITEM.REVISION",
            values_);
        const auto checks = checks_of(false, pairs(rows, "ITEM_KEY", "ITEMREV"));
        std::vector<FolderPcbItem> list;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Trimmed in the same way as the pairs given to checks_of; a padded key would not find
            // its check.
            const Pair p{rw_trim(rw_text(rows.at(r, "ITEM_KEY"))), rw_trim(rw_text(rows.at(r, "ITEMREV")))};
            const auto c = checks.find(p);
            // The empty EO id and the two zeros remain for an item that has no releasing check.
            FolderPcbItem item{p.first, p.second, rw_trim(rw_text(rows.at(r, "FOLDER_KEY"))),
                               rw_trim(rw_text(rows.at(r, "REVISION"))), "", 0, 0};
            if (c != checks.end()) {
                item.EoId = c->second.eoId;
                item.CheckedDate = c->second.date;
                item.CheckedTime = c->second.time;
            }
            list.push_back(item);
            // The list is complete either way; without write, neither the table nor the row count
            // changes.
            if (!write)
                continue;
            WorkRow row = folder_row(rows, r);
            row["DI_TYPE"] = std::string("ITEM");
            object_columns(row, rows, r, "ITEM_KEY", "ITEMREV", "ITEM_NAME", "ITEMAUTHOR", "ITEMSTATUS", checks);
            if (variant() == kQuenlot)
                row["ENG_ITEM_REF"] = rw_text(rows.at(r, "ENG_ITEM_REF"));
            out_.insert(row);
            ++written_;
        }
        return list;
    }

    // Adds a row with only the folder columns for each filtered revision, so a revision without
    // documents or items still appears in the history.
    void revisions()
    {
        const RwRows rows = rw_product_rows("SELECT " + folder_columns() + " FROM FOLDER" + where_ +
                                                " ORDER BY FOLDER.ZZ_SYSTIME, FOLDER.REVISION",
                                            values_);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out_.insert(folder_row(rows, r));
            ++written_;
        }
    }

    long written() const { return written_; }

private:
    static int variant() { return rw().CustomizeCode; }

    static std::string folder_columns()
    {
        // folder_row reads these columns by name, so each query that feeds it has to select them,
        // with the variant's extras.
        std::string c = "FOLDER.FOLDER_KEY, FOLDER.REVISION, FOLDER.FOLDER_NAME, FOLDER.CREATE_DATE, FOLDER.ZZ_SYSTIME,"
                        " FOLDER.DATE_APPROVAL, FOLDER.STATUS";
        if (variant() == kQuenlot)
            c += ", FOLDER.QNL_AUTHOR AS FOLDERAUTHOR";
        if (variant() == kBrivok)
            c += ", FOLDER.RELEASE";
        return c;
    }

    // Keeps duplicates and the row order, since documents() uses the result by row index.
    static std::vector<Pair> pairs(const RwRows &rows, const char *key, const char *revision)
    {
        std::vector<Pair> out;
        for (std::size_t r = 0; r < rows.size(); ++r)
            out.emplace_back(rw_trim(rw_text(rows.at(r, key))), rw_trim(rw_text(rows.at(r, revision))));
        return out;
    }

    WorkRow folder_row(const RwRows &rows, std::size_t r)
    {
        auto col = [&](const char *c) -> const RwValue & { return rows.at(r, c); };
        WorkRow row;
        row["FOLDER_KEY"] = rw_text(col("FOLDER_KEY"));
        row["REVISION"] = rw_text(col("REVISION"));
        row["ZZ_SYSTIME"] = rw_text(col("ZZ_SYSTIME"));
        row["STATUS_DESCR"] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", col("STATUS")));
        // Status "7" puts the approval date into DATE_APPROVAL; any other status, and Null too,
        // puts the creation date there.
        const bool approved = col("STATUS") && rw_trim(*col("STATUS")) == "7";
        row["DATE_APPROVAL"] = mdlConnectDbUtil::FormatZuvDate(col(approved ? "DATE_APPROVAL" : "CREATE_DATE"));
        row["FOLDER_NAME"] = rw_text(col("FOLDER_NAME"));
        if (variant() == kQuenlot) {
            // Looked up again for each output row. The separator is added regardless, so an empty
            // project id without a name gives " - ".
            const std::string project = rw_trim(
                mdlConnectDbUtil::GetDbValue(rw_trim(rw_text(col("FOLDER_KEY"))), "FOLDER_KEY", "PROJECT_ID",
                                             "FOLDER_PROJECT"));
            row["PROJECT_NAME"] = project + " - " + mdlCrystalEO::GetProjectName(project);
            row["FOLDER_AUTHOR"] = rw_text(col("FOLDERAUTHOR"));
        }
        if (variant() == kBrivok)
            row["RELEASE"] = rw_text(col("RELEASE")); // Null reads as the empty text
        return row;
    }

    // The column names are parameters because the document and item queries name their key,
    // revision and status columns differently.
    static void object_columns(WorkRow &row, const RwRows &rows, std::size_t r, const char *key, const char *revision,
                               const char *name, const char *author, const char *status,
                               const std::map<Pair, Check> &checks)
    {
        row["DI_KEY"] = rw_text(rows.at(r, key));
        row["DI_REVISION"] = rw_text(rows.at(r, revision));
        row["DI_DESCRIPTION"] = rw_text(rows.at(r, name));
        row["DI_AUTHOR"] = rw_text(rows.at(r, author));
        row["DI_STATUS_DESCR"] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", rows.at(r, status)));
        // Must be trimmed exactly as pairs() does it, because the map is searched by equal text.
        const auto c = checks.find({rw_trim(rw_text(rows.at(r, key))), rw_trim(rw_text(rows.at(r, revision)))});
        row["DI_EO_ID"] = c == checks.end() ? std::string() : c->second.eoId;
        // The date column stays unset both without a check and with a stored date of 0, while
        // DI_EO_ID gets empty text when there is no check.
        if (c != checks.end() && c->second.date != 0)
            row["DI_CHECK_DATE"] = mdlConnectDbUtil::FormatZuvDate(std::to_string(c->second.date));
    }

    RwWorkDb &db_;
    std::string key_;
    bool locations_;
    WorkTableWriter out_;
    std::string where_;
    std::vector<std::string> values_;
    // Counts the rows of all three query methods together; BuildFolderHistory uses it to detect an
    // empty result.
    long written_ = 0;
};

} // namespace

namespace mdlCrystalFolder {

bool BuildFolderHistory(const std::string &folderKey, const std::string &revision, int16_t version,
                        int16_t objects, int16_t locations, int16_t pcb, bool printEoComments)
{
    // Returns without a message and before the table is cleared, so the rows of an earlier run
    // remain.
    if (folderKey.empty() || revision.empty())
        return false;
    RwWorkDb &db = rw_local_work_db();
    // Declared outside the block below because the list is used after the transaction has ended.
    std::vector<FolderPcbItem> pcbItems;
    const bool withPcb = rw().CustomizeCode == kBrivok && pcb != 0;
    const auto choice = static_cast<FolderObjectChoice>(objects);
    {
        WorkTransaction run(db);
        rw_work_exec(db, "DELETE FROM R02_FolderHist");
        const std::string key = rw_trim(folderKey);
        // The selected revision is turned into its system time here, since the filter compares
        // times.
        const std::string systime =
            mdlConnectDbUtil::GetDbValue(key, "FOLDER_KEY", "ZZ_SYSTIME", "FOLDER", rw_trim(revision), "REVISION");
        FolderHistory history(db, key, locations != 0);
        history.filter(static_cast<FolderVersionChoice>(version), systime);
        if (choice == FolderObjectChoice::Both || choice == FolderObjectChoice::Documents)
            history.documents();
        if (choice == FolderObjectChoice::Both || choice == FolderObjectChoice::Items)
            pcbItems = history.items(true);
        // Runs for every object choice, so even a choice that is neither documents nor items gives
        // the revision rows.
        history.revisions();
        // The object queries use the same folder filter as the revision query, so a count of 0
        // means that no revision matched, not merely that the folder is empty. The commit keeps
        // the cleared table and comes before the message.
        if (history.written() == 0) {
            run.commit();
            mdlSysUtil::ShowMsg("NO Data On Selected Folder: \r\n" + key + " Revision: " + rw_trim(revision) +
                                "\r\nfor Criteria Selected");
            return false;
        }
        // With a choice that leaves items out, they were not read above, yet the PCB data still
        // needs them. They are collected without writing, so the history shows only what was
        // chosen.
        if (withPcb && choice != FolderObjectChoice::Both && choice != FolderObjectChoice::Items)
            pcbItems = history.items(false);
        run.commit();
    }
    // Placed after the block so that the history is committed and its transaction closed before
    // the PCB tables are filled.
    if (withPcb)
        mdlCustomization::FillFolderPcbData(pcbItems, printEoComments);
    return true;
}

void ReadFolderHistSetup(RwPanelView &form, std::vector<std::string> &formulas)
{
    // Comes before the single slots are set. Slots 0 to 3 keep what it leaves, and so does slot 10
    // when the box is not checked.
    rw_head_formulas(form, &formulas, 11, "txtSetupFolderHist");
    formulas[4] = formulas[5] = "0";
    formulas[6] = form.text("cmbSetupFolderHist", 1);
    formulas[7] = form.text("txtFolderDetail", 0);
    formulas[8] = form.text("txtFolderDetail", 2);
    formulas[9] = form.text("cmbSetupFolderHist", 2);
    if (form.checked("chkSetupFolderHist", 0))
        formulas[10] = "1";
}

bool PrintFolderHistory(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // Document locations only where the box is offered (Doc/Item entries up to 2).
    const bool locations = v.checked("chkSetupFolderHist", 0) && v.item_data("cmbSetupFolderHist", 2) <= 2;
    // The builder gets list positions for version and objects, whereas the test above uses the
    // item data of the same object box; the two need not be equal numbers.
    if (!BuildFolderHistory(v.text("txtFolderDetail", 0), v.text("txtFolderDetail", 2),
                            static_cast<int16_t>(v.list_index("cmbSetupFolderHist", 1)),
                            static_cast<int16_t>(v.list_index("cmbSetupFolderHist", 2)), locations ? 1 : 0,
                            v.checked("chkSetupFolderHist", 2) ? 1 : 0, v.checked("chkSetupFolderHist", 1)))
        return false;
    ReadFolderHistSetup(v, run.formulas);
    return true;
}

} // namespace mdlCrystalFolder
