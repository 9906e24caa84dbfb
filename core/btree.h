// core/btree.h - index trees over records that live in a caller's array, and
// the reverse tree built from child-to-parent keys.
//
// The nodes of a tree are elements of a contiguous array addressed by 16-bit
// indexes; each node begins with its left and right child (signed 16-bit,
// -1 for none) and the rest belongs to the caller. Keys are runs of bytes at
// a fixed offset, compared as unsigned bytes. Smaller keys go left, greater
// or equal keys go right, so a look-up finds the equal key nearest the root.
// Nothing is allocated per node and the tree is not balanced.
#pragma once

#include "core/result.h"

#include <cstdint>

// Where the keys of a tree lie and how big its nodes are.
struct BinTrContext {
    const void *key_base = nullptr; // separate element array holding the keys; null: keys inside the nodes
    short elem_size = 0;            // bytes of one element of key_base
    short key_offset = 0;           // key position in a node (or in an element of key_base)
    short key_length = 0;           // bytes compared
    short node_size = 0;            // bytes of one node of the node array
};

// The links every node starts with.
struct BinTrNode {
    short left;
    short right;
};

void BinTrAdd(void *nodes, const BinTrContext *ctx, short *root, short index, const void *key);
int BinTrCompare(const void *nodes, const BinTrContext *ctx, short index, const void *key);
[[nodiscard]] short BinTrFind(const void *nodes, const BinTrContext *ctx, short root, const void *key);
void BinTrDelete(void *nodes, const BinTrContext *ctx, short *root, const void *key);
// In-order walk: the first call (null *handle) allocates the handle and
// returns the smallest key's node; -1 after the last. Free with BinTrFreeHandle.
[[nodiscard]] short BinTrNext(const void *nodes, const BinTrContext *ctx, short root, short **handle);
Rc BinTrStoreInHandle(short index, short **handle);
void BinTrFreeHandle(short **handle);

// A flat table of records that each name their parent by key.
struct RvrsTreeDescr {
    const void *elements = nullptr;
    short elem_size = 0;
    short count = 0;
    short key_offset = 0;
    short parent_key_offset = 0;
    short key_length = 0;
    short order_offset = -1; // signed 16-bit field ordering children; negative for none
};

// Node i describes element i; node count is the virtual root of the records
// whose parent key names no record. -1 means none.
struct RvrsTreeNode {
    short parent;
    short next_sibling;
    short first_child;
    short mark;
};

// Builds count + 1 reverse-tree nodes into *out (the caller frees them with
// std::free). 3 when the parent keys form a cycle (no message) or memory runs out.
Rc RVRS_TREE_build(const RvrsTreeDescr *descr, RvrsTreeNode **out);
