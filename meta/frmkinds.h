// meta/frmkinds.h - the numbers the frame dictionary stores for the kinds of
// frame objects and fields and for event types.
//
// Each number is written here once. The frames generator
// (data/frames/gen_frames.py) reads its kinds from this file, so keep every
// value in the form `NAME = number` on its own line (an enumerator or a
// constexpr); methods/tests/frame_kinds_test.cpp compares what the generator
// reads with what the compiler sees.
#pragma once

#include <cstdint>

// Frame-object kinds (FRM_OBJ_TYPE). Kind 3 and codes above 12 are loaded
// like any other kind but get no widget: the scoped enum holds every stored
// number, named or not. The enumerators are brought into the enclosing scope
// below so they read as before, but a bare number no longer passes for a kind:
// numbers cross only at the dictionary row (frm_obj_kind / to_stored).
enum class FrmObjKind : int32_t {
    FRM_KIND_PANEL = 0,     // data panel: one object's fields
    FRM_KIND_TABLE = 1,     // list table: rows in an Array
    FRM_KIND_NO_OBJECT = 2, // no internal object, no widget
    FRM_KIND_MENU_BAR = 4,
    FRM_KIND_FIELD_PANEL = 5,
    FRM_KIND_RADIO_PANEL = 6,
    FRM_KIND_EMPTY_PANEL = 7, // the frame's window serves as its widget
    FRM_KIND_BROWSER = 8,     // tree-browser or route-map panel (the kit resource decides)
    FRM_KIND_GRAPH_AREA = 8,  // the same kind holding a route map's graph area
    FRM_KIND_BROWSER_2 = 9,   // the same, second code
    FRM_KIND_TOOL_BAR = 10,
    FRM_KIND_POPUP_MENU = 11,
    FRM_KIND_HRADIO_PANEL = 12 // horizontal radio-button panel
};
using enum FrmObjKind;

// The kind a stored FRM_OBJ_TYPE names, and back.
constexpr FrmObjKind frm_obj_kind(int32_t stored)
{
    return static_cast<FrmObjKind>(stored);
}
constexpr int32_t to_stored(FrmObjKind kind)
{
    return static_cast<int32_t>(kind);
}

// The sets of kinds the operations are defined over. They differ on purpose:
// - value panels (0, 8, 9): the panel side of the frame-object operations
//   (set, clear, show, read values of the one row of their Entity);
// - kinds whose Entity holds values (0, 8, 9, 11): the load creates their
//   descriptor with one block for all values (a popup menu keeps the values
//   of its checkable entries there); other kinds but 1 and 2 get none;
// - data objects (0, 1, 8, 9): the value panels and the list table, the kinds
//   whose widgets dispatch object events and draw function icons;
// - radio panels (6, 12).
constexpr bool frm_kind_is_value_panel(FrmObjKind kind)
{
    return kind == FRM_KIND_PANEL || kind == FRM_KIND_BROWSER || kind == FRM_KIND_BROWSER_2;
}
constexpr bool frm_kind_holds_values(FrmObjKind kind)
{
    return frm_kind_is_value_panel(kind) || kind == FRM_KIND_POPUP_MENU;
}
constexpr bool frm_kind_is_data_object(FrmObjKind kind)
{
    return frm_kind_is_value_panel(kind) || kind == FRM_KIND_TABLE;
}
constexpr bool frm_kind_is_radio_panel(FrmObjKind kind)
{
    return kind == FRM_KIND_RADIO_PANEL || kind == FRM_KIND_HRADIO_PANEL;
}

// Field kinds (FRM_FLD_TYPE), scoped the same way.
enum class FrmFldKind : int32_t {
    FRM_FLD_TITLE = 0,
    FRM_FLD_TEXT_BUTTON = 1,
    FRM_FLD_ICON_BUTTON = 2,
    FRM_FLD_RADIO_BUTTON = 3,
    FRM_FLD_TEXT_EDIT = 4,
    FRM_FLD_LIST_COLUMN = 5, // made for class attributes placed in a list table
    FRM_FLD_ICON_AREA = 6,
    FRM_FLD_MENU_ITEM = 7,
    FRM_FLD_CHECK_BUTTON = 9,
    FRM_FLD_COMBO_BOX = 10,
    FRM_FLD_MULTI_LINE_EDIT = 11,
    FRM_FLD_CHECK_MENU_ITEM = 12,
    FRM_FLD_RADIO_MENU_ITEM = 13,
    FRM_FLD_SLIDER = 14
};
using enum FrmFldKind;

// The kind a stored FRM_FLD_TYPE names, and back.
constexpr FrmFldKind frm_fld_kind(int32_t stored)
{
    return static_cast<FrmFldKind>(stored);
}
constexpr int32_t to_stored(FrmFldKind kind)
{
    return static_cast<int32_t>(kind);
}

// Event types (EVENT_TYPE).
constexpr int32_t FRM_EV_ACTIVATE = 0;
constexpr int32_t FRM_EV_SELECT = 2;
constexpr int32_t FRM_EV_RIGHT_CLICK = 3;
constexpr int32_t FRM_EV_VALIDATE = 5;
constexpr int32_t FRM_EV_OPEN = 6;
constexpr int32_t FRM_EV_CANCEL = 7;
constexpr int32_t FRM_EV_DROP = 8;
constexpr int32_t FRM_EV_SELECTION = 9;
