// graph_layout_test.cpp - the layout of route maps by tables of maps and
// the positions their steps get, the points of lines and the line hit test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "workflow/layout/graph_layout.h"
#include "core/result.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

GraphLayout laid_out(const Lines &lines, const std::vector<std::string> &joins = {})
{
    GraphLayout g = graph_build(lines);
    graph_layout(g, joins);
    return g;
}

const GraphNode &node(const GraphLayout &g, const char *step)
{
    const int at = graph_find(g, step);
    EXPECT_GE(at, 0) << step;
    return g.nodes[at < 0 ? 0 : at];
}

// A fork with two one-step threads that join before the end.
const Lines kForkJoin = {{"step_BEGIN", "F"}, {"F", "A"}, {"F", "B"}, {"A", "J"}, {"B", "J"}, {"J", "step_END"}};
// The same with a second step on the first thread: the line from B into the
// join comes from two levels to its left.
const Lines kLongThread = {{"step_BEGIN", "F"}, {"F", "A1"}, {"F", "B"},       {"A1", "A2"},
                           {"A2", "J"},         {"B", "J"},  {"J", "step_END"}};

struct Placed {
    const char *step;
    float column;
    float row;
    int width;
    int level;
};

TEST(GraphLayout, PositionsOfTheStepsOfSmallMaps)
{
    struct Case {
        const char *name;
        Lines lines;
        std::vector<std::string> joins;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {"fresh map",
         {{"step_BEGIN", "step_END"}},
         {},
         {{"step_BEGIN", 0.3f, 0.6f, 1, 1}, {"step_END", 1.3f, 0.6f, 1, 2}}},
        {"fork and join",
         kForkJoin,
         {"J"},
         {{"step_BEGIN", 0.3f, 1.1f, 2, 1},
          {"F", 1.3f, 1.1f, 2, 2},
          {"A", 2.3f, 0.6f, 1, 3},
          {"B", 2.3f, 1.6f, 1, 3},
          {"J", 3.3f, 1.1f, 1, 4},
          {"step_END", 4.3f, 1.1f, 1, 5}}},
        {"long thread",
         kLongThread,
         {"J"},
         {{"A1", 2.3f, 0.6f, 1, 3}, {"A2", 3.3f, 0.6f, 1, 4}, {"B", 2.3f, 1.6f, 1, 3}, {"J", 4.3f, 1.1f, 1, 5}}},
        {"empty map", {}, {}, {{"INITIATOR", 0.3f, 0.6f, 1, 1}}},
    };
    for (const Case &c : cases) {
        const GraphLayout g = laid_out(c.lines, c.joins);
        for (const Placed &p : c.expected) {
            const GraphNode &n = node(g, p.step);
            EXPECT_FLOAT_EQ(n.column, p.column) << c.name << ": " << p.step;
            EXPECT_FLOAT_EQ(n.row, p.row) << c.name << ": " << p.step;
            EXPECT_EQ(n.width, p.width) << c.name << ": " << p.step;
            EXPECT_EQ(n.level, p.level) << c.name << ": " << p.step;
            EXPECT_TRUE(n.placed) << c.name << ": " << p.step;
        }
    }
}

TEST(GraphLayout, ALineIntoAJoinFromTwoLevelsLeftPassesAWaypointOneColumnRight)
{
    const GraphLayout g = laid_out(kLongThread, {"J"});
    const GraphNode &b = node(g, "B");
    ASSERT_EQ(b.edges.size(), 1u);
    EXPECT_TRUE(b.edges[0].waypoint);
    EXPECT_FLOAT_EQ(b.edges[0].column, b.column + 1.0f);
    EXPECT_FLOAT_EQ(b.edges[0].row, b.row);
    EXPECT_FALSE(node(g, "A2").edges[0].waypoint); // one level left: straight in

    const GraphMetrics m = graph_metrics(20, 8, 16); // W 88, H 32, G 48
    ASSERT_EQ(m.width, 88);
    ASSERT_EQ(m.gap, 48);
    std::vector<GraphPoint> points;
    ASSERT_EQ(graph_line_points(g, m, graph_find(g, "B"), 0, points), RC_OK);
    const GraphBox from = graph_box(m, b.column, b.row), via = graph_box(m, b.edges[0].column, b.edges[0].row);
    const GraphBox to = graph_box(m, node(g, "J").column, node(g, "J").row);
    const std::vector<GraphPoint> expected = {
        {from.x + 88, from.y + 16}, {via.x, via.y + 16}, {via.x + 88, via.y + 16}, {to.x, to.y + 16}};
    EXPECT_EQ(points, expected);
}

TEST(GraphLayout, StepsOnOneRowOfAColumnEndHalfARowApart)
{
    // The join's three children share its one row of width: its last child
    // lands on the row of Z2, a step of the other branch in the same column.
    const Lines lines = {{"R", "A"},  {"R", "B"},  {"A", "J"},  {"J", "Y1"},
                         {"J", "Y2"}, {"J", "Y3"}, {"B", "Z1"}, {"Z1", "Z2"}};
    const GraphLayout g = laid_out(lines, {"J"});
    const GraphNode &y3 = node(g, "Y3"), &z2 = node(g, "Z2");
    ASSERT_FLOAT_EQ(y3.column, z2.column);
    EXPECT_FLOAT_EQ(std::max(y3.row, z2.row) - std::min(y3.row, z2.row), 0.5f);
    for (const char *s : {"Y1", "Y2"})
        EXPECT_GE(std::min(y3.row, z2.row) - node(g, s).row, 0.5f) << s;
}

TEST(GraphLayout, TwoRootsAndCyclesAreLaidOutWithoutEndlessWalks)
{
    const std::vector<Lines> maps = {
        {{"R1", "X"}, {"R2", "Y"}, {"X", "Z"}},                                  // two roots
        {{"step_BEGIN", "A"}, {"A", "B"}, {"B", "C"}, {"C", "A"}},               // a cycle behind the root
        {{"A", "B"}, {"B", "A"}},                                                // nothing but a cycle
        {{"step_BEGIN", "A"}, {"A", "A"}, {"A", "step_END"}, {"Q", "step_END"}}, // a self line and a second root
    };
    for (const Lines &lines : maps) {
        const GraphLayout g = laid_out(lines);
        for (const GraphNode &n : g.nodes) {
            EXPECT_TRUE(n.placed) << n.step;
            EXPECT_GE(n.level, 1) << n.step;
            EXPECT_GE(n.width, 1) << n.step;
        }
        const GraphMetrics m = graph_metrics(20, 8, 16);
        int refused = -1;
        graph_lines(g, m, std::vector<bool>(g.nodes.size(), true), &refused);
        EXPECT_EQ(refused, 0);
    }
    // The second root's part stands below the first's.
    const GraphLayout g = laid_out(maps[0]);
    EXPECT_GT(node(g, "R2").row, node(g, "Z").row);
}

TEST(GraphLayout, MouseOnEdge)
{
    struct Case {
        std::vector<GraphPoint> line;
        GraphPoint p;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {100, 0}}, {50, 1}, true},
        {{{0, 0}, {100, 0}}, {50, 3}, false},
        {{{0, 0}, {100, 0}}, {101, 0}, true},
        {{{0, 0}, {100, 0}}, {103, 0}, false},
        {{{0, 0}, {100, 0}}, {0, 2}, true}, // straight above the start
        {{{0, 0}, {0, 100}}, {0, 5}, true},
        {{{0, 0}, {0, 100}}, {3, 50}, false},
        {{{0, 0}, {0, 100}}, {0, 103}, false},
        {{{0, 0}, {100, 100}}, {50, 30}, false},          // slope 0.6 against 1
        {{{0, 0}, {100, 0}, {100, 50}}, {101, 30}, true}, // the second segment
    };
    for (const Case &c : cases)
        EXPECT_EQ(S_MouseOnEdge(c.line, c.p, 2), c.hit) << c.p.x << "," << c.p.y;
}

} // namespace
