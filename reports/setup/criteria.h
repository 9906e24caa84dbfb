// reports/setup/criteria.h - the multi-value criteria of the setup panels:
// their state in memory (value table, count, all and none flags), their
// rows in T02_DefaultValues_DV of the user's report database, the text of
// a panel's criteria box, and the list codes that name them.
//
// Invariants:
// 1. A criterion's box and its state say the same: a fill clears the count
//    and both flags before it loads, so a flag of an earlier dialog never
//    outlives the rows it stood for.
// 2. At most one of the all and none flags is set; a count of -1 goes with
//    the none flag.
// 3. A panel's Save rewrites its criteria rows inside the transaction of its
//    setup row: entry rows come back with sub ids 1..n in table order, or
//    nothing changed at all.
// 4. Values go into statements bound, never spliced.
#pragma once

#include "reports/panel_view.h"
#include "reports/select_test.h"
#include "reports/setup/setup_row.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RwWorkDb;

// A criterion's state is an RwSelection (reports/select_test.h): its chosen
// entries (text exactly as the source gave it, and the id; projects carry
// 0), how many are valid, and the all and none flags.

// The process-wide criterion states: the catalogues' six criteria by main
// id, one criterion for each of the other panels.
struct RwCriteria {
    std::array<RwSelection, 6> ItemSelDb, DocSelDb, EoSelDb;
    RwSelection DocTreeSelDb, IbomSelDb, MriSelDb, SbomSelDb, CbomSelDb;
};
RwCriteria &rw_criteria();
void rw_reset_criteria();

// What a list code ("P_I", "C_D", "R_I" ...) names.
struct RwListCode {
    std::string code;
    char kind = 0;         // P S T C L K R
    int16_t group = 0;     // DV_GroupID
    int16_t main = 0;      // DV_MainID
    std::string box;       // criteria box control ("txtSetupItemCL")
    int box_index = 0;
    bool with_ids = true;  // all kinds but projects
    bool in_order = false; // optional columns and compared attributes
};
// nullptr for a code the table lacks.
const RwListCode *rw_list_code(const std::string &code);
// The state of a criterion of a panel (nullptr for a pair no panel has).
RwSelection *rw_criterion_of(int16_t group, int16_t main);
// The most optional columns a code takes (0: no maximum).
int rw_max_columns(const std::string &code);

// The dialog's source for a code: an SQL text with its bound values, or a
// combo-list main id (source >= 0); the leading entry ("(none)" for keywords).
struct RwListSource {
    std::string sql;
    std::vector<std::string> values;
    int32_t combo = -1;
    std::string leading;
};
RwListSource rw_list_source(const RwListCode &code);
// Caption, available-list label and chosen-list label of the dialog.
std::array<std::string, 3> rw_list_captions(const RwListCode &code);

// The box text of a state: "All", "None" or the trimmed texts joined by ", ".
std::string rw_criterion_text(const RwSelection &c);

namespace frmStart {
// Loads a criterion from its rows and shows it in the box. The count and
// both flags are cleared first. False with the error shown when the
// database failed.
bool FillMultiText(RwPanelView &view, const std::string &box, int index, RwSelection &p_SelDb, int16_t p_MainID,
                   int16_t p_GroupID, int16_t p_ArrayCols);
} // namespace frmStart

// A panel's stored setup: its setup-row columns and its criteria (main id,
// state, whether entries carry ids) written in one transaction. False with
// the error number and text, nothing changed then.
struct RwPanelCriterion {
    int16_t main;
    const RwSelection *state;
    bool with_ids;
};
bool rw_save_panel(RwWorkDb &db, const RwSetupValues &columns, int16_t group,
                   const std::vector<RwPanelCriterion> &criteria, long *number, std::string *error);
