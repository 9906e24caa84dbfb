// reports/structure/structure_row.h - the records that the structure
// explosions hand to the report builders: one position of an exploded
// structure, the reported item, the serial-effectivity key and the status
// filter of the revision choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StructureRow {
    int32_t RowNo = 0;
    int32_t ParentRowNo = 0;
    int32_t Level = 0;
    std::string ParentItem, ParentRevision;
    std::string ChildItem, ChildRevision;
    std::string FindNo;
    std::string ItemName, AlternateItem;
    double Quantity = 0;
    double TotalQuantity = 0;
    bool AsRequired = false;
    int32_t DateEffFrom = 0, DateEffThru = 0;
    std::string SerialNo;
    int16_t Dev = 0;
    int16_t ExtraInfo = 0;
    std::string VjBalloonNo, VjAssembly, VjLinkText;
};

// The row sequence; position i is rows[i].
using StructureRows = std::vector<StructureRow>;

struct ItemRef {
    std::string ItemKey, Revision, Description, SerialNo;
};

struct SerialEffKey {
    std::string SerialNo; // digits, compared as a number
    std::string EndItem;
};

// 0: STATUS 0 or 7; 1: 8 or 7; 2: 7; 3: 0; any other value: every status.
using RevisionStatusFilter = int16_t;
constexpr RevisionStatusFilter kNoStatusFilter = 10;

// How one explosion chooses the links in force.
struct EffectivityContext {
    bool serialMode = false;
    SerialEffKey serial;
    int32_t date = 0; // YYYYMMDD; chooses the child revisions in both modes
};
