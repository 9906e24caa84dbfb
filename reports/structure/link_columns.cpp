// reports/structure/link_columns.cpp - whether the links carry the site
// columns of customisation mode 6.
#include "reports/structure/link_columns.h"

#include "platform/esql/esql.h"
#include "reports/rw_state.h"

#include <algorithm>
#include <vector>

bool rw_links_have_assembly_columns()
{
    if (rw().CustomizeCode != 6)
        return false;
    std::vector<EsqlColumnInfo> columns;
    if (esql_table_columns("ITEM_PS_DEF", &columns) != 0)
        return false; // no description: read as the product schema has it
    auto has = [&columns](const char *name) {
        return std::any_of(columns.begin(), columns.end(), [name](const EsqlColumnInfo &c) { return c.name == name; });
    };
    return has("VJ_BALLOON_NO") && has("VJ_ASSEMBLY") && has("VJ_LINK_TEXT");
}
