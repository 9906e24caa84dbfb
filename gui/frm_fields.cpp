// gui/frm_fields.cpp - making fields and events from their rows.
#include "gui/frm_fields.h"

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/stmtbuild.h"
#include "gui/frm_cache.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/grattr.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

namespace {

// Turns rows from the database, the frame cache or a caller into the field and event arrays of a
// frame's objects. Field rows are handled in groups per object: the alias table is built first,
// since class names are resolved against it, then the rows become stored, generated or descriptor
// fields. Defaults and right-to-left mirroring follow once all groups are done. Events are loaded
// after the fields, because their rows are attached to objects and fields looked up by id. The
// shared load state and the save sign decide whether rows are read from the cache or written to
// it.
constexpr const char *kArea = "Frames_Control";

// Default visible length by data type, Sql to TimeStamp (0: the data length).
constexpr short kVisibleLength[KDT_TYPES_NO] = {15, 0, 0, 6, 12, 12, 12, 15, 12, 15, 0, 10, 20, 0};

// The table wins over the given length unless its entry is 0 or the code lies outside it. With
// length 40, code 3 gives 6 and code 1 gives 40. The range check keeps an unknown type code from
// indexing past the array.
[[nodiscard]] short visible_length(DataType type, short length)
{
    const short code = to_stored(type);
    const short v = (code >= 0 && code < KDT_TYPES_NO) ? kVisibleLength[code] : 0;
    return v != 0 ? v : length;
}

// Normal form for ids, usages and class names. They are compared with strcmp, so both sides have
// to be squeezed and upper-cased the same way.
void upper_squeezed(char *target, std::size_t size, const char *text)
{
    frm_squeeze(target, size, text);
    str_upper(target);
}

// Class-or-alias resolution against the object's alias table: true with the
// class and alias, false when the text names a class of two alias rows.
bool resolve_class(const FrmObject &o, const char *text, char *cls, char *alias)
{
    // Both outputs are cleared first, so a false return leaves them empty, and a class found in no
    // alias row comes back with an empty alias.
    cls[0] = alias[0] = '\0';
    // Only a text of up to three characters can be an alias, as the alias buffer holds three and
    // the terminator. An alias match wins over a class of the same name: with a row ORDERS/TRG,
    // the text TRG gives class ORDERS and alias TRG.
    if (std::strlen(text) <= 3)
        for (short i = 0; i < o.alias_count; ++i)
            if (std::strcmp(o.aliases[i].alias, text) == 0) {
                std::snprintf(cls, 33, "%s", o.aliases[i].cls);
                std::snprintf(alias, 4, "%s", o.aliases[i].alias);
                return true;
            }
    // Counting goes on past the first hit, because two rows for one class leave the alias open.
    // One match keeps its alias, two fail, and none is accepted with the text taken as the class
    // itself.
    int matches = 0;
    for (short i = 0; i < o.alias_count; ++i)
        if (std::strcmp(o.aliases[i].cls, text) == 0) {
            if (++matches == 1)
                std::snprintf(alias, 4, "%s", o.aliases[i].alias);
        }
    if (matches > 1) {
        alias[0] = '\0';
        return false;
    }
    std::snprintf(cls, 33, "%s", text);
    return true;
}

// The part shared by stored, generated and descriptor fields. The creators call it early and then
// overwrite what they know better, such as the precision of 4, which stays only for a field
// without an attribute or descriptor element.
void common_from_row(FrmField &f, const FrmFieldRow &row)
{
    upper_squeezed(f.usage, sizeof f.usage, row.FLD_USAGE);
    f.order_no = row.ORDER_NO;
    f.mandatory = row.MANDATORY;
    f.title_just = row.TITLE_JUST;
    f.data_just = row.DATA_JUST;
    f.data_gr_attr = row.DATA_GR_ATTR_ID;
    f.tit_gr_attr = row.TIT_GR_ATTR_ID;
    frm_rtrim_copy(f.icon, sizeof f.icon, row.ICON);
    frm_rtrim_copy(f.gr_resource, sizeof f.gr_resource, row.GR_RESOURCE);
    f.precision = 4;
}

// The field points at its own ref_record. A copy of the field keeps the address inside the old
// one, so until fields_for_object sets the pointer anew, ref is good only for a null test. Code
// that moves FrmField values has to repair it in the same way.
void set_reference(FrmField &f, const char *type_name)
{
    upper_squeezed(f.ref_record.type_name, sizeof f.ref_record.type_name, type_name);
    f.ref = &f.ref_record;
    f.method_access = 1;
}

// Builds a field from a row that describes it in full. With a class, the attribute descriptor
// supplies type, precision and languages and fills gaps in lengths and title; without one, the row
// supplies them. Position, size and visibility come from the row in both cases.
[[nodiscard]] Rc create_local_field(FrmField &f, const FrmFieldRow &row, const char *cls, const char *alias, bool table)
{
    (void)table;
    char name[33];
    frm_rtrim_copy(name, sizeof name, row.NAME);
    str_upper(name);
    // A class without an attribute name could not be looked up below, so it is reported before
    // anything is filled in. Both empty is allowed: that is a field without an attribute.
    if (cls[0] != '\0' && name[0] == '\0')
        return mess_report("E-0103-COMM-EMPTY_ATTR_NAME", kArea);
    common_from_row(f, row);
    upper_squeezed(f.id, sizeof f.id, row.FRM_FLD_ID);
    frm_squeeze(f.templ_id, sizeof f.templ_id, row.TEMPL_FLD_ID);
    std::snprintf(f.name, sizeof f.name, "%s", name);
    std::snprintf(f.cls, sizeof f.cls, "%s", cls);
    std::snprintf(f.alias, sizeof f.alias, "%s", alias);
    f.kind = frm_fld_kind(row.FRM_FLD_TYPE);
    f.dflt_text_button = row.DFLT_TEXT_BUTTON;
    f.visibility = row.VISIBILITY;
    f.access = row.FLD_ACCESS;
    f.method_access = row.METHOD_ACCESS;
    f.data_length = row.DATA_LENGTH;
    f.vis_length = row.DATA_VIS_LEN;
    f.data_x = row.DATA_X_LOCATION;
    f.data_y = row.DATA_Y_LOCATION;
    f.data_x_size = row.DATA_X_SIZE;
    f.data_y_size = row.DATA_Y_SIZE;
    f.tit_x = row.TIT_X_LOCATION;
    f.tit_y = row.TIT_Y_LOCATION;
    f.tit_x_size = row.TIT_X_SIZE;
    f.tit_y_size = row.TIT_Y_SIZE;
    f.gr_alloc_type = row.GR_ALLOC_TYPE;
    std::string title = frm_dictionary_title(row.FLD_TITLE);
    ClassAttr *attr = nullptr;
    if (cls[0] != '\0') {
        if (get_attr_descriptor(cls, name, &attr, 1) != RC_OK || attr == nullptr)
            return RC_FAILED;
        // The title is sought in three steps: the row's title through the dictionary, the
        // attribute's external name through the dictionary, and at the end the raw title of the
        // row.
        if (title.empty() && attr->ATTR_EXT_NAME[0] != '\0')
            title = frm_dictionary_title(attr->ATTR_EXT_NAME);
        f.data_type = data_type_of(attr->ATTR_TYPE);
        f.precision = attr->AFTER_POINT;
        // The row may shorten the attribute but not outgrow it: for an attribute of 40, a row
        // length of 20 stays 20, while 0 and 80 both become 40.
        if (row.DATA_LENGTH == 0 || row.DATA_LENGTH > attr->VALUE_LEN)
            f.data_length = attr->VALUE_LEN;
        // No shown width of its own: the attribute's, as a generated field has.
        if (row.DATA_VIS_LEN == 0)
            f.vis_length = visible_length(data_type_of(attr->ATTR_TYPE), attr->VALUE_LEN);
        f.title_language = attr->TITLE_LANGUAGE;
        f.data_language = attr->DATA_LANGUAGE;
        if (attr->UDTP_REFERENCE[0] != '\0' && attr->UDTP_REFERENCE[0] != ' ') {
            set_reference(f, attr->UDTP_REFERENCE);
            // Access 1 is raised to 2 for a combo box with a reference. That makes the field
            // eligible for default events, as add_default_events passes over a field whose access
            // is not 2.
            if (f.kind == FRM_FLD_COMBO_BOX && f.access == 1)
                f.access = 2;
            if (row.DATA_VIS_LEN == 0)
                f.vis_length = 60;
        }
    } else {
        f.data_type = data_type_of(row.DATA_TYPE);
        f.title_language = row.TITLE_LANGUAGE;
        f.data_language = row.DATA_LANGUAGE;
        // With no attribute to say otherwise, these four kinds take a two-byte short, whatever
        // type and length the row gives.
        if (f.kind == FRM_FLD_CHECK_BUTTON || f.kind == FRM_FLD_COMBO_BOX || f.kind == FRM_FLD_CHECK_MENU_ITEM ||
            f.kind == FRM_FLD_RADIO_MENU_ITEM) {
            f.data_type = DataType::Short;
            f.data_length = 2;
        }
    }
    frm_rtrim_copy(f.title, sizeof f.title, title.empty() ? row.FLD_TITLE : title.c_str());
    char ref_name[33];
    frm_squeeze(ref_name, sizeof ref_name, row.REF_TYPE_NAME);
    // The row's own reference is applied last and so replaces one taken from the attribute. The
    // type attribute below is set when either source gave a reference.
    if (ref_name[0] != '\0') {
        set_reference(f, ref_name);
        if (f.kind == FRM_FLD_COMBO_BOX && f.access == 1)
            f.access = 2;
    }
    char ref_attr[33];
    frm_squeeze(ref_attr, sizeof ref_attr, row.REF_TYPE_ATTR);
    if (f.ref != nullptr && ref_attr[0] != '\0')
        upper_squeezed(f.ref_record.type_attr, sizeof f.ref_record.type_attr, ref_attr);
    return RC_OK;
}

// Builds a generated field from a class attribute. The row gives only the shared settings; id,
// name, title, type and lengths come from the attribute. Position and size stay zero as in the
// empty field the callers pass, so rtl_mirror leaves such a field where it is.
void create_db_field(FrmField &f, const FrmFieldRow &row, const ClassAttr &attr, const char *cls, const char *alias,
                     bool table)
{
    common_from_row(f, row);
    upper_squeezed(f.id, sizeof f.id, attr.ATTR_NAME);
    std::snprintf(f.name, sizeof f.name, "%s", f.id);
    std::snprintf(f.cls, sizeof f.cls, "%s", cls);
    std::snprintf(f.alias, sizeof f.alias, "%s", alias);
    f.kind = table ? FRM_FLD_LIST_COLUMN : FRM_FLD_TEXT_EDIT;
    const std::string title = frm_dictionary_title(attr.ATTR_EXT_NAME);
    std::snprintf(f.title, sizeof f.title, "%s", title.empty() ? f.name : title.c_str());
    // ZZ_ID, other names starting with ZZ_, and DB_ZZ_ID get visibility and access 0; the rest
    // start with 2 for both. Access 2 is provisional: S_FRM_SetMode settles it to 0 or 1.
    const bool system = std::strncmp(f.name, "ZZ_", 3) == 0 || std::strcmp(f.name, "DB_ZZ_ID") == 0;
    f.visibility = system ? 0 : 2;
    f.access = system ? 0 : 2;
    f.gr_alloc_type = 0;
    f.data_type = data_type_of(attr.ATTR_TYPE);
    f.precision = attr.AFTER_POINT;
    f.data_length = attr.VALUE_LEN;
    f.vis_length = visible_length(data_type_of(attr.ATTR_TYPE), attr.VALUE_LEN);
    f.title_language = attr.TITLE_LANGUAGE;
    f.data_language = attr.DATA_LANGUAGE;
    // A reference replaces the computed width by 60 and makes the field a combo box, except in a
    // table, where it has to stay a list column.
    if (attr.UDTP_REFERENCE[0] != '\0' && attr.UDTP_REFERENCE[0] != ' ') {
        set_reference(f, attr.UDTP_REFERENCE);
        f.vis_length = 60;
        if (!table)
            f.kind = FRM_FLD_COMBO_BOX;
    }
}

// Makes an attribute record for a field that is generated without asking the class structure.
// Zeroing the record first leaves reference and precision empty, so create_db_field treats it as a
// plain attribute.
ClassAttr system_attr(const char *name, short type, short length)
{
    ClassAttr a;
    std::memset(&a, 0, sizeof a);
    std::snprintf(a.ATTR_NAME, sizeof a.ATTR_NAME, "%s", name);
    a.ATTR_TYPE = type;
    a.VALUE_LEN = length;
    return a;
}

// Default graphic attributes by field kind: title and data, then the
// right-to-left pair.
struct KindDefaults {
    const char *title, *data, *title_rtl, *data_rtl;
};

// The records are static, so the returned pointer outlives the call. Null tells runtime_defaults
// that the kind has no defaults, and its graphic attributes then stay as they are.
const KindDefaults *kind_defaults(FrmFldKind kind)
{
    static const KindDefaults activity{"ACTIVITY_4", "", "ACTIVITY_L_4", ""};
    static const KindDefaults tbar{"TBAR_NAME_1", "TBAR_IBUT_1", "TBAR_NAME_L_1", "TBAR_IBUT_L_1"};
    static const KindDefaults tbut{"TBUT_GENERAL_2", "", "TBUT_GENERAL_L_2", ""};
    static const KindDefaults edit{"FLD_TIT_1", "EDIT_FLD_1", "FLD_TIT_L_1", "EDIT_FLD_L_1"};
    static const KindDefaults lbox{"LBOX_HEADER_1", "LBOX_AREA_1", "LBOX_HEADER_L_1", "LBOX_AREA_L_1"};
    static const KindDefaults mitem{"MITEM_1", "", "MITEM_L_1", ""};
    static const KindDefaults mted{"FLD_TIT_1", "MTED_1", "FLD_TIT_L_1", "MTED_L_1"};
    switch (kind) {
    case FRM_FLD_TITLE:
        return &activity;
    case FRM_FLD_ICON_BUTTON:
        return &tbar;
    case FRM_FLD_RADIO_BUTTON:
        return &tbut;
    case FRM_FLD_TEXT_EDIT:
    case FRM_FLD_CHECK_BUTTON:
    case FRM_FLD_COMBO_BOX:
        return &edit;
    case FRM_FLD_LIST_COLUMN:
        return &lbox;
    case FRM_FLD_MENU_ITEM:
    case FRM_FLD_CHECK_MENU_ITEM:
    case FRM_FLD_RADIO_MENU_ITEM:
        return &mitem;
    case FRM_FLD_MULTI_LINE_EDIT:
        return &mted;
    default:
        return nullptr;
    }
}

// The id of a graphic attribute by name; 0 for an empty or unknown name.
int32_t gr_attr_id(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    GrAttrRec rec{};
    return GrAttr_FindByName(name, &rec) == RC_OK ? rec.GR_ATTR_ID : 0;
}

// Replaces marker values in a new field according to the writing direction. Language 2 becomes 1
// for right-to-left and 0 otherwise; justification 11 becomes 0 for right-to-left and 1 otherwise.
// Other values are kept as explicit settings.
void runtime_defaults(FrmField &f)
{
    const bool rtl = settings_get()->rtl_frames != 0;
    // "DEFAULT_GR_ATTR" stands for the kind's default; looked up until found.
    static int32_t placeholder = 0;
    if (placeholder == 0)
        placeholder = gr_attr_id("DEFAULT_GR_ATTR");
    // An id of 0 means the placeholder was not found. Comparing against it would match fields that
    // simply have no graphic attribute, so the replacement is left out.
    if (placeholder != 0)
        if (const KindDefaults *d = kind_defaults(f.kind)) {
            if (f.tit_gr_attr == placeholder)
                f.tit_gr_attr = gr_attr_id(rtl ? d->title_rtl : d->title);
            if (f.data_gr_attr == placeholder)
                f.data_gr_attr = gr_attr_id(rtl ? d->data_rtl : d->data);
        }
    auto language = [rtl](int32_t &v) {
        if (v == 2)
            v = rtl ? 1 : 0;
    };
    auto just = [rtl](int32_t &v) {
        if (v == 11)
            v = rtl ? 0 : 1;
    };
    language(f.data_language);
    language(f.title_language);
    just(f.data_just);
    just(f.title_just);
}

// Mirrors the objects (when the frame is being loaded) and the fields from
// first[i] on of each object i, so fields added later are mirrored once.
void rtl_mirror(FrmFrame *frame, const std::vector<short> &first, bool objects)
{
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        int width = frame->x_size;
        if (o.x_size != 0) {
            if (objects) {
                // The distance from the left edge becomes the distance from the right: in a frame
                // 400 wide, an object at 30 with width 100 moves to 270. An object that reaches
                // past the edge would come out negative and is put at 0.
                const int x = frame->x_size - o.x - o.x_size;
                o.x = static_cast<short>(x < 0 ? 0 : x);
            }
            // Fields are mirrored within their object's width, or the frame's if the object has
            // none. A FRM_KIND_BROWSER_2 object leaves out 20 units, so one 300 wide mirrors its
            // fields within 280.
            width = o.kind == FRM_KIND_BROWSER_2 ? o.x_size - 20 : o.x_size;
        }
        // Starting at first[i] matters because mirroring twice undoes itself: within a width of
        // 300, a field at 10 that is 50 wide goes to 240, and a second pass would bring it back to
        // 10.
        for (short k = first[static_cast<std::size_t>(i)]; k < o.field_count; ++k) {
            FrmField &f = o.fields[k];
            // The data part goes before the title, because its fallback is the title position as
            // stored, which the next step changes. A size of 0 means there is nothing to move.
            if (f.data_x_size != 0) {
                const int x = width - f.data_x - f.data_x_size;
                f.data_x = static_cast<short>(x < 0 ? f.tit_x : x);
            }
            if (f.tit_x_size != 0) {
                const int x = width - f.tit_x - f.tit_x_size;
                f.tit_x = static_cast<short>(x < 0 ? 0 : x);
            }
        }
    }
}

// A generated field of a password attribute holds the stored form for the
// password change (which writes the new one through it) but is never shown:
// no widget, no column, nothing printed, not even its length.
void hide_password(FrmField &f)
{
    if (!FRM_IsPasswordAttr(f.name))
        return;
    // The creators have set these values before, so this call has to come after them. Access 0
    // also keeps add_default_events and S_FRM_SetMode away from the field, since both act on
    // access 2 only.
    f.visibility = 0;
    f.access = 0;
}

// The caller's descriptor of a dialog built from data, and the object it shapes.
struct DescrSource {
    // Ends at the element whose name is null. The pointer may itself be null, which turns
    // descriptor mode off.
    const MDscEl *descr;
    // Id of the object that the descriptor applies to; null or empty means none. Rows of other
    // objects are handled as usual.
    const char *target;
};

// A field made from a descriptor element that names no known class attribute.
void create_mdsc_field(FrmField &f, const FrmFieldRow &row, const MDscEl &el, bool table)
{
    // Type, length and precision come from the element and the languages from the row, since there
    // is no attribute to ask. No reference is set here, so the kind is never a combo box.
    common_from_row(f, row);
    upper_squeezed(f.id, sizeof f.id, el.name);
    std::snprintf(f.name, sizeof f.name, "%s", f.id);
    const std::string title = frm_dictionary_title(el.name);
    std::snprintf(f.title, sizeof f.title, "%s", title.empty() ? f.name : title.c_str());
    f.kind = table ? FRM_FLD_LIST_COLUMN : FRM_FLD_TEXT_EDIT;
    const bool system = std::strncmp(f.name, "ZZ_", 3) == 0 || std::strcmp(f.name, "DB_ZZ_ID") == 0;
    f.visibility = system ? 0 : 2;
    f.access = system ? 0 : 2;
    f.data_type = data_type_of(el.type);
    f.precision = static_cast<short>(mdsc_precision(el));
    f.data_length = el.length;
    f.vis_length = visible_length(data_type_of(el.type), el.length);
    f.title_language = row.TITLE_LANGUAGE;
    f.data_language = row.DATA_LANGUAGE;
}

// One field per element of the descriptor: a class attribute when the
// element's class (its "[alias.]class:" part, else the row's) has it, else a
// field of the element's own type. A named class without the attribute gives 5.
[[nodiscard]] Rc descriptor_fields(const FrmObject &o, const FrmFieldRow &row, const MDscEl *descr, const char *row_cls,
                                   const char *row_alias, bool table, std::vector<FrmField> &made)
{
    // The array carries no count: an element with a null name ends it. After an error the caller
    // returns without copying, so the fields already in made are dropped.
    for (short i = 0; descr[i].name != nullptr; ++i) {
        const std::string name = descr[i].name;
        const std::size_t colon = name.find(':');
        std::string attr = name, cls = row_cls, alias = row_alias;
        if (colon != std::string::npos) {
            std::string cls_part = name.substr(0, colon);
            attr = name.substr(colon + 1);
            const std::size_t dot = cls_part.find('.');
            // Only the class part is resolved. X.ORDERS:TOTAL gives attribute TOTAL and class
            // ORDERS; the alias before the dot is cut off, and the field gets the alias that
            // resolve_class finds.
            if (dot != std::string::npos)
                cls_part = cls_part.substr(dot + 1);
            char c[33], a[4];
            if (!resolve_class(o, cls_part.c_str(), c, a))
                return RC_NOT_FOUND;
            cls = c;
            alias = a;
        }
        ClassAttr *found = nullptr;
        const bool has = !cls.empty() && get_attr_descriptor(cls.c_str(), attr.c_str(), &found, 0) == RC_OK && found;
        FrmField f{};
        if (has) {
            create_db_field(f, row, *found, cls.c_str(), alias.c_str(), table);
            // The element's length is applied after create_db_field, so it also replaces the width
            // of 60 given for a reference. A type with a fixed entry in kVisibleLength takes that
            // entry instead.
            if (descr[i].length > 0)
                f.vis_length = visible_length(f.data_type, descr[i].length);
        } else if (colon != std::string::npos && !cls.empty()) {
            // An element that names its class must match an attribute of it. Only one without a
            // class part may fall back to a field of its own type.
            return RC_NOT_FOUND;
        } else {
            create_mdsc_field(f, row, descr[i], table);
        }
        hide_password(f);
        made.push_back(f);
    }
    return RC_OK;
}

// Makes the new fields of one object from its group of rows and appends them.
[[nodiscard]] Rc fields_for_object(FrmFrame *frame, FrmObject &o, const FrmFieldRow *rows, std::size_t n,
                                   const char *class_name, short default_display, short *generated,
                                   const DescrSource &source)
{
    const bool descr_mode = source.descr != nullptr && source.target != nullptr && source.target[0] != '\0' &&
        str_cmp_trimmed(source.target, o.id) == 0;
    char object_class[33];
    // Class for rows that name none: the object's own, then the caller's, then the invoking
    // object's. It is worked out once before the loop, which may itself fill in o.base_class.
    std::snprintf(object_class, sizeof object_class, "%s", o.base_class);
    if (object_class[0] == '\0')
        std::snprintf(object_class, sizeof object_class, "%s", class_name);
    if (object_class[0] == '\0' && frame->invoking_obj != nullptr)
        std::snprintf(object_class, sizeof object_class, "%s", frame->invoking_obj->base_class);
    const bool table = o.kind == FRM_KIND_TABLE;
    // New fields gather here until every row has worked, so an error return leaves o.fields and
    // o.field_count untouched. The object's base_class and the generated flag may have changed by
    // then.
    std::vector<FrmField> made;
    for (std::size_t r = 0; r < n; ++r) {
        const FrmFieldRow &row = rows[r];
        char id[33], cls_col[33], name[33];
        upper_squeezed(id, sizeof id, row.FRM_FLD_ID);
        upper_squeezed(cls_col, sizeof cls_col, row.CLASS);
        frm_rtrim_copy(name, sizeof name, row.NAME);
        // Both ids ask for a whole set of fields instead of one. They differ in the alias: when
        // the row names no class, "@" gives the fields the alias TRG and "*" an empty one.
        const bool gen = std::strcmp(id, "*") == 0 || std::strcmp(id, "@") == 0;
        char cls[33] = "", alias[4] = "";
        if (gen) {
            *generated = 1;
            if (cls_col[0] != '\0') {
                if (!resolve_class(o, cls_col, cls, alias))
                    return mess_report("S-0253-COMM-ALIAS_MUST_BE_DEF", kArea, 2, "*", o.id);
            } else if (descr_mode) {
                // The order differs from object_class: the invoking object's class goes before the
                // caller's. The result may stay empty, and elements without a class part then
                // become fields of their own type.
                std::snprintf(cls, sizeof cls, "%s",
                              o.base_class[0] != '\0' ? o.base_class
                                  : frame->invoking_obj != nullptr && frame->invoking_obj->base_class[0] != '\0'
                                  ? frame->invoking_obj->base_class
                                  : class_name);
                std::snprintf(alias, sizeof alias, "%s", id[0] == '@' ? "TRG" : "");
            } else {
                if (object_class[0] == '\0') {
                    // With no class there is nothing to generate from. This is only a warning: one
                    // local field with the id DUMMYFIELD takes the row's place and the load goes
                    // on.
                    mess_report("W-0305-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, o.id);
                    FrmFieldRow plain = row;
                    std::snprintf(plain.FRM_FLD_ID, sizeof plain.FRM_FLD_ID, "DummyField");
                    FrmField f{};
                    if (create_local_field(f, plain, "", "", table) != RC_OK)
                        return RC_FAILED;
                    made.push_back(f);
                    continue;
                }
                char dummy[33];
                // The call serves as a check: a class with two alias rows is refused, while the
                // resolved class is not used and the alias is overwritten below.
                if (!resolve_class(o, object_class, dummy, alias))
                    return mess_report("S-0253-COMM-ALIAS_MUST_BE_DEF", kArea, 2, "*", o.id);
                std::snprintf(cls, sizeof cls, "%s", object_class);
                std::snprintf(alias, sizeof alias, "%s", id[0] == '@' ? "TRG" : "");
                // The object adopts the class it was generated from, so a later call that adds
                // fields finds it in base_class.
                if (o.base_class[0] == '\0')
                    std::snprintf(o.base_class, sizeof o.base_class, "%s", object_class);
            }
            if (descr_mode) {
                const Rc rc = descriptor_fields(o, row, source.descr, cls, alias, table, made);
                if (rc != RC_OK)
                    return rc;
                continue;
            }
            ClassStructure *cs = nullptr;
            if (get_class_structure(cls, &cs) != RC_OK || cs == nullptr)
                return RC_FAILED;
            // Bit 2 of DSPLY_BY_DFLT stands for tables and bit 1 for other objects. An attribute
            // with the value 2 becomes a table column but is skipped elsewhere; 3 passes in both.
            // The mask counts only when default_display is set.
            const short mask = table ? 2 : 1;
            const ClassAttr zz_id = system_attr("ZZ_ID", KDT_OBJECT_ID_TYPE, 4);
            const ClassAttr db_zz_id = system_attr("DB_ZZ_ID", KDT_DB_ID_TYPE, 2);
            // Both system fields go in front of the attributes, whether or not the class lists
            // them. The loop over the class skips these two names, so they are not made a second
            // time from there.
            for (const ClassAttr *a : {&zz_id, &db_zz_id}) {
                FrmField f{};
                create_db_field(f, row, *a, cls, alias, table);
                made.push_back(f);
            }
            // An attribute the object names in a field of its own (placed
            // before the generated ones: the first columns of a list) is
            // not generated again.
            auto named = [&](const char *attr) {
                // Name, class and alias all have to agree, so an attribute already present under
                // another alias is still generated.
                auto same = [&](const FrmField &f) {
                    return std::strcmp(f.name, attr) == 0 && std::strcmp(f.cls, cls) == 0 &&
                        std::strcmp(f.alias, alias) == 0;
                };
                for (short k = 0; k < o.field_count; ++k)
                    if (same(o.fields[k]))
                        return true;
                for (const FrmField &f : made)
                    if (same(f))
                        return true;
                return false;
            };
            for (short k = 0; k < cs->count; ++k) {
                const ClassAttr &a = cs->attrs[k];
                if (std::strcmp(a.ATTR_NAME, "ZZ_ID") == 0 || std::strcmp(a.ATTR_NAME, "DB_ZZ_ID") == 0)
                    continue;
                if (default_display && (a.DSPLY_BY_DFLT & mask) == 0)
                    continue;
                if (named(a.ATTR_NAME))
                    continue;
                FrmField f{};
                create_db_field(f, row, a, cls, alias, table);
                hide_password(f);
                made.push_back(f);
            }
            continue;
        }
        if (cls_col[0] != '\0') {
            if (!resolve_class(o, cls_col, cls, alias) || cls[0] == '\0')
                return mess_report("S-0253-COMM-ALIAS_MUST_BE_DEF", kArea, 2, id, o.id);
        } else if (name[0] != '\0') {
            // A row with an attribute name but no class belongs to the object's class. If that is
            // unknown the load fails here, whereas a generated set gets by with a dummy field. A
            // row with neither goes on with an empty class.
            if (object_class[0] == '\0')
                return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, o.id);
            if (!resolve_class(o, object_class, cls, alias))
                return mess_report("S-0253-COMM-ALIAS_MUST_BE_DEF", kArea, 2, id, o.id);
            if (o.base_class[0] == '\0')
                std::snprintf(o.base_class, sizeof o.base_class, "%s", object_class);
        }
        FrmField f{};
        if (create_local_field(f, row, cls, alias, table) != RC_OK)
            return RC_FAILED;
        char ref_obj[33];
        frm_rtrim_copy(ref_obj, sizeof ref_obj, row.REF_FRM_OBJ_ID);
        if (ref_obj[0] != '\0') {
            // The guard covers the lookup, so that a missing object is reported by the message
            // below and not by the lookup as well.
            FrmLookupQuiet quiet;
            f.ref_obj = FRM_GetObjByID(ref_obj, frame);
            if (f.ref_obj == nullptr)
                return mess_report("S-0245-COMM-NOTCONSISTENTDB", kArea);
        }
        made.push_back(f);
    }
    if (made.empty())
        return RC_OK;
    const std::size_t total = static_cast<std::size_t>(o.field_count) + made.size();
    // The new block is filled before the old one is freed, so running out of memory leaves the
    // object as it was. Since the fields move, pointers to them taken earlier no longer hold.
    auto *block = static_cast<FrmField *>(std::calloc(total, sizeof(FrmField)));
    if (block == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    if (o.field_count > 0)
        std::memcpy(static_cast<void *>(block), o.fields, sizeof(FrmField) * static_cast<std::size_t>(o.field_count));
    std::memcpy(static_cast<void *>(block + o.field_count), made.data(), sizeof(FrmField) * made.size());
    std::free(o.fields);
    o.fields = block;
    o.field_count = static_cast<short>(total);
    // Old and new fields have both moved, so the whole array is repaired, not just the added part.
    // Without this, ref would point into the freed block or at a temporary field that is gone.
    for (short k = 0; k < o.field_count; ++k) {
        o.fields[k].owner = &o;
        if (o.fields[k].ref != nullptr)
            o.fields[k].ref = &o.fields[k].ref_record;
    }
    return RC_OK;
}

// The frame's object that a group of stored rows names (a fixed-width id),
// looked up without a message of its own; a missing one means the frame
// rows do not match: reported here, and null.
FrmObject *object_of_rows(FrmFrame *frame, const char *stored_id)
{
    char obj_id[33];
    frm_rtrim_copy(obj_id, sizeof obj_id, stored_id);
    FrmObject *o = nullptr;
    {
        FrmLookupQuiet quiet;
        o = FRM_GetObjByID(obj_id, frame);
    }
    if (o == nullptr)
        mess_report("S-0245-COMM-NOTCONSISTENTDB", kArea);
    return o;
}

// Builds the object's alias table from scratch, so repeated loads do not pile up entries. The rows
// passed in may belong to several objects, and those of others are skipped by id. When no row
// fits, the table stays null with a count of 0.
[[nodiscard]] Rc load_alias_table(FrmObject &o, const std::vector<FrmAliasRow> &aliases)
{
    std::free(o.aliases);
    o.aliases = nullptr;
    o.alias_count = 0;
    std::vector<FrmObject::Alias> mine;
    for (const FrmAliasRow &a : aliases) {
        char obj[33];
        frm_rtrim_copy(obj, sizeof obj, a.FRM_OBJ_ID);
        if (std::strcmp(obj, o.id) != 0)
            continue;
        FrmObject::Alias entry{};
        upper_squeezed(entry.cls, sizeof entry.cls, a.DATABASE_CLASS);
        upper_squeezed(entry.alias, sizeof entry.alias, a.CLASS_ALIAS);
        mine.push_back(entry);
    }
    if (mine.empty())
        return RC_OK;
    o.aliases = static_cast<FrmObject::Alias *>(std::calloc(mine.size(), sizeof(FrmObject::Alias)));
    if (o.aliases == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::memcpy(static_cast<void *>(o.aliases), mine.data(), mine.size() * sizeof(FrmObject::Alias));
    o.alias_count = static_cast<short>(mine.size());
    return RC_OK;
}

[[nodiscard]] Rc fields_from_rows(FrmFrame *frame, const std::vector<FrmFieldRow> &rows,
                                  const std::vector<FrmAliasRow> &aliases, const char *class_name,
                                  short default_display, short *generated, const DescrSource &source, bool adding)
{
    // Fields made before (when adding) already have their defaults.
    std::vector<short> first(static_cast<std::size_t>(frame->object_count));
    // The counts are taken before any group runs. An object with 3 fields now and 5 afterwards has
    // its new ones at indexes 3 and 4, and only those get defaults and mirroring.
    for (short i = 0; i < frame->object_count; ++i)
        first[static_cast<std::size_t>(i)] = frame->objects[i].field_count;
    std::size_t start = 0;
    while (start < rows.size()) {
        std::size_t end = start + 1;
        // A group is a run of rows with the same stored object id. If an object's rows came in two
        // runs, the second would extend the fields made by the first.
        while (end < rows.size() && std::strcmp(rows[end].FRM_OBJ_ID, rows[start].FRM_OBJ_ID) == 0)
            ++end;
        FrmObject *o = object_of_rows(frame, rows[start].FRM_OBJ_ID);
        if (o == nullptr)
            return RC_FAILED;
        // This has to precede fields_for_object, which resolves class names against the table.
        if (load_alias_table(*o, aliases) != RC_OK)
            return RC_FAILED;
        const Rc rc =
            fields_for_object(frame, *o, &rows[start], end - start, class_name, default_display, generated, source);
        if (rc != RC_OK)
            return rc;
        start = end;
    }
    // No two fields of the frame may share a template field id.
    std::vector<const FrmField *> seen;
    for (short i = 0; i < frame->object_count; ++i)
        for (short k = 0; k < frame->objects[i].field_count; ++k) {
            const FrmField &f = frame->objects[i].fields[k];
            // An empty template id means there is no template and may occur many times. The
            // pointers kept in seen hold because no field array grows after this point.
            if (f.templ_id[0] == '\0')
                continue;
            for (const FrmField *s : seen)
                if (std::strcmp(s->templ_id, f.templ_id) == 0)
                    return mess_report("E-0130-COMM-SAME_TMPL_REF", kArea, 4, f.id, s->id, frame->FRM_ID, f.templ_id);
            seen.push_back(&f);
        }
    for (short i = 0; i < frame->object_count; ++i)
        for (short k = first[static_cast<std::size_t>(i)]; k < frame->objects[i].field_count; ++k)
            runtime_defaults(frame->objects[i].fields[k]);
    // Objects are mirrored only when the frame is first loaded. When fields are added the objects
    // have had their turn, and a second pass would move them back.
    if (settings_get()->rtl_frames)
        rtl_mirror(frame, first, !adding);
    return RC_OK;
}

// rc is set on failure and otherwise left alone, so callers start it at RC_OK and test it after
// each event. An empty object id is allowed and leaves activ_obj null; an unknown one is the
// failure.
FrmEvent make_event(const FrmEventRow &row, FrmFrame *frame, Rc *rc)
{
    FrmEvent e{};
    e.event_type = row.EVENT_TYPE;
    frm_squeeze(e.cond_name, sizeof e.cond_name, row.COND_NAME);
    e.built_in = row.BUILT_IN;
    frm_squeeze(e.method_id, sizeof e.method_id, row.METHOD_ID);
    frm_rtrim_copy(e.options, sizeof e.options, row.OPTIONS);
    char activ[33];
    frm_rtrim_copy(activ, sizeof activ, row.ACTIV_FRM_OBJ);
    if (activ[0] != '\0') {
        e.activ_obj = FRM_GetObjByID(activ, frame);
        if (e.activ_obj == nullptr)
            *rc = RC_FAILED;
    }
    return e;
}

// Replaces the event array instead of extending it: the old one is freed first, and an empty list
// ends as null with a count of 0. All events of one target therefore have to arrive in a single
// call.
[[nodiscard]] Rc store_events(FrmEvent **target, short *count, const std::vector<FrmEvent> &events)
{
    std::free(*target);
    *target = nullptr;
    *count = 0;
    if (events.empty())
        return RC_OK;
    *target = static_cast<FrmEvent *>(std::calloc(events.size(), sizeof(FrmEvent)));
    if (*target == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::memcpy(static_cast<void *>(*target), events.data(), events.size() * sizeof(FrmEvent));
    *count = static_cast<short>(events.size());
    return RC_OK;
}

// Within one part's rows, a frame-specific row after generic ones drops the
// generic rows of its event type.
std::vector<const FrmEventRow *> without_doubles(const std::vector<const FrmEventRow *> &group)
{
    // A row with an empty FRM_ID is generic. Generic type 2, generic type 5 and then a type 2 of
    // the frame leave generic 5 and the frame's 2. Order matters, as a row drops only generic ones
    // that came before it.
    std::vector<const FrmEventRow *> kept;
    for (const FrmEventRow *row : group) {
        char frm[33];
        frm_rtrim_copy(frm, sizeof frm, row->FRM_ID);
        if (frm[0] != '\0') {
            std::vector<const FrmEventRow *> next;
            for (const FrmEventRow *k : kept) {
                char kf[33];
                frm_rtrim_copy(kf, sizeof kf, k->FRM_ID);
                if (!(kf[0] == '\0' && k->EVENT_TYPE == row->EVENT_TYPE))
                    next.push_back(k);
            }
            kept.swap(next);
        }
        kept.push_back(row);
    }
    return kept;
}

// Nothing is stored until every row has become an event, so an unknown object id leaves the
// target's earlier events in place.
[[nodiscard]] Rc events_of_group(FrmFrame *frame, const std::vector<const FrmEventRow *> &group, FrmEvent **target,
                                 short *count)
{
    Rc rc = RC_OK;
    std::vector<FrmEvent> events;
    for (const FrmEventRow *row : without_doubles(group)) {
        events.push_back(make_event(*row, frame, &rc));
        if (rc != RC_OK)
            return rc;
    }
    return store_events(target, count, events);
}

// The class whose default select and validation methods a field gets:
// ZZ_UDCDTYPE for a value-list field, else the class its attribute refers to.
std::string default_methods_class(const FrmField &f)
{
    if (f.ref != nullptr)
        return "ZZ_UDCDTYPE";
    if (f.cls[0] == '\0' || f.name[0] == '\0')
        return {};
    ClassAttr *attr = nullptr;
    // An unknown attribute gives an empty class name. The field then gets no default methods, and
    // the load is not stopped.
    if (get_attr_descriptor(f.cls, f.name, &attr, 0) != RC_OK || attr == nullptr)
        return {};
    char ref[33];
    frm_squeeze(ref, sizeof ref, attr->CLASS_REFERENCE);
    return ref;
}

// Shapes a default event as a row, so that it passes through the same grouping and make_event as
// stored ones. Object, part and usage repeat the field's own and give it the same FieldKey. FRM_ID
// stays empty, which makes the row generic for without_doubles, and the activated object is the
// field's own.
FrmFieldEventRow default_event(const FrmObject &o, const FrmField &f, int16_t type, const char *method,
                               const char *options)
{
    FrmFieldEventRow row;
    std::memset(&row, 0, sizeof row);
    std::snprintf(row.event.FLD_USAGE, sizeof row.event.FLD_USAGE, "%s", f.usage);
    std::snprintf(row.event.FRM_PART, sizeof row.event.FRM_PART, "%s", f.id);
    row.event.PART_TYPE = 2;
    row.event.EVENT_TYPE = type;
    std::snprintf(row.event.METHOD_ID, sizeof row.event.METHOD_ID, "%s", method);
    std::snprintf(row.event.ACTIV_FRM_OBJ, sizeof row.event.ACTIV_FRM_OBJ, "%s", o.id);
    std::snprintf(row.event.OPTIONS, sizeof row.event.OPTIONS, "%s", options);
    std::snprintf(row.FRM_OBJ_ID, sizeof row.FRM_OBJ_ID, "%s", o.id);
    return row;
}

// Identifies the field an event row belongs to. Order and equality use the same three parts, so
// after sorting, rows with equal keys lie side by side, as the grouping in S_FRM_EventsLoad needs.
struct FieldKey {
    std::string obj, part, usage;
    bool operator<(const FieldKey &other) const
    {
        return std::tie(obj, part, usage) < std::tie(other.obj, other.part, other.usage);
    }
    bool operator==(const FieldKey &other) const = default;
};

// Brings part and usage into the form that the field's id and usage have, so a key made from a row
// can equal one made from a FrmField. The object id is only trimmed, not upper-cased.
FieldKey key_of(const FrmFieldEventRow &row)
{
    char obj[33], part[33], usage[16];
    frm_rtrim_copy(obj, sizeof obj, row.FRM_OBJ_ID);
    frm_squeeze(part, sizeof part, row.event.FRM_PART);
    str_upper(part);
    frm_squeeze(usage, sizeof usage, row.event.FLD_USAGE);
    str_upper(usage);
    return {obj, part, usage};
}

// Adds the default select (2) and validation (5) events of editable fields
// that lack them; returns whether any was added.
bool add_default_events(FrmFrame *frame, std::vector<FrmFieldEventRow> &rows)
{
    std::vector<FrmFieldEventRow> added;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        for (short k = 0; k < o.field_count; ++k) {
            FrmField &f = o.fields[k];
            // A field with neither a reference nor a class has nowhere to take default methods
            // from.
            if (f.access != 2 || (f.ref == nullptr && f.cls[0] == '\0'))
                continue;
            const FieldKey key{o.id, f.id, f.usage};
            bool has_select = false, has_validation = false;
            // Stored events count first, and a default is added only for the type that is missing.
            // A field with a select row of its own can still get a default validation.
            for (const FrmFieldEventRow &r : rows)
                if (key_of(r) == key) {
                    has_select = has_select || r.event.EVENT_TYPE == 2;
                    has_validation = has_validation || r.event.EVENT_TYPE == 5;
                }
            const std::string cls = default_methods_class(f);
            if ((!has_select || !has_validation) && !cls.empty()) {
                DfltMethodsRec methods;
                std::memset(&methods, 0, sizeof methods);
                if (EMET_GetDfltMethods(cls.c_str(), &methods) == RC_OK) {
                    char select[16], validation[16];
                    frm_squeeze(select, sizeof select, methods.SELECT_METHOD);
                    frm_squeeze(validation, sizeof validation, methods.VALIDATION_METHOD);
                    if (!has_select && select[0] != '\0') {
                        added.push_back(default_event(o, f, 2, select, methods.SELECT_OPTIONS));
                        has_select = true;
                    }
                    if (!has_validation && validation[0] != '\0') {
                        added.push_back(default_event(o, f, 5, validation, methods.VALIDATION_OPTIONS));
                        has_validation = true;
                    }
                }
            }
            // Select without validation lowers access from 2 to 1, and S_FRM_SetMode then leaves
            // the field alone. With both, or with validation alone, it stays at 2.
            if (has_select && !has_validation)
                f.access = 1;
            if (has_select || has_validation) {
                f.method_access = 1;
                std::snprintf(f.icon, sizeof f.icon, "prlicon.SELECT");
            }
        }
    }
    // False means only that rows is unchanged. Access, method_access and icon of some fields may
    // have been altered above because of stored events.
    if (added.empty())
        return false;
    // Added rows go first in their field's place; the read order stays otherwise.
    added.insert(added.end(), rows.begin(), rows.end());
    // The stable sort keeps the defaults ahead within equal keys: a stored type 5 and an added
    // type 2 of one field come out as 2, then 5. It also brings the rows of each key together for
    // the grouping that follows.
    std::stable_sort(added.begin(), added.end(),
                     [](const FrmFieldEventRow &a, const FrmFieldEventRow &b) { return key_of(a) < key_of(b); });
    rows.swap(added);
    return true;
}

} // namespace

// Chooses the source of the rows in this order: rows given by the caller, the cache, the database.
// Sets generated to 1 when a row asked for a whole set of fields. Given rows count as an addition
// to a loaded frame.
Rc FRM_FieldsLoad(FrmFrame *frame, const char *primary, const char *secondary, const char *target_obj_id,
                  const char *class_name, MDscEl *field_descr, short default_display, short *generated,
                  const std::vector<FrmFieldRow> *given_rows, short trans_mode)
{
    TraceScope trace("FRM_FieldsLoad");
    (void)trans_mode;
    *generated = 0;
    FrmLoadState &state = frm_load_state();
    // Only rows just read from the database are saved; those that came from the cache are not
    // written back, nor are given rows.
    const bool save = FRM_GetSaveInFileSign() != 0 && !state.from_cache && given_rows == nullptr;
    std::vector<FrmFieldRow> rows;
    std::vector<FrmAliasRow> aliases;
    if (given_rows != nullptr) {
        rows = *given_rows;
    } else if (state.from_cache) {
        if (frm_cache_read(rows, -1) != RC_OK)
            return RC_FAILED;
    } else {
        if (frm_read_field_rows(frame->FRM_ID, primary, secondary, rows) != RC_OK)
            return RC_FAILED;
        if (save && frm_cache_write(rows, nullptr) != RC_OK)
            return RC_FAILED;
    }
    if (!rows.empty()) {
        // Cache reads follow the order of the writes: field rows, then alias rows, and these only
        // if there were field rows. The two sides have to be changed together. Given rows take
        // their aliases from the database.
        if (given_rows == nullptr && state.from_cache) {
            if (frm_cache_read(aliases, -1) != RC_OK)
                return RC_FAILED;
        } else {
            if (frm_read_alias_rows(frame->FRM_ID, aliases) != RC_OK)
                return RC_FAILED;
            if (save && frm_cache_write(aliases, nullptr) != RC_OK)
                return RC_FAILED;
        }
    }
    return fields_from_rows(frame, rows, aliases, class_name != nullptr ? class_name : "", default_display, generated,
                            DescrSource{field_descr, target_obj_id}, given_rows != nullptr);
}

Rc FRM_FieldsAdd(FrmFrame *frame, const char *target_obj_id, const char *class_name, MDscEl *field_descr,
                 short default_display, const std::vector<FrmFieldRow> &rows, short trans_mode)
{
    TraceScope trace("FRM_FieldsAdd");
    // The cache flag is cleared and stays cleared after the call, while the save sign is switched
    // off only for the length of the load.
    frm_load_state().from_cache = 0;
    const short saved = FRM_GetSaveInFileSign();
    FRM_SetSaveInFileSign(0);
    short generated = 0;
    Rc rc = FRM_FieldsLoad(frame, "", "", target_obj_id, class_name, field_descr, default_display, &generated, &rows,
                           trans_mode);
    // The sign is put back before rc is looked at, so a failed load does not leave saving switched
    // off.
    FRM_SetSaveInFileSign(saved);
    for (std::size_t i = 0; rc == RC_OK && i < rows.size(); ++i) {
        // Comparing with the row before is enough to handle each run once: object ids A, A, B lead
        // to two calls of FRM_CreateInternObject. The loop stops at the first failure.
        if (i > 0 && std::strcmp(rows[i].FRM_OBJ_ID, rows[i - 1].FRM_OBJ_ID) == 0)
            continue;
        char id[33];
        frm_rtrim_copy(id, sizeof id, rows[i].FRM_OBJ_ID);
        FrmObject *o = FRM_GetObjByID(id, frame);
        rc = o != nullptr ? FRM_CreateInternObject(frame, o) : RC_FAILED;
    }
    return rc;
}

// Needs the objects and fields in place, since rows are attached to them by id and a row without a
// match fails the load. It sets added to 1 only when default events were put in.
Rc S_FRM_EventsLoad(FrmFrame *frame, const char *primary, const char *secondary, short *added, short trans_mode)
{
    TraceScope trace("S_FRM_EventsLoad");
    (void)trans_mode;
    *added = 0;
    FrmLoadState &state = frm_load_state();
    const bool save = FRM_GetSaveInFileSign() != 0 && !state.from_cache;
    std::vector<FrmEventRow> frame_rows, object_rows;
    std::vector<FrmFieldEventRow> field_rows;
    if (state.from_cache) {
        // The three lists are read in the order in which the other branch writes them: frame,
        // objects, fields.
        if (frm_cache_read(frame_rows, -1) != RC_OK || frm_cache_read(object_rows, -1) != RC_OK ||
            frm_cache_read(field_rows, -1) != RC_OK)
            return RC_FAILED;
    } else {
        if (frm_read_frame_events(frame->FRM_ID, frame_rows) != RC_OK ||
            (save && frm_cache_write(frame_rows, nullptr) != RC_OK))
            return RC_FAILED;
        if (frm_read_object_events(frame->FRM_ID, primary, secondary, object_rows) != RC_OK ||
            (save && frm_cache_write(object_rows, nullptr) != RC_OK))
            return RC_FAILED;
        if (frm_read_field_events(frame->FRM_ID, primary, secondary, field_rows) != RC_OK ||
            (save && frm_cache_write(field_rows, nullptr) != RC_OK))
            return RC_FAILED;
    }
    // Pass 0: the frame.
    {
        std::vector<const FrmEventRow *> all;
        for (const FrmEventRow &r : frame_rows)
            all.push_back(&r);
        Rc rc = RC_OK;
        std::vector<FrmEvent> events;
        // The frame's events do not pass through without_doubles, so each row read becomes an
        // event.
        for (const FrmEventRow *r : all) {
            events.push_back(make_event(*r, frame, &rc));
            if (rc != RC_OK)
                return rc;
        }
        if (store_events(&frame->events, &frame->event_count, events) != RC_OK)
            return RC_FAILED;
    }
    // Pass 1: frame objects, grouped by part.
    for (std::size_t start = 0; start < object_rows.size();) {
        std::size_t end = start + 1;
        // Rows of one part have to come together: a second run for the same object would replace
        // the events of the first, because store_events frees the old array.
        while (end < object_rows.size() && std::strcmp(object_rows[end].FRM_PART, object_rows[start].FRM_PART) == 0)
            ++end;
        FrmObject *o = object_of_rows(frame, object_rows[start].FRM_PART);
        if (o == nullptr)
            return RC_FAILED;
        std::vector<const FrmEventRow *> group;
        for (std::size_t i = start; i < end; ++i)
            group.push_back(&object_rows[i]);
        if (events_of_group(frame, group, &o->events, &o->event_count) != RC_OK)
            return RC_FAILED;
        start = end;
    }
    // Pass 2: fields, grouped by placing object, part and usage.
    if (!field_rows.empty() && add_default_events(frame, field_rows))
        *added = 1;
    for (std::size_t start = 0; start < field_rows.size();) {
        const FrmFieldEventRow &first = field_rows[start];
        std::size_t end = start + 1;
        // The key is the one add_default_events sorts by, so grouping and sort order agree.
        const FieldKey group_key = key_of(first);
        while (end < field_rows.size() && key_of(field_rows[end]) == group_key)
            ++end;
        char obj_id[33], part[33];
        frm_rtrim_copy(obj_id, sizeof obj_id, first.FRM_OBJ_ID);
        upper_squeezed(part, sizeof part, first.event.FRM_PART);
        FrmObject *o = nullptr;
        FrmField *f = nullptr;
        {
            FrmLookupQuiet quiet;
            // The field is looked up only if the object exists. Either miss ends in the one
            // message below, after the guard's block has closed.
            o = FRM_GetObjByID(obj_id, frame);
            f = o != nullptr ? FRM_GetFldByID(part, o) : nullptr;
        }
        if (f == nullptr)
            return mess_report("S-0245-COMM-NOTCONSISTENTDB", kArea);
        std::vector<const FrmEventRow *> group;
        for (std::size_t i = start; i < end; ++i)
            group.push_back(&field_rows[i].event);
        if (events_of_group(frame, group, &f->events, &f->event_count) != RC_OK)
            return RC_FAILED;
        start = end;
    }
    return RC_OK;
}

// Works on the object when one is given, else on the field, which then must not be null. With
// replace 0 an event of the same type is kept and a missing one appended; with 1 an existing one
// is overwritten and a missing one ignored; another non-zero value overwrites or appends.
Rc FRM_FrameAddEvent(FrmObject *object, FrmField *field, const FrmEvent &event, short replace)
{
    FrmEvent **events = object != nullptr ? &object->events : &field->events;
    short *count = object != nullptr ? &object->event_count : &field->event_count;
    for (short i = 0; i < *count; ++i)
        if ((*events)[i].event_type == event.event_type) {
            if (replace)
                (*events)[i] = event;
            return RC_OK;
        }
    if (replace == 1)
        return RC_OK;
    // The result goes into grown first, because a failed realloc returns null and leaves the old
    // array valid. While there are no events the pointer is null, and realloc then allocates a new
    // array.
    auto *grown =
        static_cast<FrmEvent *>(std::realloc(*events, sizeof(FrmEvent) * static_cast<std::size_t>(*count + 1)));
    if (grown == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    grown[*count] = event;
    *events = grown;
    ++*count;
    return RC_OK;
}

// Each pointer is set to null and its count to 0 after the free, so a second call does no harm and
// a new load can store events again. Objects named by activ_obj are not released.
void FRM_FrameAllEventsFree(FrmFrame *frame)
{
    std::free(frame->events);
    frame->events = nullptr;
    frame->event_count = 0;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        std::free(o.events);
        o.events = nullptr;
        o.event_count = 0;
        for (short k = 0; k < o.field_count; ++k) {
            std::free(o.fields[k].events);
            o.fields[k].events = nullptr;
            o.fields[k].event_count = 0;
        }
    }
}

// Settles each access of 2 to 0 or 1; fields with another value are left alone. Parent modes 1 and
// 4 give 0 to identifier fields and 1 to the rest, modes 2 and 5 give 1, and other modes, or no
// parent, give 0. Default events look for access 2, so they have to be added before this runs.
void S_FRM_SetMode(FrmFrame *frame, FrmFrame *parent)
{
    const short mode = parent != nullptr ? FRM_GetMode(parent->cld) : 0;
    for (short i = 0; i < frame->object_count; ++i)
        for (short k = 0; k < frame->objects[i].field_count; ++k) {
            FrmField &f = frame->objects[i].fields[k];
            if (f.access != 2)
                continue;
            if (mode == 1 || mode == 4) {
                short ident = 0, match = 0;
                // The second element stays zeroed, and its null name ends the descriptor.
                MDscEl one[2] = {};
                one[0].name = f.name;
                one[0].type = static_cast<int8_t>(to_stored(f.data_type));
                one[0].length = f.data_length;
                // A field without a class, or one whose check fails, counts as no identifier and
                // gets access 1.
                const bool key = f.cls[0] != '\0' && is_identifier(f.cls, one, &ident, &match) == RC_OK && ident != 0;
                f.access = key ? 0 : 1;
            } else if (mode == 2 || mode == 5) {
                f.access = 1;
            } else {
                f.access = 0;
            }
        }
}

// The comparison trims, so a name padded to its column width matches too; null gives false.
bool FRM_IsPasswordAttr(const char *attr)
{
    return attr != nullptr && str_cmp_trimmed(attr, "PASSWORD") == 0;
}
