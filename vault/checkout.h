// vault/checkout.h - the check-out and check-in engine.
//
// Objects of revisioned classes (DOC, ITEM, FOLDER and the DATASETs of
// documents) change only through check-out and check-in. Check-out takes a
// released revision (STATUS 7) to under change (8) and inserts the next
// revision as a new row in work (0); check-in releases a revision that is
// neither 7 nor 8 and releases its previous revision (which must be 8)
// again. Per object the engine registers it in the run's vault set, has its
// links copied or re-pointed (vault/copylinks.h, which may cascade to linked
// objects and datasets by calling the engine again) and writes one history
// row (vault/cohist.h).
//
// The engine never commits or rolls back with end mode 2: the calling method
// owns the transaction and the file-rollback journal (vault/rollback.h). The
// first failing object ends its class; the rows written before it stay in
// the open transaction, so the caller's rollback undoes the whole run.
//
// Process-wide state (one thread): the current new set (the frame refresh
// pairs, VAULT_Set_NewSet) and the question flag (1: the engine may ask).
//
// Results: 1, 3 (reported, or silent where said), 5 not found, other codes of
// the object store passed up.
#pragma once

#include "core/result.h"

#include <cstdint>

struct Set;
struct DataObj;
struct MDscEl;

// Sides and modes of the attribute substitution.
inline constexpr short VAULT_MODE_CHECKIN = 0;
inline constexpr short VAULT_MODE_CHECKOUT = 1;
inline constexpr short VAULT_MODE_UNDO_OUT = 2;
inline constexpr short VAULT_SIDE_OLD = 0;
inline constexpr short VAULT_SIDE_NEW = 1;

// Revision statuses.
inline constexpr short REV_IN_WORK = 0;
inline constexpr short REV_RELEASED = 7;
inline constexpr short REV_UNDER_CHANGE = 8;

// list: an Array of rows (ZZ_SEL_MARK 1 selected, ZZ_UPDATE_ROW 3 skipped) or
// an Entity of one object. whole 1: the rows hold whole records (no read, no
// right check). *not_filled: 1 when the refresh pairs could not all go to the
// new set.
[[nodiscard]] Rc OBJECT_CheckOut(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled,
                                 short major, short whole, short end_mode);
[[nodiscard]] Rc OBJECT_CheckIn(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled,
                                short whole, short end_mode);
// One object. On success the caller owns the descriptors handed out.
[[nodiscard]] Rc OBJECT_CheckOutInternal(const char *cls, const MDscEl *object, MDscEl **old_record,
                                         MDscEl **old_update, MDscEl **new_record, const char *eo, short major,
                                         short whole, short end_mode);
[[nodiscard]] Rc OBJECT_CheckInInternal(const char *cls, const MDscEl *object, MDscEl **record, MDscEl **previous,
                                        MDscEl **checked_in, const char *eo, short whole, short end_mode);
// The check-in of an object passed whole as this transaction stored it
// (read after its last write, nothing written to it since): the update of
// the new revision starts from that row instead of reading it again.
// previous, when not null, is the previous revision's whole row as this
// transaction stored it, taken when it is the one the check-in wants.
[[nodiscard]] Rc OBJECT_CheckInStoredInternal(const char *cls, const MDscEl *object, const MDscEl *previous,
                                              MDscEl **record, MDscEl **previous_out, MDscEl **checked_in,
                                              const char *eo, short end_mode);
// The record an insert of cls wrote (InsertedRecordKeep) made into the row a
// read of it gives: the text columns are fixed-width and come back
// blank-padded to their width, which the record's text elements take. false
// (the row is to be read instead) unless every element is a column of the
// class's table and each text element as wide as its column.
[[nodiscard]] bool OBJECT_WrittenAsRead(const char *cls, MDscEl *row);
// Another revision of the object's key under change: refused unless the setup
// value ALLOW_MULTI_CHK_OUT allows it (and, when asked, the user agrees).
[[nodiscard]] Rc CheckOtherRevStatus(const char *cls, const MDscEl *ident);
// The values of one substitution case (mode, side) from the source record;
// full_row 0: only the listed attributes the class has, 1: every attribute
// but the identity pair. *out is made here.
[[nodiscard]] Rc Vault_AttrSubstitution(const char *cls, const MDscEl *source, MDscEl **out, short full_row, short side,
                                        short mode, short major, const char *eo, short end_mode);

void VAULT_Set_NewSet(Set *set);
Set *VAULT_Get_NewSet();
void VAULT_Set_Question(short ask);
[[nodiscard]] short VAULT_Chk_Question();

[[nodiscard]] Rc SetStatusOfObject(MDscEl *object, const short *status);
// STATUS of the descriptor, -1 when it has none.
[[nodiscard]] short GetStatusOfObject(const MDscEl *object);

// One dataset file operation: 0 and 5 move the source's file to the target's
// place, 1 copies it, 2 removes the file of source; other codes do nothing.
[[nodiscard]] Rc Vault_FilesOperations(MDscEl *target, MDscEl *source, short operation, const char *area,
                                       short end_mode, short unused, short overwrite);
