// db/objdel.h - deleting stored objects of any class.
//
// ETRN_DeleteObj removes one object with its identifier index rows, the
// mirror of a symmetric link, and, by reference mode, the objects that
// reference it (cascade) or a refusal when such objects remain:
//   mode 0: objects referencing through types 4 and 5 are deleted; others
//           still referencing refuse the delete (E-0007, result 3);
//   mode 1: types 0, 2, 4, 5, 6 are deleted; what remains refuses;
//   mode 2: as 1 without refusal; with the ask flag the user confirms first.
// Cascades run inside the caller's transaction; a refused or failed delete
// leaves none of its cascades behind when its end mode rolls back (0, 1,
// and 3 outside a caller's pending work).
//
// ETRN_DeleteGroup removes every object matching a condition, one object at
// a time (or with one statement when nothing else must be maintained). With
// end mode 1 and per-object flag 0 each object is deleted in a transaction
// of its own, so that one failing object leaves the others deleted; the
// first failure is returned.
//
// The authorisation switch (process-wide, 1 at start): while on, each
// deleted object's authorisation is checked.
//
// Results: 1 deleted, 5 not found, 6 lock after ten attempts, 3 failure or
// refusal (reported).
#pragma once

#include "core/result.h"
#include "db/from_meta.h"

struct MDscEl;

// Reference modes of a delete (see above).
enum DeleteRefMode : short {
    DEL_REF_REFUSE = 0,      // cascade types 4 and 5 only; other referencing objects refuse
    DEL_REF_CASCADE = 1,     // cascade types 0, 2, 4, 5, 6; what remains refuses
    DEL_REF_CASCADE_ALL = 2, // as 1 without refusal; with the ask flag the user confirms first
};

[[nodiscard]] Rc ETRN_DeleteObj(const char *cls, short this_class_only, const MDscEl *key, short reference_mode,
                                short end_mode, short ask);
Rc ETRN_DeleteGroup(const char *cls, short this_class_only, const MDscEl *condition, short reference_mode,
                    short end_mode, short ask, short per_object);
[[nodiscard]] Rc rfrnt_delete(const char *cls, const MDscEl *record, short reference_mode, short reference_type);
[[nodiscard]] Rc delete_ref_from_other_class(const char *cls, const MDscEl *record, short reference_mode,
                                             const ClassRefRec *rows, short count, short start, short *end);
[[nodiscard]] Rc identifiers_delete(const MDscEl *record, const ClassIdentRec *idents, short count);

// The authorisation switch of deletes.
void store_set_delete_auth(short on);
[[nodiscard]] short store_delete_auth();
