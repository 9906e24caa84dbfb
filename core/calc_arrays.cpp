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

#include "core/array.h"
#include "core/calc_internal.h"
#include "core/entity.h"
#include "core/from_db.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The calculator's Set: a deep copy of the caller's, from CALC_SetArr to
// CALC_FreeSet.
Set *g_set = nullptr;

void record_text(const std::string &text)
{
    CALC_RecordError(text.c_str());
}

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
std::string table_of_alias(const std::string &alias)
{
    DataObj *obj = g_set ? SetGetAddressByName(g_set, "ALIAS") : nullptr;
    if (obj && obj->kind == OBJ_ENTITY) {
        short index = -1;
        const void *value = MDscFindValue(static_cast<Entity *>(obj)->descr, alias.c_str(), &index);
        if (value && index >= 0 && type_is_text(static_cast<Entity *>(obj)->descr[index].type)) {
            std::string table = static_cast<const char *>(value);
            str_rtrim(table);
            if (!table.empty())
                return table;
        }
    }
    return alias;
}

[[nodiscard]] Rc no_array(const std::string &alias)
{
    record_text("There is no array " + alias);
    return RC_FAILED;
}

Array *find_array(const std::string &alias)
{
    DataObj *obj = g_set ? SetGetAddressByName(g_set, alias.c_str()) : nullptr;
    return obj && obj->kind == OBJ_ARRAY ? static_cast<Array *>(obj) : nullptr;
}

// Copies row k of the Array into the variables descriptor by element name.
bool copy_row(Array *array, int32_t k)
{
    const bool file = ArrayInternalType(array) == 3;
    if ((file ? ArraySetCurrent(array, k) : ArrayMDscToRow(array, k)) != RC_OK)
        return false;
    Rc rc = MDscCopyValues(calc_state().variables, ArrayGetMDsc(array), 0);
    ArrayMDscToBase(array);
    return rc == RC_OK;
}

// The one or two Arrays that the arguments' aliases name. exist_rule: a
// second alias must differ from the first Array's name (EXIST); otherwise the
// second alias found names the second Array whatever it is (ALL).
[[nodiscard]] Rc find_arrays(short slot, short n, bool exist_rule, Array **first, Array **second)
{
    *first = *second = nullptr;
    for (short k = 0; k < n; ++k) {
        const std::string alias = alias_of_argument(slot, k);
        if (alias.empty())
            continue;
        if (!*first) {
            if (!(*first = find_array(alias)))
                return no_array(alias);
            continue;
        }
        if (exist_rule && str_icmp_trimmed(alias.c_str(), (*first)->name) == 0)
            continue;
        if (!(*second = find_array(alias)))
            return no_array(alias);
        break;
    }
    if (!*first)
        return no_array("");
    return RC_OK;
}

// Compares arguments a and b: -1, 0, 1, or 3 after recording the failure.
[[nodiscard]] Rc compare_args(short slot, short a, short b, short *result)
{
    short ta, tb;
    void *va, *vb;
    if (CALC_GetArg(slot, a, &ta, &va) != RC_OK || CALC_GetArg(slot, b, &tb, &vb) != RC_OK)
        return RC_FAILED;
    short c = FieldCompareDiffType(va, ta, vb, tb);
    if (c == -32767) {
        record_text("Not compatible data types");
        return RC_FAILED;
    }
    *result = c;
    return RC_OK;
}

// Visits the rows of first (and, for each, of second) until check() says
// stop. check returns 1 go on, 0 stop, 3 failure.
template <typename Check>
[[nodiscard]] Rc visit_rows(Array *first, Array *second, Check check)
{
    for (int32_t r = 0; r < first->row_count; ++r) {
        if (!copy_row(first, r))
            return RC_FAILED;
        if (!second) {
            Rc rc = check();
            if (rc != RC_OK)
                return rc;
            continue;
        }
        for (int32_t q = 0; q < second->row_count; ++q) {
            if (!copy_row(second, q))
                return RC_FAILED;
            Rc rc = check();
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

} // namespace

Rc CALC_SetArr(Set *set)
{
    TraceScope trace("CALC_SetArr");
    if (g_set)
        SetFree(g_set, 1); // a copy left from before would leak
    g_set = set ? SetCopy(set) : nullptr;
    return set && !g_set ? RC_FAILED : RC_OK;
}

void CALC_FreeSet()
{
    TraceScope trace("CALC_FreeSet");
    if (g_set)
        SetFree(g_set, 1);
    g_set = nullptr;
    calc_reset_display_switch();
}

namespace {

// The opening of EXIST and ALL: the arguments in groups of `group`, at least
// one group, and the one or two arrays they name.
[[nodiscard]] Rc grouped_arrays(short slot, short group, const char *name, bool exist_rule, short &n, Array *&first,
                                Array *&second)
{
    n = CALC_ArgCount(slot);
    if (n == 0 || n % group != 0) {
        record_text(std::string("Invalid number of parameters in the function \"") + name + "\"");
        return RC_FAILED;
    }
    return find_arrays(slot, n, exist_rule, &first, &second);
}

// The result of a walk over the rows: the flag, unless the walk failed.
[[nodiscard]] Rc set_flag(short slot, Rc walk, bool flag)
{
    if (walk == RC_FAILED)
        return RC_FAILED;
    int16_t result = flag ? 1 : 0;
    return CALC_set_value(slot, &result, KDT_SHORT_TYPE);
}

} // namespace

Rc CALC_Exist(short slot)
{
    TraceScope trace("CALC_Exist", TRACE_LEVEL_LIB);
    short n;
    Array *first, *second;
    if (grouped_arrays(slot, 2, "Exist", true, n, first, second) != RC_OK)
        return RC_FAILED;
    bool found = false;
    Rc rc = visit_rows(first, second, [&]() -> Rc {
        for (short p = 0; p < n; p += 2) {
            short c;
            if (compare_args(slot, p, static_cast<short>(p + 1), &c) != RC_OK)
                return RC_FAILED;
            if (c != 0)
                return RC_OK;
        }
        found = true;
        return RC_DB_ERROR;
    });
    return set_flag(slot, rc, found);
}

Rc CALC_All(short slot)
{
    TraceScope trace("CALC_All", TRACE_LEVEL_LIB);
    short n;
    Array *first, *second;
    if (grouped_arrays(slot, 3, "All", false, n, first, second) != RC_OK)
        return RC_FAILED;
    bool all = true;
    Rc rc = visit_rows(first, second, [&]() -> Rc {
        for (short p = 0; p < n; p += 3) {
            short c;
            if (compare_args(slot, p, static_cast<short>(p + 2), &c) != RC_OK)
                return RC_FAILED;
            short type;
            void *value;
            if (CALC_GetArg(slot, static_cast<short>(p + 1), &type, &value) != RC_OK)
                return RC_FAILED;
            const std::string sign =
                (value && type_is_text(type) && type != KDT_VARCHAR_TYPE) ? static_cast<const char *>(value) : "";
            bool holds = true;
            if (sign == "=")
                holds = c == 0;
            else if (sign == "!=")
                holds = c != 0;
            else if (sign == ">")
                holds = c == 1;
            else if (sign == "<")
                holds = c == -1;
            else if (sign == ">=")
                holds = c == 0 || c == 1;
            else if (sign == "<=")
                holds = c == 0 || c == -1;
            if (!holds) {
                all = false;
                return RC_DB_ERROR;
            }
        }
        return RC_OK;
    });
    return set_flag(slot, rc, all);
}

Rc CALC_Empty(short slot)
{
    TraceScope trace("CALC_Empty", TRACE_LEVEL_LIB);
    if (CALC_ArgCount(slot) != 1) {
        record_text("Invalid number of parameters in the function \"CheckEmpty\"");
        return RC_FAILED;
    }
    const std::string alias = alias_of_argument(slot, 0);
    if (alias.empty()) {
        record_text("Invalid parameter in the function \"CheckEmpty\"");
        return RC_FAILED;
    }
    Array *array = find_array(alias);
    if (!array)
        return no_array(alias);
    int16_t result = array->row_count > 0 ? 1 : 0;
    return CALC_set_value(slot, &result, KDT_SHORT_TYPE);
}

Rc CALC_Count(short slot)
{
    TraceScope trace("CALC_Count", TRACE_LEVEL_LIB);
    const short n = CALC_ArgCount(slot);
    if (n == 0) {
        record_text("Invalid number of parameters in the function \"Count\"");
        return RC_FAILED;
    }
    std::string table;
    std::vector<std::string> columns, values;
    for (short k = 0; k < n; ++k) {
        const CalcSlot &s = calc_state().slots[slot + 1 + k];
        const MDscEl *el =
            (s.source == CALC_SRC_VARIABLES && s.element >= 0) ? &calc_state().variables[s.element] : nullptr;
        const char *dot = el && el->name ? std::strchr(el->name, '.') : nullptr;
        if (!el || !dot || !type_is_text(el->type)) {
            record_text("Invalid parameter in the function \"Count\"");
            return RC_FAILED;
        }
        if (k == 0)
            table = table_of_alias(std::string(el->name, static_cast<size_t>(dot - el->name)));
        const std::string column = dot + 1;
        if (!plain_identifier(table) || !plain_identifier(column)) {
            record_text("Invalid parameter in the function \"Count\"");
            return RC_FAILED;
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
    if (from_db_calc_count(table.c_str(), column_ptrs.data(), value_ptrs.data(), static_cast<int>(n), &count) != RC_OK)
        return RC_FAILED;
    int32_t result = count;
    return CALC_set_value(slot, &result, KDT_LONG_TYPE);
}
