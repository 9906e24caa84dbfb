// vault/vaultctx.h - what a vault set learns beyond registrations: the link
// targets a run takes over, and the context members filled from method
// options (the run's EO and its product-structure tree type).
#pragma once

#include "core/result.h"

struct Set;
struct Array;
struct MethCtx;

// Splits the link rows of a link class against the set (targets at the end
// basic_alias of each row; target_objects row i stands for link_rows row i):
// link_rows keeps the rows whose target is left alone or newly taken over
// (registered with status 1); *replaced receives the targets the run itself
// processed (mode 1: also those under change), or null when there is none.
// mode 1 check-out, 0 check-in. 1 or the first failing code.
[[nodiscard]] Rc VAULT_GetProcessesTargets(Set *set, short mode, const char *link_class, const char *basic_alias,
                                           Array *link_rows, Array *target_objects, Array **replaced, short flags);
// Registers the object of cls that the method's options name (each key
// attribute an option of its name) or, for EO_ID, the workflow context,
// with status -1. 5 when neither names one.
[[nodiscard]] Rc VAULT_PrepareSet(MethCtx *ctx, const char *cls, Set *set, short unused, short flags);
// Adds the context member TREE_TYPE: the tree-type row of the run with
// CURRENT_TREE_TYPE (its link class) and TREE_TYPE_CLASS.
[[nodiscard]] Rc VAULT_PrepareTreeType(MethCtx *ctx, const char *cls, Set *set);
