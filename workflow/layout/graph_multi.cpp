// workflow/layout/graph_multi.cpp - the registered reader of a map's selected steps.
#include "workflow/layout/graph_multi.h"

namespace {

GraphMultiSelectionSource g_source = nullptr;

} // namespace

void GUI_Graph_SetMultiSelectionSource(GraphMultiSelectionSource source)
{
    g_source = source;
}

std::vector<std::string> GUI_Graph_GetMultipleSelectedNodes(FrmFrame *frame)
{
    std::vector<std::string> steps;
    if (g_source != nullptr && frame != nullptr)
        g_source(frame, steps);
    return steps;
}
