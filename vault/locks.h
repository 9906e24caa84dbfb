// vault/locks.h - object locks: a row of a lock class per locked object.
//
// A lock class's identifier holds the key fields of the locked object and
// the class carries LOCKED_BY, LOCKED_DATE and LOCKED_TIME. Only the user who
// locked, or a user of type 7, removes a lock. While a tool run has handed
// its actions to the task runner (settings deferred_unlock), an unlock is
// written to the run-tool interface file as a block
//
//     ^*^UNLOCK / class name / one line per key value / '^'*'^'*'^'
//
// and the task runner removes the row after the run. A key value holding a
// line end is refused (S-0249) before anything is written, so a value can
// never add lines or blocks of its own to that file.
//
// flags: the database reads' open mode and the end mode of the insertion
// and deletion. Results: 1, 3.
#pragma once

#include "core/result.h"

struct MDscEl;

[[nodiscard]] Rc ECOM_IsDbObjLocked(const char *lock_class, const MDscEl *object, int unused, short *locked,
                                    short quiet, short flags);
[[nodiscard]] Rc ECOM_LockDbObj(const char *lock_class, const MDscEl *object, int unused, short flags);
[[nodiscard]] Rc ECOM_UnLockDbObj(const char *lock_class, const MDscEl *object, int unused, short flags);
