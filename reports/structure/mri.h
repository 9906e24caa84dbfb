// reports/structure/mri.h - the MRI report: for one item revision and every
// position of its structure at the BOM date, the documents linked to the
// item revision (and, on request, those of its folders) with item, check and
// folder data into the local work table MRI, their datasets into
// MRI_Datasets; the report's options, sections and stored query R06_MRI_Q.
//
// Invariants:
// 1. A run replaces MRI and MRI_Datasets in one transaction; a failure rolls
//    the run back and goes to the dispatcher as an RwBuildError.
// 2. SEQ numbers the MRI rows 0, 1, ... in the order they are written; the
//    datasets of a document row carry its SEQ.
// 3. A document's datasets are those of the dataset revisions it links.
// 4. The engineering order of a document row is that of the check whose
//    target is the document revision (CHECK_TYPE 0).
#pragma once

#include "reports/structure/ibom.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class WorkTableWriter;
struct ItemAncestry;
struct RwObjectRun;

using MriColumnSelection = IbomColumnSelection;
// (document key, revision) pairs written for one structure row.
using MriDocList = std::vector<std::pair<std::string, std::string>>;

// 0: the item's own documents; 1: also its folders' documents; 2: as 1,
// with the folder's data in each folder-document row.
enum class FolderDocMode : int16_t { ItemDocs = 0, FolderDocs = 1, GroupedByFolder = 2 };

struct MriRequest {
    int32_t levels = 0;
    ItemRef item;
    int32_t bomDate = 0; // YYYYMMDD
    bool serialEffectivity = false;
    SerialEffKey serial;
    bool documentDateFilter = true;
    FolderDocMode folderDocMode = FolderDocMode::ItemDocs;
    int32_t sortPosition = 0; // 1: level by level
    MriColumnSelection columns;
    RwPanelView *view = nullptr;
    StructureSource *source = nullptr;
};

// The datasets of many document revisions, read many a statement, with the
// names of their areas and storages each read once.
class MriDatasetReader {
public:
    explicit MriDatasetReader(const std::vector<std::pair<std::string, std::string>> &docs);
    ~MriDatasetReader();
    MriDatasetReader(const MriDatasetReader &) = delete;
    MriDatasetReader &operator=(const MriDatasetReader &) = delete;
    // The rows of one of the documents, each with seq (AddDocDatasets).
    void add(const std::string &key, const std::string &revision, WorkTableWriter &out, int32_t seq);
    // The lines of one of the documents (GetDocDatasetsText).
    std::string text(const std::string &key, const std::string &revision);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The columns of MRI_Datasets that the builders write.
extern const std::vector<std::string> kMriDatasetColumns;

namespace mdlCrystalItemMRI {

// Empties MRI and MRI_Datasets and builds the run: false when a cycle
// stopped the explosion (nothing is kept then).
bool RunMRI(const MriRequest &request);
// One row per dataset of the document revision, each with seq.
void AddDocDatasets(const std::string &key, const std::string &revision, WorkTableWriter &datasets, int32_t seq);
// The same datasets as lines joined by CR LF.
std::string GetDocDatasetsText(const std::string &key, const std::string &revision);
bool IsDocListed(const MriDocList &list, const std::string &key, const std::string &revision);
// The 26 option texts and 5 section texts of a built report.
void ReadMRISetup(RwPanelView &form, const MriColumnSelection &columns, const ItemAncestry &ancestry,
                  std::vector<std::string> &options, std::vector<std::string> &sections);
// Stores R06_MRI_Q for the sort value.
void SetMRIQuery(int16_t sort);
std::string MriQueryText(int16_t sort);
// The dispatcher's branch for the item tab's MRI.
bool PrintMRI(RwObjectRun &run);

} // namespace mdlCrystalItemMRI
