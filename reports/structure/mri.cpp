// reports/structure/mri.cpp - the MRI builder: item, document, check and
// folder columns per structure position.
#include "reports/structure/mri.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/structure/eo_lookups.h"
#include "reports/rw_state.h"
#include "reports/structure/build_trap.h"
#include "reports/structure/explode.h"
#include "reports/structure/link_source.h"
#include "reports/structure/progress.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <optional>

namespace {

// The columns handed to the MRI writer. The row keys set below have to match these names exactly,
// including DROWING_REF, which is filled from ITEM's DRAWING_REF. A row may set only some of them:
// the mode, check and folder columns depend on the run and on what is found.
const std::vector<std::string> kMriColumns = {
    "SEQ", "Item_Key", "Item_Version", "Level", "Item_Find_No", "Item_Description", "ITEM_STATUS",
    "ITEM_DATE_EFF_FROM", "ITEM_DATE_EFF_THRU", "ENG_ITEM_REF", "SEARCH_KEY2", "ITEM_TYPE", "CAGE_CODE",
    "NATIONAL_ST_NO", "DROWING_REF", "EFF_INDICATOR", "LIFE_CYCLE", "Doc_Key", "Revision", "DOC_NAME", "AUTHOR",
    "DATE_APPROVAL", "CREATE_DATE", "DOC_DATE_EFF_FROM", "DOC_DATE_EFF_THRU", "Status", "DocType", "CLASSIFICATION",
    "QNL_LOCATION", "QNL_DOCREV", "DOC_CAGE_CODE", "CUST_DOC_NO", "CUST_DOC_REV", "NO_OF_ECN", "DOC_LIFE_CYCLE",
    "EO_ID", "CHECKED_DATE", "folder_key", "folder_Revision", "FOLDER_NAME", "FOLDER_STATUS", "FOLDER_DATE_EFF_FROM",
    "FOLDER_DATE_EFF_THRU", "PROJECT_NAME"};

// The mode-5 document columns by column number.
using DocColumn = WorkSourceColumn;
// Each entry gives the column number in the request's selection, the DOC column read, the MRI
// column written and the code type. An empty type means the value is written as text. Number 12,
// for example, reads DOC.CAGE_CODE and writes its short description to DOC_CAGE_CODE.
constexpr DocColumn kMode5DocColumns[] = {{12, "CAGE_CODE", "DOC_CAGE_CODE", "CAGE_CODE"},
                                          {13, "CUST_DOC_NO", "CUST_DOC_NO", ""},
                                          {14, "CUST_DOC_REV", "CUST_DOC_REV", ""},
                                          {15, "NO_OF_ECN", "NO_OF_ECN", ""},
                                          {16, "LIFE_CYCLE", "DOC_LIFE_CYCLE", "LIFE_CYCLE"}};

// The trimmed short description of a coded value. The type picks the set of codes; UNCH_STATUS
// serves items, documents and folders alike.
std::string short_descr(const char *type, const RwValue &v)
{
    return rw_trim(mdlAccesDbUtil::GetUdcShortDescr(type, v));
}

// Turns finished structure rows into MRI rows. The constructor fixes the query texts for the whole
// run, build() reads the ITEM rows of all positions together, and position() then queries
// documents and folders one position at a time. Each output row starts in item_row(), which
// numbers it; a document row then passes through doc_columns() and save_doc_row(). The request is
// held by reference and must outlive the builder.
class MriBuilder {
public:
    MriBuilder(const MriRequest &request, RwWorkDb &db)
        : request_(request), mri_(db, "MRI", kMriColumns), datasets_(db, "MRI_Datasets", kMriDatasetColumns)
    {
        // The mode decides here which columns are selected, and item_row() and doc_columns() test
        // it again before reading them. A column added for a mode needs both places changed, or a
        // row is asked for a column its query did not select.
        const int mode = rw().CustomizeCode;
        itemSql_ = "SELECT ITEM_NAME, STATUS, DATE_EFF_FROM, DATE_EFF_THRU";
        if (mode == 2)
            itemSql_ += ", ENG_ITEM_REF, ITEM_TYPE, SEARCH_KEY2";
        if (mode == 5)
            itemSql_ += ", CAGE_CODE, NATIONAL_ST_NO, DRAWING_REF, EFF_INDICATOR, LIFE_CYCLE";
        // The text stops at a bare WHERE because rw_rows_by_pair adds the key and revision
        // conditions itself.
        itemSql_ += ", ITEM_KEY, REVISION FROM ITEM WHERE";
        docColumns_ = "DOC.DATE_APPROVAL, DOC.CREATE_DATE, DOC.DOC_NAME, DOC.STATUS, DOC.DATE_EFF_FROM, "
                      "DOC.DATE_EFF_THRU, DOC.AUTHOR, DOC.DOC_KEY, DOC.REVISION, DOC.DOC_TYPE, DOC.CLASSIFICATION";
        if (mode == 2)
            docColumns_ += ", DOC.QNL_DOCREV, DOC.QNL_LOCATION";
        // In mode 5 only the requested columns are added, and docExtra_ remembers which, so
        // doc_columns() reads exactly what was selected. The pointers go to the constant table and
        // stay valid for the builder's life.
        if (mode == 5)
            for (const DocColumn &c : kMode5DocColumns)
                if (request.columns.all || request.columns.IsIn(c.number)) {
                    docColumns_ += std::string(", DOC.") + c.source;
                    docExtra_.push_back(&c);
                }
        // The start date is inclusive and the end date exclusive: a document starting on the BOM
        // date passes, one ending on it does not. A Null in either date also drops the document,
        // as the comparison is then not true. The condition goes into both the item and the folder
        // document queries.
        if (request.documentDateFilter) {
            const std::string d = std::to_string(request.bomDate);
            docDate_ = " AND DOC.DATE_EFF_FROM <= " + d + " AND DOC.DATE_EFF_THRU > " + d;
        }
        // Datasets are written only when the selection asks for them; otherwise MRI_Datasets stays
        // empty after the run.
        withDatasets_ = !request.columns.none && request.columns.IsIn(4, 5);
    }

    void build(const StructureRows &rows)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const StructureRow &p : rows)
            pairs.emplace_back(p.ChildItem, p.ChildRevision);
        // Reading all ITEM rows ahead spares a query per position, and a revision used at several
        // positions shares one entry.
        items_ = rw_rows_by_pair(itemSql_, "ITEM_KEY", "REVISION", pairs);
        StructureProgress progress(request_.view);
        // Row 0 is the item itself, so the total counts the positions below it: five rows show 0
        // of 4 up to 4 of 4. At least one row is needed, since the size is unsigned and the
        // subtraction would wrap on an empty list.
        const std::string total = " of " + std::to_string(rows.size() - 1);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            progress.show("Write Item: " + std::to_string(r) + total);
            position(rows[r]);
        }
    }

private:
    // Writes the item's own documents first, then those of its folders if requested, and a single
    // row without a document when neither gave any. The order of these steps is the order of SEQ.
    void position(const StructureRow &p)
    {
        const auto it = items_.find({p.ChildItem, p.ChildRevision});
        // A missing entry and an empty result are treated alike: the null pointer makes item_row()
        // stop after the structure columns.
        const RwRows *item = it == items_.end() || it->second.empty() ? nullptr : &it->second;
        const bool folders = request_.folderDocMode != FolderDocMode::ItemDocs;
        MriDocList listed;
        if (folders)
            listed.emplace_back();
        // The sort by key and revision keeps SEQ repeatable for the same data.
        const RwRows docs = rw_product_rows("SELECT " + docColumns_ +
                                                " FROM ITEM_DOC, DOC WHERE DOC.DOC_KEY = ITEM_DOC.DOC_KEY AND DOC.REVISION ="
                                                " ITEM_DOC.DOC_REVISION AND ITEM_DOC.ITEM_KEY = ? AND"
                                                " ITEM_DOC.ITEM_REVISION = ?" +
                                                docDate_ + " ORDER BY DOC.DOC_KEY, DOC.REVISION",
                                            {p.ChildItem, p.ChildRevision});
        bool found = !docs.empty();
        for (std::size_t d = 0; d < docs.size(); ++d) {
            WorkRow row = item_row(p, item);
            doc_columns(row, docs, d);
            // The list takes the trimmed key and revision from the row, so doc_columns() has to
            // run first. The folder loop trims its values the same way before comparing.
            if (folders)
                listed.emplace_back(std::get<std::string>(row["Doc_Key"]), std::get<std::string>(row["Revision"]));
            save_doc_row(row);
        }
        if (folders) {
            const RwRows held = rw_product_rows("SELECT FOLDER_KEY, FOLDER_REVISION FROM FOLDER_ITEM WHERE ITEM_KEY = ?"
                                                " AND ITEM_REVISION = ? ORDER BY FOLDER_KEY, FOLDER_REVISION",
                                                {p.ChildItem, p.ChildRevision});
            for (std::size_t f = 0; f < held.size(); ++f) {
                const std::string folder = rw_text(held.at(f, "FOLDER_KEY")),
                                  folderRevision = rw_text(held.at(f, "FOLDER_REVISION"));
                const RwRows folderDocs =
                    rw_product_rows("SELECT " + docColumns_ +
                                        " FROM FOLDER_DOC, DOC WHERE DOC.DOC_KEY = FOLDER_DOC.DOC_KEY AND DOC.REVISION ="
                                        " FOLDER_DOC.DOC_REVISION AND FOLDER_DOC.FOLDER_KEY = ? AND"
                                        " FOLDER_DOC.FOLDER_REVISION = ?" +
                                        docDate_ + " ORDER BY DOC.DOC_KEY, DOC.REVISION",
                                    {folder, folderRevision});
                found = found || !folderDocs.empty();
                for (std::size_t d = 0; d < folderDocs.size(); ++d) {
                    // Only the item's own documents are in the list. If the item links D1, folder
                    // F1 holds D1 and D2, and folder F2 holds D2, the rows are D1, D2 from F1 and
                    // D2 from F2. The test stands before item_row() because that call uses up a
                    // SEQ number, and a skipped document would leave a gap.
                    if (mdlCrystalItemMRI::IsDocListed(listed, rw_trim(rw_text(folderDocs.at(d, "DOC_KEY"))),
                                                       rw_trim(rw_text(folderDocs.at(d, "REVISION")))))
                        continue;
                    WorkRow row = item_row(p, item);
                    doc_columns(row, folderDocs, d);
                    // Only this mode names the folder in the row; in FolderDocs mode a folder's
                    // document looks like one of the item's own.
                    if (request_.folderDocMode == FolderDocMode::GroupedByFolder)
                        folder_columns(row, folder, folderRevision);
                    save_doc_row(row);
                }
            }
        }
        // Keeps a position without documents in the report, with its structure and item columns
        // only.
        if (!found)
            mri_.insert(item_row(p, item));
    }

    // Starts a row with the next SEQ and the columns of the position and its item. Call it once
    // for each row that will be inserted, since every call advances the number.
    WorkRow item_row(const StructureRow &p, const RwRows *item)
    {
        WorkRow row;
        // Tested before the increment, because going past the largest int32_t is undefined in C++.
        // The counter starts at -1, so the first row gets 0.
        if (seq_ == INT32_MAX)
            throw RwBuildError(6, "Overflow");
        row["SEQ"] = static_cast<int64_t>(++seq_);
        row["Item_Key"] = p.ChildItem;
        row["Item_Version"] = p.ChildRevision;
        row["Level"] = static_cast<int64_t>(p.Level);
        row["Item_Find_No"] = p.FindNo;
        if (item == nullptr) // an item revision without its ITEM row: the structure columns only
            return row;
        const int mode = rw().CustomizeCode;
        row["Item_Description"] = rw_text(item->at(0, "ITEM_NAME"));
        row["ITEM_STATUS"] = short_descr("UNCH_STATUS", item->at(0, "STATUS"));
        row["ITEM_DATE_EFF_FROM"] = mdlConnectDbUtil::FormatZuvDate(item->at(0, "DATE_EFF_FROM"));
        row["ITEM_DATE_EFF_THRU"] = mdlConnectDbUtil::FormatZuvDate(item->at(0, "DATE_EFF_THRU"));
        if (mode == 2) {
            row["ENG_ITEM_REF"] = rw_text(item->at(0, "ENG_ITEM_REF"));
            row["SEARCH_KEY2"] = rw_text(item->at(0, "SEARCH_KEY2"));
            const RwValue &type = item->at(0, "ITEM_TYPE");
            // Only a trimmed "0" gives M; every other value, Null included, gives P.
            row["ITEM_TYPE"] = std::string(type && rw_trim(*type) == "0" ? "M" : "P");
        }
        if (mode == 5) {
            row["CAGE_CODE"] = short_descr("CAGE_CODE", item->at(0, "CAGE_CODE"));
            row["NATIONAL_ST_NO"] = rw_text(item->at(0, "NATIONAL_ST_NO"));
            row["DROWING_REF"] = rw_text(item->at(0, "DRAWING_REF"));
            row["EFF_INDICATOR"] = short_descr("EFF_INDICATOR", item->at(0, "EFF_INDICATOR"));
            row["LIFE_CYCLE"] = short_descr("LIFE_CYCLE", item->at(0, "LIFE_CYCLE"));
        }
        return row;
    }

    // Fills the document columns from row d of a result. It serves item and folder documents
    // alike, as both queries select the same docColumns_.
    void doc_columns(WorkRow &row, const RwRows &docs, std::size_t d)
    {
        // Only the columns the document query selected are written.
        for (const DocColumn *c : docExtra_) {
            const RwValue &v = docs.at(d, c->source);
            // A negative NO_OF_ECN is shown as blank: "-1" becomes an empty text, while "3" stays
            // "3".
            if (c->number == 15) {
                const std::string n = rw_trim(rw_text(v));
                row[c->work] = !n.empty() && n[0] == '-' ? std::string() : n;
            } else {
                row[c->work] = *c->type ? short_descr(c->type, v) : rw_text(v);
            }
        }
        row["DATE_APPROVAL"] = mdlConnectDbUtil::FormatZuvDate(docs.at(d, "DATE_APPROVAL"));
        row["CREATE_DATE"] = mdlConnectDbUtil::FormatZuvDate(docs.at(d, "CREATE_DATE"));
        row["DOC_NAME"] = rw_text(docs.at(d, "DOC_NAME"));
        row["AUTHOR"] = rw_text(docs.at(d, "AUTHOR"));
        row["DOC_DATE_EFF_FROM"] = mdlConnectDbUtil::FormatZuvDate(docs.at(d, "DATE_EFF_FROM"));
        row["DOC_DATE_EFF_THRU"] = mdlConnectDbUtil::FormatZuvDate(docs.at(d, "DATE_EFF_THRU"));
        row["Status"] = short_descr("UNCH_STATUS", docs.at(d, "STATUS"));
        row["DocType"] = short_descr("DOC_TYPE", docs.at(d, "DOC_TYPE"));
        row["CLASSIFICATION"] = short_descr("CLASSIFICATION", docs.at(d, "CLASSIFICATION"));
        // Trimmed because these two values are looked up again: as the key into the checks, in the
        // list of the item's documents and for the datasets.
        row["Doc_Key"] = rw_trim(rw_text(docs.at(d, "DOC_KEY")));
        row["Revision"] = rw_trim(rw_text(docs.at(d, "REVISION")));
        if (rw().CustomizeCode == 2) {
            row["QNL_LOCATION"] = rw_trim(rw_text(docs.at(d, "QNL_LOCATION")));
            row["QNL_DOCREV"] = rw_trim(rw_text(docs.at(d, "QNL_DOCREV")));
        }
    }

    // The check whose target is the document revision; no index serves
    // CHECK_DOC by its target, so the checks are read once per run.
    void check_columns(WorkRow &row)
    {
        // The flag, not an empty map, records that the checks were read, so a run that finds none
        // does not query again for each row.
        if (!checksRead_) {
            checks_ = rw_releasing_checks("CHECK_DOC", "DOC_KEY_TO");
            checksRead_ = true;
        }
        const auto it = checks_.find({std::get<std::string>(row["Doc_Key"]), std::get<std::string>(row["Revision"])});
        // Without a matching check, EO_ID and CHECKED_DATE are left unset and the row is still
        // written.
        if (it != checks_.end()) {
            row["EO_ID"] = it->second.first;
            row["CHECKED_DATE"] = it->second.second;
        }
    }

    void folder_columns(WorkRow &row, const std::string &folder, const std::string &revision)
    {
        const RwRows f = rw_product_rows(
            "SELECT FOLDER_NAME, STATUS, DATE_EFF_FROM, DATE_EFF_THRU FROM FOLDER WHERE FOLDER_KEY = ? AND REVISION = ?",
            {rw_trim(folder), rw_trim(revision)});
        // A folder without its FOLDER row adds nothing, not even its key; the document row itself
        // is still written.
        if (f.empty())
            return;
        row["folder_key"] = folder;
        row["folder_Revision"] = revision;
        row["FOLDER_STATUS"] = short_descr("UNCH_STATUS", f.at(0, "STATUS"));
        row["FOLDER_NAME"] = rw_text(f.at(0, "FOLDER_NAME"));
        row["FOLDER_DATE_EFF_THRU"] = mdlConnectDbUtil::FormatZuvDate(f.at(0, "DATE_EFF_THRU"));
        row["FOLDER_DATE_EFF_FROM"] = mdlConnectDbUtil::FormatZuvDate(f.at(0, "DATE_EFF_FROM"));
        if (rw().CustomizeCode == 2) {
            const std::string project =
                rw_trim(mdlConnectDbUtil::GetDbValue(rw_trim(folder), "FOLDER_KEY", "PROJECT_ID", "FOLDER_PROJECT"));
            // Key and name are joined, so project P7 named Pump reads "P7 - Pump".
            row["PROJECT_NAME"] = project + " - " + mdlCrystalEO::GetProjectName(project);
        }
    }

    // Completes and inserts a document row. Doc_Key, Revision and SEQ must already be set, as the
    // check lookup and the datasets are taken from them.
    void save_doc_row(WorkRow &row)
    {
        check_columns(row);
        if (withDatasets_)
            mdlCrystalItemMRI::AddDocDatasets(std::get<std::string>(row["Doc_Key"]),
                                              std::get<std::string>(row["Revision"]), datasets_,
                                              static_cast<int32_t>(std::get<int64_t>(row["SEQ"])));
        mri_.insert(row);
    }

    const MriRequest &request_;
    WorkTableWriter mri_, datasets_;
    std::string itemSql_, docColumns_, docDate_;
    std::vector<const DocColumn *> docExtra_;
    bool withDatasets_ = false;
    std::map<std::pair<std::string, std::string>, RwRows> items_;
    int32_t seq_ = -1;
    bool checksRead_ = false;
    RwReleasingChecks checks_;
};

// The rows of a run: the structure, then one pass over its positions. False
// when a cycle stopped the explosion.
bool build_rows(const MriRequest &request, RwWorkDb &db)
{
    // Row 0 stands for the requested item and has no parent, hence -1. With levels at 0 or below
    // no explosion runs and the report covers this item alone.
    StructureRows rows(1);
    rows[0].RowNo = 0;
    rows[0].ParentRowNo = -1;
    // Trimmed because the ITEM rows are kept by trimmed key and revision, and an untrimmed key
    // would not be found there.
    rows[0].ChildItem = rw_trim(request.item.ItemKey);
    rows[0].ChildRevision = rw_trim(request.item.Revision);
    if (request.levels > 0) {
        bool cycle = false;
        // The two explosions report a cycle differently: by level through this pointer, depth
        // first through a false result, which is turned into the same flag below.
        const ExplosionEnv env{request.view, request.source, &cycle};
        if (request.sortPosition == 1) {
            mdlitemUtil::ExplodeByLevel(rows, 0, request.levels, request.item, request.serialEffectivity,
                                        request.serial, request.bomDate, env);
        } else {
            int32_t count = 0;
            cycle = !mdlitemUtil::ExplodeDepthFirst(rows, 1, request.levels, request.item, request.serialEffectivity,
                                                    request.serial, request.bomDate, count, false, kNoStatusFilter,
                                                    env);
        }
        // Leaving before the builder exists means no MRI row is written for a structure with a
        // cycle.
        if (cycle)
            return false;
    }
    // The builder needs the complete structure, for the joint ITEM read and the progress total. It
    // is a temporary, so it and its two writers are gone before RunMRI commits.
    MriBuilder(request, db).build(rows);
    return true;
}

} // namespace

namespace mdlCrystalItemMRI {

bool RunMRI(const MriRequest &request)
{
    RwWorkDb &db = rw_local_work_db();
    // Opened before the tables are emptied, so that the deletes and the new rows stand or fall
    // together.
    WorkTransaction run(db);
    rw_work_exec(db, "DELETE FROM MRI");
    rw_work_exec(db, "DELETE FROM MRI_Datasets");
    // The builder traps its own failures (the emptying above does not); a
    // failed run leaves the tables of the run before.
    const bool built = rw_trapped_build([&] { return build_rows(request, db); });
    // Without the commit the transaction is rolled back when run goes out of scope; a cycle ends
    // this way too, and the previous report remains.
    if (built)
        run.commit();
    return built;
}

} // namespace mdlCrystalItemMRI
