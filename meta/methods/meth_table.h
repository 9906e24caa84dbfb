// meth_table.h - the handler tables: names of script-method handlers.
//
// Table A holds the unified handlers (MethHandler) that method metadata may
// name in FUNCTION_NAME; table B the not-unified functions that script
// methods find by name and call with arguments of their own. Each program
// registers its rows at start-up; look-up is by exact name. Process-wide,
// one thread.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

#include <cstddef>

constexpr short METH_TABLE_A = 0;
constexpr short METH_TABLE_B = 1;

// One row of a program's registration table: a handler name and its address
// (a MethHandler for table A, any function for table B).
struct MethTable {
    const char *name;
    void *address;
};

// The address of a handler as a table row holds it.
template <typename F>
void *meth_address(F *f)
{
    return reinterpret_cast<void *>(f);
}

// Registers the rows of a program's table (count rows) into table A or B.
// The rows' names are taken as they are, not copied: a registration table
// lives as long as the program, as the suite's tables (const arrays) do.
// RC_OK, or RC_FAILED when a row has a blank name or no address (the others are kept).
Rc METH_RegisterTable(const MethTable *rows, short count, short table);
// The same for a whole table, its count taken from the array itself.
template <std::size_t N>
Rc meth_register_rows(const MethTable (&rows)[N], short table = METH_TABLE_A)
{
    return METH_RegisterTable(rows, static_cast<short>(N), table);
}

// Registers (or replaces) a row. 1, or 3 for a blank name.
Rc METH_RegisterHandler(const char *name, MethHandler handler, short table = METH_TABLE_A);
// Registers (or replaces) a program's own handler under its fixed name in
// table A, for the setup code that has no failure to act on; a blank name or
// no handler registers nothing.
void meth_register(const char *name, MethHandler handler);
Rc METH_RegisterNotUnified(const char *name, void *function);
// Removes a row of table A (tests, programs that drop a handler).
void METH_UnregisterHandler(const char *name);
// Address of a table-A handler, or null.
MethHandler METH_FindFunctionAddress(const char *name);
// Address of a table-B function; unknown: S-0230-COMM-FUNC_DEF_NOT_EXIST, null.
void *METH_GetNotUnifFunction(const char *name);
// Calls the table-A handler of that name; unknown name:
// S-0230-COMM-FUNC_DEF_NOT_EXIST and 3.
[[nodiscard]] Rc METH_CallInternal(const char *name, MethCtx *ctx, uint16_t group);
