// reports/structure/ibom_lookups.cpp - the per-row reads of the indented BOM.
#include "reports/structure/link_source.h"
#include "reports/structure/ibom_lookups.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/structure/tree_helpers.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <set>

namespace {

std::vector<std::string> trimmed_column(const RwRows &rows, const char *column)
{
    std::vector<std::string> out;
    for (std::size_t r = 0; r < rows.size(); ++r)
        out.push_back(rw_trim(rw_text(rows.at(r, column))));
    return out;
}

// The key of a link for the link tables: parent, revision, child, find number.
std::vector<std::string> link_values(const StructureRow &p)
{
    // The order is that of the ? marks in each statement given these values: PARENT_ITEM,
    // PARENT_REVISION, CHILD_ITEM, FIND_NO. A further condition has to come after them, as
    // END_ITEM does in Write.
    return {rw_trim(p.ParentItem), rw_trim(p.ParentRevision), p.ChildItem, rw_trim(p.FindNo)};
}

} // namespace

std::string rw_joined_text(const std::vector<std::string> &values)
{
    std::string out;
    for (const std::string &v : values)
        out += ", " + v;
    // Each value was put in with a leading comma and blank, so the first two characters go: A and
    // B give ", A, B" and then "A, B". No values give an empty text. The length test counts bytes:
    // 255 stay whole, 256 become 252 plus three dots, 255 again.
    out = out.size() >= 2 ? out.substr(2) : std::string();
    return out.size() > 255 ? out.substr(0, 252) + "..." : out;
}

WorkValue rw_transfer_status_value(const std::string &key, const std::string &revision, bool trimmed)
{
    const RwCell cell = rw_transfer_status(key, revision, trimmed);
    if (const auto *text = std::get_if<std::string>(&cell))
        return *text;
    return std::monostate{};
}

void rw_write_suppliers(const std::string &key, WorkTableWriter &writer, bool manufacturers)
{
    // The outer join keeps a link whose vendor is not in VENDORS, which an inner join would drop.
    const RwRows links = rw_product_rows("SELECT ITM_VND_MNF.VENDOR_ID, ITM_VND_MNF.MANUF_ID, VENDORS.DESCRIPTION,"
                              " ITM_VND_MNF.VENDOR_CAT_NO, ITM_VND_MNF.MANUF_CAT_NO FROM ITM_VND_MNF"
                              " LEFT OUTER JOIN VENDORS ON ITM_VND_MNF.VENDOR_ID = VENDORS.FIRM_ID"
                              " WHERE ITM_VND_MNF.ITEM_KEY = ?",
                              {key});
    for (std::size_t r = 0; r < links.size(); ++r) {
        WorkRow v{{"ITEM_KEY", key}};
        for (const char *c : {"VENDOR_ID", "MANUF_ID", "VENDOR_CAT_NO", "MANUF_CAT_NO"})
            if (const RwValue &x = links.at(r, c))
                v[c] = *x;
        v["VENDOR_DESCRIPTION"] = rw_text(links.at(r, "DESCRIPTION"));
        const std::string manuf = rw_trim(rw_text(links.at(r, "MANUF_ID")));
        // MANUF_DESCRIPTION is not among the columns build opens its writer with, so this option
        // needs a writer that has it. The firm is read once per link, and one not in MANUFACTURERS
        // gives an empty text.
        if (manufacturers && !manuf.empty()) {
            const RwRows m = rw_product_rows("SELECT DESCRIPTION FROM MANUFACTURERS WHERE FIRM_ID = ?", {manuf});
            v["MANUF_DESCRIPTION"] = m.empty() ? std::string() : rw_text(m.rows[0][0]);
        }
        writer.insert(v);
    }
}

WorkValue IbomLookups::TransferStatus(const StructureRow &p)
{
    // The indented BOM keeps the short description as the type list holds it.
    return rw_transfer_status_value(p.ChildItem, p.ChildRevision, false);
}

std::optional<std::string> IbomLookups::UnitEffectivityRules(const StructureRow &p)
{
    const RwRows rows = rw_product_rows("SELECT EFFECT_RULE FROM UNIT_EFFE_AD WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?"
                             " AND CHILD_ITEM = ? AND FIND_NO = ?",
                             link_values(p));
    // A link without rules returns no value rather than an empty text, and build then leaves
    // EFFECT_RULE out of the row.
    if (rows.empty())
        return std::nullopt;
    std::vector<std::string> rules;
    for (std::size_t r = 0; r < rows.size(); ++r)
        rules.push_back(rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_EFF_RULE", rows.at(r, "EFFECT_RULE"))));
    return rw_joined_text(rules);
}

// Keywords needs this to have run first. It appends to the stored rows, so a second call over the
// same positions would list each keyword twice; build calls it once, before its loop.
void IbomLookups::ReadKeywords(const StructureRows &positions)
{
    // Items a statement when reading the keywords of a run.
    constexpr std::size_t kPart = 256;
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < positions.size(); ++i)
        if (seen.insert(rw_trim(positions[i].ChildItem)).second)
            keys.push_back(rw_trim(positions[i].ChildItem));
    // With 600 different items the parts hold 256, 256 and 88 keys; min keeps the last part within
    // the vector.
    for (std::size_t from = 0; from < keys.size(); from += kPart) {
        const std::vector<std::string> part(keys.begin() + static_cast<std::ptrdiff_t>(from),
                                            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), from + kPart)));
        std::vector<std::string> values;
        // Every class with its description, as the item's keyword text asks.
        RwRows rows = rw_product_rows(mdlCrystalDoc::KeywordQuery(3, {}, part, &values), values);
        // The parts run the same query, so the columns of the first describe the rows of all.
        if (keywordRows_.columns.empty())
            keywordRows_.columns = rows.columns;
        for (auto &row : rows.rows) {
            // The index is the size before the append, and so the place the row is about to take.
            // The key has to be read before the row is moved away below.
            keywordsByKey_[rw_trim(rw_text(row[static_cast<std::size_t>(rows.column("KEY_OF"))]))].push_back(
                keywordRows_.rows.size());
            keywordRows_.rows.push_back(std::move(row));
        }
    }
}

std::pair<std::string, std::string> IbomLookups::Keywords(const StructureRow &p) const
{
    static const std::vector<std::size_t> none;
    // The key is trimmed as in ReadKeywords, or the lookup could miss. An item without keywords
    // gets the empty list, which still goes through KeywordTexts.
    const auto found = keywordsByKey_.find(rw_trim(p.ChildItem));
    std::pair<std::string, std::string> texts;
    bool skip = false;
    mdlCrystalDoc::KeywordTexts(keywordRows_, found == keywordsByKey_.end() ? none : found->second, {}, &texts.first,
                                &texts.second, &skip);
    return texts;
}

void IbomLookups::Write(const StructureRow &p, WorkRow &row, WorkTableWriter *suppliers)
{
    const IbomColumnSelection &columns = request_.columns;
    const bool mode2 = rw().CustomizeCode == 2;
    if (columns.IsIn(5)) {
        const RwRows docs = rw_product_rows("SELECT ITEM_DOC.DOC_KEY FROM ITEM_DOC, DOC WHERE ITEM_DOC.DOC_KEY = DOC.DOC_KEY"
                                 " AND ITEM_DOC.DOC_REVISION = DOC.REVISION AND DOC.DOC_TYPE = " +
                                     std::to_string(request_.masterDocType) +
                                     " AND ITEM_DOC.ITEM_KEY = ? AND ITEM_DOC.ITEM_REVISION = ?",
                                 {p.ChildItem, p.ChildRevision});
        // One document gives its key, several give "*", and none leaves Doc_Key unset.
        if (!docs.empty())
            row["Doc_Key"] = docs.size() > 1 ? std::string("*") : rw_trim(rw_text(docs.rows[0][0]));
    }
    // Mode 2 gets these two columns without their being chosen. The flag is kept apart from the
    // map because a read that finds no checks leaves the map empty and must not be repeated for
    // every row.
    if (mode2 || columns.IsIn(3, 4)) {
        // The releasing checks are read once per run.
        if (!checksRead_) {
            checks_ = rw_releasing_checks("CHECK_ITEM", "ITEM_KEY_TO");
            checksRead_ = true;
        }
        if (const auto it = checks_.find({p.ChildItem, p.ChildRevision}); it != checks_.end()) {
            row["EO_ID"] = it->second.first;
            row["Check_In"] = it->second.second;
        }
    }
    if (request_.switches.RefDes) {
        std::vector<std::string> values = link_values(p);
        const RwRows refs = rw_product_rows("SELECT DESIGNATION_KEY, DESIGNATION_SIDE FROM REF_DES_DEF WHERE DESIGNATION_LOAD = 1"
                                 " AND PARENT_ITEM = ? AND PARENT_REVISION = ? AND CHILD_ITEM = ? AND FIND_NO = ?",
                                 values);
        row["Reference_Designation"] = mdlCrystalItemTree::BuildRefDesText(refs);
    }
    if (columns.IsIn(2)) {
        // These alternates hang on the item alone and those below on the link, so the same item
        // can show different local ones at two positions.
        const RwRows alts = rw_product_rows("SELECT ALTERNATE_ITEM FROM ALTR_GLOBAL WHERE ITEM_KEY = ?", {p.ChildItem});
        if (!alts.empty())
            row["Alternate_Items"] = rw_joined_text(trimmed_column(alts, "ALTERNATE_ITEM"));
    }
    if (columns.IsIn(1)) {
        RwRows alts = rw_product_rows("SELECT ALTERNATE_ITEM FROM ALTR_LCL_DEF WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?"
                           " AND CHILD_ITEM = ? AND FIND_NO = ?",
                           link_values(p));
        // In ALTERNATE_ITEM order, by byte order on both engines.
        std::vector<std::string> values = trimmed_column(alts, "ALTERNATE_ITEM");
        // Sorting comes before the joining because a long text is cut: the order decides which
        // alternates remain in the 255 characters.
        std::sort(values.begin(), values.end());
        if (!values.empty())
            row["Alternate_ItemsL"] = rw_joined_text(values);
    }
    if (request_.serialEffectivity && request_.switches.Effectivity) {
        std::vector<std::string> values = link_values(p);
        values.push_back(rw_trim(request_.serial.EndItem));
        // The first range that holds the serial number is shown, and the ORDER BY keeps that
        // choice steady. For serial 15 and the ranges 1 to 9 and 10 to 20, the second is taken;
        // compared as text, 15 would already fall between 1 and 9.
        const RwRows ranges = rw_product_rows("SELECT SERIAL_THRU, SERIAL_FROM, END_ITEM FROM SRL_EFFCT_DEF WHERE PARENT_ITEM = ?"
                                   " AND PARENT_REVISION = ? AND CHILD_ITEM = ? AND FIND_NO = ? AND END_ITEM = ?"
                                   " ORDER BY ZZ_ID, DB_ZZ_ID",
                                   values);
        // The bounds are compared as numbers here, not by the engine.
        for (std::size_t r = 0; r < ranges.size(); ++r)
            if (rw_serial_in_range(request_.serial.SerialNo, rw_text(ranges.at(r, "SERIAL_FROM")),
                                   rw_text(ranges.at(r, "SERIAL_THRU")))) {
                row["Serial_To"] = rw_trim(rw_text(ranges.at(r, "SERIAL_THRU")));
                row["Serial_From"] = rw_trim(rw_text(ranges.at(r, "SERIAL_FROM")));
                row["End_Item"] = rw_trim(rw_text(ranges.at(r, "END_ITEM")));
                break;
            }
    }
    // Runs for each written position, so a repeated item adds its links again; build removes the
    // duplicates at the end.
    if (suppliers != nullptr)
        rw_write_suppliers(p.ChildItem, *suppliers);
}
