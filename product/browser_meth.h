// product/browser_meth.h - the structure browser's methods: the browser frame
// ("BROWSER") opened on one object and drawn through a node function of the
// table of not-unified functions, the level frame, redraw, zoom, subtrees,
// the selected node and its parent as current objects, detail frames opened
// on a node (update, copy into the browser panel, root test, list row
// removal), the link title, and the as-built parent a tree starts from.
//
// Script name       routine (trace) name
// BrowFrmOpenDraw   METH_Frm_BrowOpenDraw
// BrowFrmOpen       METH_Frm_BrowOpen
// LevelFrame        METH_Frm_Level
// LVLInitDisplay    LVL_InitDisplay
// LVLSaveLevel      LVL_SaveLevel
// BROWDraw          BROW_BrowserDraw
// BROWChangeScale   BROW_ChangeScale
// BROWDrawSubtree   BROW_DrawSubtree
// BROWHideSubtree   BROW_HideSubtree
// BROWToggleTree    BROW_DrillSubtree
// BROWChckSlcNode   BROW_CheckSlctNode
// BROWSetSlctNode   BROW_SetSlctNode
// BROWSetPrntNode   BROW_SetPrntNode
// BROWSnglUpdate    BROW_SingleUpdate
// BROWSetIntrObj    BROW_SetIntrObj
// BROWInitNode      BROW_InitNodeDisplay
// BROWChkRootNode   BROW_CheckRootNode
// BROWDelRowPrn     BROW_DelRowParentFrm
// BROWBrowClear     BROW_BrowserClear
// BROWSetDropNode   BROW_SetDropNode
// BROWDelSlcNode    BROW_DelSlcNode
// BROWSetLnkTit     BROW_SetLnkTit
// IfBrowsInvk       METH_IfBrowsInvk
// BuiltSetPrnt      BUILT_SaveLevel
// BUILTSetIntrObj   BUILT_SetIntrObj
// BUILTChkIfRoot    BUILT_CheckRootNode
//
// A browser frame is the frame "BROWSER" or any frame whose default object is
// a tree browser (an open method may load one under any id, with or without a
// root): the tree methods act on the frame they are called from when it is
// one, else on the first browser up its chain of invoking frames.
//
// The tree itself is the window kit's, reached through the hooks of
// gui/frm_kit.h; without a kit the tree steps give 3 (the frame steps and the
// database steps work as ever). The level count counts the root as the first
// level (1: the root alone; 0 or less: every level).
//
// Invariants: an update from a detail frame never writes PASSWORD (only the
// password change sets it); a failed update leaves the tree node, the list
// and the detail frame as they were; the options that name frames, link
// classes and loaders come from method options, the values of nodes and
// panels reach SQL only as bound values.
//
// Results: 1, 2 (the level frame was not confirmed), 3 (reported, or a plain
// "no" of a test method), 5 (not found where said). Area "Browser".
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Frm_BrowOpenDraw(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc LVL_SaveLevel(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BROW_BrowserDraw(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BROW_DrawSubtree(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BROW_SetPrntNode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BROW_SingleUpdate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BROW_SetLnkTit(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_IfBrowsInvk(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_SaveLevel(MethCtx *ctx, uint16_t group);

// Registers the script names above. 1, or 3.
[[nodiscard]] Rc BROW_RegisterMethods();
