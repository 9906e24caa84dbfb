// workflow/tests/scripted_selection.h - a route map's selection as the test
// sets it: the selected step (node) and the selected line (from, to); an
// empty node or from means nothing of that kind is selected. Install with
// GUI_Graph_SetSelectionSource(&kScriptedSelection).
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "workflow/layout/graph_select.h"

namespace wftest {

inline std::string g_node, g_from, g_to = "step_END";

inline char *malloc_copy(const std::string &s)
{
    auto *p = static_cast<char *>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

inline const GraphSelectionSource kScriptedSelection{[](FrmFrame *, char **step) -> Rc {
                                                         if (g_node.empty())
                                                             return RC_FAILED;
                                                         *step = malloc_copy(g_node);
                                                         return RC_OK;
                                                     },
                                                     [](FrmFrame *, char **from, char **to) -> Rc {
                                                         if (g_from.empty())
                                                             return RC_FAILED;
                                                         *from = malloc_copy(g_from);
                                                         *to = malloc_copy(g_to);
                                                         return RC_OK;
                                                     }};

} // namespace wftest
