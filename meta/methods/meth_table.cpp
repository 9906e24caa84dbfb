// meth_table.cpp - the handler tables A and B, looked up by exact name.
#include "meta/methods/meth_table.h"

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"

#include <map>
#include <string>

namespace {

std::map<std::string, MethHandler> &table_a()
{
    static std::map<std::string, MethHandler> rows;
    return rows;
}

std::map<std::string, void *> &table_b()
{
    static std::map<std::string, void *> rows;
    return rows;
}

} // namespace

Rc METH_RegisterHandler(const char *name, MethHandler handler, short table)
{
    const std::string key = str_rtrimmed(name);
    if (key.empty() || !handler)
        return RC_FAILED;
    if (table == METH_TABLE_B)
        table_b()[key] = reinterpret_cast<void *>(handler);
    else
        table_a()[key] = handler;
    return RC_OK;
}

void meth_register(const char *name, MethHandler handler)
{
    const std::string key = str_rtrimmed(name);
    if (!key.empty() && handler)
        table_a()[key] = handler;
}

Rc METH_RegisterNotUnified(const char *name, void *function)
{
    const std::string key = str_rtrimmed(name);
    if (key.empty() || !function)
        return RC_FAILED;
    table_b()[key] = function;
    return RC_OK;
}

Rc METH_RegisterTable(const MethTable *rows, short count, short table)
{
    Rc result = RC_OK;
    for (short i = 0; rows && i < count; ++i) {
        const Rc rc = table == METH_TABLE_B
            ? METH_RegisterNotUnified(rows[i].name, rows[i].address)
            : METH_RegisterHandler(rows[i].name, reinterpret_cast<MethHandler>(rows[i].address));
        if (rc != RC_OK)
            result = RC_FAILED;
    }
    return result;
}

void METH_UnregisterHandler(const char *name)
{
    table_a().erase(str_rtrimmed(name));
}

MethHandler METH_FindFunctionAddress(const char *name)
{
    const auto it = table_a().find(str_rtrimmed(name));
    return it == table_a().end() ? nullptr : it->second;
}

void *METH_GetNotUnifFunction(const char *name)
{
    const auto it = table_b().find(str_rtrimmed(name));
    if (it != table_b().end())
        return it->second;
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
