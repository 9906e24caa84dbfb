// reports/structure/mri_setup.cpp - the datasets of a document revision, the
// MRI report's options, sections and stored query, and the dispatcher's branch.
#include "reports/structure/mri.h"

#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list_queries.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <map>
#include <tuple>

// Turns the panel's settings into an MRI build and then into the texts, section entries and stored
// query of the report. PrintMRI leads: it fills the request, calls RunMRI, and only after a
// successful build calls ReadMRISetup and SetMRIQuery. MriDatasetReader loads the datasets of a
// list of document revisions when it is constructed and hands them out per document, as work table
// rows under a SEQ number or as one text. The names of areas and storages are looked up on first
// use and kept as long as the reader lives.
const std::vector<std::string> kMriDatasetColumns = {"SEQ", "AREA_NAME", "DataSet_Name", "PAGE_NO"};

namespace {

constexpr const char *kPanel = "txtSetupItemMRI";
constexpr const char *kLists = "cmbSetupItemMRI";
constexpr const char *kChecks = "chkSetupItemMRI";

// One dataset of a document revision: where it lies and its name.
struct DocDataset {
    // The keys are stored trimmed, so an empty text means no area or no storage. The name keeps
    // its blanks, and text() trims it itself.
    std::string dsetKey, dsetRevision, areaKey, storageId, name;
    RwValue pageNo;
};

using DocPair = std::pair<std::string, std::string>;

// The dataset revisions each document revision links (both key and revision
// of DOC_DATASET name the dataset), many documents a statement, each
// document's in dataset order.
std::map<DocPair, std::vector<DocDataset>> doc_datasets(const std::vector<DocPair> &docs)
{
    // The join is wrapped as D because a WHERE cannot use the select list's own aliases. The text
    // ends in an open WHERE, where the condition on DD_KEY and DD_REV follows.
    const auto groups = rw_rows_by_pair(
        "SELECT * FROM (SELECT DOC_DATASET.DOC_KEY AS DD_KEY, DOC_DATASET.REVISION AS DD_REV, DATASET.DSET_KEY,"
        " DATASET.REVISION AS DSET_REV, DATASET.DSET_NAME, DATASET.PAGE_NO, DATASET.AREA_KEY, DATASET.STORAGE_ID"
        " FROM DATASET, DOC_DATASET WHERE DATASET.DSET_KEY = DOC_DATASET.DSET_KEY AND DATASET.REVISION ="
        " DOC_DATASET.DSET_REVISION) D WHERE",
        "DD_KEY", "DD_REV", docs);
    std::map<DocPair, std::vector<DocDataset>> out;
    for (const auto &[doc, rows] : groups) {
        // Only documents that have a group get an entry here, so a lookup that finds nothing means
        // a document without datasets.
        std::vector<DocDataset> &list = out[doc];
        for (std::size_t r = 0; r < rows.size(); ++r)
            list.push_back({rw_trim(rw_text(rows.at(r, "DSET_KEY"))), rw_trim(rw_text(rows.at(r, "DSET_REV"))),
                            rw_trim(rw_text(rows.at(r, "AREA_KEY"))), rw_trim(rw_text(rows.at(r, "STORAGE_ID"))),
                            rw_text(rows.at(r, "DSET_NAME")), rows.at(r, "PAGE_NO")});
        // Keys and revisions compare as text, so dataset "10" comes before "9". The revision
        // decides between rows of one dataset.
        std::sort(list.begin(), list.end(), [](const DocDataset &a, const DocDataset &b) {
            return std::tie(a.dsetKey, a.dsetRevision) < std::tie(b.dsetKey, b.dsetRevision);
        });
    }
    return out;
}

// Names of areas and storages, each looked up once.
class DatasetPlaces {
public:
    std::string area(const std::string &key)
    {
        // One search both finds a known key and makes an empty entry for a new one. An empty name
        // is remembered too, so a key without a name is not asked for again.
        auto [it, fresh] = areas_.try_emplace(key);
        if (fresh)
            it->second = rw_trim(mdlConnectDbUtil::GetDbValue(key, "AREA_KEY", "AREA_NAME", "AREA"));
        return it->second;
    }
    std::string storage(const std::string &id)
    {
        auto [it, fresh] = storages_.try_emplace(id);
        if (fresh)
            it->second = mdlConnectDbUtil::GetDbValue(id, "STORAGE_ID", "STORAGE_NAME", "STORTREE");
        return it->second;
    }

private:
    std::map<std::string, std::string> areas_, storages_;
};

} // namespace

// Kept behind a pointer, so that the header needs neither DocDataset nor DatasetPlaces, which are
// local to this source.
struct MriDatasetReader::State {
    std::map<DocPair, std::vector<DocDataset>> datasets;
    DatasetPlaces places;
};

// Nothing is loaded after construction: a document left out of docs later gives no rows and an
// empty text, whatever datasets it has.
MriDatasetReader::MriDatasetReader(const std::vector<std::pair<std::string, std::string>> &docs)
    : state_(std::make_unique<State>(State{doc_datasets(docs), {}}))
{
}

// Defined here because destroying the unique_ptr needs the complete State type.
MriDatasetReader::~MriDatasetReader() = default;

// Writes one row per dataset, all with the same seq, which is the value MriQueryText joins on. A
// document without datasets adds no row.
void MriDatasetReader::add(const std::string &key, const std::string &revision, WorkTableWriter &out, int32_t seq)
{
    const auto it = state_->datasets.find({rw_trim(key), rw_trim(revision)});
    if (it == state_->datasets.end())
        return;
    for (const DocDataset &d : it->second) {
        WorkRow row;
        row["SEQ"] = static_cast<int64_t>(seq);
        // The area goes before the storage when a dataset has both. With a storage only, the
        // columns take the storage's id and name instead of the dataset's name: storage "S7" named
        // "Vault" gives AREA_NAME "S7" and DataSet_Name " Vault", with a leading blank.
        if (!d.areaKey.empty()) {
            row["AREA_NAME"] = state_->places.area(d.areaKey);
            row["DataSet_Name"] = d.name;
        } else if (!d.storageId.empty()) {
            row["AREA_NAME"] = d.storageId;
            row["DataSet_Name"] = " " + state_->places.storage(d.storageId);
        } else {
            row["AREA_NAME"] = std::string();
            row["DataSet_Name"] = d.name;
        }
        // Null or text without a leading number counts as 0, and numbers below 1 are written as
        // empty text. "12" stays "12", while "0" and "-3" become empty.
        const long page = d.pageNo ? std::atol(rw_trim(*d.pageNo).c_str()) : 0;
        row["PAGE_NO"] = page > 0 ? std::to_string(page) : std::string();
        out.insert(row);
    }
}

// Makes one line per dataset with the same choice of area, storage or plain name as add, but with
// both parts in one text and without the page number.
std::string MriDatasetReader::text(const std::string &key, const std::string &revision)
{
    std::string text;
    const auto it = state_->datasets.find({rw_trim(key), rw_trim(revision)});
    if (it == state_->datasets.end())
        return text;
    for (const DocDataset &d : it->second) {
        const std::string line = !d.areaKey.empty()    ? state_->places.area(d.areaKey) + " " + rw_trim(d.name)
                                 : !d.storageId.empty() ? d.storageId + " " + rw_trim(state_->places.storage(d.storageId))
                                                        : rw_trim(d.name);
        // The line break goes only between lines, so the text neither starts nor ends with one. As
        // long as the text is still empty, the next line simply replaces it.
        text += text.empty() ? line : "\r\n" + line;
    }
    return text;
}

namespace {

std::string check_value(const RwPanelView &form, int index)
{
    return form.checked(kChecks, index) ? "1" : "0";
}

// Levels by the list value of "Levels type:": 1 all, 2 and 3 one, 4 the
// "Levels:" number up to 255, any other none.
int32_t levels_of(const RwPanelView &form)
{
    switch (form.item_data(kLists, 2)) {
    case 1:
        return 255;
    case 2:
    case 3:
        return 1;
    case 4:
        // An empty or non-numeric box gives 0. Numbers outside the range are pulled to its ends:
        // "300" gives 255 and "-3" gives 0.
        return static_cast<int32_t>(std::clamp(std::atol(rw_trim(form.text(kPanel, 2)).c_str()), 0L, 255L));
    default:
        return 0;
    }
}

} // namespace

namespace mdlCrystalItemMRI {

// Builds a reader for this one document, so each call costs a query and forgets the names it
// looked up. For many documents, one shared MriDatasetReader saves both.
void AddDocDatasets(const std::string &key, const std::string &revision, WorkTableWriter &datasets, int32_t seq)
{
    MriDatasetReader({{rw_trim(key), rw_trim(revision)}}).add(key, revision, datasets, seq);
}

std::string GetDocDatasetsText(const std::string &key, const std::string &revision)
{
    return MriDatasetReader({{rw_trim(key), rw_trim(revision)}}).text(key, revision);
}

// Compares both parts exactly, without trimming, and searches from the front. The caller must pass
// key and revision in the same form as the list holds them.
bool IsDocListed(const MriDocList &list, const std::string &key, const std::string &revision)
{
    return std::find(list.begin(), list.end(), std::make_pair(key, revision)) != list.end();
}

void ReadMRISetup(RwPanelView &form, const MriColumnSelection &columns, const ItemAncestry &ancestry,
                  std::vector<std::string> &options, std::vector<std::string> &sections)
{
    // Grows the list to the five entries set below but never shortens it, so further entries of a
    // longer list stay.
    sections.resize(std::max<std::size_t>(sections.size(), 5));
    // Check box 1 turns the second field of this entry from T to F. The same box also feeds
    // options[24].
    sections[0] = form.checked(kChecks, 1) ? "GH1;F;X;X;X;X;X;X" : "GH1;T;X;X;X;X;X;X";
    sections[1] = "GH3;T;X;X;X;X;X;X";
    sections[2] = "GF3;F;X;X;X;X;X;X";
    sections[3] = "GF1;F;X;X;X;X;X;X";
    sections[4] = "DETAIL;T;X;X;X;X;X;X";
    // Has to run before the assignments below, which overwrite single places up to index 25 and
    // later read options[7] and options[8] as the item's key and revision.
    rw_item_head_formulas(form, &options, 26, kPanel, kLists);
    options[5].clear();
    const long levelsType = form.item_data(kLists, 2);
    // Follows the cases of levels_of, but type 4 repeats the box as it was typed, not the clamped
    // number.
    options[10] = levelsType == 1 ? "All" : levelsType == 2 || levelsType == 3 ? "1" : levelsType == 4 ? form.text(kPanel, 2) : "";
    options[11].clear();
    options[16] = form.text("txtSetupItemIBOM", 3);
    options[17] = form.text("txtSetupItemIBOM", 4);
    options[18] = form.text("cmbDbItemDetailAdd", 0);
    options[22] = check_value(form, 0);
    options[23] = check_value(form, 2);
    // Check box 1 counts only while box 0 is on. With box 0 off the option is "0" whatever box 1
    // says.
    options[24] = form.checked(kChecks, 0) ? check_value(form, 1) : "0";
    if (rw().CustomizeCode == 2) {
        // A marker that tells an untouched variable from an empty column. If the lookup leaves it
        // alone, options[17] keeps the box text set above; a value it writes, even an empty one,
        // replaces that text.
        const std::string none = "\x01";
        std::string searchKey2 = none;
        options[25] = mdlConnectDbUtil::GetDbValue(rw_trim(options[7]), "ITEM_KEY", "ENG_ITEM_REF", "ITEM",
                                                   rw_trim(options[8]), "REVISION", "SEARCH_KEY2", &searchKey2);
        if (searchKey2 != none)
            options[17] = searchKey2;
    }
    options[19] = mdlCrystalItemIBOM::ColumnCode(columns);
    options[20] = ancestry.TopAncestor;
    options[21] = ancestry.AncestorLevel;
}

// The left join keeps MRI rows without datasets and repeats a row for each dataset it has: three
// datasets give three result rows. Sort codes other than 1 and 2 add no ORDER BY, so the order of
// the rows is then not fixed.
std::string MriQueryText(int16_t sort)
{
    // The joined texts take an empty column as empty text (never Null), so an
    // item-only row has the document text "__" for the template to group by.
    std::string sql = "SELECT MRI.*, ifnull(MRI.Item_Key, '') || '__' || ifnull(MRI.Level, '') || '__' ||"
                      " ifnull(MRI.Item_Version, '') AS item, ifnull(MRI.Doc_Key, '') || '__' ||"
                      " ifnull(MRI.Revision, '') AS doc,"
                      " MRI_Datasets.PAGE_NO , MRI_Datasets.DataSet_Name, MRI_Datasets.AREA_NAME, MRI_Datasets.NETNODE_KEY"
                      " FROM MRI LEFT JOIN MRI_Datasets ON MRI.SEQ = MRI_Datasets.SEQ";
    if (sort == 1)
        sql += " ORDER BY MRI.SEQ";
    else if (sort == 2)
        sql += " ORDER BY MRI.Level, MRI.Item_key";
    return sql;
}

void SetMRIQuery(int16_t sort)
{
    std::string error;
    // A query that cannot be stored ends the report as a build error carrying the store's own
    // message.
    if (!rw_set_stored_query("R06_MRI_Q", MriQueryText(sort), &error))
        throw RwBuildError(3000, error);
}

bool PrintMRI(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    MriRequest request;
    request.levels = levels_of(v);
    request.item = {run.item.key, run.item.revision, run.item.description, ""};
    request.bomDate = rw_bom_date(run.bom_date);
    request.serialEffectivity = run.serial_effectivity;
    request.serial = {rw_trim(run.serial.serial), rw_trim(run.serial.end_item)};
    // List values 2 and 3 both build one level. This filter is what tells them apart, since value
    // 3 turns it off.
    request.documentDateFilter = v.item_data(kLists, 2) != 3;
    // Box 0 decides first: when it is off, box 2 has no effect and the documents come from the
    // items.
    request.folderDocMode = !v.checked(kChecks, 0)  ? FolderDocMode::ItemDocs
                            : v.checked(kChecks, 2) ? FolderDocMode::GroupedByFolder
                                                    : FolderDocMode::FolderDocs;
    // This takes the position in the sort list, while SetMRIQuery below takes the data value of
    // the same list's entry. The two numbers need not be equal.
    request.sortPosition = v.list_index(kLists, 1);
    request.columns = mdlCrystalItemIBOM::ColumnsOf(v, "MriColumns");
    request.view = &v;
    // Without a build the run's texts and sections and the stored query stay as they were.
    if (!RunMRI(request))
        return false;
    const ItemAncestry ancestry =
        mdlCrystalItemTree::GetItemAndParents(rw_trim(run.item.key), rw_trim(run.item.revision), request.bomDate, true);
    ReadMRISetup(v, request.columns, ancestry, run.formulas, run.sections);
    SetMRIQuery(static_cast<int16_t>(v.item_data(kLists, 1)));
    // Must match the number of section entries that ReadMRISetup fills.
    run.section_count = 5;
    return true;
}

} // namespace mdlCrystalItemMRI
