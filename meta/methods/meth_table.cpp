// meth_table.cpp - the handler tables A and B, looked up by exact name.
#include "meta/methods/meth_table.h"

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A name as its row takes it: blanks at its end cut.
std::string_view row_name(const char *name)
{
    return str_rtrim_view(name ? name : "");
}

// A handler table: rows keyed by name, in one array of slots probed in turn
// from the name's hash (half the slots or more stay empty). A start
// registers every program table's rows and looks up a few: slots in one
// array take no allocation a row, and free at once at exit. A key views
// either a registration table's own name (those tables live as long as the
// program) or a copy of a name given alone, kept in `names` (a deque: its
// strings never move).
template <typename Address>
struct Rows {
    struct Slot {
        std::string_view name; // empty: a free slot
        Address address = nullptr;
    };
    std::vector<Slot> slots;
    std::size_t used = 0;
    std::deque<std::string> names;

    explicit Rows(std::size_t expected) : slots(capacity_for(expected)) {}

    static std::size_t capacity_for(std::size_t rows)
    {
        std::size_t n = 16;
        while (n < 2 * rows)
            n *= 2;
        return n;
    }

    // FNV-1a over the name's bytes.
    static std::size_t hash(std::string_view name)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    // The slot holding `name`, or the free slot where it would go.
    std::size_t place(std::string_view name) const
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = hash(name) & mask;
        while (!slots[i].name.empty() && slots[i].name != name)
            i = (i + 1) & mask;
        return i;
    }

    void grow()
    {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        for (const Slot &s : old)
            if (!s.name.empty())
                slots[place(s.name)] = s;
    }

    // Registers or replaces the row of `name` (not empty).
    // `lasting`: the name outlives the table, so it needs no copy.
    void put(std::string_view name, Address address, bool lasting)
    {
        std::size_t i = place(name);
        if (!slots[i].name.empty()) {
            slots[i].address = address;
            return;
        }
        if (2 * (used + 1) > slots.size()) {
            grow();
            i = place(name);
        }
        slots[i] = {lasting ? name : std::string_view(names.emplace_back(name)), address};
        ++used;
    }

    // Removes the row of `name`; the rows after it in its run move back so
    // that every row stays reachable from its hash's slot.
    void erase(std::string_view name)
    {
        if (name.empty())
            return;
        const std::size_t mask = slots.size() - 1;
        std::size_t hole = place(name);
        if (slots[hole].name.empty())
            return;
        slots[hole] = {};
        --used;
        for (std::size_t i = (hole + 1) & mask; !slots[i].name.empty(); i = (i + 1) & mask) {
            const std::size_t home = hash(slots[i].name) & mask;
            // Stays when its home lies cyclically in (hole, i].
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (!stays) {
                slots[hole] = slots[i];
                slots[i] = {};
                hole = i;
            }
        }
    }

    Address find(const char *name) const
    {
        const std::string_view key = row_name(name);
        if (key.empty())
            return nullptr;
        return slots[place(key)].address;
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
    table_a().erase(row_name(name));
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
