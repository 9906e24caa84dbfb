// product/asbuilt_rekey.h - re-keying an as-built node: when a node gets
// another unit (serial or lot number) or another item, the as-built data
// follows: a unit never stands in two places, a unit built before is
// plugged in with its whole tree, a unit that leaves a position keeps its
// record as a root of its own, and a position whose item changed gets the
// structure of the new item.
//
// Invariants: runs inside the caller's transaction and commits nothing;
// built_rekey_and_write always writes the re-keyed values back, whichever
// method changed the node, so an exchange is never left half done.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MDscEl;
struct MethCtx;

// Prepares the write of new values (in/out; at least the secondary key's
// attributes) to the node (in/out: may come back as another node). The
// options BASE, SER_BASE, TYPE_SUFFIX (and ALT_GLOB, LOCAL_BASE) are read
// from the context only when a structure must be copied. 1; 3 reported
// (E-1029-SERIAL-CONFLICT, E-1027-SERIAL-USED ...); 5 without TYPE_SUFFIX;
// 6 from the structure copy.
[[nodiscard]] Rc BUILT_check_update(MDscEl *new_values, ObjectId &node, const char *cls, MethCtx *ctx, int32_t date,
                                    const char *mask_id, short replace);

// BUILT_check_update, then on 1 or 6 the write of the new values to the
// node it designates. 1, 6 or the failure's code.
[[nodiscard]] Rc built_rekey_and_write(MDscEl *new_values, ObjectId &node, const char *cls, MethCtx *ctx, int32_t date,
                                       const char *mask_id, short replace);

// The effective date and mask id of the tree holding the node: those of its
// root (today and none when the root has none). 1 or 3.
[[nodiscard]] Rc built_root_values(const char *cls, const ObjectId &node, int32_t *date, char mask_id[16]);
