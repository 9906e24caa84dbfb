// reports/eo/eo_detailed.h - the EO detailed report: the order's header with
// its current route step into R09_EoDetailed_Details, the documents and
// items it carries with their check records into R09_EoDetailed_Data, the
// 15 formula texts, and the dispatcher's branch for the EO tab.
//
// Invariants:
// 1. Both builders show their own errors ("Error: " number " , " text) and
//    return false; a failed run leaves the work tables as they were.
// 2. An EO that does not exist leaves R09_EoDetailed_Details empty.
// 3. Values reach the product database as bound parameters only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwPanelView;
struct RwObjectRun;

// The object choice: list index 0 both, 1 documents, 2 items, else neither.
enum class EoObjectChoice : int16_t { Both = 0, Documents = 1, Items = 2 };

namespace mdlCrystalEO {

// The header row (description: the EO's as the main window shows it); the
// id trimmed in place. False (shown) when the EO is missing or an error
// stopped it.
bool BuildEODetailedDetails(std::string &eoId, const std::string &description = "");
// The header, then the rows of the documents and items (view 0: check-in
// records only); a "No Data" row when none.
bool BuildEODetailedData(std::string &eoId, int16_t objectChoice, int16_t view, const std::string &description = "");
void ReadEODetailedSetup(RwPanelView &form, std::vector<std::string> &formulas);
// The dispatcher's branch: build, the comment files when asked, the texts.
bool PrintEODetailed(RwObjectRun &run);

} // namespace mdlCrystalEO
