// product/treeunload.h - a product structure written to a tool interface
// file, level by level, so that an outside tool can rebuild the tree.
//
// File (record layout 2 of the text record files: NAME=VALUE lines, a record
// ends with an empty line), appended to whatever the file holds:
//   [RELATION=<title>]
//   <empty line> <root record> <empty line>
//   then per level, per parent in order, per child in order:
//   <parent key record> <empty line> <child record> <empty line>
//   <link record> <empty line>
// Root record: the root class's attributes (ZZ_ID and DB_ZZ_ID with the
// identity flag; ZZ_COUNTER left out with the no-counter flag). Child record:
// the child's attributes; link record: the link's. A user-defined-type attribute is
// followed by its expansion columns (<attr>_CODE and <attr>_SDSC for the
// column mask 48; "*DEL*" for a value the type no longer holds or that is
// marked deleted). Parent key record: the root class's main identifier, taken
// from the parent. Children are pruned to the revisions active at the date
// with the status mask; a root that is not active is left out, its children
// are still written.
//
// Invariants:
//   (1) a value holding a line end is never written: the record would forge
//       lines of the interface file; the unload stops with
//       S-0264-COMM-LINE_BREAK_IN_VALUE;
//   (2) a node whose key repeats one of its ancestors' (the structure
//       contains itself) is written once more, its children are not, and
//       W-3095-COMM-TREE_LOOP is reported once per unload;
//   (3) the flat-file layout in force before the unload is restored after it.
//
// Results: 1, or 3 with the failure reported.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MDscEl;

struct TreeRelation {
    const char *name; // "RELATION"
    const char *title;
};

[[nodiscard]] Rc DCOM_Tools_UnloadTreeToIntrf(const MDscEl *root_ident, const char *root_class, const char *link_class,
                                              const MDscEl *aliases, const char *parent_alias, const char *child_alias,
                                              const char *add_from, const char *add_cond, short status_mask,
                                              short via_temp, int32_t date, short depth_limit,
                                              const TreeRelation *relation, const char *intrf_name, short with_zz_id,
                                              short udt_mask, short no_zz_counter, short empty_fields,
                                              const char *date_template);
