// workflow/layout/graph_model.h - what the map widget draws: the laid-out
// nodes of a map with their step kinds and labels (built by
// workflow/map/graph_view.h from the tables), and the drawer the widget
// registers there. Plain data, no window and no database.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "workflow/layout/graph_layout.h"

struct FrmFrame;
struct FrmObject;

struct GraphNodeKind {
    bool drawn = false; // the step has a step row
    short type = 0;     // STEP_TYPE
    std::string tool;   // TOOL_KEY of a tool step
    std::string label;  // text of the box
    bool begin = false; // type 4
    bool end = false;   // type 6
    bool fork = false;  // tool WkFl_Fork
    bool join = false;  // tool WkFl_WaitUntil
    bool event = false; // tool WkFl_InitEvent
};

struct GraphModel {
    GraphLayout layout;
    std::vector<GraphNodeKind> kinds; // parallel to layout.nodes
    int key_length = 0;               // declared length of the map's first column
    std::string route;
    std::string eo;
};

struct GraphViewSink {
    // Clears the widget of the frame object and draws the model: 1, or 3 reported.
    Rc (*draw)(FrmFrame *frame, FrmObject *object, const GraphModel &model);
    // Adds an arrow over every node whose step id matches one of the steps
    // within the compare length: 1, or 3 reported.
    Rc (*arrows)(FrmFrame *frame, FrmObject *object, const std::vector<std::string> &steps, int compare_length);
};
