// gui/frm_kit.h - the seam between the frame records and a window kit.
//
// The frame-object and table operations show their changes through these
// hooks. The kit layer fills the table at start-up; programs without a display
// leave it empty. An operation that needs a widget fails with 3 when the
// object has no widget or the kit has no hook for the step, and nothing is
// shown. List-box rows and columns count from 1 (row 0 is the title row).
#pragma once

#include "core/result.h"

#include <cstdint>

#include <cstddef>

struct Array;
struct Entity;
struct FrmField;
struct FrmFrame;
struct FrmObject;
struct MDscEl;

// A tree browser's node loader: the node's text (200), its line count, link
// text (200) and icon name (48) from its values and, unless the last-level
// flag is set, its children (a new Array the drawing frees).
using FrmBrowLoader = Rc (*)(FrmObject *object, MDscEl *values, char *text, short *lines, char *link, char *icon,
                             short last_level, Array **children);

struct FrmKitHooks {
    // List boxes.
    Rc (*lbox_load_array)(void *lbox, Array *array) = nullptr;
    Rc (*lbox_go_col_row)(void *lbox, short column, int32_t row) = nullptr;
    Rc (*lbox_put_cur)(void *lbox) = nullptr;
    Rc (*lbox_append_cur)(void *lbox) = nullptr;
    Rc (*lbox_insert_cur)(void *lbox) = nullptr;
    Rc (*lbox_delete_cur)(void *lbox) = nullptr;
    Rc (*lbox_delete_all)(void *lbox) = nullptr;
    Rc (*lbox_delete_all_selected)(void *lbox, Array *array) = nullptr;
    Rc (*lbox_select_cur)(void *lbox) = nullptr;
    Rc (*lbox_unselect_cur)(void *lbox) = nullptr;
    Rc (*lbox_select_all)(void *lbox) = nullptr;
    Rc (*lbox_unselect_all)(void *lbox) = nullptr;
    Rc (*lbox_show_cur)(void *lbox) = nullptr;
    // Cursor: 1-based row and column, whether the cursor row is selected.
    Rc (*lbox_get_pos)(void *lbox, int32_t *row, short *column, short *selected) = nullptr;
    Rc (*lbox_get_fld_ind_by_col)(void *lbox, short column, short *field_index) = nullptr;
    int32_t (*lbox_rows_num)(void *lbox) = nullptr;
    // Focus on the cursor cell when the list box has the keyboard focus (3 otherwise).
    Rc (*lbox_go_focus)(void *lbox) = nullptr;
    // In-place editing of the cursor cell; max_length 0: no limit.
    Rc (*lbox_cur_edit)(void *lbox, short max_length) = nullptr;
    // Removes the focused selected row; its 1-based number, or -1.
    int32_t (*lbox_delete_by_focus)(void *lbox) = nullptr;
    // A new Array of the selected rows, or null when none is selected.
    Array *(*lbox_unload_selected)(void *lbox) = nullptr;
    // Keyboard focus to a field (for a table: its column in the first selected row).
    Rc (*fld_gain_focus)(void *widget, FrmField *field) = nullptr;
    Rc (*menu_popup_open)(void *menu) = nullptr;
    // Shows the named icon on a field (an icon button); 5 when the icon does not exist.
    Rc (*fld_icon_refresh)(FrmField *field, const char *icon) = nullptr;
    // Panels.
    Rc (*panel_set_fld_value)(void *panel, FrmField *field, const void *value) = nullptr;
    Rc (*panel_clr_fld_value)(void *panel, FrmField *field) = nullptr;
    Rc (*panel_clear)(void *panel) = nullptr;
    Rc (*panel_load_entity)(void *panel, Entity *entity) = nullptr;
    Rc (*panel_show_fld)(void *panel, FrmField *field) = nullptr;
    Rc (*panel_set_title_value)(void *panel, short position, const char *text) = nullptr;
    // Tree browsers: a new copy of the selected node's values (the caller frees it).
    Rc (*brow_get_selected_node)(void *browser, MDscEl **values) = nullptr;
    // A new copy of the values of the selected node's parent; 5 when the
    // selected node is the root (the caller frees the copy).
    Rc (*brow_get_parent_selected_node)(void *browser, MDscEl **values) = nullptr;
    // The client-data record the kit layer hung on a widget or window (see
    // gui/frm_dispatch.h), or null.
    void *(*wgt_client_data)(void *widget) = nullptr;

    // Windows of frames (gui/frm_run.h drives them through these).
    // Builds the frame's window from its records (fills its notify array first).
    Rc (*frame_ld_set)(FrmFrame *frame) = nullptr;
    // Builds frame records and window from a window of a resource file.
    Rc (*fix_frame_ld_set)(const char *resource, const char *window, short add_to_tree, FrmFrame *parent,
                           FrmObject *invoking_obj, FrmFrame **out) = nullptr;
    // Runs a modal window until a reply ends it; 3 for a modeless window.
    Rc (*frm_modal_process)(void *window, short *reply) = nullptr;
    Rc (*frm_modal_return)(void *window, short reply) = nullptr;
    // 1 while the window runs modally.
    short (*frm_in_modal_run)(void *window) = nullptr;
    Rc (*frm_show)(void *window) = nullptr;
    // Ends the window; its destruction frees the frame records.
    Rc (*frm_terminate)(void *window) = nullptr;
    // Cuts the frame's widgets off the frame records (frees nothing).
    void (*frm_detach_res)(FrmFrame *frame) = nullptr;
    // 1 while the frame's window is ending (its records go with it): a close
    // asked meanwhile (by its cancel event) has nothing left to do.
    short (*frame_ending)(const FrmFrame *frame) = nullptr;
    // Called by FRM_Free before the records of a frame with a window go.
    void (*frame_freeing)(FrmFrame *frame) = nullptr;
    void (*event_update)() = nullptr;
    void (*set_fld_visibility)(FrmField *field) = nullptr;
    void (*set_fld_unc_edit)(FrmField *field, int32_t access) = nullptr;
    // The kit's widget services (combo entries, the file window).
    Rc (*cbox_load)(FrmField *field) = nullptr;
    Rc (*file_win_load)(char *directory, std::size_t directory_size, char *file, std::size_t file_size, char *path,
                        std::size_t path_size, const char *title, short mode) = nullptr;
    // Moves the old frame's child windows to the new window, which takes the old place.
    void (*replace_frame)(FrmFrame *old_frame, FrmFrame *new_frame) = nullptr;
    // The dialog services forget a frame that closes.
    void (*frame_gone)(FrmFrame *frame) = nullptr;

    // Tree browsers by their frame object (the kit's tree browser). A draw
    // clears the tree and loads it from the object's values down to the level
    // count (the root counts as 1; 0 or less: every level) through the node
    // loader. Results 1, 3 (reported), 5 where said.
    Rc (*brow_draw)(FrmFrame *frame, FrmObject *object, short levels, FrmBrowLoader loader) = nullptr;
    // Removes every node from the tree and the overview.
    Rc (*brow_clear)(FrmFrame *frame, FrmObject *object) = nullptr;
    Rc (*brow_draw_subtree)(FrmObject *object) = nullptr;
    Rc (*brow_hide_subtree)(FrmObject *object) = nullptr;
    Rc (*brow_drill_subtree)(FrmObject *object) = nullptr;
    Rc (*brow_del_node)(FrmObject *object) = nullptr;
    // Zoom in (1) or out (0).
    Rc (*brow_scale)(FrmObject *object, short zoom) = nullptr;
    // A new copy of the selected node's values / of its parent's (the caller frees it).
    Rc (*brow_selected)(FrmObject *object, MDscEl **values) = nullptr;
    Rc (*brow_parent_of_selected)(FrmObject *object, MDscEl **values) = nullptr;
    // The root node's values (borrowed), or null.
    void (*brow_root)(FrmObject *object, MDscEl **values) = nullptr;
    // The first node, depth first from the root, whose values equal the given
    // ones becomes the current and selected node: 1, 5 none, 3 names unknown.
    Rc (*brow_find_node)(FrmObject *object, MDscEl *values) = nullptr;
    // The selected node takes the values (by field) and a new text.
    Rc (*brow_upd_selected)(FrmObject *object, MDscEl *values) = nullptr;
    // A new Array of the node values from the selected node up to the root
    // (the caller frees it).
    Rc (*brow_parent_list)(FrmObject *object, Array **out) = nullptr;
};

// The process-wide hook table (empty until a kit fills it).
FrmKitHooks &frm_kit();
