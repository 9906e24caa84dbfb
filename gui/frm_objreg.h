// gui/frm_objreg.h - the open-object registry: which frame shows which object,
// so that an object already shown is brought forward instead of being opened
// a second time.
//
// One process-wide table of records (frame, object id, class, kind). It is
// made with room for 20 records on first use and grows by 10 when full; after
// a removal, when at least 20 records remain and more than 20 places are
// free, it shrinks to the count plus 10. A table that cannot grow or shrink is
// emptied ("S-0200-COMM-NOMEMORY", area "Methods", 3). One thread, no locks.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct MDscEl;

struct BcomObjRegRec {
    FrmFrame *frame;
    int32_t zz_id; // 0 when the object has none
    short db_zz_id;
    char cls[33];
    int32_t kind; // chosen by the registering method
};

// Object id from the descriptor (or, when absent there, from the database by
// the object's identifier); the first record of the same kind and class whose
// object matches (an id below 1 matches any) has its frame shown: 2. No such
// record: one is added: 1. 3 on failure.
[[nodiscard]] Rc BCOM_ObjectRegistration(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object,
                                         short trans_mode);
[[nodiscard]] Rc BCOM_ObjRegBlkAddRec(const BcomObjRegRec *record);
// 1 with the first match in out (may be null), 5 when none.
[[nodiscard]] Rc BCOM_ObjRegBlkSrchRec(int32_t kind, const char *cls, int32_t zz_id, short db_zz_id,
                                       BcomObjRegRec *out);
// Removes the first record of the frame: 1, or 5 when it has none.
Rc BCOM_ObjRegBlkDelRec(const FrmFrame *frame);
// The same for a frame that leaves the registry whether it had a record or not.
void frm_unregister(const FrmFrame *frame);
void BCOM_ObjRegBlkFree();

// The table's count and capacity (tests, dumps).
void BCOM_ObjRegBlkSize(short *count, short *capacity);
