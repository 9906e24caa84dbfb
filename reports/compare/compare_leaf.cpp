// reports/compare/compare_leaf.cpp - merging, comparing and writing the
// compared positions.
#include "reports/compare/compare_leaf.h"

#include "reports/caches.h"
#include "reports/rw_state.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// Merges the lines of two structures into keyed leaves, decides whether the two sides of a leaf
// agree and writes the leaf to a compare table. MergeItem creates a leaf, fills its free side, or
// folds the line into a side that is already there. The delta and equal writers read finished
// leaves, so both structures must be merged before either runs. Column names and row values come
// from the same walk over a side, which keeps them in the same order.
constexpr const char *kRoot = "%ROOT%";
constexpr const char *kMissing = "*****";

std::string joined(const std::string &first, const std::string &second)
{
    return first + ", " + second;
}

// A joined text of more than 255 characters: its first 252 and "...".
std::string cut_255(const std::string &text)
{
    return text.size() > 255 ? text.substr(0, 252) + "..." : text;
}

// The columns of one side, handed to emit as (name without its "A_" or "B_",
// value) in one fixed order: the writer takes the names once per row shape
// from a blank line and then the values of each row by place.
template <typename Emit>
void side_columns(const CItem_Details &d, const std::string &refDes, Emit &&emit)
{
    // The mode decides which columns exist. It must not change while a table writer is in use,
    // because the names are taken once and later values are matched to them by place alone.
    const int customize = rw().CustomizeCode;
    emit("Item_ID", d.Item_ID);
    emit("Version", d.Version);
    emit("Description", d.Description);
    emit("Find_No", cut_255(d.Find_No));
    emit("UOM", d.UOM);
    // Only the written text is held at 0 or above; IsEqual compares the stored numbers.
    emit("Quantity", rw_number_text(d.Quantity >= 0 ? d.Quantity : 0));
    emit("M/B", d.M_B);
    emit("Status", d.Status);
    emit("Ref_Des", refDes);
    emit("AS_REQ", std::string(d.AS_REQUIRED ? "As R." : ""));
    emit("ITEM_GROUP", d.ITEM_GROUP);
    if (customize == 2) {
        emit("SEARCH_KEY2", d.SEARCH_KEY2);
        emit("ENG_ITEM_REF", d.ENG_ITEM_REF);
    }
    if (customize == 5)
        emit("EXTRA_INFO", rw_trim(mdlAccesDbUtil::GetUdcShortDescr("EXTRA_INFO", std::to_string(d.EXTRA_INFO))));
    if (customize == 6) {
        emit("VJ_BALLOON_NO", rw_trim(d.VJ_BALLOON_NO));
        emit("VJ_ASSEMBLY", rw_trim(d.VJ_ASSEMBLY));
    }
}

// The same values without their names, appended to a row by place.
void put_side(WorkValues &row, const CItem_Details &d, const std::string &refDes)
{
    side_columns(d, refDes, [&row](const char *, std::string value) { row.emplace_back(std::move(value)); });
}

// The row shape of a leaf: which sides it writes in full.
enum Shape : std::size_t { kOnlyA, kOnlyB, kBoth };

// The result also indexes the writer's array of three, so the enumerators must stay 0 to 2.
Shape shape_of(const CLeaf &leaf)
{
    return !leaf.B ? kOnlyA : !leaf.A ? kOnlyB : kBoth;
}

// The columns of a shape, in the order the values are put.
std::vector<std::string> shape_columns(Shape shape)
{
    std::vector<std::string> columns{"Level", "Parent_Item", "Parent_ItemName"};
    const CItem_Details blank;
    // A comes before B, as in append. A missing side contributes its Item_ID column alone, which
    // receives the marker.
    for (const char *side : {"A_", "B_"}) {
        if ((shape == kOnlyB && side[0] == 'A') || (shape == kOnlyA && side[0] == 'B'))
            columns.push_back(std::string(side) + "Item_ID");
        else
            side_columns(blank, std::string(),
                         [&](const char *name, const std::string &) { columns.push_back(std::string(side) + name); });
    }
    return columns;
}

} // namespace

std::string rw_number_text(double value)
{
    // Fixed notation of a double can need well over 300 characters, for very large and very small
    // values alike; 400 holds any of them.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

// Rounding goes through text: 0.30000000000000004 is printed as "0.3" and parsed back to the
// nearest double. Infinities and NaN come back unchanged.
double rw_decimal_sum(double value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

// With CompareBy::Item, item P1 at level 2 under parent key X gives "2%%P1%%X%%". At level 1 the
// parent is left out, giving "1%%P1%%", so top lines meet even when the two structures have
// different roots. In mode 6 the balloon number and assembly extend the key, so lines that differ
// there can land in separate leaves.
std::string rw_compare_leaf_key(const CItem_Details &item, int32_t level, const std::string &parentKey, CompareBy by)
{
    std::string key = std::to_string(level) + "%%" + (by == CompareBy::FindNo ? item.Find_No : item.Item_ID) + "%%";
    if (level != 1)
        key += parentKey + "%%";
    if (rw().CustomizeCode == 6)
        key += item.VJ_BALLOON_NO + item.VJ_ASSEMBLY;
    return key;
}

CompareTableWriter::CompareTableWriter(RwWorkDb &db, std::string table) : db_(db), table_(std::move(table)) {}

CompareTableWriter::~CompareTableWriter() = default;

void CompareTableWriter::append(const CLeaf &leaf, const std::string &aRefDes, const std::string &bRefDes)
{
    const Shape shape = shape_of(leaf);
    std::unique_ptr<WorkTableWriter> &writer = shapes_[shape];
    // A shape's insert is prepared when its first leaf arrives; later leaves of that shape reuse
    // it.
    if (!writer)
        writer = std::make_unique<WorkTableWriter>(db_, table_, shape_columns(shape));
    const bool root = leaf.Parent == kRoot;
    row_.clear();
    // The order of the puts must follow shape_columns: level, parent, parent name, side A, side B.
    row_.emplace_back(int64_t{leaf.Level});
    row_.emplace_back(root ? std::string() : leaf.Parent);
    row_.emplace_back(root ? std::string() : leaf.ParentName);
    if (leaf.A)
        put_side(row_, *leaf.A, aRefDes);
    else
        row_.emplace_back(std::string(kMissing));
    if (leaf.B)
        put_side(row_, *leaf.B, bRefDes);
    else
        row_.emplace_back(std::string(kMissing));
    writer->insert(row_);
}

bool CLeaf::IsEqual(const CompareCriteria &c) const
{
    const CItem_Details &a = *A;
    const CItem_Details &b = *B;
    // Item_ID counts whatever the criteria say. When positions are keyed by find number, a leaf
    // can hold different items, and such a leaf is never equal.
    if (a.Item_ID != b.Item_ID)
        return false;
    if ((c.Version && a.Version != b.Version) || (c.Find_No && a.Find_No != b.Find_No) ||
        (c.Quantity && a.Quantity != b.Quantity) || (c.UOM && a.UOM != b.UOM) || (c.M_B && a.M_B != b.M_B) ||
        (c.Ref_Des && a.Ref_Des != b.Ref_Des))
        return false;
    if (rw().CustomizeCode == 6 && ((c.VJ_ASSEMBLY && a.VJ_ASSEMBLY != b.VJ_ASSEMBLY) ||
                                    (c.VJ_BALLOON_NO && a.VJ_BALLOON_NO != b.VJ_BALLOON_NO)))
        return false;
    return true;
}

bool CLeaf::WriteDeltaRow(CompareTableWriter &table, const CompareCriteria &criteria) const
{
    // With one side missing there is nothing to compare, so the criteria are not consulted and the
    // designators are written in full.
    if (!A || !B) {
        table.append(*this, A ? A->Ref_Des : std::string(), B ? B->Ref_Des : std::string());
        return true;
    }
    if (IsEqual(criteria))
        return false;
    // The reduced designator lists go to the row only; the leaf keeps its full lists for later
    // comparisons.
    table.append(*this, mdlCrystalItemTree::ListExcept(A->Ref_Des, B->Ref_Des),
                 mdlCrystalItemTree::ListExcept(B->Ref_Des, A->Ref_Des));
    return true;
}

bool CLeaf::WriteEqualRow(CompareTableWriter &table, const CompareCriteria &criteria) const
{
    // The presence tests must come first, because IsEqual dereferences both sides.
    if (!A || !B || !IsEqual(criteria))
        return false;
    table.append(*this, A->Ref_Des, B->Ref_Des);
    return true;
}

CLeaf &colBOM::Item(const std::string &key)
{
    const auto it = byKey_.find(key);
    if (it == byKey_.end())
        throw std::out_of_range("Item not found in the collection: " + key);
    return *it->second;
}

CLeaf &colBOM::Item(int32_t position)
{
    if (position < 1 || position > Count())
        throw std::out_of_range("Item not found in the collection: " + std::to_string(position));
    return *leaves_[static_cast<std::size_t>(position - 1)];
}

// Key example by item: P1 at find numbers 10 and 20 with quantities 2 and 3 on one side becomes a
// single line with Find_No "10, 20" and Quantity 5. Fields that are not joined or summed, such as
// Version and UOM, keep the first line's values.
void colBOM::MergeItem(std::unique_ptr<CItem_Details> item, int32_t level, int32_t side, const std::string &parentKey,
                       const std::string &parentName, const CompareCriteria &, CompareBy by)
{
    // The key must be built before the item is moved into a leaf.
    const std::string key = rw_compare_leaf_key(*item, level, parentKey, by);
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) {
        auto leaf = std::make_unique<CLeaf>();
        leaf->Level = static_cast<int16_t>(level);
        leaf->Parent = level == 1 ? kRoot : parentKey;
        leaf->ParentName = level == 1 ? kRoot : parentName;
        (side != 0 ? leaf->B : leaf->A) = std::move(item);
        // The map holds a plain pointer. It stays valid while the vector grows, because the vector
        // moves the owning pointers and not the leaves.
        byKey_.emplace(key, leaf.get());
        leaves_.push_back(std::move(leaf));
        return;
    }
    // The other side joins the existing leaf, which keeps the level and parent of the line that
    // created it.
    std::unique_ptr<CItem_Details> &present = side != 0 ? it->second->B : it->second->A;
    if (!present) {
        present = std::move(item);
        return;
    }
    // The field used in the key is the same on both lines, so the other one is collected.
    if (by == CompareBy::FindNo)
        present->Item_ID = joined(present->Item_ID, item->Item_ID);
    else
        present->Find_No = joined(present->Find_No, item->Find_No);
    present->Quantity = rw_decimal_sum(present->Quantity + item->Quantity);
    // The test for empty avoids a leading comma when the first line had no designators.
    present->Ref_Des = present->Ref_Des.empty() ? item->Ref_Des : joined(present->Ref_Des, item->Ref_Des);
}
