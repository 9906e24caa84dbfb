// db/store_util.h - what the object store's insert, update, delete and link
// tests share: element look-ups, running a
// built statement, reading a whole select, the log switch, and the
// transaction of one storing operation.
//
// The transaction of an operation (StoreTxn):
//   (1) every statement of the operation runs with end mode 0: nothing is
//       committed half-way (not before a cascade, not between a symmetric
//       link's two rows, not between a row and its index rows);
//   (2) work the caller had pending when the operation began is never
//       committed by it: with modes 1 and 3 the operation then runs inside
//       the caller's transaction and leaves its end to the caller;
//   (3) otherwise the end mode decides at the end: bit 1 commits a success;
//       a failure is rolled back (mode 0, 1; the caller's pending work with
//       it, as the caller asked) or left open (mode 2); mode 3 rolls back
//       too, since the transaction holds nothing but the operation's work.
// Inside the caller's pending work (except with mode 2) the operation runs
// under a savepoint of its own: a failure undoes only the operation's work
// and leaves the caller's pending work as it was; a success releases it.
// A result 6 from the SQL layer means it has rolled back already, the
// caller's pending work with it: an operation retries (up to ten attempts,
// not with end mode 0) only when it began without pending work; inside a
// caller's work it returns 6 so that the caller learns its work is gone.
//
// Reads go through one cursor kind and are fetched whole before the rows
// are handled, so a recursive caller never holds a cursor open.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/noncopyable.h"
#include "core/result.h"
#include "db/fsql_ddl.h"
#include "db/fsql_sqlda.h"

struct MDscEl;
struct SqlCursor;

namespace store {

constexpr const char *kArea = "Dynamic Transactions";
constexpr const char *kNoteArea = "TRNS";
constexpr int kMaxAttempts = 10;

// A name cut at 32 characters, trailing blanks removed, upper-cased.
std::string class_key(const char *cls);
// class_key(cls) into *out (its room kept), and whether it is key.
void class_key_into(const char *cls, std::string *out);
bool is_class_key(const char *cls, const std::string &key);
std::string trimmed(const char *s);
bool same_name(const char *a, const char *b); // blank- and case-insensitive
// The dictionary title of a class or attribute key; the fallback when none.
std::string dict_title(const char *key, const char *fallback);

// Index of a named element, -1 when absent.
[[nodiscard]] short find_el(const MDscEl *dsc, const char *name);
bool has_el(const MDscEl *dsc, const char *name);
// The element's value, or null when it is absent or has none.
const void *el_value(const MDscEl *dsc, const char *name);
// True when the element is absent or holds its type's empty value.
bool el_empty(const MDscEl *dsc, short index);
// A whole number or a date of the element's own type (short or database id
// at 2 bytes, long, object id or date at 4) set into an element that has
// its value's room, as MDscSetValueTypeN sets it: stored as it stands when
// it is neither an empty marker nor outside the range the type keeps.
// False, and nothing set, for anything else (left to the setter).
[[nodiscard]] bool set_own_number(MDscEl &el, short type, const void *value);
// A Short element's value (converted when of another integer type); dflt when absent/empty.
long el_long(const MDscEl *dsc, const char *name, long dflt);
// The same for the element at index (-1: absent).
long el_long_at(const MDscEl *dsc, short index, long dflt);

// The designation of an object for messages ("" when none can be made).
std::string designation(const char *cls, const MDscEl *object);

// Builds (statement builder) and runs one INSERT/UPDATE/DELETE with end mode
// 0. Results of NoSelectTransaction: 1, 5 (no row touched), 4, 6, 0/3.
[[nodiscard]] Rc run_statement(short kind, const char *table, const MDscEl *where, const MDscEl *record);

// Runs a select of select_list's columns from table with where as the
// condition and copies every row (select_list's layout, own values) into
// rows. 1 also when no row was found (rows then empty).
[[nodiscard]] Rc read_rows(short kind, const char *table, const MDscEl *where, const MDscEl *select_list,
                           std::vector<MDscEl *> *rows);
void free_rows(std::vector<MDscEl *> *rows);

// The identity (ZZ_ID, DB_ZZ_ID) of a descriptor; false when absent or 0.
bool identity_of(const MDscEl *dsc, ObjectId *id);
// Whether two descriptors hold the identity elements (ZZ_ID and DB_ZZ_ID, the
// first element of each name) with one type and length each and equal
// values: the identity read from the one is then the one read from the other.
bool same_identity_elements(const MDscEl *a, const MDscEl *b);
// A new descriptor of the identity pair with values.
[[nodiscard]] Rc identity_descr(MDscEl **out, const ObjectId &id);

// Writes a transaction-log entry for the object (operation 0 insert, 1
// delete, 2 update) with the session's current user.
[[nodiscard]] Rc log_entry(const ObjectId &id, const char *cls, short operation);

// The setup value (STUP_GetValue) as a Short: 1 found, 5 absent, 3 failed.
[[nodiscard]] Rc setup_short(const char *name, short *value, const char *cls = nullptr);

// One storing operation's transaction; see the file comment.
class StoreTxn : NonCopyable {
public:
    explicit StoreTxn(short end_mode);
    // Releases a savepoint an early return left set.
    ~StoreTxn();
    // True when the caller had work pending at the start.
    bool nested() const { return nested_; }
    // Ends the transaction for the operation's result and returns the final
    // result (a failing commit's result replaces a success). ok_results
    // lists the results, besides 1, that count as success.
    Rc finish(Rc result, const char *failure_note, std::initializer_list<Rc> ok_results = {});

private:
    // Undoes (rollback true) or keeps the operation's work under its
    // savepoint and drops the savepoint; false when none is set any more.
    bool end_savepoint(bool rollback);
    short end_mode_;
    bool nested_;
    std::string savepoint_; // empty when the operation runs without one
};

} // namespace store

// The authorisation check of an action on an object (ECOM_AUTH_ObjChk of
// the method engine: 1 insert, 2 update, 3 delete, 4 delete of a revision);
// set to the method engine's check; null: no check is required (result 1).
extern Rc (*store_auth_check)(const char *cls, short action, short new_object, const MDscEl *object, short report);
// Runs the hook above.
[[nodiscard]] Rc store_authorised(const char *cls, short action, short new_object, const MDscEl *object);
