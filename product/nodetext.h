// product/nodetext.h - the texts of a structure browser's node.
//
// Node text: for each field of the browser frame object that is shown
// (visibility 2), in field order, whose class is `cls` or `link_cls` (any
// class when both are null), the node's value of the field (element named by
// the field id) as text, trimmed, reversed for right-to-left fields, cut at
// its first line end and followed by "\n", while the text stays under 200
// characters; *count gets the number of such fields. The second text is made
// the same way from the shown fields of class `link_cls` (none when null).
// Icon: the first counted field's icon, else "prlicon.<class>".
#pragma once

#include "core/result.h"

struct FrmObject;
struct MDscEl;

inline constexpr int TREE_NODE_TEXT_MAX = 200;

Rc DCOM_NodeText(FrmObject *browser, const MDscEl *node, const char *cls, const char *link_cls, char *text,
                 short *count, char *second, char *icon);
