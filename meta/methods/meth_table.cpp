// meth_table.cpp - the handler tables A and B, looked up by exact name.
#include "meta/methods/meth_table.h"

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// A name as its row takes it: blanks at its end cut.
std::string_view row_name(const char *name)
{
    return str_rtrim_view(name ? name : "");
}

// A handler table: rows keyed by name. A key views either a registration
// table's own name (those tables live as long as the program) or a copy of
// a name given alone, kept in `names` (a deque: its strings never move).
template <typename Address>
struct Rows {
    std::unordered_map<std::string_view, Address> by_name;
    std::deque<std::string> names;

    explicit Rows(std::size_t expected) { by_name.reserve(expected); }

    // Registers or replaces the row of `name`.
    // `lasting`: the name outlives the table, so it needs no copy.
    void put(std::string_view name, Address address, bool lasting)
    {
        if (const auto it = by_name.find(name); it != by_name.end()) {
            it->second = address;
            return;
        }
        by_name.emplace(lasting ? name : std::string_view(names.emplace_back(name)), address);
    }

    Address find(const char *name) const
    {
        const auto it = by_name.find(row_name(name));
        return it == by_name.end() ? nullptr : it->second;
    }
};

// About as many rows as the suite's registration tables hold.
Rows<MethHandler> &table_a()
{
    static Rows<MethHandler> rows(2048);
    return rows;
}

Rows<void *> &table_b()
{
    static Rows<void *> rows(256);
    return rows;
}

} // namespace

Rc METH_RegisterHandler(const char *name, MethHandler handler, short table)
{
    const std::string_view key = row_name(name);
    if (key.empty() || !handler)
        return RC_FAILED;
    if (table == METH_TABLE_B)
        table_b().put(key, reinterpret_cast<void *>(handler), false);
    else
        table_a().put(key, handler, false);
    return RC_OK;
}

void meth_register(const char *name, MethHandler handler)
{
    const std::string_view key = row_name(name);
    if (!key.empty() && handler)
        table_a().put(key, handler, false);
}

Rc METH_RegisterNotUnified(const char *name, void *function)
{
    const std::string_view key = row_name(name);
    if (key.empty() || !function)
        return RC_FAILED;
    table_b().put(key, function, false);
    return RC_OK;
}

Rc METH_RegisterTable(const MethTable *rows, short count, short table)
{
    Rc result = RC_OK;
    for (short i = 0; rows && i < count; ++i) {
        const std::string_view key = row_name(rows[i].name);
        if (key.empty() || !rows[i].address) {
            result = RC_FAILED;
            continue;
        }
        if (table == METH_TABLE_B)
            table_b().put(key, rows[i].address, true);
        else
            table_a().put(key, reinterpret_cast<MethHandler>(rows[i].address), true);
    }
    return result;
}

void METH_UnregisterHandler(const char *name)
{
    table_a().by_name.erase(row_name(name));
}

MethHandler METH_FindFunctionAddress(const char *name)
{
    return table_a().find(name);
}

void *METH_GetNotUnifFunction(const char *name)
{
    if (void *function = table_b().find(name))
        return function;
    mess_report("S-0230-COMM-FUNC_DEF_NOT_EXIST", "Methods", 1, name ? name : "");
    return nullptr;
}

Rc METH_CallInternal(const char *name, MethCtx *ctx, uint16_t group)
{
    MethHandler handler = METH_FindFunctionAddress(name);
    if (!handler)
        return mess_report("S-0230-COMM-FUNC_DEF_NOT_EXIST", "Methods", 1, name ? name : "");
    return handler(ctx, group);
}
