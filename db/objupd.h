// db/objupd.h - updating stored objects of any class.
//
// ETRN_UpdateObj gives the objects a key designates (in the class, and
// unless asked otherwise in its subclasses) the values of a new-values
// descriptor, one UPDATE per object. Around it: identifier index rows kept
// in step, changes of attributes that other classes reference refused
// (reference modes 0, 1: result 2), cascaded as deletes (2) or carried over
// to the referencing objects (3), changed references checked, the loop test
// of hierarchical links, the modification counter, authorisation, date
// effectivity and the transaction log.
//
// The modification counter: new values holding ZZ_COUNTER ask for the
// optimistic check. The UPDATE itself carries "ZZ_COUNTER = <value read>" in
// its condition and must touch the row, so of two writers that read the
// same counter only one succeeds; the other gets E-0003 and 7.
//
// Results: 1 updated, 5 nothing matched, 2 refused (referenced), 4
// duplicate, 6 lock after ten attempts, 7 modification conflict, 3 reported.
#pragma once

#include "core/result.h"
#include "db/from_meta.h"

struct MDscEl;
struct IdentRec;

// Reference modes of an update: what happens when a changed attribute is
// referenced by objects of other classes.
enum UpdateRefMode : short {
    UPD_REF_REFUSE_ALL = 0, // refused (result 2), references of type 1 counted too
    UPD_REF_REFUSE = 1,     // refused (result 2), references of type 1 not counted
    UPD_REF_DELETE = 2,     // the referencing objects are deleted
    UPD_REF_CARRY_OVER = 3, // the referencing objects get the new values
};

[[nodiscard]] Rc ETRN_UpdateObj(const char *cls, short this_class_only, const MDscEl *key, MDscEl *new_values,
                                short reference_mode, short end_mode, short report_duplicates);
// ETRN_UpdateObj of the one object of the class alone (this_class_only) that
// key designates, whose whole row (every attribute of the class's full record,
// as read from the store) the caller read in this transaction with nothing
// written to it since: the checks around the UPDATE start from that row
// instead of reading it again. A row without every attribute, or whose values
// are not the key's, is read again as ETRN_UpdateObj reads it; so is the row
// of a second attempt after a lock.
[[nodiscard]] Rc ETRN_UpdateReadObj(const char *cls, const MDscEl *key, const MDscEl *stored, MDscEl *new_values,
                                    short reference_mode, short end_mode, short report_duplicates);
// The same with ETRN_UpdateObj's choice of this_class_only: the row is taken
// for the object the key designates in the class that holds it (a class of
// the hierarchy whose record the row does not fill is read again).
[[nodiscard]] Rc ETRN_UpdateReadObjIn(const char *cls, short this_class_only, const MDscEl *key, const MDscEl *stored,
                                      MDscEl *new_values, short reference_mode, short end_mode,
                                      short report_duplicates);
[[nodiscard]] Rc update_subclass(const char *cls, const MDscEl *condition, MDscEl *new_values, short reference_mode,
                                 short report_duplicates, short end_mode);
[[nodiscard]] Rc update_ident(const IdentRec *ident, const MDscEl *identity, const MDscEl *new_values);
[[nodiscard]] Rc S_ETRN_Upd_IsRefToChngdId(const char *cls, MDscEl **changed, const MDscEl *new_values,
                                           const ClassRefRec *rows, short count, short start, short *end);
[[nodiscard]] Rc S_ETRN_Upd_ChngReference(const MDscEl *old_values, const MDscEl *new_values, const MDscEl *changed,
                                          const ClassRefRec *rows, short start, short end, short report_duplicates);
