// db/calc_db.cpp - the calculator's database built-ins ("COUNT",
// "CheckSupervisor"), which the core reaches through core/from_db.h.
//
// Notes:
//  - "COUNT" writes only a table and columns that exist into its statement
//    (names from an expression pass the identifier check and are looked up
//    in the table's description first); the values travel bound as texts,
//    and the server converts them to the columns' types.
//  - Both read with the flexible open mode: they never begin changes.
//  - Without a connection both report S-0017-COMM-NO_DATABASE, as the
//    calculator does while the hooks are unset.
#include "db/calc_db.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Dynamic_SQL";

void set_name(char (&field)[33], const char *text)
{
    std::snprintf(field, sizeof field, "%s", text);
}

// The constant marker's type of a text value of length characters: "C" and
// the size with its terminator.
std::string text_const_type(std::size_t length)
{
    std::string type(1, 'C');
    type += std::to_string(length + 1);
    return type;
}

} // namespace

Rc FSQL_CalcCount(const char *table, const char *const *columns, const char *const *values, int n, int *result)
{
    TraceScope trace("FSQL_CalcCount", TRACE_LEVEL_LIB);
    if (!esql_connected())
        return mess_report("S-0017-COMM-NO_DATABASE", "COUNT");
    const std::string name = table != nullptr ? table : "";
    if (n <= 0 || columns == nullptr || values == nullptr || result == nullptr || !esql_valid_identifier(name))
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "COUNT");
    for (int k = 0; k < n; ++k)
        if (columns[k] == nullptr || !esql_valid_identifier(columns[k]))
            return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "COUNT");
    if (FSQL_TableExists(name.c_str()) != RC_OK)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, name.c_str());
    const SQLDA *description = FSQL_GetDescription(name.c_str());
    if (description == nullptr)
        return RC_FAILED;

    std::string text = "SELECT COUNT(*) FROM " + name + " WHERE";
    std::vector<QueryDescrEl> list;
    std::vector<std::string> types;
    types.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        char column[33];
        set_name(column, columns[k]);
        if (FSQL_find_attribute(name.c_str(), column, description, nullptr, nullptr, nullptr) != RC_OK)
            return RC_FAILED;
        text += (k > 0 ? " AND " : " ") + std::string(column) + " = &" + std::to_string(k + 1);
        const char *value = values[k] != nullptr ? values[k] : "";
        types.push_back(text_const_type(std::strlen(value)));
        QueryDescrEl el{};
        set_name(el.table, FSQL_CONST_NAME);
        set_name(el.column, types.back().c_str());
        el.value = const_cast<char *>(value);
        list.push_back(el);
    }
    list.push_back(QueryDescrEl{});
    SelListEl sel[2] = {};
    set_name(sel[0].table, FSQL_CONST_NAME);
    set_name(sel[0].column, "COUNT");
    int32_t count = 0;
    short rows = 0;
    Rc rc = FSQL_select_to_buffer_flexible(text.c_str(), sel, list.data(), &count, &rows, 4, 1);
    if (rc != RC_OK)
        return RC_FAILED;
    *result = rows == 1 ? count : 0;
    return RC_OK;
}

Rc FSQL_ProjectSupervisor(const char *project_id, char *supervisor, int size)
{
    TraceScope trace("FSQL_ProjectSupervisor", TRACE_LEVEL_LIB);
    if (!esql_connected())
        return mess_report("S-0017-COMM-NO_DATABASE", "CheckSupervisor");
    if (supervisor == nullptr || size <= 0)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "CheckSupervisor");
    supervisor[0] = '\0';
    const std::string project = project_id != nullptr ? project_id : "";
    QueryDescrEl values[2] = {};
    set_name(values[0].table, FSQL_CONST_NAME);
    const std::string type = text_const_type(project.size());
    set_name(values[0].column, type.c_str());
    values[0].value = const_cast<char *>(project.c_str());
    SelListEl sel[2] = {};
    set_name(sel[0].table, "PROJECT");
    set_name(sel[0].column, "SUPERVISOR");
    char found[64] = {};
    short rows = 0;
    Rc rc = FSQL_select_to_buffer_flexible("SELECT SUPERVISOR FROM PROJECT WHERE PROJECT_ID = &1", sel, values, found,
                                           &rows, 0, 1);
    if (rc == RC_NOT_FOUND || (rc == RC_OK && rows == 0))
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return RC_FAILED;
    std::snprintf(supervisor, static_cast<size_t>(size), "%s", found);
    return RC_OK;
}
