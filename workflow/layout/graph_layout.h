// workflow/layout/graph_layout.h - where the boxes and lines of a route map stand:
// the internal graph of a map list, its levels, widths, rows and columns,
// the waypoints of lines into joins, the pixel boxes and the points of every
// line, and the hit test of a line. Pure computation, no window and no
// database: the map widget draws what this hands out, and the tests check
// it by tables.
//
// Units: rows and columns are floats; the root stands at column 0.3 and the
// columns grow by 1.0, so the row-spacing pass compares columns exactly.
// Pixels: a box is W x H, x = (W + 40) * column, y = (H + G) * row, both
// truncated.
//
// Maps that are no tree rooted at one begin step (a second root, a cycle in
// the stored data) are laid out without endless walks: a walk never enters
// a node that is already on its own path, widths are computed once per node
// (a node met again while its width is being computed counts 1), and the
// nodes the first root does not reach are laid out from the next unreached
// node, below what is placed.
#pragma once

#include "core/result.h"

#include <string>
#include <utility>
#include <vector>

struct GraphEdgeLayout {
    bool waypoint = false;
    float row = 0;
    float column = 0;
};

struct GraphNode {
    std::string step;                   // STEP_ID, trailing blanks cut
    std::vector<int> children;          // targets of the lines that leave it, in map order
    std::vector<GraphEdgeLayout> edges; // parallel to children
    std::vector<int> parents;           // sources of the lines that enter it
    int width = 0;                      // rows its sub-tree needs (0: not computed)
    int level = 0;                      // 1 for the root
    bool placed = false;
    float row = 0;
    float column = 0;
    bool join = false; // a join step: half the width of its children
};

struct GraphLayout {
    std::vector<GraphNode> nodes;
    int root = -1; // the first node without parents, or -1
};

// The node list of a map list (pairs leaving step -> entered step), the rule
// of the widget: for each row the entered step is appended first when new,
// then the leaving step. No rows: the single node "INITIATOR".
GraphLayout graph_build(const std::vector<std::pair<std::string, std::string>> &lines);
// Index of the node of that step, -1 when none.
int graph_find(const GraphLayout &g, const std::string &step);
// Levels, widths, rows and columns and the row spacing of every node; the
// nodes named join count as joins.
void graph_layout(GraphLayout &g, const std::vector<std::string> &joins);

// Pixel geometry of a laid-out graph.
struct GraphPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GraphPoint &o) const { return x == o.x && y == o.y; }
};
struct GraphBox {
    int x = 0;
    int y = 0;
};
struct GraphLine {
    int from = -1;                  // node index
    int to = -1;                    // node index
    std::vector<GraphPoint> points; // at most GRAPH_MAX_POINTS, absolute panel coordinates
};
inline constexpr int GRAPH_MAX_POINTS = 5;

struct GraphMetrics {
    int width = 0;  // W
    int height = 0; // H
    int gap = 0;    // G
    int column_pitch() const { return width + 40; }
    int row_pitch() const { return height + gap; }
};
// W = (L / 2 + 1) x character width; H = 2 x line height; G = H x 3 / 2.
GraphMetrics graph_metrics(int first_column_length, int char_width, int line_height);

// The box of a node and of a line's waypoint.
GraphBox graph_box(const GraphMetrics &m, float column, float row);

// The points of the line from node `from` to its child number k: right middle
// of the source, through the waypoint, a horizontal run, the target's left
// middle; repeated points are left out. 1, or 3 when it would need more than
// GRAPH_MAX_POINTS points (the line is not drawn).
[[nodiscard]] Rc graph_line_points(const GraphLayout &g, const GraphMetrics &m, int from, int k,
                                   std::vector<GraphPoint> &out);

// Every line of the graph that can be drawn (lines between drawn nodes only:
// a node is drawn when drawn[i] is true); *refused counts the lines left out
// because of too many points.
std::vector<GraphLine> graph_lines(const GraphLayout &g, const GraphMetrics &m, const std::vector<bool> &drawn,
                                   int *refused);

// Whether point p lies on the polyline within tolerance r: a segment that is
// not vertical is hit when the slope from its start to p differs from its
// own by at most 0.2 and p lies in its box grown by r (or, straight above or
// below its start, within r of it); a vertical one when p is within r of it
// horizontally and between its ends grown by r.
bool S_MouseOnEdge(const std::vector<GraphPoint> &points, GraphPoint p, int r);
