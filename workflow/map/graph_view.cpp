// workflow/map/graph_view.cpp - the drawing of a route map handed to its widget (see graph_view.h).
#include "workflow/map/graph_view.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "gui/kit/from_workflow.h"
#include "meta/catalogue/dictionary.h"
#include "meta/frmrec.h"
#include "workflow/route.h"
#include "workflow/wf_values.h"
#include "workflow/map/step_query.h"

namespace {

// Turns a two-column map list into a GraphModel and passes it to a drawer registered from outside.
// The build reads the step pairs, looks up the route's step types and tools, and has graph_build
// make the nodes. It then gives each node that has a step row its kind and label, and the joins
// found on the way go to graph_layout, which therefore runs after that loop. A redraw builds first
// and looks for a drawer afterwards, while the arrow redraw just collects step ids. The registered
// drawer is process-wide state, set and read here without a lock.
GraphViewSink g_sink{nullptr, nullptr};

// Gives "" for a null cell and for a cell that is not text, so a number is not misread as
// characters. Trailing blanks go because the result serves as a map key: "S1   " in one list has
// to meet "S1" in the other.
std::string text_at(Array *a, int32_t row, short field)
{
    const void *v = ArrayGetValue(a, row, field);
    if (v == nullptr)
        return "";
    const MDscEl &el = ArrayGetMDsc(a)[field];
    if (!type_is_text(el.type))
        return "";
    std::string s(static_cast<const char *>(v));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

int32_t number_at(Array *a, int32_t row, short field)
{
    const void *v = ArrayGetValue(a, row, field);
    if (v == nullptr)
        return 0;
    // The cell is raw memory, so the width to read comes from the column's type. A type not listed
    // here is taken as nul-terminated text and parsed with atol, which gives 0 for text that does
    // not start with a number.
    switch (ArrayGetMDsc(a)[field].type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return wf::stored_as<int16_t>(v);
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return wf::stored_as<int32_t>(v);
    case KDT_DOUBLE_TYPE:
        return static_cast<int32_t>(wf::stored_as<double>(v));
    default:
        return static_cast<int32_t>(std::atol(static_cast<const char *>(v)));
    }
}

// The dictionary text of key, else the fallback; cut to the step-id length.
std::string label_of(const char *key, const char *fallback, std::size_t limit)
{
    char text[64] = {0};
    // An entry that is found but empty gives way to the fallback too. With a limit of 3, "FORK"
    // comes back as "FOR".
    std::string s = DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && text[0] != '\0' ? text : fallback;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s.substr(0, limit);
}

std::size_t step_id_length()
{
    // Kept for the life of the process after the first call. The fallback of 20 is kept the same
    // way, so a failed look-up is not tried again.
    static std::size_t length = 0;
    if (length == 0) {
        short type = 0, len = 0;
        length = get_db_attribute_type("ROUTE_LINE", "STEP_ID", &type, &len) == RC_OK && len > 0
            ? static_cast<std::size_t>(len)
            : 20;
    }
    return length;
}

} // namespace

void GUI_Graph_SetView(const GraphViewSink *sink)
{
    // The two members are copied, so the caller's struct need not outlive the call.
    g_sink = sink != nullptr ? *sink : GraphViewSink{nullptr, nullptr};
}

Rc GUI_Graph_BuildModel(FrmFrame *frame, Array *map, GraphModel &model)
{
    TraceScope trace("GUI_Graph_BuildModel");
    model = GraphModel{};
    if (map == nullptr)
        return mess_report("S-0261-COMM-NULL_ARRAY", "Graph", 1, "GUI_Graph_Redraw");
    const MDsc layout = ArrayGetMDsc(map);
    model.key_length = layout != nullptr && layout[0].name != nullptr ? layout[0].length : 0;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int32_t r = 0; r < map->row_count; ++r)
        pairs.emplace_back(text_at(map, r, 0), text_at(map, r, 1));

    char *route = nullptr, *eo = nullptr;
    if (GUI_Graph_GetFlowchartID(frame, &route, &eo) != RC_OK)
        return RC_FAILED;
    model.route = route != nullptr ? route : "";
    model.eo = eo != nullptr ? eo : "";
    std::free(route);
    std::free(eo);
    Array *types = nullptr, *tools = nullptr;
    const Rc rc =
        GUI_Graph_GetStepTypes(model.route.c_str(), model.eo.empty() ? nullptr : model.eo.c_str(), &types, &tools);
    // Both lists get an owner before rc is tested, so the failure return covers them as well.
    // RC_NOT_FOUND goes on: without step types no node is marked drawn, and the last test of the
    // method gives RC_NOT_FOUND.
    ArrayOwner own_types(types), own_tools(tools);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    // A step listed twice keeps the values of its last row.
    std::map<std::string, short> type_of;
    std::map<std::string, std::string> tool_of;
    if (types != nullptr)
        for (int32_t r = 0; r < types->row_count; ++r)
            type_of[text_at(types, r, 0)] = static_cast<short>(number_at(types, r, 1));
    if (tools != nullptr)
        for (int32_t r = 0; r < tools->row_count; ++r)
            tool_of[text_at(tools, r, 0)] = text_at(tools, r, 1);

    model.layout = graph_build(pairs);
    const std::size_t limit = step_id_length();
    std::vector<std::string> joins;
    // kinds runs parallel to layout.nodes: index i means the same node in both.
    model.kinds.resize(model.layout.nodes.size());
    for (std::size_t i = 0; i < model.layout.nodes.size(); ++i) {
        GraphNodeKind &k = model.kinds[i];
        const std::string &step = model.layout.nodes[i].step;
        auto t = type_of.find(step);
        if (t == type_of.end())
            continue;
        k.drawn = true;
        k.type = t->second;
        // The tool is looked up for tool steps alone. One with a tool other than the three named,
        // or without a tool row, falls through the label chain below and shows its own step id.
        if (k.type == WF_STEP_TOOL) {
            auto tool = tool_of.find(step);
            k.tool = tool != tool_of.end() ? tool->second : "";
            k.fork = k.tool == WF_TOOL_FORK;
            k.join = k.tool == WF_TOOL_JOIN;
            k.event = k.tool == WF_TOOL_EVENT;
        }
        k.begin = k.type == WF_STEP_BEGIN;
        k.end = k.type == WF_STEP_END;
        if (k.fork)
            k.label = label_of("GenFork", "FORK", limit);
        else if (k.join)
            k.label = label_of("GenJoin", "JOIN", limit);
        else if (k.event)
            k.label = label_of("GenEvent", "EVENT", limit);
        else if (k.begin)
            k.label = label_of("GenBegin", "BEGIN", limit);
        else if (k.end)
            k.label = label_of("GenEnd", "END", limit);
        else
            k.label = step.substr(0, limit);
        if (k.join)
            joins.push_back(step);
    }
    graph_layout(model.layout, joins);
    // A map whose last node has no step row draws nothing.
    if (model.kinds.empty() || !model.kinds.back().drawn)
        return RC_NOT_FOUND;
    return RC_OK;
}

Rc GUI_Graph_Redraw(FrmFrame *frame, FrmObject *object, Array *map)
{
    TraceScope trace("GUI_Graph_Redraw");
    GraphModel model;
    const Rc rc = GUI_Graph_BuildModel(frame, map, model);
    if (rc != RC_OK)
        return rc;
    if (g_sink.draw == nullptr || object == nullptr || object->widget == nullptr)
        return RC_OK;
    return g_sink.draw(frame, object, model);
}

Rc GUI_Graph_ArrowRedraw(FrmFrame *frame, FrmObject *object, Array *steps)
{
    TraceScope trace("GUI_Graph_ArrowRedraw");
    if (steps == nullptr)
        return mess_report("S-0261-COMM-NULL_ARRAY", "Graph", 1, "GUI_Graph_ArrowRedraw");
    const MDsc layout = ArrayGetMDsc(steps);
    const int length = layout != nullptr && layout[0].name != nullptr ? layout[0].length : 0;
    std::vector<std::string> ids;
    for (int32_t r = 0; r < steps->row_count; ++r)
        ids.push_back(text_at(steps, r, 0));
    if (g_sink.arrows == nullptr || object == nullptr || object->widget == nullptr)
        return RC_OK;
    return g_sink.arrows(frame, object, ids, length);
}
