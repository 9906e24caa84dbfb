// product/children.h - single-level services of product structures: the
// children of a tree-browser node (unit effectivity, pruning to active
// revisions, find-number order), the node function of part structures, the
// objects linked to one object, revision pruning of any list, a frame
// object's second table, and the change of a part-list quantity from a date.
//
// Node functions (browser node loaders) share one argument list: the browser
// frame object, the node descriptor, out node text (200), out count of text
// fields, out second text (200), out icon name, the depth-limit flag (non-zero:
// the browser draws nothing below this node) and out Array** children.
//
// Options of the children load come from the method context that opened the
// browser's frame (option text, then its PARAM); ADD_FROM and ADD_COND only
// from the PARAM entity of the browser frame's own client data, which methods
// fill from their metadata options: LNK_CL (mandatory), TRG, PRN, M1 ... M20,
// ADD_FROM, ADD_COND, REV_PRUNE, SORT_BY_FN. VALUE_LEVEL (client data of the
// opener) carries EFF_DATE, UD_STATUS and the unit values TPPROJECT,
// BUILD_ITEM, PROGRAM, UNIT_SER, UNIT_NUM.
//
// Invariants: every value taken from a node, an option or a row reaches SQL
// as a bound parameter; a failed quantity change leaves both part-list rows
// as they were.
//
// Results: 1, 3 (reported), 5 (nothing found, where said), 2 (already in order).
#pragma once

#include "core/result.h"

#include <cstdint>

#include "gui/frm_kit.h"

struct Array;
struct MDscEl;
struct FrmObject;
struct MethCtx;

// A node function of a tree browser: the kit's node loader.
using TreeNodeFunction = FrmBrowLoader;

// UD_STATUS to the status mask of the active-revision look-up: 0 -> 1,
// 1 -> 3, 2 -> 9, anything else 255.
[[nodiscard]] short DCOM_StatusMask(short ud_status);

Rc DCOM_load_children(FrmObject *browser, MDscEl *node, Array **children);
[[nodiscard]] Rc TREELoadChild(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon,
                               short depth_flag, Array **children);
// The node function of as-built browsers (see asbuiltnode.cpp).
[[nodiscard]] Rc AsBuiltLoad(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon,
                             short depth_flag, Array **children);
// bound: the values of the markers "&1".."&n" of add_cond (null: none).
[[nodiscard]] Rc DCOM_Get_linked(const char *target_alias, const char *source_alias, const char *link_class,
                                 const MDscEl *source_key, const MDscEl *columns, const char *add_from,
                                 const char *add_cond, Array **result, const MDscEl *bound = nullptr);
[[nodiscard]] Rc DCOM_PruneRev(const char *cls, Array *rows, int32_t date, short status_mask, short mode,
                               const MDscEl *ident, short *deleted);
void DCOM_get_add_tab(FrmObject *object, const char *cls, char **add_class, char **add_attr);
[[nodiscard]] Rc DCOM_ChangePartQuatity(double quantity, int32_t date_from, const MDscEl *link_key);
[[nodiscard]] Rc prune_extended_unit(Array *children, const MethCtx *ctx, const MDscEl *node);

// The date and status mask of the opener's VALUE_LEVEL (today and 255 when
// absent).
void DCOM_ValueLevelDateMask(const MethCtx *ctx, int32_t *date, short *mask);
