// reports/setup/select_choice.h - the OK of the selection dialog: the
// chosen entries checked against the criterion's rules and written into
// its state and its criteria box on the main window.
#pragma once

#include "reports/panel_view.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class RwSelectOk {
    Refused, // a message was shown; the dialog stays open, nothing changed
    Closed,  // the state and the box hold the choice
};

// `chosen` in the order of the chosen list; `available_empty` when every
// value is chosen.
RwSelectOk rw_select_ok(RwPanelView &view, const std::string &code,
                        const std::vector<std::pair<std::string, int32_t>> &chosen, bool available_empty);
