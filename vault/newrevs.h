// vault/newrevs.h - look-ups the copy of links and the undo need: objects
// replaced by their new revisions, the extra key values of the link rows
// between two objects, and the link classes of the product-structure tree
// types.
//
// Results: 1, 3 (reported or silent where said), 5 not found, or the failing
// read's code.
#pragma once

#include "core/result.h"

struct Array;
struct Set;
struct MDscEl;

// Each row becomes the revision checked out from it that is still in work
// (PREV_REVISION = the row's REVISION, STATUS 0). A null Array is fine.
[[nodiscard]] Rc GetNewRevs(Array *rows, const char *cls, short end_mode);
// Each row's object read again by its key (the mass change's rows already
// name the new revisions).
[[nodiscard]] Rc MBC_GetNewRevs(Array *rows, const char *cls, short end_mode);
// The link's key attributes that refer to neither object, one row per link
// row between them; *out stays null (and *count unchanged) when there are
// none of either.
[[nodiscard]] Rc LinkGetAdditionalToKey(const char *link_class, const MDscEl *first, const char *first_alias,
                                        const MDscEl *second, const char *second_alias, Array **out, short *count);
// The link classes ("ITEM_PS" and the type's suffix) of the tree types,
// without the run's current one unless keep_current is 1; current receives
// the current one's name (room for 33 bytes).
[[nodiscard]] Rc VAULT_GetPIRLATreeTypes(Set *set, short keep_current, Array **out, short *count, char *current,
                                         short end_mode);
