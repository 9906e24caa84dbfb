// reports/structure/sbom.cpp - the summarised BOM builder.
#include "reports/structure/link_source.h"
#include "reports/structure/sbom.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/select_test.h"
#include "reports/structure/explode.h"
#include "reports/structure/ibom_lookups.h"
#include "reports/structure/progress.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

namespace {

// Explodes one item revision over its levels, multiplies the quantities along each path and adds
// up the positions of each item key into one summary row. RunSBOM holds the transaction around the
// whole run and empties the result tables, then build does the work in a fixed order: explosion,
// cumulated quantities, find number lists, base rows with grouping, and last the item data and
// details per group. The chosen columns decide which detail tables are filled and which extra
// lookups are made. Rows are written by place, so the column lists and their enums belong
// together.
const std::vector<std::string> kSbomColumns = {
    "Item_Key", "Revision", "TotalQuantity", "Find_No", "Description", "UOM", "Status", "Search_Key_1",
    "Search_Key_2", "MAKE_BUY", "Weight", "COST", "Currency", "SIGNAL_CODE", "DATE_EFF_FROM", "DATE_EFF_THRU",
    "ENG_ITEM_REF", "ITEM_GROUP", "STRING5", "CLASSIFICATION", "EO_ID", "ITEM_TRANS_TO_VESK", "KEYWORD",
    "KEYWORD_DESCR", "Counter"};
// The places of kSbomColumns.
enum SbomColumn : std::size_t {
    // The order must be that of kSbomColumns, because a row is handed to the writer by place.
    // sColumnCount comes last and gives the row its size, so a new column goes before it and at
    // the same place in the list.
    sItemKey, sRevision, sTotalQuantity, sFindNo, sDescription, sUom, sStatus, sSearchKey1, sSearchKey2, sMakeBuy,
    sWeight, sCost, sCurrency, sSignalCode, sDateEffFrom, sDateEffThru, sEngItemRef, sItemGroup, sString5,
    sClassification, sEoId, sItemTransToVesk, sKeyword, sKeywordDescr, sCounter, sColumnCount
};
// build fills these by the bare places 0 to 4, so a change of order here needs the same change
// there.
const std::vector<std::string> kBaseColumns = {"Item_Key", "Revision", "Find_No", "TotalQuantity", "Find_No_All"};
const std::vector<std::string> kSupplierColumns = {"ITEM_KEY",     "VENDOR_ID",          "MANUF_ID",         "VENDOR_CAT_NO",
                                                   "MANUF_CAT_NO", "VENDOR_DESCRIPTION", "MANUF_DESCRIPTION"};
const std::vector<std::string> kMaterialColumns = {"ITEM_KEY", "REVISION",        "MTRL_ID",
                                                   "QUANTITY", "UNIT_OF_MEASURE", "DESCRIPTION"};

// Reads the number at the start of the text: "12.5 kg" gives 12.5. Null, blank and non-numeric
// texts give 0.
double number(const RwValue &v)
{
    return v ? std::strtod(rw_trim(*v).c_str(), nullptr) : 0.0;
}

// Cuts off the fraction, so "3.9" gives 3. The value has to fit into 16 bits.
int16_t small(const RwValue &v)
{
    return static_cast<int16_t>(number(v));
}

// "0.00" and "#,##0.00;-#,##0.00" (decimal point, comma grouping).
std::string fixed2(double v, bool grouped)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string t = b;
    if (!grouped)
        return t;
    // The sign is set aside so that it does not count as a digit. Left in, "-123.00" would get a
    // comma right after the minus.
    const bool negative = t[0] == '-';
    std::string digits = t.substr(negative ? 1 : 0, t.find('.') - (negative ? 1 : 0));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the number of digits still to come, itself included, is
        // a multiple of three. For 1234567.89 that is at places 1 and 4, which gives
        // "1,234,567.89".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return (negative ? "-" : "") + out + t.substr(t.find('.'));
}

// A summary row in the making. The total adds up over the positions, while revision and find
// number keep the greatest text met so far.
struct Group {
    std::string key, revision, findNo;
    double total = 0;
};

// The ITEM columns a summary row may read (in the order of kItemReads).
enum ItemRead : std::size_t {
    // These values are places in kItemReads, so a column added to one must go to the same place in
    // the other.
    kItemName, kUnitOfMeasure, kStatus, kSearchKey1, kSearchKey2, kItemType, kWeight, kCost, kCurrency, kSignalCode, kDateEffFrom, kDateEffThru, kEngItemRef, kItemGroup, kString5, kProductType, kClassification
};

// The ITEM columns a summary row may read, by place in the item rows.
const std::vector<std::string> kItemReads = {
    "ITEM_NAME",   "UNIT_OF_MEASURE", "STATUS",       "SEARCH_KEY1", "SEARCH_KEY2", "ITEM_TYPE",
    "WEIGHT",      "COST",            "CURRENCY",     "SIGNAL_CODE", "DATE_EFF_FROM", "DATE_EFF_THRU",
    "ENG_ITEM_REF", "ITEM_GROUP",     "STRING5",      "PRODUCT_TYPE", "CLASSIFICATION"};

// The summary row by place; the columns it leaves are Null.
WorkValues summary_row(const Group &g, const RwRows &item, const SbomRequest &request, RwColumnPlaces &places)
{
    const int mode = rw().CustomizeCode;
    WorkValues row(sColumnCount);
    row[sItemKey] = g.key;
    row[sRevision] = g.revision;
    row[sTotalQuantity] = g.total;
    row[sFindNo] = g.findNo;
    // Must come before the first read through at, since the same places object serves one item's
    // rows after another.
    places.use(item);
    auto at = [&](ItemRead c) -> const RwValue & { return places.at(item, c); };
    row[sDescription] = rw_trim(rw_text(at(kItemName)));
    const RwValue &unit = at(kUnitOfMeasure);
    // Modes 2 and 5 print the unit's code, the others its short description. A Null unit gives
    // empty text in modes 2 and 5.
    row[sUom] = mode == 2 || mode == 5
                     ? (unit ? mdlAccesDbUtil::GetUdcTypeCode("UNCH_UNIT_OF_MEASURE", small(unit)) : std::string())
                     : mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", unit);
    row[sStatus] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", at(kStatus)));
    row[sSearchKey1] = rw_trim(rw_text(at(kSearchKey1)));
    row[sSearchKey2] = rw_trim(rw_text(at(kSearchKey2)));
    // Null becomes "-", which matches neither code, so the make/buy column stays empty. The
    // letters M and P set from it are what the make/buy filter of the stored query tests.
    const std::string type = at(kItemType) ? rw_trim(*at(kItemType)) : std::string("-");
    row[sMakeBuy] = std::string(type == "0" ? "M" : type == "1" ? "P" : "");
    // A missing, zero or negative weight leaves the column Null instead of "0.00". A total of 4 at
    // weight 1.25 gives the text "5.00"; a total of 400 at cost 12.5 gives "5,000.00" in the cost
    // column, which is grouped.
    if (const double w = number(at(kWeight)); w > 0)
        row[sWeight] = fixed2(g.total * w, false);
    if (const double c = number(at(kCost)); c > 0)
        row[sCost] = fixed2(g.total * c, true);
    row[sCurrency] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_CURRENCY", at(kCurrency));
    row[sSignalCode] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_SIG_CODE", at(kSignalCode));
    // The optional columns here and below are read under the same conditions under which
    // item_columns selects them. Changing one condition needs the same change in the other.
    if (request.itemEffectivity == 1) {
        row[sDateEffFrom] = mdlConnectDbUtil::FormatZuvDate(at(kDateEffFrom));
        row[sDateEffThru] = mdlConnectDbUtil::FormatZuvDate(at(kDateEffThru));
    }
    if (mode == 2) {
        row[sEngItemRef] = rw_text(at(kEngItemRef));
        row[sItemGroup] = at(kItemGroup)
                                ? rw_trim(mdlAccesDbUtil::GetUdcTypeCode("UNCH_ITEM_GROUP", small(at(kItemGroup))))
                                : std::string();
    }
    if (mode == 4) {
        row[sString5] = rw_text(at(kString5));
        // Replaces the item name set above with the description of the product type.
        row[sDescription] = mdlAccesDbUtil::GetUdcShortDescr("UNCH_PROD_TYPE", at(kProductType));
        row[sClassification] = rw_trim(mdlAccesDbUtil::GetUdcShortDescr("CLASSIFICATION", at(kClassification)));
    }
    return row;
}

// The ITEM columns a summary row reads.
std::vector<std::string> item_columns(const SbomRequest &request)
{
    const int mode = rw().CustomizeCode;
    std::vector<std::string> columns = {"ITEM_NAME", "UNIT_OF_MEASURE", "ITEM_TYPE", "SEARCH_KEY1", "SEARCH_KEY2",
                                        "STATUS",    "WEIGHT",          "COST",      "CURRENCY",    "SIGNAL_CODE"};
    if (request.itemEffectivity == 1)
        columns.insert(columns.end(), {"DATE_EFF_FROM", "DATE_EFF_THRU"});
    if (mode == 2)
        columns.insert(columns.end(), {"ENG_ITEM_REF", "ITEM_GROUP"});
    if (mode == 4)
        columns.insert(columns.end(), {"PRODUCT_TYPE", "STRING5", "CLASSIFICATION"});
    // The item rows are looked up by these two in build, so they are selected in every mode.
    columns.insert(columns.end(), {"ITEM_KEY", "REVISION"});
    return columns;
}

// The length test finds the first column: "SELECT" has six characters, so the first name follows a
// blank and later ones a comma. The WHERE stays open for the condition on key and revision.
std::string item_query(const std::vector<std::string> &columns)
{
    std::string sql = "SELECT";
    for (const std::string &c : columns)
        sql += (sql.size() > 6 ? ", " : " ") + c;
    return sql + " FROM ITEM WHERE";
}

void write_materials(const Group &g, WorkTableWriter &writer)
{
    const RwRows rows = rw_product_rows("SELECT MATERIAL.MTRL_ID, MATERIAL_ITEM.QUANTITY, MATERIAL_ITEM.UNIT_OF_MEASURE,"
                             " MATERIAL.DESCRIPTION FROM MATERIAL_ITEM, MATERIAL WHERE MATERIAL_ITEM.MTRL_ID ="
                             " MATERIAL.MTRL_ID AND MATERIAL_ITEM.ITEM_KEY = ? AND MATERIAL_ITEM.REVISION = ?",
                             {g.key, g.revision});
    // An item revision without materials writes nothing. Null and negative quantities are written
    // as 0.
    for (std::size_t r = 0; r < rows.size(); ++r)
        writer.insert({{"ITEM_KEY", g.key},
                       {"REVISION", g.revision},
                       {"MTRL_ID", rw_text(rows.at(r, "MTRL_ID"))},
                       {"QUANTITY", std::max(0.0, number(rows.at(r, "QUANTITY")))},
                       {"UNIT_OF_MEASURE",
                        mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", rows.at(r, "UNIT_OF_MEASURE"))},
                       {"DESCRIPTION", rw_text(rows.at(r, "DESCRIPTION"))}});
}

bool build(const SbomRequest &request, RwWorkDb &db)
{
    const SbomColumnSelection &columns = request.columns;
    // The item rows come with the revisions in force the explosion reads.
    std::unique_ptr<StructureSource> ownSource;
    // A source given by the caller is used as it is. Otherwise ownSource holds a new one, which
    // must live until the item rows have been fetched further down.
    StructureSource *source = request.source;
    if (source == nullptr) {
        ownSource = rw_product_structure_source({request.serialEffectivity, request.serial, request.bomDate},
                                                rw().CustomizeCode == 5);
        source = ownSource.get();
    }
    const std::vector<std::string> itemColumns = item_columns(request);
    // Has to precede the explosion, so that the revisions it reads already carry the columns a
    // summary row needs.
    source->keepItemColumns(itemColumns);
    StructureRows rows;
    if (!mdlitemUtil::ExplodeByLevel(rows, 1, 99999999, request.item, request.serialEffectivity, request.serial,
                                     request.bomDate, {request.view, source}))
        return false;
    // Must run before the grouping, which adds up TotalQuantity and not the quantity of the single
    // position.
    mdlCrystalItemSBOM::CumulateQuantities(rows);
    rw_work_exec(db, "DELETE FROM R11_Item_SBOM_Base");
    // Without column 18 each position gets an empty text, so the vector has one entry per row
    // either way and lists[i] is valid below.
    const std::vector<std::string> lists =
        columns.IsIn(18) ? mdlCrystalItemSBOM::BuildFindNoLists(rows) : std::vector<std::string>(rows.size());
    // The positions, and their sums per item key (in key order, as the grouping query gives them).
    std::map<std::string, Group> groups;
    {
        WorkTableWriter base(db, "R11_Item_SBOM_Base", kBaseColumns);
        WorkValues row(kBaseColumns.size()); // by the places of kBaseColumns
        // Starts at 1 because row 0 is not a position. CumulateQuantities and BuildFindNoLists
        // leave it out too.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const StructureRow &p = rows[i];
            // With a factor of 10, two positions of one item with 6 and 3 pieces give 60 and 30,
            // and 90 in the group.
            const double total = static_cast<double>(request.factor) * p.TotalQuantity;
            row[0] = p.ChildItem;
            row[1] = p.ChildRevision;
            row[2] = p.FindNo;
            row[3] = total;
            // The row is reused for each position, so Null has to be set explicitly or the list of
            // an earlier position would be written again.
            if (lists[i].empty())
                row[4] = std::monostate{};
            else
                row[4] = lists[i];
            base.insert(row);
            Group &g = groups[p.ChildItem];
            g.key = p.ChildItem;
            // Positions of one item in several revisions share a group, and its data comes from
            // the greatest revision in text order: "A" and "B" give "B".
            g.revision = std::max(g.revision, p.ChildRevision);
            g.total += total;
            // At most one position per key carries a list and the others are empty, so the
            // greatest text is that list.
            g.findNo = std::max(g.findNo, lists[i]);
        }
    }
    // The writers exist only when a chosen column needs their table. The column codes must agree
    // with those SbomQueryText uses to join the tables.
    std::optional<WorkTableWriter> suppliers, materials;
    if (columns.IsIn(3, 8))
        suppliers.emplace(db, "ITM_VND_MNF", kSupplierColumns);
    if (columns.IsIn(13, 16))
        materials.emplace(db, "MATERIAL", kMaterialColumns);
    WorkTableWriter summary(db, "R11_Item_SBOM", kSbomColumns);
    StructureProgress progress(request.view);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto &[key, g] : groups)
        pairs.emplace_back(g.key, g.revision);
    // Fetches the item rows of all the groups together, before the loop, instead of one query per
    // item.
    const ItemRowsOf items(item_query(itemColumns), pairs, *source);
    const std::string total = " of " + std::to_string(groups.size());
    RwColumnPlaces places(kItemReads);
    int32_t counter = 0;
    for (const auto &[key, g] : groups) {
        ++counter;
        progress.show("Write Item: " + std::to_string(counter) + total);
        const RwRows *item = items.find(g.key, g.revision);
        // A group whose item row is missing ends the whole run, and the exception passes the
        // commit in RunSBOM by.
        if (item == nullptr)
            throw RwBuildError(3021, "No current record (item " + g.key + " revision " + g.revision + ").");
        WorkValues row = summary_row(g, *item, request, places);
        if (columns.IsIn(21)) {
            CheckRecord check;
            mdlConnectDbUtil::GetCheckRecord(g.key, g.revision, true, &check);
            row[sEoId] = check.eo_id;
        }
        if (columns.IsIn(11))
            row[sItemTransToVesk] = rw_transfer_status_value(g.key, g.revision);
        if (columns.IsIn(19, 20)) {
            // The item's keywords grouped by class, every class, with the class names.
            std::string keywords, classes;
            bool skip = false;
            mdlCrystalDoc::GetKeywordsText(g.key, 3, &keywords, &classes, {}, &skip);
            row[sKeyword] = std::move(keywords);
            row[sKeywordDescr] = std::move(classes);
        }
        // Suppliers belong to the item key alone, whereas materials belong to key and revision.
        // The joins of the stored query follow the same keys.
        if (suppliers)
            rw_write_suppliers(g.key, *suppliers, columns.IsIn(7));
        if (materials)
            write_materials(g, *materials);
        summary.insert(row);
    }
    return true;
}

} // namespace

namespace mdlCrystalItemSBOM {

// Each row multiplies its own quantity by the plain quantities of its ancestors: 4 pieces in a
// part used 3 times in one used 2 times give 24. As no other row's TotalQuantity is read, the
// order of the rows does not matter. Each chain of parents has to end at 0, which stops the walk.
void CumulateQuantities(StructureRows &rows)
{
    for (std::size_t i = rows.size(); i-- > 1;) {
        StructureRow &row = rows[i];
        row.TotalQuantity = row.Quantity;
        for (int32_t parent = row.ParentRowNo; parent > 0; parent = rows[static_cast<std::size_t>(parent)].ParentRowNo)
            row.TotalQuantity *= rows[static_cast<std::size_t>(parent)].Quantity;
    }
}

std::vector<std::string> BuildFindNoLists(const StructureRows &rows)
{
    std::vector<std::string> lists(rows.size());
    // The test for an empty structure is needed because size() - 1 would wrap around to a huge
    // number.
    std::vector<std::size_t> order(rows.size() > 0 ? rows.size() - 1 : 0);
    std::iota(order.begin(), order.end(), std::size_t{1});
    // Brings the positions of one item together, ordered by find number as text, so "10" comes
    // before "9". Equal ones keep their order in the structure.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(rows[a].ChildItem, rows[a].FindNo) < std::tie(rows[b].ChildItem, rows[b].FindNo);
    });
    // Each pass handles the positions of one item, from inclusive to to exclusive, and goes on at
    // the next item.
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from;
        std::vector<std::string> entries;
        for (; to < order.size() && rows[order[to]].ChildItem == rows[order[from]].ChildItem; ++to) {
            const std::string f = rw_trim(rows[order[to]].FindNo);
            if (!f.empty() && std::find(entries.begin(), entries.end(), f) == entries.end())
                entries.push_back(f);
        }
        // For find numbers 20, 10 and 10 the sorted entries are 10 and 20, and the position with
        // 20 carries the list because it is last. An item whose find numbers are all blank gets no
        // list.
        if (!entries.empty())
            lists[order[to - 1]] = rw_joined_text(entries);
        from = to;
    }
    return lists;
}

bool RunSBOM(const SbomRequest &request)
{
    RwWorkDb &db = rw_local_work_db();
    // Opened before the deletes, so that emptying and filling the tables stand or fall together.
    WorkTransaction run(db);
    for (const char *table : {"R11_Item_SBOM", "ITM_VND_MNF", "MATERIAL"})
        rw_work_exec(db, std::string("DELETE FROM ") + table);
    const bool built = build(request, db);
    // Also reached when nothing was built, so the three tables cleared above are then left empty
    // and show no rows of an earlier report.
    run.commit();
    return built;
}

} // namespace mdlCrystalItemSBOM
