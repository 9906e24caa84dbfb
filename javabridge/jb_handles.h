// javabridge/jb_handles.h - the ids the Java side holds in place of the
// library's pointers.
//
// Java ints never hold pointers: descriptors, query results and each
// result's current row get ids (positive, never 0, not reused while alive;
// a dropped id names nothing until its slot's generation comes round). A result
// has one row id for its life; the walking natives refresh the row pointer
// behind it. Freeing a descriptor or closing a result drops its ids. An id
// never handed out, or dropped, resolves to nothing (the caller answers as
// the library answers a null handle). Callers hold the bridge's lock.
#pragma once

#include <cstdint>

#include "api/vpdmapi.h"

namespace jb {

enum class Kind { Descr, Query, Row };

// What an id names: its kind and pointer (a row's pointer may be null while
// its result has no current row).
struct Resolved {
    Kind kind = Kind::Descr;
    bool known = false;
    void *pointer = nullptr;
};

Resolved resolve(int32_t id);

// The descriptor (a client descriptor or a current row) the id names; null
// for 0 or an unknown id.
ApiDescrHandle descr_of(int32_t id);
// The result the id names; null for 0 or an unknown id.
ApiQueryHandle query_of(int32_t id);

// The id of a new client descriptor pointer (0 when a million are alive).
int32_t add_descr(ApiDescrHandle d);
// Points a descriptor id at a new pointer; a null pointer drops it.
void move_descr(int32_t id, ApiDescrHandle d);
void drop_descr(int32_t id);

// The id of a result: its present one when the pointer is known, else a new
// one (with its row id).
int32_t add_query(ApiQueryHandle q);
// Drops a result's id and its row id.
void drop_query(int32_t id);
// Records the row a walking call of the result handed out; the row id, or 0
// for none.
int32_t set_row(int32_t query_id, ApiDescrHandle row);

} // namespace jb
