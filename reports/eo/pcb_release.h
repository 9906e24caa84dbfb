// reports/eo/pcb_release.h - the PCB release data of the folder history
// (customer variant 1): per folder revision the PCB its items are built on,
// the releases that took it in, and the EO of the latest check, written into
// every R02_FolderHist row of the revision; optionally each revision's EO
// comment files printed.
#pragma once

#include "reports/eo/folder_history.h"

#include <string>
#include <vector>

namespace mdlCustomization {

// items: in folder revision order, all items of one revision together.
void FillFolderPcbData(const std::vector<FolderPcbItem> &items, bool printEoComments);
// The release of the newest revision of the item's folder in which the
// item has PCB children, all one PCB item; "" otherwise.
std::string GetItemMaxRelease(const FolderPcbItem &item);
// The release of the folder revision that linked the PCB revision last.
std::string GetPcbRelease(const std::string &pcbKey, const std::string &pcbRevision);

} // namespace mdlCustomization
