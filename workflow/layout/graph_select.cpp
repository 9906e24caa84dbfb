// workflow/layout/graph_select.cpp - the map widget's selection, read through its registered reader.
#include "workflow/layout/graph_select.h"
#include "core/result.h"

namespace {
// Process-wide and initially without readers, so both queries fail quietly until a source is set.
GraphSelectionSource g_source{nullptr, nullptr};
} // namespace

void GUI_Graph_SetSelectionSource(const GraphSelectionSource *source)
{
    // Registering replaces both readers at once; a source with only one of them set leaves the
    // other query answering RC_FAILED.
    g_source = source != nullptr ? *source : GraphSelectionSource{nullptr, nullptr};
}

Rc GUI_Graph_GetSelectedNode(FrmFrame *frame, char **step)
{
    *step = nullptr;
    if (frame == nullptr || g_source.selected_node == nullptr)
        return RC_FAILED;
    // RC_OK promises the caller a non-null step, so a reader's success without one is turned into
    // RC_FAILED.
    return g_source.selected_node(frame, step) == RC_OK && *step != nullptr ? RC_OK : RC_FAILED;
}

Rc GUI_Graph_GetSelectedEdge(FrmFrame *frame, char **from, char **to)
{
    *from = *to = nullptr;
    if (frame == nullptr || g_source.selected_edge == nullptr)
        return RC_FAILED;
    // The same promise holds for both ends of the line.
    return g_source.selected_edge(frame, from, to) == RC_OK && *from != nullptr && *to != nullptr ? RC_OK : RC_FAILED;
}
