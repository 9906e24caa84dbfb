// product/treefile.h - multi-level explosion of a query by links into a tree
// file, and the load of a tree file into a frame object's rows.
//
// The level SELECT names the parent key by its first N markers ("&1" ...),
// N being the count of the son member's key columns. The walk runs the SELECT
// for the starting values, writes every row it returns as a node and runs the
// SELECT again with that node's son-key values, depth first, down to the
// depth limit.
//
// Tree file: fixed-size records with no header, each the values block of the
// tree record descriptor (the described select list followed by the Short
// TREE_LEVEL_NO), in depth-first pre-order. Record 0 is the root (level 0,
// every element empty but the son-key elements, which hold the starting
// values); every record is followed by its own subtree; sons come in the
// SELECT's order. The file is private to the process (host layout).
//
// Spill file: rows of the target Array (its row values blocks) in row order,
// no header; the batches that did not fit the Array. Its path is kept in the
// "TREES" entity of the frame's client data, one String element per frame
// object named by its FRM_OBJ_ID.
//
// Invariants:
//   (1) the walk never descends twice into one key on the current path: a
//       node whose son key repeats an ancestor's (the root's included) is
//       written, not descended into, and W-3095-COMM-TREE_LOOP is reported
//       once per build;
//   (2) memory holds one level Array per open level of the path and the
//       sons of keys already read (at most TREE_SONS_CACHE_BYTES; the oldest
//       not on the path go first when room is needed), never the tree:
//       nodes stream to the file as they are visited; within one build the
//       sons of a key are selected once while the budget lasts; on a
//       database server they are read ahead in batches of keys (the key at
//       hand, the keys waiting on the path, then breadth first below them),
//       each key's sons in the order of its own SELECT;
//   (3) the caller's marker list is never changed; the walk binds a private
//       copy;
//   (4) a load without a level limit from the setup takes TREE_DEFAULT_LEVELS.
//
// State: the walk state (limit, deepest level) is process-wide; one build
// runs at a time. The last build's setup (its SELECT text with the classes
// substituted and its son-key positions) serves the next build of the same
// arguments while the class metadata and table descriptions stay (the SQL
// layer's description generation). Results: 1, or 3 with the failure reported.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "db/fsql_lists.h"
#include "meta/query/dqur_types.h"

struct Array;
struct MDscEl;
struct Set;
struct FrmObject;

// Levels a load walks when neither TREE_LEVELS_NUM nor the base
// configuration's LEVELS_REPORTED says how deep.
inline constexpr short TREE_DEFAULT_LEVELS = 99;

// Memory the sons of already expanded keys may hold during one build; a
// shared sub-assembly met again within it is not selected again.
inline constexpr int64_t TREE_SONS_CACHE_BYTES = 64ll * 1024 * 1024;

// The element that carries a record's level.
inline constexpr const char *TREE_LEVEL_NAME = "TREE_LEVEL_NO";

[[nodiscard]] Rc DCOM_LoadTree(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                               QueryDescrEl *markers, const MDscEl *aliases, int unused, Array **target, int32_t batch,
                               int32_t growth, short shrink, void *buffer, int32_t capacity,
                               const short *target_positions, char *spill_path);

[[nodiscard]] Rc DCOM_SelectTreeFile(const char *link_class, const char *son_alias, const char *select_text,
                                     SelColumn *sel, QueryDescrEl *markers, const MDscEl *aliases, int unused,
                                     MDscEl **record, const char *tree_path, short depth_limit);

// positions: tree record elements of the son key, ended by -1.
[[nodiscard]] Rc DCOM_CreateTreeFile(const char *select_text, QueryDescrEl *markers, const short *positions,
                                     const char *tree_path, MDscEl **record, short *depth_limit);

[[nodiscard]] Rc DCOM_SaveTreeFileName(const char *spill_path, Set *cld, FrmObject *object);

// The count of records written by the last build (root included).
int32_t DCOM_TreeRecordCount();

// Sets the memory the kept sons of the builds that start from now on may
// hold (TREE_SONS_CACHE_BYTES unless set; a test's small structure lets
// kept lists go with a smaller one); the value before.
int64_t DCOM_TreeSonsBudget(int64_t bytes);
