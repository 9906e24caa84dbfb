// platform/esql/esql_sqlite_memory.h - the memory the embedded engine works in.
//
// SQLite (built here without its own small-block cache) asks for and gives
// back a few small blocks at every run of a statement: the cursors of the
// tables it reads, the values of a row. These methods keep the small blocks
// a thread gave back for its next requests of the same size class, so that a
// statement run again and again reuses them; larger blocks come from the C
// library as before. Every block keeps its usable size in front of it.
#pragma once

#include <cstddef>

struct sqlite3_mem_methods;

// The methods, for SQLite's configuration before its first use.
const sqlite3_mem_methods *esql_sqlite_memory_methods();

// Whether this build checks every access to memory (an address sanitizer):
// SQLite then works in the C library's blocks directly.
bool esql_sqlite_memory_checked();

// The blocks the calling thread keeps for reuse (for tests).
std::size_t esql_sqlite_memory_kept();
