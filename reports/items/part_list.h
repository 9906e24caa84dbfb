// reports/items/part_list.h - the parts-list builder shared by the item
// parts list, the single-level extended BOM and the document parts list:
// one level of the product structure under an item revision (source "I")
// or under every item revision linked to a document revision ("D") into
// R01_ItemPartList, then, as asked, the designators or alternates, the
// serial effectivity, the suppliers and the parents' effectivity dates.
#pragma once

#include "reports/items/work_rows.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mdlCrystalItem {

struct PartListArgs {
    std::string ObjectKey, ObjectRevision;
    int16_t StatusMode = 0;    // 0 all, 1 effective at BomDate, 2..5 effective and of a status
    int16_t LinkOption = 0;    // 1..3 designators, 4..6 global, 7 local alternates
    int16_t MasterDocType = -999;
    int16_t MakeBuyFilter = 0; // 1 ITEM_TYPE 1 only, 2 ITEM_TYPE 0 only
    int16_t WithEffectivity = 0;
    int16_t WithSearchKey1 = 0;
    std::string SourceKind = "I";
    int16_t WithSupplierDetails = 0;
    int16_t WithParentEffectivity = 0;
    int16_t WithKeywords = 0;
    std::optional<std::string> BomDate; // shorter than 6 characters: today
    int16_t SbomLanguage = 0; // the extended BOM panel's language position (variant 4's item names)
};

// True: the work tables hold the report's rows. False: the reason was shown
// (no rows: the no-data message; an unknown source kind: nothing shown).
bool BuildPartList(const PartListArgs &args);

// "NO Data On Selected Item: " / "... Document: ", key, revision,
// "for Criteria Selected".
void ShowNoDataMsg(const std::string &key, const std::string &revision, const std::string &kind);

// The parents' effectivity dates into R01_ItemPartList; false after a
// shown error.
bool SetParentEffectivity();

} // namespace mdlCrystalItem

// The short description of an item revision's transfer status ("" when it
// has none), trimmed unless `trimmed` is false; Null with a plain
// configuration (generation 512).
RwCell rw_transfer_status(const std::string &item, const std::string &revision, bool trimmed = true);

// Today as yyyymmdd.
long rw_today_digits();
