// reports/compare/compare_leaf.h - the compared positions of two structures:
// one side's line (CItem_Details), one position with its two sides (CLeaf)
// and the keyed collection that merges the lines of both sides (colBOM).
//
// Invariants:
// 1. Leaves keep their insertion order and are found by key in one hash
//    look-up; a leaf is never removed or re-keyed and a side, once present,
//    is never replaced.
// 2. Quantities stay numbers: merged lines sum to 15 significant digits
//    (0.1 + 0.2 is the number of 0.3), sides compare as
//    numbers (2 and 2.0 are equal) and are written in the shortest C-locale
//    text that reads back as the same number.
// 3. A leaf with a side missing goes to Compare_BOM_Delta only; a leaf with
//    both sides goes to exactly one of the two tables.
#pragma once

#include "reports/structure/work_rows.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class RwWorkDb;
class WorkTableWriter;

struct CItem_Details {
    std::string Item_ID, Version, Description, Find_No, UOM;
    double Quantity = 0;
    std::string M_B, Ref_Des, Status, ENG_ITEM_REF, SEARCH_KEY2;
    bool AS_REQUIRED = false;
    int16_t EXTRA_INFO = 0;
    std::string VJ_BALLOON_NO, VJ_ASSEMBLY, ITEM_GROUP;
};

// The eight compare switches, in the order of the criterion ids 1 to 8.
struct CompareCriteria {
    bool Version = false, Find_No = false, Quantity = false, UOM = false, M_B = false, Ref_Des = false,
         VJ_BALLOON_NO = false, VJ_ASSEMBLY = false;
};

// What the comparison keys positions by.
enum class CompareBy { Item, FindNo };

class CLeaf;

// The appenders of one build on a compare table: each row shape (A only, B
// only, both) gets its own insert, its columns named once, so the columns a
// row leaves out keep the table's default.
class CompareTableWriter {
public:
    CompareTableWriter(RwWorkDb &db, std::string table);
    ~CompareTableWriter();
    CompareTableWriter(const CompareTableWriter &) = delete;
    CompareTableWriter &operator=(const CompareTableWriter &) = delete;
    // The row of a leaf: its level and parent, each present side's columns
    // with the designators given, "*****" in the Item_ID of a missing side.
    void append(const CLeaf &leaf, const std::string &aRefDes, const std::string &bRefDes);

private:
    RwWorkDb &db_;
    std::string table_;
    std::unique_ptr<WorkTableWriter> shapes_[3];
    WorkValues row_; // the row being put, its storage kept from row to row
};

class CLeaf {
public:
    std::unique_ptr<CItem_Details> A, B;
    int16_t Level = 0;
    std::string Parent, ParentName;

    bool WriteDeltaRow(CompareTableWriter &table, const CompareCriteria &criteria) const;
    bool WriteEqualRow(CompareTableWriter &table, const CompareCriteria &criteria) const;
    // Both sides must be present.
    bool IsEqual(const CompareCriteria &criteria) const;
};

class colBOM {
public:
    // By key; throws std::out_of_range when no leaf has it.
    CLeaf &Item(const std::string &key);
    // By position from 1; throws std::out_of_range.
    CLeaf &Item(int32_t position);
    int32_t Count() const { return static_cast<int32_t>(leaves_.size()); }
    // The leaves in insertion order.
    const std::vector<std::unique_ptr<CLeaf>> &NewEnum() const { return leaves_; }

    // side 0 is A, any other B; level 1 replaces the parent by "%ROOT%".
    void MergeItem(std::unique_ptr<CItem_Details> item, int32_t level, int32_t side, const std::string &parentKey,
                   const std::string &parentName, const CompareCriteria &criteria, CompareBy by);

private:
    std::vector<std::unique_ptr<CLeaf>> leaves_;
    std::unordered_map<std::string, CLeaf *> byKey_;
};

// The leaf key of a line at a level under a parent.
std::string rw_compare_leaf_key(const CItem_Details &item, int32_t level, const std::string &parentKey, CompareBy by);
// The shortest text that reads back as the number, decimal point, no grouping.
std::string rw_number_text(double value);
// The number to 15 significant digits, so that a sum or difference of
// decimal quantities is the number its decimal result reads as (0.1 + 0.2
// gives the number of 0.3).
double rw_decimal_sum(double value);
