// gui/kit/from_workflow.h - what the route-map widget asks of the route-map
// engine: the drawing of a map (its layout, step kinds and labels), the
// registration of the widget's drawer and selection readers (one box or
// line, every selected box), and the step
// look-ups that decide whether a click may run a method.
#pragma once

#include "workflow/layout/graph_layout.h"
#include "workflow/layout/graph_multi.h"
#include "workflow/layout/graph_select.h"
#include "workflow/map/graph_view.h"
#include "workflow/map/step_query.h"
