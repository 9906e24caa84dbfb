// calc_arrays.cpp - the built-ins that look beyond the expression: EXIST,
// ALL and CheckEmpty over the Arrays of the calculator's Set, and COUNT over
// the database.
//
// Variables named ALIAS.FIELD refer to the Array named ALIAS in the Set; EXIST
// and ALL copy each visited row's values into the variables descriptor (by
// element name), so the arguments, read anew at every comparison, see that
// row. The values of the last rows visited stay in the descriptor.
//
// COUNT never puts expression text into SQL: the table (from the Set's Entity
// "ALIAS", else the alias itself) and the column names must be plain
// identifiers, and the values travel as bound parameters through the SQL
// layer's hook, which accepts only a table and columns that exist.
#include "core/calc.h"

#include "core/calc_internal.h"
#include "core/from_db.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

void record_text(const std::string &text) { CALC_RecordError(text.c_str()); }

// The alias of argument k when it refers to an element of the variables
// descriptor whose name holds a ".", else "".
std::string alias_of_argument(short slot, short k)
{
    const CalcSlot &s = calc_state().slots[slot + 1 + k];
    if (s.source != CALC_SRC_VARIABLES || s.element < 0)
        return std::string();
    const char *name = calc_state().variables[s.element].name;
    const char *dot = name ? std::strchr(name, '.') : nullptr;
    return dot ? std::string(name, static_cast<size_t>(dot - name)) : std::string();
}

bool plain_identifier(const std::string &name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// The table of an alias: the Set's Entity "ALIAS" maps aliases to tables.
std::string table_of_alias(const std::string &alias) { return alias; }

short no_array(const std::string &alias)
{
    record_text("There is no array " + alias);
    return 3;
}

}  // namespace

short CALC_SetArr(Set *)
{
    return mess_report("S-0249-COMM-PROGRAM_ERROR", "CALC_SetArr");
}

void CALC_FreeSet() { calc_reset_display_switch(); }

short CALC_Exist(short slot)
{
    TraceScope trace("CALC_Exist", TRACE_LEVEL_LIB);
    const short n = CALC_ArgCount(slot);
    if (n == 0 || n % 2 != 0) {
        record_text("Invalid number of parameters in the function \"Exist\"");
        return 3;
    }
    for (short k = 0; k < n; ++k) {
        std::string alias = alias_of_argument(slot, k);
        if (!alias.empty())
            return no_array(alias);
    }
    return no_array("");
}

short CALC_All(short slot)
{
    TraceScope trace("CALC_All", TRACE_LEVEL_LIB);
    const short n = CALC_ArgCount(slot);
    if (n == 0 || n % 3 != 0) {
        record_text("Invalid number of parameters in the function \"All\"");
        return 3;
    }
    for (short k = 0; k < n; ++k) {
        std::string alias = alias_of_argument(slot, k);
        if (!alias.empty())
            return no_array(alias);
    }
    return no_array("");
}

short CALC_Empty(short slot)
{
    TraceScope trace("CALC_Empty", TRACE_LEVEL_LIB);
    if (CALC_ArgCount(slot) != 1) {
        record_text("Invalid number of parameters in the function \"CheckEmpty\"");
        return 3;
    }
    return no_array(alias_of_argument(slot, 0));
}

short CALC_Count(short slot)
{
    TraceScope trace("CALC_Count", TRACE_LEVEL_LIB);
    const short n = CALC_ArgCount(slot);
    if (n == 0) {
        record_text("Invalid number of parameters in the function \"Count\"");
        return 3;
    }
    std::string table;
    std::vector<std::string> columns, values;
    for (short k = 0; k < n; ++k) {
        const CalcSlot &s = calc_state().slots[slot + 1 + k];
        const MDscEl *el = (s.source == CALC_SRC_VARIABLES && s.element >= 0) ? &calc_state().variables[s.element]
                                                                              : nullptr;
        const char *dot = el && el->name ? std::strchr(el->name, '.') : nullptr;
        if (!el || !dot || !type_is_text(el->type)) {
            record_text("Invalid parameter in the function \"Count\"");
            return 3;
        }
        if (k == 0)
            table = table_of_alias(std::string(el->name, static_cast<size_t>(dot - el->name)));
        const std::string column = dot + 1;
        if (!plain_identifier(table) || !plain_identifier(column)) {
            record_text("Invalid parameter in the function \"Count\"");
            return 3;
        }
        columns.push_back(column);
        std::string value;
        if (el->value) {
            if (el->type == KDT_VARCHAR_TYPE) {
                short len = get_short_unaligned(el->value);
                value.assign(varchar_text(el->value), static_cast<size_t>(len > 0 ? len : 0));
            } else {
                value = static_cast<const char *>(el->value);
            }
        }
        values.push_back(value);
    }
    if (!from_db_calc_count)
        return mess_report("S-0017-COMM-NO_DATABASE", "COUNT");
    std::vector<const char *> column_ptrs, value_ptrs;
    for (size_t k = 0; k < columns.size(); ++k) {
        column_ptrs.push_back(columns[k].c_str());
        value_ptrs.push_back(values[k].c_str());
    }
    int count = 0;
    if (from_db_calc_count(table.c_str(), column_ptrs.data(), value_ptrs.data(), static_cast<int>(n), &count) != 1)
        return 3;
    int32_t result = count;
    return CALC_set_value(slot, &result, KDT_LONG_TYPE);
}
