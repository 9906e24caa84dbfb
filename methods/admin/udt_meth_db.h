// methods/admin/udt_meth_db.h - the rows of user-defined types (ZZ_UDCDTYPE) as the
// type maintenance changes them.
//
// A type is its rows: VALUE_ID 0 is the default value, made with the type;
// new values take the type's largest VALUE_ID plus one. ORDER_NO places the
// live values of a type; a deleted value keeps its row with ORDER_NO -1, so
// its id is never given to another value and objects that carry it still
// read. A value inserted with a deleted value's code and description comes
// back with its old id.
//
// Invariants:
// - every operation is one transaction: all its statements commit together
//   or none does (a failed insert never leaves shifted orders behind);
// - the live values of a type keep a gapless ORDER_NO sequence from the
//   lowest one upwards through inserts, adds, deletes and moves;
// - a duplicate (code and description of a live value, or a code another
//   value already has) is refused with S-3125-TRANS-DUPLICATED RECORD and 3,
//   nothing stored;
// - a type is deleted only when no object holds one of its values.
// Values travel bound; the type cache is dropped after every change.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct UdtValueRow {
    int value_id = 0;
    int order_no = 0;
    std::string code;
    std::string descr;
};

// The type's rows (live and deleted) ordered by ORDER_NO; 1 (also for none), 3.
[[nodiscard]] Rc UDTA_ReadRows(const std::string &type, std::vector<UdtValueRow> &rows);

// A new type: its default value row (VALUE_ID 0, ORDER_NO 0, "Default").
// W-0113-TRANS-TYPE_NAME for an empty name, S-3125 for an existing type.
[[nodiscard]] Rc UDTA_AddType(const std::string &type);
// Deletes every row of the type; E-1035-COMM-NODEL_USED when an attribute of
// any class refers to the type and an object of that class holds one of its
// values.
[[nodiscard]] Rc UDTA_DeleteType(const std::string &type);
// A value at the end of the list; *value_id gets its id.
[[nodiscard]] Rc UDTA_InsertValue(const std::string &type, const std::string &code, const std::string &descr,
                                  int *value_id);
// A value placed before (before true) or after the value ref_id.
[[nodiscard]] Rc UDTA_AddValue(const std::string &type, const std::string &code, const std::string &descr, int ref_id,
                               bool before, int *value_id);
[[nodiscard]] Rc UDTA_UpdateValue(const std::string &type, int value_id, const std::string &code,
                                  const std::string &descr);
// E-2118-UDTP-DELDEFAULT for the default value.
[[nodiscard]] Rc UDTA_DeleteValue(const std::string &type, int value_id);
// Swaps the value with its neighbour above (up) or below; at an end nothing
// changes and the result is 1.
[[nodiscard]] Rc UDTA_MoveValue(const std::string &type, int value_id, bool up);
