// db/objget.h - reading single objects of any class; counting and key-column tests.
//
// An object of a class with subclasses may live in any subclass's table. The
// identifier index tables (INDEX_TABLE of an identifier) hold one row per
// object of the class and its subclasses: the key columns, ZZ_CLASS_ID (the
// table that holds it), ZZ_ID and DB_ZZ_ID. find_ident uses them to locate
// the real class; db_retrieve then reads the object from that table.
//
// End modes (TransEndMode): bit 1 commits, bit 2 keeps the transaction after a
// failure. A read that finds nothing (5) is not a failure: it never rolls the
// caller's open work back (it commits under bit 1 like a success).
//
// Results: 1, 5 (not found), 3 (reported); database results of the SQL layer
// (0, 6) are passed on.
#pragma once

#include <cstdint>
#include <functional>

#include "core/result.h"
#include "db/fsql_ddl.h"
#include "db/fsql_describe.h"

struct MDscEl;
struct ClassCtlgRec;
struct KeyInIdRec;

// cls is a 33-byte variable that may be replaced by the subclass holding the object.
[[nodiscard]] Rc find_ident(char *cls, short this_class_only, const MDscEl *key, ClassCtlgRec **row, ObjectId *id);
[[nodiscard]] Rc search_in_identifier(short ident_id, const KeyInIdRec *keys, short key_count, const MDscEl *key,
                                      short zz_id_pos, char *cls, ObjectId *id);

// Reads the object the key designates into the result descriptor's elements
// (plain attributes, CLASS:ATTR of the real class, ATTR.FIELD of a
// user-defined type value). real_cls (33 bytes) may be null.
[[nodiscard]] Rc db_retrieve(const char *cls, short this_class_only, const MDscEl *key, MDscEl *result, char *real_cls,
                             short open_mode, short end_mode);

// db_retrieve that shows the object's select (text and input area as it
// opens them, valid during the call) to before_open right before it opens
// it, after any look-up of the table that holds the object: a caller may
// read it ahead there (FSQL_ReadAheadSelects) with others, which the open
// then takes. Not called where db_retrieve fails or reads nothing before.
using DbRetrieveBeforeOpen = std::function<void(const FsqlReadAheadSelect &own)>;
[[nodiscard]] Rc db_retrieve_reading_ahead(const char *cls, short this_class_only, const MDscEl *key, MDscEl *result,
                                           char *real_cls, short open_mode, short end_mode,
                                           const DbRetrieveBeforeOpen &before_open);

// The two halves of db_retrieve's result mapping. *map gets one entry per
// result element: >0 1-based select position, <0 ~index in *udt_fields, 0 not read.
[[nodiscard]] Rc descr_division(const char *cls, const MDscEl *result, MDscEl **select_list, MDscEl **udt_fields,
                                short **map);
[[nodiscard]] Rc descr_post(const char *cls, const MDscEl *row, MDscEl *udt_fields);

[[nodiscard]] Rc ETRN_Rtrv_GetObjectID(const char *cls, short this_class_only, const MDscEl *object, ObjectId *id,
                                       char *real_cls, short end_mode);

// Counts the objects matching the condition (null: all) in the class and,
// unless this_class_only, its subclasses; stops once the total reaches a
// non-negative limit.
[[nodiscard]] Rc test_object(const char *cls, short this_class_only, const MDscEl *condition, int32_t limit,
                             int32_t *count, short end_mode);
// Whether an object of the class or a subclass matches the condition: the
// answer, results and messages of test_object(cls, 0, condition, 1, ...) with
// its count told as found or not. Where that count reads the class's own
// table alone, found from the class metadata and the condition's names, the
// next call with a condition of the same names, types and lengths runs a
// kept select of that table that stops at its first row, its values bound
// anew; kept until the class metadata or table descriptions are read again.
[[nodiscard]] Rc test_object_exists(const char *cls, const MDscEl *condition, bool *exists, short end_mode);

// Rows of a table whose columns equal the values (n pairs of column name and
// value address, n 0..4). Column types come from the table's description.
// The count is an int: the parameter before "..." must be one that default
// argument promotion leaves alone, or va_start is undefined.
Rc count_records(const char *table, int32_t *count, int n, ...);
[[nodiscard]] Rc record_exists(const char *table, int n, ...);
[[nodiscard]] Rc get_records(const char *table, void *buffer, short max_rows, int n, ...);
