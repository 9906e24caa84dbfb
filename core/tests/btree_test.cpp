// btree_test.cpp - index trees over caller arrays and the reverse tree.
#include "core/btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Node {
    short left, right;
    unsigned char key;
};

BinTrContext node_context()
{
    BinTrContext ctx;
    ctx.key_offset = offsetof(Node, key);
    ctx.key_length = 1;
    ctx.node_size = sizeof(Node);
    return ctx;
}

// Builds a tree of one-byte keys inserted in the given order.
[[nodiscard]] short build(std::vector<Node> &nodes, const std::vector<unsigned char> &keys)
{
    BinTrContext ctx = node_context();
    nodes.assign(keys.size(), Node{});
    short root = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        nodes[i].key = keys[i];
        BinTrAdd(nodes.data(), &ctx, &root, static_cast<short>(i), &keys[i]);
    }
    return root;
}

TEST(BinTr, EqualKeysGoRightAndFindReturnsTheOneNearestTheRoot)
{
    std::vector<Node> n;
    short root = build(n, {5, 3, 8, 5});
    EXPECT_EQ(root, 0);
    EXPECT_EQ(n[0].left, 1);
    EXPECT_EQ(n[0].right, 2);
    EXPECT_EQ(n[2].left, 3); // the second 5 sits left of 8
    BinTrContext ctx = node_context();
    unsigned char five = 5, nine = 9;
    EXPECT_EQ(BinTrFind(n.data(), &ctx, root, &five), 0);
    EXPECT_EQ(BinTrFind(n.data(), &ctx, root, &nine), -1);
    EXPECT_EQ(BinTrFind(n.data(), &ctx, -1, &five), -1);
    EXPECT_LT(BinTrCompare(n.data(), &ctx, 2, &five), 0);
}

TEST(BinTr, DeleteRootHangsRightSubtreeUnderRightmostOfLeft)
{
    std::vector<Node> n;
    short root = build(n, {5, 3, 8, 5});
    BinTrContext ctx = node_context();
    unsigned char five = 5, absent = 7;
    BinTrDelete(n.data(), &ctx, &root, &absent);
    EXPECT_EQ(root, 0);
    BinTrDelete(n.data(), &ctx, &root, &five);
    EXPECT_EQ(root, 1);
    EXPECT_EQ(n[1].right, 2);
    // The second 5 is still reachable.
    EXPECT_EQ(BinTrFind(n.data(), &ctx, root, &five), 3);
}

TEST(BinTr, NextWalksEveryNodeInKeyOrder)
{
    std::vector<unsigned char> keys = {50, 30, 80, 20, 40, 70, 90, 35, 45, 10, 60, 85, 95, 31, 32, 33};
    std::vector<Node> n;
    short root = build(n, keys);
    BinTrContext ctx = node_context();
    short *handle = nullptr;
    std::vector<unsigned char> seen;
    for (short i = BinTrNext(n.data(), &ctx, root, &handle); i >= 0; i = BinTrNext(n.data(), &ctx, root, &handle))
        seen.push_back(n[i].key);
    BinTrFreeHandle(&handle);
    EXPECT_EQ(handle, nullptr);
    std::vector<unsigned char> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(seen, sorted);
}

struct Rec {
    char key[2];
    char parent[2];
    short order;
};

TEST(ReverseTree, ParentsChildrenAndTheVirtualRoot)
{
    Rec recs[] = {{"A", "Z", 0}, {"B", "A", 0}, {"C", "A", 0}};
    RvrsTreeDescr d;
    d.elements = recs;
    d.elem_size = sizeof(Rec);
    d.count = 3;
    d.key_offset = offsetof(Rec, key);
    d.parent_key_offset = offsetof(Rec, parent);
    d.key_length = 2;
    RvrsTreeNode *nodes = nullptr;
    ASSERT_EQ(RVRS_TREE_build(&d, &nodes), RC_OK);
    EXPECT_EQ(nodes[3].first_child, 0);
    EXPECT_EQ(nodes[0].parent, 3);
    EXPECT_EQ(nodes[0].first_child, 1);
    EXPECT_EQ(nodes[1].next_sibling, 2);
    EXPECT_EQ(nodes[2].next_sibling, -1);
    EXPECT_EQ(nodes[2].parent, 0);
    std::free(nodes);
}

TEST(ReverseTree, ChildrenFollowTheOrderField)
{
    Rec recs[] = {{"P", "-", 0}, {"X", "P", 3}, {"Y", "P", 1}, {"Z", "P", 2}};
    RvrsTreeDescr d;
    d.elements = recs;
    d.elem_size = sizeof(Rec);
    d.count = 4;
    d.key_offset = offsetof(Rec, key);
    d.parent_key_offset = offsetof(Rec, parent);
    d.key_length = 2;
    d.order_offset = offsetof(Rec, order);
    RvrsTreeNode *nodes = nullptr;
    ASSERT_EQ(RVRS_TREE_build(&d, &nodes), RC_OK);
    std::vector<short> kids;
    for (short c = nodes[0].first_child; c >= 0; c = nodes[c].next_sibling)
        kids.push_back(c);
    EXPECT_EQ(kids, (std::vector<short>{2, 3, 1}));
    std::free(nodes);
}

TEST(ReverseTree, CyclesAreRefusedWithoutLooping)
{
    struct Case {
        std::vector<Rec> recs;
    };
    const Case cases[] = {
        {{{"A", "B", 0}, {"B", "A", 0}}},                                              // two records naming each other
        {{{"A", "A", 0}}},                                                             // its own parent
        {{{"R", "-", 0}, {"A", "C", 0}, {"B", "A", 0}, {"C", "B", 0}, {"D", "A", 0}}}, // a loop below a sound root
    };
    for (const Case &c : cases) {
        RvrsTreeDescr d;
        d.elements = c.recs.data();
        d.elem_size = sizeof(Rec);
        d.count = static_cast<short>(c.recs.size());
        d.key_offset = offsetof(Rec, key);
        d.parent_key_offset = offsetof(Rec, parent);
        d.key_length = 2;
        RvrsTreeNode *nodes = reinterpret_cast<RvrsTreeNode *>(&d); // must be reset
        EXPECT_EQ(RVRS_TREE_build(&d, &nodes), RC_FAILED);
        EXPECT_EQ(nodes, nullptr);
    }
}

} // namespace
