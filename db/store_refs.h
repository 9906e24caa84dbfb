// db/store_refs.h - the reference look-ups of insert, update and delete:
// referencing rows (of a class and its parent classes), groups of reference
// rows, and the conditions that find the objects one group links.
//
// A group is a row with ATTR_REF_GROUP 0 alone, or consecutive rows of one
// CLASS_ID with the same non-zero group. A row without ATTR_REFERENCE
// references by identity: its column X and "DB_"X hold the referenced
// object's ZZ_ID and DB_ZZ_ID, and it always forms a group of its own.
//
// Results: 1, 3 (reported), 5 (none). Area "Dynamic Transactions".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/from_meta.h"

struct MDscEl;

namespace store {

// Rows of the attributes of other classes that reference cls or one of its
// parent classes, ordered by CLASS_ID and ATTR_REF_GROUP.
[[nodiscard]] Rc referencing_rows(const char *cls, std::vector<ClassRefRec> *rows);
// The class's own reference rows.
[[nodiscard]] Rc referenced_rows(const char *cls, std::vector<ClassRefRec> *rows);

// The end (exclusive) of the group that begins at start.
size_t group_end(const std::vector<ClassRefRec> &rows, size_t start);

// Adds element `name` in the type of attribute `attr` to *dsc, holding the
// value of `value` (converted into that type) when it has one.
[[nodiscard]] Rc add_attr_el(MDscEl **dsc, const char *name, const ClassAttr &attr, const MDscEl &value);

// For a group of rows that reference `record`'s class: a descriptor of the
// referencing columns (the referencing class's types) holding record's
// values of the referenced columns. 5 when record lacks them or they are
// all empty.
[[nodiscard]] Rc referencing_condition(const std::vector<ClassRefRec> &rows, size_t start, size_t end,
                                       const MDscEl *record, MDscEl **cond);
// For a group of the record's own reference rows: a descriptor of the
// referenced class's columns holding the record's values. 5 when empty.
[[nodiscard]] Rc referenced_condition(const std::vector<ClassRefRec> &rows, size_t start, size_t end,
                                      const MDscEl *record, MDscEl **cond);

// The object the last insert of this process stored, by the values of its
// main identifier's keys (texts and whole numbers only): while the
// connection has run nothing since that could change or remove rows
// (esql_change_count unchanged), a reference to it by those values finds it
// without a select. Anything else is not noted and asks the database.
// Besides, an object stored inside the pending transaction (or by a run of
// inserts, objins_run.h) stays known present by its keys while
// esql_removal_count stays (known_present).
// cls_key is the class's key (class_key), keys the places of the main
// identifier's keys in record (-1 for one it lacks), in the identifier's
// order. referenced: whether any class refers to the class
// (is_referenced_class); an object of a class none refers to is never asked
// for by a reference check, so it is not noted (and the one noted before is
// forgotten all the same).
void note_inserted(const std::string &cls_key, const MDscEl *record, const std::vector<short> &keys,
                   bool referenced = true);
// An object of the class whose row the pending transaction has just written
// (an update that changed none of its keys, say): known present by its keys
// as note_inserted knows the object an insert stored (record, keys as
// there).
void note_stored(const std::string &cls_key, const MDscEl *record, const std::vector<short> &keys);
// Whether the object of cls that key's values name (every element one of
// the noted keys, equal as the database compares it) is the one noted.
[[nodiscard]] bool known_inserted(const char *cls, const MDscEl *key);
// Whether known_inserted can answer yes for some key of cls at all: an
// object of cls is noted and nothing has run since.
[[nodiscard]] bool inserted_noted(const char *cls);

// Objects of a class that a reference check found, by the key's names and
// values (texts and whole numbers only): while the connection has run
// nothing since that could change or remove rows or end the transaction
// (presence_serial unchanged), a reference by the same key finds its
// object again without a select. One found inside the pending transaction
// by a key of plain column names stays known, besides, while no row was
// removed and no update set one of those columns (esql_removal_mark).
// Bounded; forgotten when full.
void note_present(const char *cls, const MDscEl *key);
[[nodiscard]] bool known_present(const char *cls, const MDscEl *key);

// A number that stays the same while what a reference check found stays
// known present: esql_removal_count unchanged, or moved only by operations
// refs_known_across was told of.
[[nodiscard]] uint64_t presence_serial();

// What the notes above knew while esql_removal_count was `before` they
// know again at `now`: an operation in between that the caller knows
// removed nothing of it (objins_run.h, StoreRunKeep).
void refs_known_across(uint64_t before, uint64_t now);

} // namespace store
