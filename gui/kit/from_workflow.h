// gui/kit/from_workflow.h - what the route-map widget asks of the route-map
// engine: the drawing of a map (its layout, step kinds and labels), the
// registration of the widget's drawer and selection readers (one box or
// line, every selected box), and the step
// look-ups that decide whether a click may run a method.
#pragma once

#include "workflow/graph_layout.h"
#include "workflow/graph_multi.h"
#include "workflow/graph_select.h"
#include "workflow/graph_view.h"
#include "workflow/step_query.h"
