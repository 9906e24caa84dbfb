// workflow/layout/graph_layout.cpp - the automatic layout of a route map (see graph_layout.h).
#include "workflow/layout/graph_layout.h"
#include "core/result.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Padded ids must fall together: "A  " and "A" would otherwise become two nodes and tear the map
// apart.
std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Nodes are only appended, so an index handed out here stays valid and can be stored in children,
// parents and edges.
int add_name(GraphLayout &g, const std::string &name)
{
    int at = graph_find(g, name);
    if (at >= 0)
        return at;
    GraphNode n;
    n.step = name;
    g.nodes.push_back(std::move(n));
    return static_cast<int>(g.nodes.size()) - 1;
}

// Levels: every child gets max(its level, parent's + 1); a walk never enters
// a node already on its own path.
void calc_level(GraphLayout &g, int node, std::vector<char> &on_path)
{
    on_path[node] = 1;
    GraphNode &n = g.nodes[node];
    for (int c : n.children) {
        if (on_path[c])
            continue;
        // A child is walked again only when its level rises. With A to B, B to C and A to C, C
        // gets 3 through B, and the direct line, which offers 2, changes nothing.
        if (g.nodes[c].level < n.level + 1) {
            g.nodes[c].level = n.level + 1;
            calc_level(g, c, on_path);
        } else if (g.nodes[c].level == 0) {
            calc_level(g, c, on_path);
        }
    }
    on_path[node] = 0;
}

// A leaf is 1 wide and other nodes take the sum of their children. A join halves that sum in whole
// numbers, never below 1: children summing to 3 give 1, to 4 give 2.
int calc_width(GraphLayout &g, int node, std::vector<char> &busy)
{
    GraphNode &n = g.nodes[node];
    if (n.width > 0)
        return n.width;
    // The node is met again inside its own computation, so the map has a cycle; answering 1
    // without storing it ends the recursion.
    if (busy[node])
        return 1;
    busy[node] = 1;
    int sum = 0;
    for (int c : g.nodes[node].children)
        sum += calc_width(g, c, busy);
    int w = std::max(sum, 1);
    if (g.nodes[node].join && !g.nodes[node].children.empty())
        w = std::max(sum / 2, 1);
    g.nodes[node].width = w;
    busy[node] = 0;
    return w;
}

// Children are spread around the parent's row in proportion to their widths, so widths must be
// complete before this walk starts.
void calc_width_coord(GraphLayout &g, int node, std::vector<char> &on_path)
{
    on_path[node] = 1;
    const std::vector<int> children = g.nodes[node].children;
    float total = 0;
    for (int c : children)
        total += static_cast<float>(g.nodes[c].width);
    for (std::size_t k = 0; k < children.size(); ++k) {
        const int c = children[k];
        GraphNode &n = g.nodes[node];
        GraphNode &child = g.nodes[c];
        float t;
        if (k == 0) {
            // The first child's slot starts half the total width above the parent. A parent at row
            // 1.1 with two children of width 1 gives 1.1 - 1 + 0.5 = 0.6, and the second child
            // follows at 0.6 + 1 = 1.6.
            t = n.row - total / 2 + static_cast<float>(child.width) / 2;
        } else {
            const int prev = children[k - 1];
            // When the previous line runs through a waypoint, the waypoint took the slot, while
            // the box itself may stand elsewhere between its parents; the next slot is measured
            // from the waypoint.
            const float a = n.edges[k - 1].waypoint ? n.edges[k - 1].row : g.nodes[prev].row;
            t = a + static_cast<float>(g.nodes[prev].width + child.width) / 2;
        }
        // A line that skips at least one level into a step with several parents gets a bend in the
        // slot the child would have had. Only the row is set here; calc_level_coord supplies the
        // column.
        if (child.parents.size() >= 2 && child.level - n.level >= 2) {
            n.edges[k].waypoint = true;
            n.edges[k].row = t;
        }
        if (child.placed) {
            if (child.parents.size() < 2) {
                child.row = t;
            } else {
                // A step with several parents moves to the middle between its highest and lowest
                // placed parent: parents at 0.6 and 1.6 put it at 1.1. Each visit repeats this, so
                // the row settles as more parents are placed.
                float lo = 0, hi = 0;
                bool any = false;
                for (int p : child.parents) {
                    if (!g.nodes[p].placed)
                        continue;
                    lo = any ? std::min(lo, g.nodes[p].row) : g.nodes[p].row;
                    hi = any ? std::max(hi, g.nodes[p].row) : g.nodes[p].row;
                    any = true;
                }
                if (any)
                    child.row = (lo + hi) / 2;
            }
        } else {
            child.row = t;
            child.placed = true;
        }
        // A step with several parents is placed below from its last placed
        // parent only: earlier visits would be overwritten, and a map of
        // many forks and joins would be walked once per path.
        bool all_placed = true;
        for (int p : child.parents)
            all_placed = all_placed && g.nodes[p].placed;
        if (!on_path[c] && all_placed)
            calc_width_coord(g, c, on_path);
    }
    on_path[node] = 0;
}

// Columns follow the longest path. With A at 0.3, lines A to B, B to C and A to C put C at 2.3,
// and the waypoint of the direct line at 1.3, level with B.
void calc_level_coord(GraphLayout &g, int node, std::vector<char> &on_path)
{
    on_path[node] = 1;
    for (std::size_t k = 0; k < g.nodes[node].children.size(); ++k) {
        const int c = g.nodes[node].children[k];
        GraphNode &n = g.nodes[node];
        if (n.edges[k].waypoint)
            n.edges[k].column = n.column + 1.0f;
        if (on_path[c])
            continue;
        // Only a column that grows moves the steps after it.
        if (g.nodes[c].column >= n.column + 1.0f)
            continue;
        g.nodes[c].column = n.column + 1.0f;
        calc_level_coord(g, c, on_path);
    }
    on_path[node] = 0;
}

// Lays out the part of the graph reached from node, its root at row offset.
void layout_from(GraphLayout &g, int node, float offset)
{
    // One on_path vector serves all three walks because each clears its marks on the way out.
    std::vector<char> on_path(g.nodes.size(), 0);
    // A node that an earlier part already gave a level keeps it; only an unlevelled start becomes
    // 1.
    if (g.nodes[node].level == 0)
        g.nodes[node].level = 1;
    calc_level(g, node, on_path);
    std::vector<char> busy(g.nodes.size(), 0);
    calc_width(g, node, busy);
    GraphNode &r = g.nodes[node];
    if (!r.placed) {
        r.column = 0.3f;
        r.placed = true;
        // Half of the width beyond 1 is left free above the root: at offset 0, width 1 gives row
        // 0.6 and width 3 gives 1.6.
        r.row = offset + static_cast<float>(r.width - 1) / 2 + 0.6f;
    }
    calc_width_coord(g, node, on_path);
    calc_level_coord(g, node, on_path);
}

// Each column's nodes sorted by row (the widget's exchange order), then each
// at least 0.5 below the one before.
void space_rows(GraphLayout &g)
{
    const std::size_t count = g.nodes.size();
    std::size_t counted = 0;
    float max_column = 0;
    for (const GraphNode &n : g.nodes)
        max_column = std::max(max_column, n.column);
    // The exact float comparison works because l and the node columns both start at 0.3f and grow
    // by adding 1.0f. Stepping either one differently would leave nodes unmatched and unspaced.
    // The column bound ends the loop even if some node matches no value of l.
    for (float l = 0.3f; counted < count && l <= max_column + 0.5f; l += 1.0f) {
        std::vector<int> at;
        for (std::size_t i = 0; i < count; ++i)
            if (g.nodes[i].column == l)
                at.push_back(static_cast<int>(i));
        counted += at.size();
        // Replacing this exchange sort could change the order of nodes with equal rows, and that
        // order decides which box is pushed down below.
        for (std::size_t p = at.size(); p-- > 1;)
            for (std::size_t q = 0; q < p; ++q)
                if (g.nodes[at[p]].row < g.nodes[at[q]].row)
                    std::swap(at[p], at[q]);
        for (std::size_t i = 1; i < at.size(); ++i) {
            GraphNode &n = g.nodes[at[i]];
            // Rows only move down, and a shift carries on to the next node: 1.1, 1.1, 1.2 becomes
            // 1.1, 1.6, 2.1.
            n.row = std::max(n.row, g.nodes[at[i - 1]].row + 0.5f);
        }
    }
}

} // namespace

// The comparison is exact, so a name with trailing blanks finds nothing; graph_build trims before
// it asks.
int graph_find(const GraphLayout &g, const std::string &step)
{
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        if (g.nodes[i].step == step)
            return static_cast<int>(i);
    return -1;
}

GraphLayout graph_build(const std::vector<std::pair<std::string, std::string>> &lines)
{
    GraphLayout g;
    if (lines.empty()) {
        add_name(g, "INITIATOR");
        return g;
    }
    std::vector<std::pair<int, int>> edges;
    for (const auto &[from, to] : lines) {
        // The order of these two calls fixes the node numbers: a first row A to B makes B node 0
        // and A node 1.
        const int t = add_name(g, rtrim(to));
        const int f = add_name(g, rtrim(from));
        edges.emplace_back(f, t);
    }
    for (const auto &[f, t] : edges) {
        // Children and edges grow together to stay parallel. A pair listed twice is kept twice, so
        // its target then has two parent entries and is treated as a step with several parents.
        g.nodes[f].children.push_back(t);
        g.nodes[f].edges.emplace_back();
        g.nodes[t].parents.push_back(f);
    }
    return g;
}

void graph_layout(GraphLayout &g, const std::vector<std::string> &joins)
{
    // Node names were trimmed in graph_build but joins are compared as given, so they must arrive
    // without trailing blanks.
    for (GraphNode &n : g.nodes)
        n.join = std::find(joins.begin(), joins.end(), n.step) != joins.end();
    g.root = -1;
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        if (g.nodes[i].parents.empty()) {
            g.root = static_cast<int>(i);
            break;
        }
    int next = g.root;
    if (next < 0 && !g.nodes.empty())
        next = 0; // a map that is one cycle: start at its first node
    while (next >= 0) {
        // Each further part starts one whole row below the lowest placed node: if that stands at
        // 1.6, the offset is 2 and a root of width 1 lands at 2.6.
        float below = 0;
        bool any = false;
        for (const GraphNode &n : g.nodes)
            if (n.placed) {
                below = std::max(below, n.row);
                any = true;
            }
        layout_from(g, next, any ? std::floor(below) + 1.0f : 0.0f);
        next = -1;
        // Nodes without parents go first, as natural starts of a part.
        for (std::size_t i = 0; i < g.nodes.size() && next < 0; ++i)
            if (!g.nodes[i].placed && g.nodes[i].parents.empty())
                next = static_cast<int>(i);
        // What remains has parents but was not reached. In A to B, B to C, C to B, the walk stops
        // at B, which waits for its other parent C, so C is started here. Each round places at
        // least its start node, so the loop ends.
        for (std::size_t i = 0; i < g.nodes.size() && next < 0; ++i)
            if (!g.nodes[i].placed)
                next = static_cast<int>(i);
    }
    // Spacing runs once, after every part is placed, because the parts share columns.
    space_rows(g);
}

GraphMetrics graph_metrics(int first_column_length, int char_width, int line_height)
{
    GraphMetrics m;
    m.width = (first_column_length / 2 + 1) * char_width;
    m.height = 2 * line_height;
    m.gap = m.height * 3 / 2;
    return m;
}

GraphBox graph_box(const GraphMetrics &m, float column, float row)
{
    // With a column pitch of 128, column 1.3 comes to 166.4 and is cut to 166.
    return GraphBox{static_cast<int>(static_cast<float>(m.column_pitch()) * column),
                    static_cast<int>(static_cast<float>(m.row_pitch()) * row)};
}

Rc graph_line_points(const GraphLayout &g, const GraphMetrics &m, int from, int k, std::vector<GraphPoint> &out)
{
    out.clear();
    const GraphNode &src = g.nodes[from];
    const GraphNode &dst = g.nodes[src.children[k]];
    const GraphEdgeLayout &e = src.edges[k];
    const GraphBox sb = graph_box(m, src.column, src.row), tb = graph_box(m, dst.column, dst.row);
    bool too_many = false;
    // Consecutive calls share a point, so only the first segment stores its start. The longest
    // path, made of start, waypoint left and right, bend and target, fills exactly five points.
    auto add = [&](GraphPoint a, GraphPoint b) {
        if (a == b)
            return;
        if (out.empty())
            out.push_back(a);
        if (out.size() >= GRAPH_MAX_POINTS) {
            too_many = true;
            return;
        }
        out.push_back(b);
    };
    GraphPoint s{sb.x + m.width, sb.y + m.height / 2};
    // The counter is the level at which the remaining path starts; passing a waypoint uses up one
    // level.
    int counter = src.level;
    if (e.waypoint) {
        const GraphBox wb = graph_box(m, e.column, e.row);
        const GraphPoint left{wb.x, wb.y + m.height / 2}, right{wb.x + m.width, wb.y + m.height / 2};
        add(s, left);
        add(left, right);
        s = right;
        ++counter;
    }
    if (dst.level != src.level) {
        // The horizontal run stops one level short of the target, so the slant falls in the last
        // gap. From level 1 to 4 over 384 pixels it is 2 * 384 / 3 = 256 long, or 128 after a
        // waypoint. Between neighbouring levels it is zero and add drops it. Equal levels are kept
        // out because they would divide by zero.
        const GraphPoint mid{s.x + (dst.level - counter - 1) * (tb.x - sb.x) / (dst.level - src.level), s.y};
        add(s, mid);
        s = mid;
    }
    add(s, GraphPoint{tb.x, tb.y + m.height / 2});
    return too_many ? RC_FAILED : RC_OK;
}

std::vector<GraphLine> graph_lines(const GraphLayout &g, const GraphMetrics &m, const std::vector<bool> &drawn,
                                   int *refused)
{
    std::vector<GraphLine> lines;
    if (refused != nullptr)
        *refused = 0;
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        // Nodes beyond the end of drawn count as not drawn, so a short vector hides lines instead
        // of being read past its end.
        if (i >= drawn.size() || !drawn[i])
            continue;
        for (std::size_t k = 0; k < g.nodes[i].children.size(); ++k) {
            const int to = g.nodes[i].children[k];
            if (static_cast<std::size_t>(to) >= drawn.size() || !drawn[to])
                continue;
            GraphLine line;
            line.from = static_cast<int>(i);
            line.to = to;
            if (graph_line_points(g, m, line.from, static_cast<int>(k), line.points) != RC_OK) {
                if (refused != nullptr)
                    ++*refused;
                continue;
            }
            // When all points coincide, add stores nothing and there is no line to hand out.
            if (line.points.size() >= 2)
                lines.push_back(std::move(line));
        }
    }
    return lines;
}

bool S_MouseOnEdge(const std::vector<GraphPoint> &points, GraphPoint p, int r)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const GraphPoint a = points[i - 1], b = points[i];
        // Both slopes are taken from the segment's start, so p must not share its x, or the second
        // division would be by zero.
        if (a.x != b.x && p.x != a.x) {
            const double s1 = static_cast<double>(b.y - a.y) / (b.x - a.x);
            const double s2 = static_cast<double>(p.y - a.y) / (p.x - a.x);
            // The slope alone would also accept points far out on the extended line; the grown box
            // limits the hit to the segment. From (0,0) to (100,50), p at (50,27) has slope 0.54
            // against 0.5 and hits.
            if (std::fabs(s1 - s2) <= 0.2 && p.x >= std::min(a.x, b.x) - r && p.x <= std::max(a.x, b.x) + r &&
                p.y >= std::min(a.y, b.y) - r && p.y <= std::max(a.y, b.y) + r)
                return true;
        } else if (a.x != b.x) {
            // Here p is exactly above or below the start, where no slope exists, so plain vertical
            // distance decides.
            if (std::abs(p.y - a.y) <= r)
                return true;
        } else if (std::abs(p.x - a.x) <= r && p.y >= std::min(a.y, b.y) - r && p.y <= std::max(a.y, b.y) + r) {
            return true;
        }
    }
    return false;
}
