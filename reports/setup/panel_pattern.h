// reports/setup/panel_pattern.h - the fill and save of a report setup
// panel from a table of its fields: each field a control of the panel and
// a column of the user's setup row, filled in the panel's order and saved
// in its save order, in one write.
//
// Invariants:
// 1. A stored list position the list does not hold selects entry 0 (a
//    stored -1 stays without a choice); a position that is no number counts
//    as out of range. Fill goes on and the panel is whole.
// 2. A yes/no value is true only for a non-zero number or "true"/"yes";
//    any other text is false.
// 3. Save writes every column of the panel or none: on a failure it shows
//    the error, returns false and the stored row is as it was.
#pragma once

#include "reports/mainwindow/window_state.h"
#include "reports/panel_view.h"
#include "reports/rw_rows.h"
#include "reports/setup/setup_row.h"

class RwWorkDb;

#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class PanelFieldKind {
    Text,      // a text box; Null shows null_text
    Requester, // a text box emptied again on the first showing
    List,      // a drop-down list of combo list `combo_list`, its position stored
    Language,  // the language list: Null takes the general setup's language
    YesNo,     // a check box stored as true or false
    State,     // a check box stored as its state, 0 or 1
    Criteria,  // a criteria box: the criterion `combo_list` (main id) of `group`, kept in its own rows
};

struct PanelField {
    PanelFieldKind kind;
    std::string control;
    int index;
    std::string column;
    int16_t combo_list = 0;
    const char *null_text = ""; // Text: shown for Null
    bool null_checked = false;  // YesNo, State: shown for Null
    int16_t group = 0;          // Criteria: the panel's group of criteria rows
};

// The stored row while a panel fills, by upper-cased column name.
using RwSetupRowValues = std::map<std::string, RwValue>;

struct PanelFill {
    RwPanelView &view;
    frmStartState &state; // the window's
    const RwSetupRowValues &row;
    bool set_yn;
};

// One step of a fill: the field's own rule, or `run` in its place.
struct PanelStep {
    PanelField field;
    std::function<void(PanelFill &, const PanelField &)> run{};
};

// A panel: its fill steps, and the columns its Save writes.
struct PanelTable {
    std::vector<PanelStep> fill;
    std::vector<std::string> save; // columns, in save order
};
// The panel whose Save writes every column it fills, in fill order (a
// field without a column, such as a criteria box, is not in the setup row).
PanelTable rw_panel_saving_what_it_fills(std::vector<PanelStep> fill);

// The stored value of a column (Null when the row has none).
RwValue rw_panel_stored(const RwSetupRowValues &row, const std::string &column);
// A stored yes/no or state value as a flag; Null gives `null_value`.
bool rw_panel_flag(const RwValue &value, bool null_value);
// The field's own rule of a fill step.
void rw_panel_fill_field(PanelFill &fill, const PanelField &field);
// A check box the situation may force off: then unchecked and disabled
// (and so saved as off), whatever is stored.
void rw_panel_fill_forced_off(PanelFill &fill, const PanelField &field, bool off);
// A check box forced off for a project without an effectivity mode.
void rw_panel_fill_effectivity(PanelFill &fill, const PanelField &field);
// Chooses `position` in a filled list, entry 0 when it has no such entry.
void rw_panel_choose(RwListView &list, const RwValue &position, int null_position);

// False after a failure it has shown.
bool rw_panel_fill(const PanelTable &panel, RwPanelView &view, frmStartState &state, bool set_yn);
bool rw_panel_save(const PanelTable &panel, RwPanelView &view);
// The criteria lists' part of a panel (their states and rows live with the
// criteria lists): show a criterion in its box, and write the setup row
// with the panel's criteria rows in one transaction. Without them a panel
// leaves its criteria box alone and writes only its setup row.
struct RwPanelCriteriaHooks {
    std::function<bool(RwPanelView &, const PanelField &)> fill;
    std::function<bool(RwWorkDb &, const RwSetupValues &, const std::vector<PanelField> &, long *, std::string *)>
        save;
};
void rw_set_panel_criteria_hooks(RwPanelCriteriaHooks hooks);

// The panel registered in the slot of report `tab` of object kind `kind`.
void rw_register_panel(int kind, int tab, const PanelTable &panel);
