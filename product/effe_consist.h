// product/effe_consist.h - date-effectivity consistency of revisions.
//
// Among the released revisions (STATUS 7) of one object the effectivity
// intervals [DATE_EFF_FROM, DATE_EFF_THRU) must not overlap. The object
// store runs this rule inside every insert (EFFE_Consistancy) and update
// (EFFE_UpdateConsist) before its statement. Setup values, read as Shorts:
//   CONSIST_MODE  0 the rule runs; other values: no check; missing: failure
//   CONSIST_FIX   0/missing refuse overlaps (E-1021-DB_INCONSIST); 1 repair
//                 them; 2 ask Q-1027-MRP_CONST_FIX and repair on yes.
// 1 becomes 2 for a record that was released already; 2 becomes 0 where no
// user can be asked. A repair moves each overlapping neighbour behind the
// record or cuts it before it, writes it at once (through the object store,
// which runs this rule for it too), and sets the record's dates to the
// repaired interval.
//
// Results: 1, 3 (reported), 2 (update: no check applies), or a failure
// passed on. Area "Date Effectivity".
#pragma once

#include "core/result.h"
#include "db/from_product.h"

struct MDscEl;

// 1 when the record holds STATUS, DATE_EFF_FROM and REVISION, else 2.
[[nodiscard]] Rc S_need_cosist(const MDscEl *record);
[[nodiscard]] Rc EFFE_MrpConsist(MDscEl *record, const char *cls, short fix_mode, short end_mode);
