// methods/admin/adm_choice.h - what the administration methods share: rows of a
// statement as texts, the choose-from-list dialog over rows of texts, and
// dictionary texts with a fall-back.
//
// The dialog is reached through sel_dialog() (methods/select/sellist.h), so that
// programs without windows and tests can answer it. Statement texts are the
// callers' own; values are always bound.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

namespace adm {

using Row = std::map<std::string, std::string>; // column -> value as text, trailing blanks cut

// A bound value: the table and column that give its type, and the value.
struct Bound {
    std::string table, column, value;
};
// The rows of a select; 1 (also for none), 3.
Rc select_rows(const std::string &text, const std::vector<Bound> &bound, std::vector<Row> &rows);

// A choice offered in the generic choose-from-list dialog.
struct Choice {
    std::vector<std::pair<std::string, short>> columns; // name, width
    std::vector<Row> rows;
    std::vector<std::string> hidden;                      // columns not shown
    std::vector<std::pair<std::string, std::string>> titles; // column -> dictionary key
    std::string title;                                    // the dialog's title text
    int32_t mode = 4;                                     // 4 one row, 5 several
    std::string cls;                                      // with load: the class listed
    bool load = false;                                    // list the class's objects instead of rows
};
// 1 with the chosen rows (in the order chosen), 5 when nothing was chosen, 3.
[[nodiscard]] Rc choose(MethCtx *ctx, const Choice &choice, std::vector<Row> &chosen);

// Removes the rows of a list whose row mark is selected (with or without
// windows). 1, or the first failure.
[[nodiscard]] Rc delete_selected(FrmObject *list);
// Empties a list that has rows. 1, or the failure of the clearing.
[[nodiscard]] Rc emptied(FrmObject *list);
// A list filled anew: its rows get their ids and a shown list is refreshed.
[[nodiscard]] Rc refilled(FrmObject *list);

// The dictionary text of key, else fallback.
std::string dict(const char *key, const std::string &fallback);

// The list a method works on: FRM_OBJ of the calling frame, else the target.
FrmObject *list_of(MethCtx *ctx);

} // namespace adm
