// workflow/eo_methods/eo_history_list.h - the history of the engineering order shown in
// a details frame: the script method that fills a list with the order's
// history rows.
//
// EOHistLoad (on open of the list): the order named by the option EO_ID,
// else the EO_ID of the current row of the object the frame was opened from
// (the order's details panel), and the rows
// of the list's class (option CLASS, else the list's base class, e.g.
// EO_HISTORY) with that EO_ID, the value bound. Without an order:
// E-3054-COMM-OBLIG_ATTR and 3. Rows of another order are never shown.
#pragma once

#include "core/result.h"

// Registers EOHistLoad.
[[nodiscard]] Rc EOHI_RegisterMethods();
