// db/stmtbuild.h - INSERT, UPDATE, DELETE, WHERE and SELECT texts built from
// descriptors, and the matching of a descriptor against a class's identifiers.
//
// A statement is built from element names only; every value goes into the
// SQLDA that comes with the text, one "?" per value, in text order. Table and
// column names must be plain identifiers (a class prefix "ITEM:" on an
// element name is dropped); anything else is refused, so no caller's data
// can change what a statement does.
//
// Kinds of sql_create:
//   0 INSERT (values: the WHERE descriptor, which for an insert is the record)
//   1 UPDATE ... SET record [WHERE ...]    (values: record, then WHERE)
//   2 DELETE ... WHERE ...                 (no WHERE descriptor: refused)
//   3 " WHERE ..." alone                   (no WHERE descriptor: refused)
//   4 SELECT / 5 SELECT DISTINCT record FROM table [WHERE ...]
//   6 DELETE of every row of the table     (asked for explicitly)
// Every condition element is compared in full, however long its value.
//
// Results: 1, 3 (reported).
#pragma once

#include <string>

#include "core/noncopyable.h"
#include "core/result.h"
#include "db/fsql_sqlda.h"

struct MDscEl;
struct KeyInIdRec;

inline constexpr short SQL_KIND_INSERT = 0;
inline constexpr short SQL_KIND_UPDATE = 1;
inline constexpr short SQL_KIND_DELETE = 2;
inline constexpr short SQL_KIND_WHERE = 3;
inline constexpr short SQL_KIND_SELECT = 4;
inline constexpr short SQL_KIND_SELECT_DISTINCT = 5;
inline constexpr short SQL_KIND_DELETE_ALL = 6;

// List kinds of values_list_creation.
inline constexpr short VLIST_NAMES = 0;
inline constexpr short VLIST_MARKERS = 1;
inline constexpr short VLIST_ASSIGN = 2;

// Appends the descriptor's names, markers or NAME=? items, separated by sep,
// to *buffer (malloc'ed; made when null). *used and *capacity are the text's
// length and the buffer's size; a statement text stays below 32768 bytes.
[[nodiscard]] Rc values_list_creation(char **buffer, const MDscEl *dsc, const char *sep, short kind, short *used,
                                      short *capacity, short step);

// Appends the statement to *text and makes *sqlda (null when it has no
// values; free with FSQL_FreeSQLDA). With a class and check set, the class
// structure must load first.
[[nodiscard]] Rc sql_create(short kind, const char *table, std::string *text, SQLDA **sqlda, const MDscEl *where,
                            const MDscEl *record, const char *cls, short check);

// The " WHERE ..." text of sql_create (SQL_KIND_WHERE) with an input area
// kept for the next condition on the same table with elements of the same
// names, types, lengths and precisions, refilled with each condition's
// values as FSQL_CreateSQLDAByMDsc fills an area. The lease holds text and
// area until it goes; a condition of the same shape built meanwhile gets an
// area of its own. Results as sql_create's.
class SqlWhereLease : NonCopyable {
public:
    SqlWhereLease() = default;
    ~SqlWhereLease();

    const std::string &text() const { return text_ != nullptr ? *text_ : own_text_; }
    SQLDA *sqlda() const { return sqlda_; }

private:
    friend Rc sql_create_where_kept(const char *table, const MDscEl *where, SqlWhereLease *lease);
    const std::string *text_ = nullptr; // the kept text, or null for own_text_
    std::string own_text_;
    SQLDA *sqlda_ = nullptr;
    bool *busy_ = nullptr; // the kept entry's mark, or null when the area is the lease's own
};
[[nodiscard]] Rc sql_create_where_kept(const char *table, const MDscEl *where, SqlWhereLease *lease);

// The text sql_create appends for an INSERT, UPDATE or DELETE (no class
// check) and an input area kept for the values it binds, in its order (an
// UPDATE's record, then its condition), filled with this call's values as
// sql_create's area is: the area is refilled (fsql_refill_input) for each
// later statement with elements of the same names, types, lengths and
// precisions. Free it with fsql_free_kept_input. Results as sql_create's.
[[nodiscard]] Rc sql_create_kept(short kind, const char *table, std::string *text, FsqlKeptInput *input,
                                 const MDscEl *where, const MDscEl *record);

// A descriptor (names block, one values block) of the class attributes named
// by the key rows, in their order.
[[nodiscard]] Rc identifier_descr(MDscEl **out, const char *cls, const KeyInIdRec *keys, short count);

// The first identifier the descriptor matches: *match 0 exactly its keys, 1
// all keys and more, -1 only keys but not all. *ident 0 when none.
[[nodiscard]] Rc is_identifier(const char *cls, const MDscEl *dsc, short *ident, short *match);

// The column name an element name stands for ("ITEM:NAME" -> "NAME").
std::string stmt_column_name(const char *element_name);
