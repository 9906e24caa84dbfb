// core/btree.cpp - binary index trees over caller arrays, their in-order walk,
// and the reverse tree (parent, child and sibling links from parent keys).
//
// The reverse tree refuses parent keys that form a cycle: every walk up the
// parent links marks the nodes it passes, so it ends after at most n steps
// whatever the keys hold.
#include "core/btree.h"
#include "core/result.h"

#include "core/mess.h"
#include "core/trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

BinTrNode *node_at(void *nodes, const BinTrContext *ctx, short i)
{
    return reinterpret_cast<BinTrNode *>(static_cast<char *>(nodes) + static_cast<std::ptrdiff_t>(i) * ctx->node_size);
}

const BinTrNode *node_at(const void *nodes, const BinTrContext *ctx, short i)
{
    return reinterpret_cast<const BinTrNode *>(static_cast<const char *>(nodes) +
                                               static_cast<std::ptrdiff_t>(i) * ctx->node_size);
}

const unsigned char *key_of(const void *nodes, const BinTrContext *ctx, short i)
{
    if (ctx->key_base)
        return static_cast<const unsigned char *>(ctx->key_base) + static_cast<std::ptrdiff_t>(i) * ctx->elem_size +
            ctx->key_offset;
    return reinterpret_cast<const unsigned char *>(node_at(nodes, ctx, i)) + ctx->key_offset;
}

// Handle layout: [0] last node returned, [1] stack capacity, [2] top index
// (-1 empty), [3...] the stack.
constexpr int kHandleHead = 3;
constexpr short kHandleStep = 10;

bool push_left_path(const void *nodes, const BinTrContext *ctx, short from, short **handle)
{
    for (short i = from; i >= 0; i = node_at(nodes, ctx, i)->left)
        if (BinTrStoreInHandle(i, handle) != RC_OK)
            return false;
    return true;
}

} // namespace

int BinTrCompare(const void *nodes, const BinTrContext *ctx, short index, const void *key)
{
    TraceScope trace("BinTrCompare", TRACE_LEVEL_LIB);
    return std::memcmp(key, key_of(nodes, ctx, index), static_cast<size_t>(ctx->key_length));
}

void BinTrAdd(void *nodes, const BinTrContext *ctx, short *root, short index, const void *key)
{
    TraceScope trace("BinTrAdd", TRACE_LEVEL_LIB);
    BinTrNode *added = node_at(nodes, ctx, index);
    added->left = -1;
    added->right = -1;
    if (*root < 0) {
        *root = index;
        return;
    }
    short cur = *root;
    for (;;) {
        BinTrNode *n = node_at(nodes, ctx, cur);
        short &next =
            std::memcmp(key, key_of(nodes, ctx, cur), static_cast<size_t>(ctx->key_length)) < 0 ? n->left : n->right;
        if (next < 0) {
            next = index;
            return;
        }
        cur = next;
    }
}

short BinTrFind(const void *nodes, const BinTrContext *ctx, short root, const void *key)
{
    TraceScope trace("BinTrFind", TRACE_LEVEL_LIB);
    short cur = root;
    while (cur >= 0) {
        int c = std::memcmp(key, key_of(nodes, ctx, cur), static_cast<size_t>(ctx->key_length));
        if (c == 0)
            return cur;
        const BinTrNode *n = node_at(nodes, ctx, cur);
        cur = c < 0 ? n->left : n->right;
    }
    return -1;
}

void BinTrDelete(void *nodes, const BinTrContext *ctx, short *root, const void *key)
{
    TraceScope trace("BinTrDelete", TRACE_LEVEL_LIB);
    short *link = root;
    while (*link >= 0) {
        int c = std::memcmp(key, key_of(nodes, ctx, *link), static_cast<size_t>(ctx->key_length));
        if (c == 0)
            break;
        BinTrNode *n = node_at(nodes, ctx, *link);
        link = c < 0 ? &n->left : &n->right;
    }
    if (*link < 0)
        return;
    BinTrNode *gone = node_at(nodes, ctx, *link);
    if (gone->left < 0) {
        *link = gone->right;
        return;
    }
    if (gone->right >= 0) {
        short rightmost = gone->left;
        while (node_at(nodes, ctx, rightmost)->right >= 0)
            rightmost = node_at(nodes, ctx, rightmost)->right;
        node_at(nodes, ctx, rightmost)->right = gone->right;
    }
    *link = gone->left;
}

Rc BinTrStoreInHandle(short index, short **handle)
{
    short *h = *handle;
    if (h[2] + 1 >= h[1]) {
        auto *grown = static_cast<short *>(std::realloc(h, sizeof(short) * (kHandleHead + h[1] + kHandleStep)));
        if (!grown) {
            mess_report("S-0200-COMM-NOMEMORY", "Binary Tree", 0);
            return RC_FAILED;
        }
        h = grown;
        h[1] = static_cast<short>(h[1] + kHandleStep);
        *handle = h;
    }
    h[2] = static_cast<short>(h[2] + 1);
    h[kHandleHead + h[2]] = index;
    return RC_OK;
}

void BinTrFreeHandle(short **handle)
{
    if (!handle)
        return;
    std::free(*handle);
    *handle = nullptr;
}

short BinTrNext(const void *nodes, const BinTrContext *ctx, short root, short **handle)
{
    TraceScope trace("BinTrNext", TRACE_LEVEL_LIB);
    if (!*handle) {
        auto *h = static_cast<short *>(std::malloc(sizeof(short) * (kHandleHead + kHandleStep)));
        if (!h) {
            mess_report("S-0200-COMM-NOMEMORY", "Binary Tree", 0);
            return -1;
        }
        h[0] = -1;
        h[1] = kHandleStep;
        h[2] = -1;
        *handle = h;
        if (!push_left_path(nodes, ctx, root, handle))
            return -1;
    }
    short *h = *handle;
    if (h[2] < 0)
        return -1;
    short found = h[kHandleHead + h[2]];
    h[2] = static_cast<short>(h[2] - 1);
    h[0] = found;
    if (!push_left_path(nodes, ctx, node_at(nodes, ctx, found)->right, handle))
        return -1;
    return found;
}

Rc RVRS_TREE_build(const RvrsTreeDescr *d, RvrsTreeNode **out)
{
    TraceScope trace("RVRS_TREE_build");
    *out = nullptr;
    const short n = d->count < 0 ? 0 : d->count;
    auto *tree = static_cast<BinTrNode *>(std::malloc(sizeof(BinTrNode) * (n > 0 ? n : 1)));
    auto *rev = static_cast<RvrsTreeNode *>(std::malloc(sizeof(RvrsTreeNode) * (n + 1)));
    if (!tree || !rev) {
        std::free(tree);
        std::free(rev);
        return mess_report("S-0200-COMM-NOMEMORY", "Frame Control", 0);
    }
    BinTrContext ctx;
    ctx.key_base = d->elements;
    ctx.elem_size = d->elem_size;
    ctx.key_offset = d->key_offset;
    ctx.key_length = d->key_length;
    ctx.node_size = sizeof(BinTrNode);
    const auto *base = static_cast<const char *>(d->elements);
    auto element = [&](short i) { return base + static_cast<std::ptrdiff_t>(i) * d->elem_size; };

    short root = -1;
    for (short i = 0; i < n; ++i)
        BinTrAdd(tree, &ctx, &root, i, element(i) + d->key_offset);
    for (short i = 0; i <= n; ++i)
        rev[i] = RvrsTreeNode{-1, -1, -1, -1};

    std::vector<short> last_child(static_cast<size_t>(n) + 1, -1);
    for (short i = 0; i < n; ++i) {
        short parent = BinTrFind(tree, &ctx, root, element(i) + d->parent_key_offset);
        if (parent < 0)
            parent = n;
        if (last_child[parent] < 0)
            rev[parent].first_child = i;
        else
            rev[last_child[parent]].next_sibling = i;
        last_child[parent] = i;
        rev[i].parent = parent;
    }
    std::free(tree);

    // Each walk marks the nodes it passes with its start; meeting its own
    // mark again means the parents loop.
    for (short i = 0; i < n; ++i) {
        if (rev[i].mark != -1)
            continue;
        short j = i;
        while (j != n && j >= 0 && rev[j].mark == -1) {
            rev[j].mark = i;
            j = rev[j].parent;
        }
        if (j != n && j >= 0 && rev[j].mark == i) {
            std::free(rev);
            return RC_FAILED;
        }
    }

    if (d->order_offset >= 0) {
        auto order = [&](short i) {
            short v;
            std::memcpy(&v, element(i) + d->order_offset, sizeof v);
            return v;
        };
        std::vector<short> kids;
        for (short p = 0; p <= n; ++p) {
            kids.clear();
            for (short c = rev[p].first_child; c >= 0; c = rev[c].next_sibling)
                kids.push_back(c);
            if (kids.size() < 2)
                continue;
            std::stable_sort(kids.begin(), kids.end(), [&](short a, short b) { return order(a) < order(b); });
            rev[p].first_child = kids.front();
            for (size_t k = 0; k + 1 < kids.size(); ++k)
                rev[kids[k]].next_sibling = kids[k + 1];
            rev[kids.back()].next_sibling = -1;
        }
    }
    *out = rev;
    return RC_OK;
}
