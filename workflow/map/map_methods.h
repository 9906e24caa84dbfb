// workflow/map/map_methods.h - the script methods of the route-map frame: a new
// map, the map frame opened and drawn, a step or a thread added on the
// selected line, a step (or a join line) deleted, a thread end joined into a
// step by drag and drop, the current-step arrows of an EO map, and the line
// of a step into PARAM.
//
// Each reads its options (option text, then PARAM), the map's identifiers
// ("FLOWCHART_ID" of the map frame) and the widget's selection
// (workflow/layout/graph_select.h), asks the engine to check and change the tables,
// ends its own transaction (commit on success, rollback on anything else)
// and then redraws the map from the changed lines (workflow/map/graph_view.h).
// Without a widget the same methods change the same rows; the selection
// queries then find nothing.
//
// The step-name dialog hands the new name over in the map frame's client
// data "STEP_NAME"; the entity is removed before the dialog opens, so a
// dialog closed without saving inserts nothing.
#pragma once

#include "core/result.h"

struct Array;

// A current step standing before a join (the next step of its first map row
// is a join step) is replaced by the join in the Array (column 0).
[[nodiscard]] Rc update_current_step_list(const char *route, const char *eo, Array *steps);

// Registers GRAPHNewMap, GraphFrame, GRAPHSaveStep, GRAPHAddStep,
// GRAPHDeleteStep, GRAPHJoin, GRAPHAddArrow and GRAPHRouteLine.
[[nodiscard]] Rc WRKF_RegisterMapMethods();
