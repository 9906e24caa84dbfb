// tools/erp_lookup.h - the look-up values and the mirror tables that the ERP
// owns: eleven user-defined types (ZZ_UDCDTYPE) refreshed from the ERP, four
// tables refilled from it, and the two updates of one type's values from a
// caller's list.
//
// A value the ERP stops sending keeps its value id and is marked deleted
// (ORDER_NO -1); sent again it comes back with the next ORDER_NO. Value ids
// are never reused: every new value takes the next id of its type, also when
// several new codes arrive in one run. A duplicate insert is turned into an
// update only of the row that holds the same code.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct Array;

// The look-up types in the order of the import.
const std::vector<std::string> &erp_lookup_types();

// 1; 5 when the setup row LAST_UPDATE is missing (everything else done).
[[nodiscard]] Rc DCOM_ImportLookUpTables();
[[nodiscard]] Rc DCOM_ImportTables();
// Rows with TYPE_CODE and SHORT_DESCR. Does not commit.
[[nodiscard]] Rc DCOM_UpdateUDtypeTable(const char *type_name, Array *rows);
// Rows with VALUE_ID (text, may be empty) and SHORT_DESCR. Does not commit.
[[nodiscard]] Rc DCOM_UpdateInternalUDtypeTable(const char *type_name, Array *rows);
