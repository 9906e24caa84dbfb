// gui/kit/kit_tree.h - the tree browser of a browser frame object:
// boxes joined by elbow lines, loaded level by level through a node loader,
// with an overview of the whole tree beside it.
//
// The browser lives in a panel "BROWS_PANEL" under the frame object's widget
// (or the frame's window): the browser "BROWS1" and the overview "BOVER1".
// A node carries its display text (lines split at line feeds, at most 199
// characters), a link text drawn along the line to its parent, an icon name
// and an owned copy of its values (the layout of the object's Entity:
// ZZ_UPDATE_ROW, then one element per field).
//
// Loading stops at the load depth, a level count that counts the node the
// load starts from as the first (2: the root and its children, the children
// loaded with the last-level flag; 2 unless the calling frame's client data
// says otherwise; 0 or less: no limit). Whatever the depth, a node whose
// values repeat those of one of its ancestors is added as a leaf and
// reported ("E-0525-GUI-BROW_NODE_CYCLE"), so cyclic data never expands
// endlessly; a chain deeper than GUI_BROW_MAX_DEPTH stops the same way.
//
// Results 1, 3 (reported), 5 not found.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct Array;
struct MDscEl;

constexpr int GUI_BROW_MAX_DEPTH = 256;

// The node loader: fills the node's text (200 bytes), line count, link text
// (200), icon name (48) from its values and returns its children (rows copied
// by name into the node layout; none or empty for a leaf or the last level).
using GuiBrowLoader = Rc (*)(FrmObject *object, MDscEl *values, char *text, short *lines, char *link, char *icon,
                             short last_level, Array **children);

[[nodiscard]] Rc GUI_Brow_BeforeInitSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_Brow_AfterInitSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_Brow_Draw(FrmFrame *frame, FrmObject *object, short depth, GuiBrowLoader loader);
[[nodiscard]] Rc GUI_Brow_Clear(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_Brow_GetSelectedNode(FrmObject *object, MDscEl **out);
[[nodiscard]] Rc GUI_Brow_CheckSelectedNode(FrmObject *object);
[[nodiscard]] Rc GUI_Brow_GetParentSlctNode(FrmObject *object, MDscEl **out);
[[nodiscard]] Rc GUI_Brow_ParentList(FrmObject *object, Array **out);
void GUI_Brow_GetRoot(FrmObject *object, MDscEl **out);
[[nodiscard]] Rc GUI_Brow_FindNode(FrmObject *object, void *unused, MDscEl *values);
[[nodiscard]] Rc GUI_Brow_GetNodeMdsc(FrmObject *object, MDscEl *values, MDscEl **out);
[[nodiscard]] Rc GUI_Brow_FindValue(Array **out, FrmObject *object, MDscEl *values);
[[nodiscard]] Rc GUI_Brow_UpdSelectedNode(FrmObject *object, MDscEl *values);
[[nodiscard]] Rc GUI_Brow_DelNode(FrmObject *object);
[[nodiscard]] Rc GUI_Brow_DrawSubtree(FrmObject *object);
[[nodiscard]] Rc GUI_Brow_HideSubtree(FrmObject *object);
[[nodiscard]] Rc GUI_Brow_DrilSubtree(FrmObject *object);
[[nodiscard]] Rc GUI_Brow_Scale(FrmObject *object, short zoom);
[[nodiscard]] Rc GUI_Brow_GetTextWidth(FrmObject *object, short *count);
Rc GUI_Brow_GetNodeText(FrmObject *object, MDscEl *values, char *text, short *lines, char *link, char *icon);

// Fills the tree-browser hooks of the frame runtime (gui/frm_kit.h).
struct FrmKitHooks;
void GUI_Brow_InstallHooks(FrmKitHooks &hooks);

// Before a menu command or a button click: every browser under the window
// or panel puts its cursor on its selected node.
void GUI_Brow_SyncCursor(void *window_or_panel);

// Tests and the notify layer: the browser widget of an object (QWidget*),
// the number of nodes, and a node's display text by its place (root 0,
// children in depth-first order), or null.
void *GUI_Brow_Widget(FrmObject *object);
int GUI_Brow_NodeCount(FrmObject *object);
const char *GUI_Brow_NodeText(FrmObject *object, int index);
// Where a click on the node at a depth-first place lands: a point of the
// browser's viewport (the view scrolled to show the node); 1 or 3.
[[nodiscard]] Rc GUI_Brow_NodePoint(FrmObject *object, int index, int *x, int *y);
// Selects the node at a depth-first place (as a click does); 1 or 3.
[[nodiscard]] Rc GUI_Brow_SelectByIndex(FrmObject *object, int index);
// Drops the node at one place onto the node at another (as a drag does).
[[nodiscard]] Rc GUI_Brow_DragDrop(FrmObject *object, int dragged, int target);
