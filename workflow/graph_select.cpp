// workflow/graph_select.cpp - the map widget's selection, read through its registered reader.
#include "workflow/graph_select.h"

namespace {
// Both readers start null, so until a source is registered each query answers 3.
GraphSelectionSource g_source{nullptr, nullptr};
} // namespace

void GUI_Graph_SetSelectionSource(const GraphSelectionSource *source)
{
    // The struct is copied, so the caller's own may go away after the call; null clears both
    // readers together.
    g_source = source != nullptr ? *source : GraphSelectionSource{nullptr, nullptr};
}

short GUI_Graph_GetSelectedNode(FrmFrame *frame, char **step)
{
    *step = nullptr;
    if (frame == nullptr || g_source.selected_node == nullptr)
        return 3;
    return g_source.selected_node(frame, step) == 1 && *step != nullptr ? 1 : 3;
}

short GUI_Graph_GetSelectedEdge(FrmFrame *frame, char **from, char **to)
{
    *from = *to = nullptr;
    if (frame == nullptr || g_source.selected_edge == nullptr)
        return 3;
    // A line counts only with both ends: an answer of 1 with one end null becomes 3.
    return g_source.selected_edge(frame, from, to) == 1 && *from != nullptr && *to != nullptr ? 1 : 3;
}
