// reports/compare/compare_leaf.cpp - merging, comparing and writing the
// compared positions.
#include "reports/compare/compare_leaf.h"

#include "reports/caches.h"
#include "reports/rw_state.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"

#include <charconv>
#include <stdexcept>

namespace {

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

// The column names of one side, "A_" or "B_" and the member's name, made once.
struct SideColumns {
    std::string Item_ID, Version, Description, Find_No, UOM, Quantity, M_B, Status, Ref_Des, AS_REQ, ITEM_GROUP,
        EXTRA_INFO, VJ_BALLOON_NO, VJ_ASSEMBLY, SEARCH_KEY2, ENG_ITEM_REF;
    explicit SideColumns(const std::string &p)
        : Item_ID(p + "Item_ID"), Version(p + "Version"), Description(p + "Description"), Find_No(p + "Find_No"),
          UOM(p + "UOM"), Quantity(p + "Quantity"), M_B(p + "M/B"), Status(p + "Status"), Ref_Des(p + "Ref_Des"),
          AS_REQ(p + "AS_REQ"), ITEM_GROUP(p + "ITEM_GROUP"), EXTRA_INFO(p + "EXTRA_INFO"),
          VJ_BALLOON_NO(p + "VJ_BALLOON_NO"), VJ_ASSEMBLY(p + "VJ_ASSEMBLY"), SEARCH_KEY2(p + "SEARCH_KEY2"),
          ENG_ITEM_REF(p + "ENG_ITEM_REF")
    {
    }
};

const SideColumns &side_columns(const char *prefix)
{
    static const SideColumns a("A_"), b("B_");
    return prefix[0] == 'A' ? a : b;
}

// The columns of one side, prefixed "A_" or "B_". They are added in the
// row's own (byte) order, each after the last, so that every insert lands
// at its hint instead of searching the row.
void put_side(WorkRow &row, const char *prefix, const CItem_Details &d,
              const std::string &refDes)
{
    const int customize = rw().CustomizeCode;
    const SideColumns &c = side_columns(prefix);
    auto put = [&row](const std::string &name, WorkValue value) { row.emplace_hint(row.end(), name, std::move(value)); };
    put(c.AS_REQ, std::string(d.AS_REQUIRED ? "As R." : ""));
    put(c.Description, d.Description);
    if (customize == 2)
        put(c.ENG_ITEM_REF, d.ENG_ITEM_REF);
    if (customize == 5)
        put(c.EXTRA_INFO, rw_trim(mdlAccesDbUtil::GetUdcShortDescr("EXTRA_INFO", std::to_string(d.EXTRA_INFO))));
    put(c.Find_No, cut_255(d.Find_No));
    put(c.ITEM_GROUP, d.ITEM_GROUP);
    put(c.Item_ID, d.Item_ID);
    put(c.M_B, d.M_B);
    put(c.Quantity, rw_number_text(d.Quantity >= 0 ? d.Quantity : 0));
    put(c.Ref_Des, refDes);
    if (customize == 2)
        put(c.SEARCH_KEY2, d.SEARCH_KEY2);
    put(c.Status, d.Status);
    put(c.UOM, d.UOM);
    if (customize == 6) {
        put(c.VJ_ASSEMBLY, rw_trim(d.VJ_ASSEMBLY));
        put(c.VJ_BALLOON_NO, rw_trim(d.VJ_BALLOON_NO));
    }
    put(c.Version, d.Version);
}

// The parent's columns, which sort after both sides' columns.
void put_head(WorkRow &row, const CLeaf &leaf)
{
    const bool root = leaf.Parent == kRoot;
    row.emplace_hint(row.end(), "Parent_Item", root ? std::string() : leaf.Parent);
    row.emplace_hint(row.end(), "Parent_ItemName", root ? std::string() : leaf.ParentName);
}

} // namespace

std::string rw_number_text(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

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

void CompareTableWriter::append(WorkRow row, int16_t level)
{
    std::string shape;
    shape.reserve(row.size() * 12);
    for (const auto &entry : row) {
        shape += entry.first;
        shape += '\n';
    }
    auto &writer = shapes_[shape];
    if (!writer) {
        std::vector<std::string> columns{"Level"};
        for (const auto &entry : row)
            columns.push_back(entry.first);
        writer = std::make_unique<WorkTableWriter>(db_, table_, columns);
    }
    row["Level"] = int64_t{level};
    writer->insert(row);
}

bool CLeaf::IsEqual(const CompareCriteria &c) const
{
    const CItem_Details &a = *A;
    const CItem_Details &b = *B;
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
    WorkRow row;
    if (!B) {
        put_side(row, "A_", *A, A->Ref_Des);
        row.emplace_hint(row.end(), "B_Item_ID", std::string(kMissing));
    } else if (!A) {
        row.emplace("A_Item_ID", std::string(kMissing));
        put_side(row, "B_", *B, B->Ref_Des);
    } else if (IsEqual(criteria)) {
        return false;
    } else {
        put_side(row, "A_", *A, mdlCrystalItemTree::ListExcept(A->Ref_Des, B->Ref_Des));
        put_side(row, "B_", *B, mdlCrystalItemTree::ListExcept(B->Ref_Des, A->Ref_Des));
    }
    put_head(row, *this);
    table.append(std::move(row), Level);
    return true;
}

bool CLeaf::WriteEqualRow(CompareTableWriter &table, const CompareCriteria &criteria) const
{
    if (!A || !B || !IsEqual(criteria))
        return false;
    WorkRow row;
    put_side(row, "A_", *A, A->Ref_Des);
    put_side(row, "B_", *B, B->Ref_Des);
    put_head(row, *this);
    table.append(std::move(row), Level);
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

void colBOM::MergeItem(std::unique_ptr<CItem_Details> item, int32_t level, int32_t side, const std::string &parentKey,
                       const std::string &parentName, const CompareCriteria &, CompareBy by)
{
    const std::string key = rw_compare_leaf_key(*item, level, parentKey, by);
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) {
        auto leaf = std::make_unique<CLeaf>();
        leaf->Level = static_cast<int16_t>(level);
        leaf->Parent = level == 1 ? kRoot : parentKey;
        leaf->ParentName = level == 1 ? kRoot : parentName;
        (side != 0 ? leaf->B : leaf->A) = std::move(item);
        byKey_.emplace(key, leaf.get());
        leaves_.push_back(std::move(leaf));
        return;
    }
    std::unique_ptr<CItem_Details> &present = side != 0 ? it->second->B : it->second->A;
    if (!present) {
        present = std::move(item);
        return;
    }
    if (by == CompareBy::FindNo)
        present->Item_ID = joined(present->Item_ID, item->Item_ID);
    else
        present->Find_No = joined(present->Find_No, item->Find_No);
    present->Quantity += item->Quantity;
    present->Ref_Des = present->Ref_Des.empty() ? item->Ref_Des : joined(present->Ref_Des, item->Ref_Des);
}
