// reports/compare/child_items.cpp - item rows and units of exploded rows.
#include "reports/compare/child_items.h"

#include "reports/caches.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/sys_util.h"

#include <cstdlib>

namespace {

// Reads the ITEM rows for the children of an exploded structure and words their units. One column
// list serves both the statement built here and callers that want the names, so the two stay in
// step. The statement ends at WHERE, and the pair reader it is handed to, with the wanted
// revisions, has to supply the condition.
std::string child_item_sql()
{
    std::string sql = "SELECT";
    // The 6 is the length of "SELECT": the first column follows a space, later ones a comma.
    for (const std::string &c : rw_child_item_columns())
        sql += (sql.size() > 6 ? ", " : " ") + c;
    return sql + " FROM ITEM WHERE";
}

// Row 0 is skipped and a count past the end stops at the last row: 4 entries and count 9 give rows
// 1 to 3.
std::vector<std::pair<std::string, std::string>> child_revisions(const StructureRows &rows, int32_t count)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int32_t i = 1; i <= count && static_cast<std::size_t>(i) < rows.size(); ++i)
        pairs.emplace_back(rows[static_cast<std::size_t>(i)].ChildItem, rows[static_cast<std::size_t>(i)].ChildRevision);
    return pairs;
}

} // namespace

std::vector<std::string> rw_child_item_columns()
{
    std::vector<std::string> columns = {"ITEM_NAME",   "UNIT_OF_MEASURE", "ITEM_TYPE",  "STATUS",
                                        "ITEM_GROUP",  "SEARCH_KEY1",     "SEARCH_KEY2"};
    if (rw().CustomizeCode == 2)
        columns.push_back("ENG_ITEM_REF");
    columns.push_back("ITEM_KEY");
    columns.push_back("REVISION");
    return columns;
}

std::map<std::pair<std::string, std::string>, RwRows> rw_child_item_rows(const StructureRows &rows, int32_t count)
{
    return rw_rows_by_pair(child_item_sql(), "ITEM_KEY", "REVISION", child_revisions(rows, count));
}

ItemRowsOf rw_child_item_rows(const StructureRows &rows, int32_t count, const StructureSource &source)
{
    return ItemRowsOf(child_item_sql(), child_revisions(rows, count), source);
}

std::string rw_unit_text(const RwValue &unit)
{
    const int customize = rw().CustomizeCode;
    if (customize != 2 && customize != 5)
        return mdlAccesDbUtil::GetUdcShortDescr("UNCH_UNIT_OF_MEASURE", unit);
    // Modes 2 and 5 give a null unit empty text; otherwise the text is read as a number.
    return unit ? mdlAccesDbUtil::GetUdcTypeCode("UNCH_UNIT_OF_MEASURE",
                                                 static_cast<int16_t>(std::atoi(rw_trim(*unit).c_str())))
                : std::string();
}
