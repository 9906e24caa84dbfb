// product/whereused.h - the node function of where-used (impact) browsers.
//
// Nodes alternate between two kinds, all in the browser frame object's
// layout (which holds CLASS_ID, LNK_CL, TRG and SRC beside the shown
// attributes):
//   - an object node (TRG empty): its children are the link classes through
//     which the object is used at least once, from the IMP_LNK_CL rows of its
//     CLASS_ID;
//   - a link-class node (TRG and SRC of its IMP_LNK_CL row): its children are
//     the objects that use the object above it through that link class; a
//     link that does not name the user's revision lists only the newest
//     revision of each user.
// A link class whose name holds "_DEF" is queried under the current base tree
// type: the text after the underscore of the first "_DEF" is replaced by the
// setup value BASE_TYPE_SUFFIX; the node keeps the configured name.
//
// The object above a link-class node is the parent of the browser's selected
// node, asked of the window kit (frm_kit().brow_get_parent_selected_node).
//
// Results: 1, 3 (reported), 5 (BASE_TYPE_SUFFIX missing for a "_DEF" class).
#pragma once

#include "core/result.h"

struct Array;
struct MDscEl;
struct FrmObject;

[[nodiscard]] Rc LoadImpact(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon,
                            short depth_flag, Array **children);

// The link class to query for a configured name: 1 with the name in out,
// 5 when the name needs BASE_TYPE_SUFFIX and it is not set.
[[nodiscard]] Rc DCOM_TreeTypeLinkClass(const char *configured, char *out, int size);
