// meta/frmrec.h - the frame records: FrmFrame, FrmObject, FrmField, FrmEvent.
//
// The records live below the frames layer because the method engine and the
// object and query services read them as well; gui/frame.h brings them to the
// frames layer.
//
// A frame is one screen of the client, loaded from the frame dictionary
// tables into these records (gui/frm_load.h). Open frames form a tree through
// their parent, first-child and next-sibling links; the parent is the frame
// they were opened under. The records know nothing of a window kit: the kit
// layer hangs its window and widgets on the opaque pointers (`window`,
// `widget`, `data_widget` ...) and the programs without a display leave them
// null, so every operation that needs a widget fails with 3 and shows nothing.
//
// Ownership: a frame owns its object array, its event array, its
// internal-object set, its current-object set, its client data and its local
// cut buffer; an object owns its field array and its event array; a field owns
// its event array and its two value Arrays. An object's `internal` points at
// the stored copy inside the frame's internal-object set.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "meta/frmkinds.h"

struct Set;
struct Array;
struct DataObj;
struct MethCtx;
struct MDscEl;
struct FrmObject;
struct FrmFrame;
struct FrmField;

// One event row in memory.
struct FrmEvent {
    int32_t event_type;   // EVENT_TYPE
    char cond_name[10];   // COND_NAME, blanks squeezed; empty: always
    short built_in;       // BUILT_IN
    char method_id[16];   // METHOD_ID, blanks squeezed
    FrmObject *activ_obj; // ACTIV_FRM_OBJ of this frame, or null
    char options[128];    // OPTIONS, trailing blanks cut
};

// The value-list reference of a field bound to a user-defined type.
struct FrmRef {
    char type_name[33];
    char type_attr[33];
};

struct FrmField {
    char usage[16];    // FLD_USAGE, squeezed, upper case
    char id[33];       // FRM_FLD_ID, squeezed, upper case; names the internal element
    char templ_id[33]; // TEMPL_FLD_ID
    char name[33];     // attribute name (upper case)
    char cls[33];      // class of the attribute, empty for unbound fields
    char alias[4];     // class alias
    FrmFldKind kind;   // FRM_FLD_TYPE
    short order_no;
    short mandatory;
    short dflt_text_button;
    char title[81];
    int32_t title_language;
    int32_t title_just;
    int32_t data_language;
    int32_t data_just;
    int32_t visibility; // 0 hidden, 1 disabled, 2 shown
    int32_t access;     // 0 read-only, 1 editable, 2 editable with default events
    short method_access;
    DataType data_type; // DATA_TYPE
    short precision;
    short data_length;
    short vis_length;
    short data_x, data_y, data_x_size, data_y_size;
    int32_t data_gr_attr;
    short tit_x, tit_y, tit_x_size, tit_y_size;
    int32_t tit_gr_attr;
    char icon[33];
    FrmRef *ref; // own reference record, or null
    FrmObject *owner;
    FrmObject *ref_obj; // REF_FRM_OBJ_ID, or null
    FrmEvent *events;
    short event_count;
    int32_t gr_alloc_type;
    char gr_resource[66];
    Array *values1; // combo-box value lists (kit layer)
    Array *values2;
    void *data_widget;
    void *title_widget;
    void *icon_widget;
    FrmRef ref_record; // storage of `ref`
};

struct FrmObject {
    char id[33];       // FRM_OBJ_ID
    char templ_id[16]; // TEMPL_OBJ_ID
    char title[81];
    char base_class[33];
    FrmObjKind kind;    // FRM_OBJ_TYPE
    int32_t max_rows;   // MAX_ROW_NO
    int32_t visibility; // VISIBLE of the placement; 2 for template placeholders
    short x, y, x_size, y_size;
    char gr_parent_id[16];
    int32_t gr_attr;
    char icon[33];
    int32_t gr_alloc_type;
    char gr_resource[66];
    short fld_locat_prm;
    int32_t select_mode;
    FrmFrame *frame;
    FrmField *fields;
    short field_count;
    FrmEvent *events;
    short event_count;
    short pending;          // 1: internal object changed, widget not refreshed
    int32_t row_id_counter; // last ZZ_ROW_ID handed out
    DataObj *internal;      // Entity or Array in frame->internal_objects, or null
    void *widget;
    // Alias table (database class, alias) of the object in its frame.
    struct Alias {
        char cls[33];
        char alias[4];
    } * aliases;
    short alias_count;
    // A descriptor a method keeps on the object between runs (the copy-BOM
    // methods' manual target keys); owned by those methods, not by the frame.
    MDscEl *slot_dsc;
};

struct FrmFrame {
    char FRM_ID[33];   // frame identifier
    FrmFrame *parent;  // the frame it was opened under; null for the root
    short modal;       // 1: a modal frame
    Set *curr_objects; // current objects; null until the first store
    char templ_id[16];
    char title[81];
    short x, y, x_size, y_size;
    int32_t gr_attr;
    char icon[33];
    int32_t gr_alloc_type;
    char gr_resource[66];
    FrmObject *dflt_activ_obj;
    FrmObject *objects;
    FrmEvent *events;
    short object_count;
    short event_count;
    Set *internal_objects; // each object's Entity or Array under its id
    Set *cld;              // client data handed to methods run from the frame
    Array *local_buffer;   // LOCAL cut and paste buffer
    FrmFrame *first_child;
    FrmFrame *next_sibling;
    FrmObject *invoking_obj;
    MethCtx *invocation_ctx; // owned copy (method layer), or null
    MethCtx *caller_ctx;     // not owned
    void *window;
    void *nfy_table;
    short closed;
};
