// reports/structure/ibom.cpp - the indented BOM builder.
#include "reports/structure/ibom.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/structure/build_trap.h"
#include "reports/structure/explode.h"
#include "reports/structure/ibom_lookups.h"
#include "reports/structure/progress.h"
#include "reports/structure/tree_helpers.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <memory>
#include <optional>

namespace {

// Rows name their columns by text, so the keys set in item_tree_row, build and IbomLookups::Write
// have to be spelled exactly as here. DROWING_REF is the work table's spelling; the ITEM column it
// is filled from is DRAWING_REF.
const std::vector<std::string> kItemTreeColumns = {
    "seq", "Level", "Find_No", "Item_ID", "Version", "Quantity", "Date_From", "Date_To", "Description", "UOM", "M/B",
    "ITEM_GROUP", "Status", "Search_Key_1", "Search_Key_2", "ITEM_TRANS_TO_VESK", "KEYWORD", "KEYWORD_DESCR",
    "ENG_ITEM_REF", "CAGE_CODE", "NATIONAL_ST_NO", "DROWING_REF", "EFF_INDICATOR", "LIFE_CYCLE", "EXTRA_INFO",
    "VJ_BALLOON_NO", "VJ_ASSEMBLY", "VJ_LINK_TEXT", "EFFECT_RULE", "Doc_Key", "EO_ID", "Check_In",
    "Reference_Designation", "Alternate_Items", "Alternate_ItemsL", "Serial_To", "Serial_From", "End_Item"};
const std::vector<std::string> kSupplierColumns = {"ITEM_KEY",      "VENDOR_ID",    "MANUF_ID",         "VENDOR_CAT_NO",
                                                   "MANUF_CAT_NO",  "VENDOR_DESCRIPTION"};

// The mode-5 item columns by column number.
using ExtraColumn = WorkSourceColumn;
// Each entry gives the column number, the ITEM column, the Item_Tree column and the code list for
// the short description. An empty code list means the value is copied as text: 13 copies
// DRAWING_REF into DROWING_REF, while 11 looks CAGE_CODE up first. build keeps pointers to these
// entries, which stay valid because the array is static.
constexpr ExtraColumn kMode5Columns[] = {{11, "CAGE_CODE", "CAGE_CODE", "CAGE_CODE"},
                                         {12, "NATIONAL_ST_NO", "NATIONAL_ST_NO", ""},
                                         {13, "DRAWING_REF", "DROWING_REF", ""},
                                         {14, "EFF_INDICATOR", "EFF_INDICATOR", "EFF_INDICATOR"},
                                         {15, "LIFE_CYCLE", "LIFE_CYCLE", "LIFE_CYCLE"}};

// Null gives 0, and so does text that does not start with a number, so a caller that must tell
// null from code 0 tests the value first, as the UOM column does.
int16_t small(const RwValue &v)
{
    return v ? static_cast<int16_t>(std::atoi(rw_trim(*v).c_str())) : int16_t{0};
}

// The item revisions of one run, each read once (with the make/buy filter):
// kept by the structure source with the revisions in force, or read here.
class ItemReader {
public:
    // One column list serves both the SELECT text and, through columns(), the source, so that rows
    // from either place can be read by the same names. The statement is left open after WHERE or
    // AND: a condition has to be appended before it can run.
    ItemReader(const IbomRequest &request, const std::vector<const ExtraColumn *> &extra) : makeBuy_(request.makeBuy)
    {
        columns_ = {"ITEM_NAME", "UNIT_OF_MEASURE", "ITEM_TYPE", "ITEM_GROUP", "SEARCH_KEY1", "SEARCH_KEY2", "STATUS"};
        if (rw().CustomizeCode == 2)
            columns_.push_back("ENG_ITEM_REF");
        for (const ExtraColumn *c : extra)
            columns_.push_back(c->source);
        columns_.push_back("ITEM_KEY");
        columns_.push_back("REVISION");
        sql_ = "SELECT";
        for (const std::string &c : columns_)
            sql_ += (sql_.size() > 6 ? ", " : " ") + c;
        sql_ += " FROM ITEM WHERE";
        if (makeBuy_ == MakeBuyFilter::Make)
            sql_ += " ITEM_TYPE = 0 AND";
        else if (makeBuy_ == MakeBuyFilter::Buy)
            sql_ += " ITEM_TYPE = 1 AND";
    }
    const std::vector<std::string> &columns() const { return columns_; }
    // The item rows of all positions: those the source kept, the others
    // read many per statement.
    void prefetch(const StructureRows &rows, const StructureSource &source)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (std::size_t i = 1; i < rows.size(); ++i)
            pairs.emplace_back(rows[i].ChildItem, rows[i].ChildRevision);
        rows_.emplace(sql_, pairs, source, [this](const RwRows &item) { return passes(item); });
    }
    // The item row of a position; none when ITEM lacks it or it fails the filter.
    const RwRows *find(const StructureRow &p) const { return rows_->find(p.ChildItem, p.ChildRevision); }

private:
    // The make/buy filter of the item query, on a row read without it.
    bool passes(const RwRows &item) const
    {
        // Has to keep the same rows as the ITEM_TYPE condition built in the constructor, or the
        // result would depend on whether a row came from the source or from the statement.
        const std::string type = rw_trim(rw_text(item.at(0, "ITEM_TYPE")));
        return makeBuy_ == MakeBuyFilter::All || (makeBuy_ == MakeBuyFilter::Make && type == "0") ||
               (makeBuy_ == MakeBuyFilter::Buy && type == "1");
    }

    MakeBuyFilter makeBuy_;
    std::vector<std::string> columns_;
    std::string sql_;
    // Empty until prefetch fills it; find dereferences it unchecked, so prefetch has to run first.
    std::optional<ItemRowsOf> rows_;
};

// Date texts of one run, each date formatted once.
class DateTexts {
public:
    const std::string &of(int32_t date)
    {
        // try_emplace adds an empty text only for a date not seen yet, so the formatting runs
        // once. The returned reference stays valid as more dates come in, because map nodes do not
        // move.
        auto [it, fresh] = texts_.try_emplace(date);
        if (fresh)
            it->second = mdlConnectDbUtil::FormatZuvDate(std::to_string(date));
        return it->second;
    }

private:
    std::map<int32_t, std::string> texts_;
};

// One Item_Tree row of a position whose item row was read.
WorkRow item_tree_row(int64_t seq, const StructureRow &p, const RwRows &item,
                      const std::vector<const ExtraColumn *> &extra, DateTexts &dates)
{
    const int customize = rw().CustomizeCode;
    WorkRow row;
    row["seq"] = seq;
    row["Level"] = mdlitemUtil::LevelIndentText(p.Level);
    row["Find_No"] = p.FindNo;
    row["Item_ID"] = p.ChildItem;
    row["Version"] = p.ChildRevision;
    row["Quantity"] = p.Quantity;
    row["Date_From"] = dates.of(p.DateEffFrom);
    row["Date_To"] = dates.of(p.DateEffThru);
    row["Description"] = rw_trim(rw_text(item.at(0, "ITEM_NAME")));
    const RwValue &unit = item.at(0, "UNIT_OF_MEASURE");
    // Codes 2 and 5 show the type code. Null is caught before small, which would turn it into 0
    // and look up a unit the item does not have.
    if (customize == 2 || customize == 5)
        row["UOM"] = unit ? mdlAccesDbUtil::GetUdcTypeCode("UNCH_UNIT_OF_MEASURE", small(unit)) : std::string();
    else
        row["UOM"] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", unit);
    const RwValue &type = item.at(0, "ITEM_TYPE");
    // A null type becomes "-", which matches neither 0 nor 1 and leaves M/B empty, as does any
    // other type.
    const std::string t = type ? rw_trim(*type) : std::string("-");
    row["M/B"] = std::string(t == "0" ? "M" : t == "1" ? "P" : "");
    row["ITEM_GROUP"] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_ITEM_GROUP", item.at(0, "ITEM_GROUP")));
    row["Status"] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", item.at(0, "STATUS")));
    row["Search_Key_1"] = rw_trim(rw_text(item.at(0, "SEARCH_KEY1")));
    row["Search_Key_2"] = rw_trim(rw_text(item.at(0, "SEARCH_KEY2")));
    // ItemReader selects ENG_ITEM_REF under code 2 only, so both tests have to change together.
    if (customize == 2)
        row["ENG_ITEM_REF"] = rw_trim(rw_text(item.at(0, "ENG_ITEM_REF")));
    // Only the columns the item query selected are written.
    for (const ExtraColumn *c : extra) {
        const RwValue &v = item.at(0, c->source);
        row[c->work] = *c->type ? rw_trim(mdlAccesDbUtil::GetUdcShortDescr(c->type, v)) : rw_text(v);
    }
    if (customize == 5)
        row["EXTRA_INFO"] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("EXTRA_INFO", std::to_string(p.ExtraInfo)));
    if (customize == 6) {
        row["VJ_BALLOON_NO"] = p.VjBalloonNo;
        row["VJ_ASSEMBLY"] = p.VjAssembly;
        row["VJ_LINK_TEXT"] = p.VjLinkText;
    }
    return row;
}

// The order matters: the source is told the item columns before the explosion reads through it,
// and the item rows are collected after it, when the positions are known. False means a cycle, no
// position, or no position whose item row was found and passed the filter.
bool build(const IbomRequest &request, RwWorkDb &db)
{
    const IbomColumnSelection &columns = request.columns;
    const int customize = rw().CustomizeCode;
    std::vector<const ExtraColumn *> extra;
    if (customize == 5)
        for (const ExtraColumn &c : kMode5Columns)
            if (columns.all || columns.IsIn(c.number))
                extra.push_back(&c);
    ItemReader items(request, extra);
    // The item rows come with the revisions in force the explosion reads.
    std::unique_ptr<StructureSource> ownSource;
    StructureSource *source = request.source;
    if (source == nullptr) {
        ownSource = rw_product_structure_source({request.serialEffectivity, request.serial, request.bomDate},
                                                customize == 5);
        source = ownSource.get();
    }
    source->keepItemColumns(items.columns());
    // Row 1 exists from the start and is blank, so the test after the explosion can read it even
    // when no position was found.
    StructureRows rows(2);
    int32_t count = 0;
    if (!mdlitemUtil::ExplodeDepthFirst(rows, 1, request.levels, request.item, request.serialEffectivity,
                                        request.serial, request.bomDate, count, request.sortByFindNo,
                                        request.statusFilter, {request.view, source}))
        return false;
    if (rw_trim(rows[1].ChildItem).empty())
        return false;
    // Emptied even without supplier details, so that suppliers of an earlier run do not stay
    // beside the new structure.
    rw_work_exec(db, "DELETE FROM ITM_VND_MNF");
    std::optional<WorkTableWriter> suppliers;
    if (request.switches.SupplierDetails)
        suppliers.emplace(db, "ITM_VND_MNF", kSupplierColumns);
    const bool unitRules = customize == 5 && (columns.all || columns.IsIn(16));
    WorkTableWriter itemTree(db, "Item_Tree", kItemTreeColumns);
    items.prefetch(rows, *source);
    IbomLookups lookups(request);
    const bool keywords = columns.IsIn(9, 10);
    if (keywords)
        lookups.ReadKeywords(rows);
    StructureProgress progress(request.view);
    DateTexts dates;
    int64_t written = 0;
    const std::string total = " of " + std::to_string(count);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
        const StructureRow &p = rows[i];
        const RwRows *item = items.find(p);
        // A filtered position is skipped alone, and its children are still tested by themselves.
        // With the second of three positions skipped, seq runs 1, 2 while the progress text still
        // ends at 3 of 3.
        if (item == nullptr)
            continue;
        progress.show("Write Item: " + std::to_string(i) + total);
        WorkRow row = item_tree_row(++written, p, *item, extra, dates);
        if (columns.IsIn(6))
            row["ITEM_TRANS_TO_VESK"] = lookups.TransferStatus(p);
        if (keywords) {
            auto [keywordText, classText] = lookups.Keywords(p);
            row["KEYWORD"] = std::move(keywordText);
            row["KEYWORD_DESCR"] = std::move(classText);
        }
        if (unitRules)
            if (auto rules = lookups.UnitEffectivityRules(p))
                row["EFFECT_RULE"] = *rules;
        lookups.Write(p, row, suppliers ? &*suppliers : nullptr);
        itemTree.insert(row);
    }
    if (suppliers) {
        // The writer is destroyed first so that it is finished with the table before the
        // duplicates go. Duplicates arise because suppliers are written per position: an item used
        // twice has its links inserted twice. A failure here is thrown and reaches the trap in
        // RunIndentedBOM, which then does not commit.
        suppliers.reset();
        std::string error;
        if (!mdlAccesDbUtil::DedupVendorManuf(&error))
            throw RwBuildError(3000, error);
    }
    return written > 0;
}

} // namespace

bool IbomColumnSelection::IsIn(int32_t low, int32_t high) const
{
    // Both bounds are inclusive: IsIn(9, 10) is true when 9 or 10 was chosen. The all flag is not
    // looked at, so a caller that honours it tests it beside this call.
    for (const auto &c : chosen)
        if (c.first >= low && c.first <= high)
            return true;
    return false;
}

namespace mdlCrystalItemIBOM {

bool RunIndentedBOM(const IbomRequest &request)
{
    RwWorkDb &db = rw_local_work_db();
    WorkTransaction run(db);
    rw_work_exec(db, "DELETE FROM Item_Tree");
    // The builder traps its own failures (the emptying above does not); a
    // trapped failure leaves the tables of the run before and nothing to print.
    bool trapped = false;
    const bool found = rw_trapped_build([&] { return build(request, db); }, &trapped);
    // A plain false from build is committed too, so a run that found nothing leaves Item_Tree
    // empty rather than with the rows of the run before.
    if (!trapped)
        run.commit();
    return found;
}

} // namespace mdlCrystalItemIBOM
