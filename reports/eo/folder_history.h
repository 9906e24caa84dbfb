// reports/eo/folder_history.h - the folder history report: the chosen
// revisions of one folder with the documents and items each holds (their
// status, author and releasing check), into R02_FolderHist; the documents'
// datasets into MRI_Datasets on request; the 11 formula texts and the
// dispatcher's branch for the folder tab.
//
// Invariants:
// 1. A run replaces R02_FolderHist (and, with locations, MRI_Datasets) in
//    one transaction; a failure rolls it back and goes to the dispatcher.
// 2. Rows: documents, then items, then one row per folder revision.
// 3. With locations, document rows are numbered seq 1, 2, ... and their
//    datasets carry that number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;
struct RwObjectRun;

// 0 all revisions, 1 the chosen and later, 2 the chosen and earlier, 3 the
// chosen only (by the revisions' time stamps).
enum class FolderVersionChoice : int16_t { All = 0, Later = 1, Earlier = 2, Chosen = 3 };
// 0 documents and items, 1 documents, 2 items, 3 neither.
enum class FolderObjectChoice : int16_t { Both = 0, Documents = 1, Items = 2, Neither = 3 };

// One item of a folder revision, for the PCB release data.
struct FolderPcbItem {
    std::string ItemKey, ItemRevision, FolderKey, FolderRevision, EoId;
    int32_t CheckedDate = 0;
    int16_t CheckedTime = 0;
};

namespace mdlCrystalFolder {

// True when a row was written; false (shown) when none, or at once (not
// shown) for an empty key or revision.
bool BuildFolderHistory(const std::string &folderKey, const std::string &revision, int16_t version,
                        int16_t objects, int16_t locations, int16_t pcb, bool printEoComments = false);
void ReadFolderHistSetup(RwPanelView &form, std::vector<std::string> &formulas);
bool PrintFolderHistory(RwObjectRun &run);

} // namespace mdlCrystalFolder
