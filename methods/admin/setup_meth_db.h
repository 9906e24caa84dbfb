// methods/admin/setup_meth_db.h - the stored preferences of one project and user
// in a setup table (BASE_CONFIG or another class with its columns).
//
// A preference row holds PROJECT_ID and USER_NAME ("*" for any), CLASS_ID
// ("*" for the general value, else the class or type value it applies to),
// PREF_NAME and PREF_VALUE.
//
// Invariants:
// - a setup table must be a class of the catalogue with the attributes
//   PREF_NAME, PREF_VALUE, CLASS_ID and PROJECT_ID (its name enters statement
//   texts only then); any other name is refused with
//   S-0222-COMM-CLASS_IS_NOT_KNOWN, a class without PROJECT_ID (whose rows
//   of one project and user cannot be told apart) with
//   E-2120-COMM-SETUP_NO_PROJECT;
// - reading tries (project, user), ("*", user), (project, "*"), ("*", "*")
//   and gives every row of the first pair that has any;
// - a replace deletes the rows of exactly that project (and user, when the
//   table has USER_NAME) and inserts the new ones in one transaction: a
//   failure rolls all of it back (W-0303-COMM-TRANS_ROLLBACK), the stored rows
//   stay as they were.
// Values always travel bound.
#pragma once

#include "core/result.h"

#include <string>
#include <utility>
#include <vector>

struct SetupPref {
    std::string cls = "*"; // CLASS_ID
    std::string name;      // PREF_NAME
    std::string value;     // PREF_VALUE
};

// 1 when the table may hold preferences (reported when not).
[[nodiscard]] Rc STPM_CheckTable(const std::string &table);
// The rows of the first pair that has any; *project/*user (when given) get
// the pair used. 1, 5 when no pair has a row, 3.
[[nodiscard]] Rc STPM_Read(const std::string &table, const std::string &project, const std::string &user,
                           std::vector<SetupPref> &rows, std::string *used_project = nullptr,
                           std::string *used_user = nullptr);
// Copies the rows of a setup table whose key columns hold the source values
// onto the target values (the target's rows replaced), in one transaction.
// The table must hold preferences and have every key column (else
// S-0222-COMM-CLASS_IS_NOT_KNOWN); equal keys copy nothing (1).
using SetupKey = std::vector<std::pair<std::string, std::string>>; // column, value
[[nodiscard]] Rc STPM_Copy(const std::string &table, const SetupKey &target, const SetupKey &source);
// The choices of the per-class setup frame (CLASS_ID, CLASS_NAME), one row
// per class: with a setup table (table) and a preference (pref_name =
// pref_value), the classes that table has rows for; with table
// "ZZ_UDCDTYPE" the values (VALUE_ID, SHORT_DESCR) of the rows whose column
// pref_name equals pref_value; with an empty table every class of the
// catalogue. Names enter the statement only when the table is a class of
// the catalogue (or ZZ_UDCDTYPE) and pref_name one of its columns (else
// S-0222-COMM-CLASS_IS_NOT_KNOWN, 3); pref_value is bound. 1 (also for none).
[[nodiscard]] Rc STPM_ClassChoices(const std::string &table, const std::string &pref_name,
                                   const std::string &pref_value,
                                   std::vector<std::pair<std::string, std::string>> &choices);
// Replaces the stored rows of the project and user by rows, committed.
[[nodiscard]] Rc STPM_Replace(const std::string &table, const std::string &project, const std::string &user,
                              const std::vector<SetupPref> &rows);
