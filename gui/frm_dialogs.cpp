// gui/frm_dialogs.cpp - the generic dialogs, message display through frames,
// and the windows kept open beside the work.
#include "gui/frm_dialogs.h"

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_reply.h"
#include "meta/query/listfill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Frames_Control";
// The row mark that DCOM_Uif_SlctUDTpFromList looks for to find the chosen row.
constexpr short kSelMark = 1;

// Windows that outlive the call that opened them. These pointers must be dropped when the frame
// goes, which DCOM_Uif_FrameGone does for both.
FrmFrame *g_online = nullptr;
FrmFrame *g_general = nullptr;

// Null, empty and all-blank names count as not given. Otherwise the given pointer itself comes
// back, uncopied and with any blanks it has.
const char *or_default(const char *given, const char *fallback)
{
    if (given == nullptr)
        return fallback;
    for (const char *p = given; *p != '\0'; ++p)
        if (*p != ' ')
            return given;
    return fallback;
}

// The dictionary text of a key, or none.
bool dictionary(const char *key, std::string &text)
{
    // Room for 80 characters and the terminator.
    char buffer[81] = "";
    if (key == nullptr || DICT_GetAccess(key, buffer, sizeof buffer, 0) != RC_OK)
        return false;
    // "--NF--" is treated like an empty text: the function returns false for it.
    text = str_trimmed(buffer);
    return !text.empty() && text != "--NF--";
}

// Probes without reporting a miss and accepts a null object, so it can be nested around object_of
// and the result tested once.
FrmField *field_of(FrmObject *object, const char *field_id)
{
    FrmLookupQuiet quiet;
    return object != nullptr ? FRM_GetFldByID(field_id, object) : nullptr;
}

FrmObject *object_of(FrmFrame *frame, const char *object_id)
{
    FrmLookupQuiet quiet;
    return frame != nullptr ? FRM_GetObjByID(object_id, frame) : nullptr;
}

// The title object and field share one id; a given title (trimmed, at most
// 80 characters) becomes the field's title.
void set_title(FrmFrame *frame, const char *title_field, const char *title)
{
    if (title == nullptr)
        return;
    const std::string text = str_trimmed(title).substr(0, 80);
    // A frame without the title object or field is left as it is; a missing title is no error.
    if (FrmField *f = field_of(object_of(frame, title_field), title_field))
        std::snprintf(f->title, sizeof f->title, "%s", text.c_str());
}

// Whether a frame is still open: a dialog that was closed during its run
// may be freed already, so its records are looked for in the tree of open
// frames before they are touched (by address, never read).
bool alive(FrmFrame *frame)
{
    return frm_frame_open(frame);
}

// Runs the frame modally: true when the user confirmed and the frame is
// still there to be read.
bool confirmed(FrmFrame *frame)
{
    // Only a reply of exactly 1 counts as confirmation. The open test comes last because it has to
    // describe the frame after the run, when callers start reading its records.
    short reply = 0;
    const Rc rc = FRM_Frm_Processing(frame, &reply, 1, 1);
    return rc == RC_OK && reply == 1 && alive(frame);
}

void terminate(FrmFrame *frame)
{
    // alive must be asked first, since reading closed from a freed frame would be invalid. A frame
    // already marked closed is not ended a second time.
    if (alive(frame) && !frame->closed)
        frm_end_window(frame);
}

FrmFrame *read_frame(const char *frame_id)
{
    // Reads the frame by its id alone, with no layout, and places it under the root frame. Dialogs
    // whose main object follows a descriptor go through load_dyn instead.
    return FRM_Frm_ReadDB(frame_id, nullptr, 1, FRM_GetRootFrame(), nullptr, nullptr, 1);
}

// Loads a dialog frame whose main object follows a layout.
[[nodiscard]] Rc load_dyn(const char *frame_id, const char *object_id, const char *class_name, MDscEl *layout,
                          MethCtx *ctx, FrmFrame **out)
{
    *out = nullptr;
    return FRM_FrameLoadDyn(frame_id, ctx, 1, FRM_GetRootFrame(), out, nullptr, object_id, class_name ? class_name : "",
                            layout, 1, nullptr, 0);
}

// The list can hold at least rows rows (its internal Array is made again,
// empty, when it must grow).
[[nodiscard]] Rc make_room(FrmObject *list, int32_t rows)
{
    // When the list has to grow, Array pointers fetched earlier no longer hold; callers must ask
    // frm_array_of again.
    if (list->max_rows >= rows)
        return RC_OK;
    // The new limit is stored before the internal object is made, so that it is in place when the
    // object is built.
    list->max_rows = rows;
    return FRM_CreateInternObject(list->frame, list);
}

[[nodiscard]] Rc copy_preset(FrmObject *list, Array *preset)
{
    // No preset, or an empty one, is a success with nothing to do.
    if (preset == nullptr || preset->row_count == 0)
        return RC_OK;
    Array *rows = frm_array_of(list);
    if (rows == nullptr)
        return RC_FAILED;
    if (make_room(list, rows->row_count + preset->row_count) != RC_OK)
        return RC_FAILED;
    // Fetched again because make_room may have replaced the Array. first is read from the new one
    // for the same reason: a rebuilt Array starts empty.
    rows = frm_array_of(list);
    const int32_t first = rows->row_count;
    if (ArrayCopyToExisted(rows, preset, 0) != RC_OK)
        return RC_FAILED;
    // Copied rows need ids of this list's own counter. With 2 rows present and 3 copied, rows 2 to
    // 4 get them.
    return rows->row_count > first ? FRM_SetRowIDsForArray(list, first, rows->row_count - 1) : RC_OK;
}

// A one-element descriptor of a text.
MDscEl *text_descr(const char *name, const char *text, short length)
{
    const char *names[] = {name};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {length};
    MDscEl *d = nullptr;
    void *block = nullptr;
    // The caller owns the result and releases it with MDscFree; null means that it could not be
    // created.
    if (MDscCreate(&d, 0, 1, &block, 1, names, types, lengths) != RC_OK)
        return nullptr;
    DescrBuilder(d).set_n(0, 0, text);
    return d;
}

std::string line_of(const char (*lines)[80], int i)
{
    // A line that fills all 80 characters has no terminator, so the length is bounded instead of
    // trusting strlen.
    return std::string(lines[i], strnlen(lines[i], 80));
}

// Titles from the dictionary (or the value itself when asked to), cut to 80.
void apply_titles(FrmObject *object, MDscEl *titles, bool value_when_missing)
{
    // A descriptor is an array ended by an element with a null name; a null titles pointer counts
    // as empty.
    for (short i = 0; titles != nullptr && titles[i].name != nullptr; ++i) {
        FrmField *f = field_of(object, titles[i].name);
        // Elements without a matching field, without a value or of a non-text type are skipped,
        // leaving that field's title alone.
        if (f == nullptr || titles[i].value == nullptr || !type_is_text(titles[i].type))
            continue;
        const char *key = static_cast<const char *>(titles[i].value);
        std::string text;
        if (dictionary(key, text) || value_when_missing) {
            if (text.empty())
                text = str_trimmed(key);
            std::snprintf(f->title, sizeof f->title, "%.80s", text.c_str());
        }
    }
}

} // namespace

// ---- selection from a list ------------------------------------------------------------

Rc DCOM_Uif_PrepareSlctFrm(const char *frame_id, const char *list_id, const char *class_name, const char *title_field,
                           const char *title, MDscEl *layout, FrmFrame **out, MethCtx *ctx)
{
    // Loads the frame with its list laid out by the descriptor, then sets the title. Blank ids
    // fall back to the generic selection frame and list, so a caller that looks up the list later
    // has to use the same fallback.
    const Rc rc = load_dyn(or_default(frame_id, "GENERIC_SELECT_FRM"), or_default(list_id, "GENERIC_SELECT_LBOX"),
                           class_name, layout, ctx, out);
    if (rc != RC_OK || *out == nullptr)
        return RC_FAILED;
    set_title(*out, or_default(title_field, "GEN_SELECT_TIT"), title);
    return RC_OK;
}

// Loads the selection frame, adjusts the list's fields, fills it from preset or from the class,
// applies the options of ctx, then runs it modally. Returns the rows the user chose, or null when
// the dialog failed or was not confirmed.
Array *DCOM_Uif_SlctFromList(const char *frame_id, const char *list_id, int32_t select_mode, Array *preset,
                             MDscEl *layout, MDscEl *hide, MDscEl *titles, const char *class_name, short load,
                             const char *title_field, const char *title, const char *extra_condition, MethCtx *ctx,
                             short empty_row, short *result)
{
    // Stays 3 on failure or cancel and becomes 1 only once the user has confirmed, so the caller
    // can tell a cancel from a confirmed but empty choice.
    if (result != nullptr)
        *result = 3;
    const std::string cls = str_trimmed(class_name);
    FrmFrame *frame = nullptr;
    if (DCOM_Uif_PrepareSlctFrm(frame_id, list_id, cls.c_str(), title_field, title, layout, &frame, ctx) != RC_OK)
        return nullptr;
    // The list id gets the same default as during loading; otherwise a blank list_id would not
    // find the generic list.
    FrmObject *list = object_of(frame, or_default(list_id, "GENERIC_SELECT_LBOX"));
    Rc rc = list != nullptr && frm_array_of(list) != nullptr ? RC_OK : RC_FAILED;
    if (rc == RC_OK) {
        for (short i = 0; hide != nullptr && hide[i].name != nullptr; ++i)
            if (FrmField *f = field_of(list, hide[i].name))
                f->visibility = 0;
        apply_titles(list, titles, false);
        // Mode 7 means that the list keeps the mode its frame definition gave it.
        if (select_mode != 7)
            list->select_mode = select_mode;
        // Preset rows take precedence: when there are some, the class is not queried, even with
        // load set.
        if (preset != nullptr && preset->row_count > 0) {
            rc = copy_preset(list, preset);
        } else if (load) {
            if (cls.empty())
                rc = mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Method Select");
            else {
                const Rc filled = DCOM_Quer_BaseClassFullList(list, cls.c_str(), 0, extra_condition, empty_row);
                // Finding no rows is acceptable and shows an empty list; other failures stop the
                // dialog before it opens.
                rc = filled == RC_OK || filled == RC_NOT_FOUND ? RC_OK : RC_FAILED;
            }
        }
    }
    if (rc == RC_OK && ctx != nullptr) {
        std::string qbd;
        // The option's value is the id of an object in the frame whose QUERY field is to be shown.
        if (METH_GetOption(ctx, "ADD_QBD", qbd) == RC_OK && !qbd.empty()) {
            FrmField *query = field_of(object_of(frame, qbd.c_str()), "QUERY");
            if (query != nullptr)
                query->visibility = 2;
            if (extra_condition != nullptr && extra_condition[0] != '\0') {
                // The prepared text is allocated for the caller. It is copied into option first
                // and then released with free.
                char *literal = FBAS_select_prepare(extra_condition);
                if (literal != nullptr) {
                    const std::string option = std::string("ADD_COND=") + literal;
                    std::free(literal);
                    (void)DCOM_GEN_AnalizeParam(option.c_str(), frame->cld, "PARAM");
                }
            }
        }
        std::string clear;
        // The presence of the option is enough. Its value matters only as the id of another panel
        // to try when GEN_SEL_ACTIVITY_PANEL is not in the frame.
        if (METH_GetOption(ctx, "CLEAR", clear) == RC_OK) {
            FrmObject *panel = object_of(frame, "GEN_SEL_ACTIVITY_PANEL");
            if (panel == nullptr && !clear.empty())
                panel = object_of(frame, clear.c_str());
            std::string text;
            FrmField *cancel = field_of(panel, "CANCEL");
            // Only the button's title changes; without a dictionary text it keeps the one from the
            // frame.
            if (cancel != nullptr && dictionary("IbutClear", text))
                std::snprintf(cancel->title, sizeof cancel->title, "%s", text.c_str());
        }
    }
    Array *chosen = nullptr;
    if (rc == RC_OK) {
        list->pending = 1;
        if (confirmed(frame)) {
            // The toolkit's own unloading is used when the list has a widget and the hook is set;
            // otherwise the general routine fills chosen. Either way it has to happen before
            // terminate, while the list still exists.
            if (list->widget != nullptr && frm_kit().lbox_unload_selected != nullptr)
                chosen = frm_kit().lbox_unload_selected(list->widget);
            else
                (void)FRM_Fro_UnloadSelected(list, reinterpret_cast<DataObj **>(&chosen), 0);
            if (result != nullptr)
                *result = 1;
        }
    }
    // Reached on success, cancel and every failure after loading, so the frame is ended in one
    // place.
    terminate(frame);
    return chosen;
}

Rc DCOM_Uif_MDscCreateUDTp(MDscEl **out, short name_mode, short value_mode, void **block)
{
    const char *names[] = {"VALUE_ID", "VALUE"};
    short types[] = {KDT_SHORT_TYPE, KDT_STR_TYPE};
    short lengths[] = {2, 124};
    // Takes the block pointer when the caller passes no place for it.
    void *none = nullptr;
    return MDscCreate(out, name_mode, value_mode, block != nullptr ? block : &none, 2, names, types, lengths);
}

// Lets the user pick one value of a type. On RC_OK *out is a descriptor holding the chosen row's
// values, which the caller must free; on any other result it is null and the layout is released
// here.
Rc DCOM_Uif_SlctUDTpFromList(const char *frame_id, const char *list_id, const char *type_name, const char *title_field,
                             const char *title, Array *preset, const short *excluded, short excluded_count,
                             MDscEl **out)
{
    if (out == nullptr)
        return RC_FAILED;
    *out = nullptr;
    MDscEl *layout = nullptr;
    if (DCOM_Uif_MDscCreateUDTp(&layout, 0, 1, nullptr) != RC_OK)
        return RC_FAILED;
    FrmFrame *frame = nullptr;
    if (DCOM_Uif_PrepareSlctFrm(frame_id, list_id, nullptr, title_field, title, layout, &frame, nullptr) != RC_OK) {
        // No frame was made, so only the layout has to be released.
        MDscFree(layout, 1);
        return RC_FAILED;
    }
    FrmObject *list = object_of(frame, or_default(list_id, "GENERIC_SELECT_LBOX"));
    Rc rc = list != nullptr && frm_array_of(list) != nullptr ? RC_OK : RC_FAILED;
    char owner[32];
    // The frame's address serves as the owner name under which the type's values are held. The
    // same name must be passed to UDTP_GetAccess, UDTP_GetMDscByNo and UDTP_Free.
    FRM_ConvFrmToObjID(frame, owner);
    const void *rows = nullptr;
    short count = 0;
    if (rc == RC_OK) {
        // The id is hidden from the user but stays in the row, so it still reaches the caller with
        // the chosen value.
        if (FrmField *id = field_of(list, "VALUE_ID"))
            id->visibility = 0;
        std::string text;
        if (FrmField *value = field_of(list, "VALUE"); value != nullptr && dictionary("GenValue", text))
            std::snprintf(value->title, sizeof value->title, "%s", text.c_str());
        list->select_mode = 4;
        rc = UDTP_GetAccess(type_name, owner, 0, &rows, &count) == RC_OK ? RC_OK : RC_FAILED;
    }
    // Every value is listed: the list grows to hold the preset rows and all
    // the type's values (it is never cut to its free room).
    if (rc == RC_OK)
        rc = make_room(list, (preset != nullptr ? preset->row_count : 0) + count);
    // Comes after make_room for the full number: growing later would rebuild the Array and lose
    // the preset rows.
    if (rc == RC_OK)
        rc = copy_preset(list, preset);
    // The template turns a value's descriptor into the text shown in the VALUE column.
    char templ[125] = "";
    UDTP_GetDfltTemplate(templ, sizeof templ);
    for (short i = 0; rc == RC_OK && i < count; ++i) {
        MDscEl *value = nullptr;
        if (UDTP_GetMDscByNo(type_name, owner, 0, i, &value) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        // Stays 0 when the descriptor has no VALUE_ID, and 0 is then what is compared with the
        // excluded ids.
        short id = 0;
        if (const void *v = MDscFindValue(value, "VALUE_ID", nullptr))
            std::memcpy(&id, v, sizeof id);
        // With a null excluded both ends of the range are null, so the search covers nothing and
        // no value is left out.
        if (std::find(excluded, excluded + (excluded != nullptr ? excluded_count : 0), id) !=
            excluded + (excluded != nullptr ? excluded_count : 0)) {
            MDscFree(value, 1);
            continue;
        }
        // text is allocated anew for each value and freed at the end of the pass; value has to be
        // freed on each way out of the loop body.
        char *text = mgen_MDsc(templ, value, 0);
        if (text == nullptr) {
            MDscFree(value, 1);
            rc = RC_FAILED;
            break;
        }
        rc = FRM_Tbl_AddRow(list, value, 0, 0, 0);
        // The row must be added first, as its text goes into the last row, row_count - 1. The
        // Array is fetched from the list again for the count.
        if (rc == RC_OK)
            rc = FRM_Fro_SetValueByID(list, "VALUE", text, frm_array_of(list)->row_count - 1, 0);
        std::free(text);
        MDscFree(value, 1);
    }
    if (rc == RC_OK)
        frm_refresh_shown(list);
    if (rc == RC_OK) {
        if (confirmed(frame)) {
            Array *a = frm_array_of(list);
            // Takes the first row with the selection mark and stops; later marked rows are
            // ignored.
            for (int32_t r = 0; a != nullptr && r < a->row_count; ++r)
                if (FRM_GetRowMark(list, r, kSelMark) == 1) {
                    // The row is bound so that a->descr gives its values, these are copied into
                    // the caller's layout, and ArrayMDscToBase then undoes the binding.
                    array_bind_row(a, r);
                    DescrBuilder(layout).copy(a->descr, 0);
                    ArrayMDscToBase(a);
                    break;
                }
        } else {
            rc = RC_FAILED;
        }
    }
    (void)UDTP_Free(type_name, owner);
    // Comes after the copy above, because the list's Array belongs to the frame.
    terminate(frame);
    // From here the caller owns the layout; otherwise it is released, so no failure leaves it
    // behind.
    if (rc == RC_OK)
        *out = layout;
    else
        MDscFree(layout, 1);
    return rc;
}

// ---- panels of check buttons, combo boxes, a value -------------------------------------

Rc DCOM_Uif_PrepareCheckButtonFrm(const char *frame_id, const char *panel_id, const char *title_field,
                                  const char *title, MDscEl *values, FrmFrame **out)
{
    // The values descriptor doubles as the layout, so the panel's fields follow its elements. Both
    // a failed load and a missing frame give RC_FAILED.
    if (load_dyn(or_default(frame_id, "CHK_BUT_FRM"), or_default(panel_id, "CHK_BUT_DETAILS"), nullptr, values, nullptr,
                 out) != RC_OK ||
        *out == nullptr)
        return RC_FAILED;
    set_title(*out, or_default(title_field, "CHK_BUT_TIT"), title);
    return RC_OK;
}

namespace {

// Runs a panel dialog: values in by names, and back on confirmation.
[[nodiscard]] Rc run_panel(FrmFrame *frame, FrmObject *panel, MDscEl *values)
{
    // The panel is filled before the run, and its values go back into the same descriptor only on
    // confirmation. After a cancel, values is as the caller passed it.
    frm_show_values(panel, values, 0, nullptr, 0);
    Rc rc = RC_FAILED;
    if (confirmed(frame)) {
        Entity *e = frm_entity_of(panel);
        // Copied before terminate, since the Entity and its descriptor belong to the frame's
        // panel.
        rc = e != nullptr ? (MDscCopyValues(values, e->descr, 0) == RC_OK ? RC_OK : RC_FAILED) : RC_FAILED;
    }
    terminate(frame);
    return rc;
}

// The panel of a prepared list frame, its fields titled; none (the frame
// ended) when the frame lacks it.
FrmObject *titled_panel(FrmFrame *frame, const char *panel_id, MDscEl *titles)
{
    FrmObject *panel = object_of(frame, panel_id);
    if (panel == nullptr) {
        // The frame is ended here, so a caller that gets null must return without touching it
        // again.
        terminate(frame);
        return nullptr;
    }
    apply_titles(panel, titles, true);
    return panel;
}

} // namespace

Rc DCOM_Uif_CheckButtonList(const char *frame_id, const char *panel_id, MDscEl *values, MDscEl *titles,
                            const char *title_field, const char *title)
{
    FrmFrame *frame = nullptr;
    if (DCOM_Uif_PrepareCheckButtonFrm(frame_id, panel_id, title_field, title, values, &frame) != RC_OK)
        return RC_FAILED;
    FrmObject *panel = titled_panel(frame, or_default(panel_id, "CHK_BUT_DETAILS"), titles);
    if (panel == nullptr)
        return RC_FAILED;
    // Runs after the titles are set because the width depends on them: the title "Open" gives
    // vis_length 5, its four characters and one more.
    for (short i = 0; i < panel->field_count; ++i) {
        FrmField &f = panel->fields[i];
        f.kind = FRM_FLD_CHECK_BUTTON;
        f.access = 1;
        f.vis_length = static_cast<short>(std::strlen(f.title) + 1);
        f.data_x = 20;
    }
    return run_panel(frame, panel, values);
}

Rc DCOM_Uif_PrepareChoiceBoxFrm(const char *frame_id, const char *panel_id, const char *title_field, const char *title,
                                MDscEl *values, FrmFrame **out)
{
    // Works like the check-button preparation, with the choice-box frame and panel as defaults;
    // values again serves as the layout.
    if (load_dyn(or_default(frame_id, "CHOICE_BOX_FRM"), or_default(panel_id, "CHOICE_BOX_DETAILS"), nullptr, values,
                 nullptr, out) != RC_OK ||
        *out == nullptr)
        return RC_FAILED;
    set_title(*out, or_default(title_field, "CHOICE_BOX_TIT"), title);
    return RC_OK;
}

// Turns each field of the panel into a combo box, optionally tied to a type from type_names and to
// the default selection method, then runs it through run_panel. values is updated only on
// confirmation.
Rc DCOM_Uif_CoiceBoxList(const char *frame_id, const char *panel_id, MDscEl *values, MDscEl *titles, MDscEl *type_names,
                         MDscEl *visibility, const char *title_field, const char *title)
{
    FrmFrame *frame = nullptr;
    if (DCOM_Uif_PrepareChoiceBoxFrm(frame_id, panel_id, title_field, title, values, &frame) != RC_OK)
        return RC_FAILED;
    FrmObject *panel = titled_panel(frame, or_default(panel_id, "CHOICE_BOX_DETAILS"), titles);
    if (panel == nullptr)
        return RC_FAILED;
    for (short i = 0; visibility != nullptr && visibility[i].name != nullptr; ++i) {
        FrmField *f = field_of(panel, visibility[i].name);
        // An unknown field or an element without a value keeps the visibility that the frame
        // defines.
        if (f == nullptr || visibility[i].value == nullptr)
            continue;
        short v = 0;
        // The element's value must hold a short.
        std::memcpy(&v, visibility[i].value, sizeof v);
        // The caller's codes differ from the field's: 0 becomes 1, 1 becomes 0, and any other
        // value becomes 2, the shown state.
        frm_show_field(f, v == 0 ? 1 : v == 1 ? 0 : 2, 1);
    }
    DfltMethodsRec defaults{};
    // A method name that is empty or begins with a blank counts as none; the fields then keep
    // their own events and icon.
    const bool has_default = EMET_GetDfltMethods("ZZ_UDCDTYPE", &defaults) == RC_OK &&
        defaults.SELECT_METHOD[0] != '\0' && defaults.SELECT_METHOD[0] != ' ';
    // The type references and event rows made here go with the frame.
    const short types = type_names != nullptr ? MDscCount(type_names) : 0;
    for (short i = 0; i < panel->field_count; ++i) {
        FrmField &f = panel->fields[i];
        f.kind = FRM_FLD_COMBO_BOX;
        f.vis_length = 60;
        // Types are matched by position, not by name: type_names[1] belongs to field 1. Fields
        // beyond the end of the list keep the reference they had.
        if (i < types) {
            std::snprintf(f.ref_record.type_name, sizeof f.ref_record.type_name, "%s", type_names[i].name);
            f.ref_record.type_attr[0] = '\0';
            // Points at the record inside the field itself, so there is no separate memory to
            // release.
            f.ref = &f.ref_record;
        }
        if (has_default) {
            // Zeroed memory, so members not set below start as zero.
            auto *e = static_cast<FrmEvent *>(std::calloc(1, sizeof(FrmEvent)));
            if (e == nullptr) {
                terminate(frame);
                // Rows already given to earlier fields are released with the frame that was just
                // ended.
                return mess_report("S-0200-COMM-NOMEMORY", kArea);
            }
            e->event_type = 2;
            frm_squeeze(e->method_id, sizeof e->method_id, defaults.SELECT_METHOD);
            e->activ_obj = panel;
            frm_rtrim_copy(e->options, sizeof e->options, defaults.SELECT_OPTIONS);
            // The new row is complete before the old events are freed, and the pointer and count
            // are replaced together so that they stay in step.
            FRM_EventsFree(f.events);
            f.events = e;
            f.event_count = 1;
            f.access = 1;
            f.method_access = 1;
            std::snprintf(f.icon, sizeof f.icon, "%s", "prlicon.SELECT");
        }
    }
    return run_panel(frame, panel, values);
}

Rc DCOM_Uif_PrepareEnterFrm(const char *frame_id, const char *panel_id, const char *title_field, const char *title,
                            FrmFrame **out, short data_type, short data_length)
{
    *out = read_frame(or_default(frame_id, "GEN_GET_VALUE_FRM"));
    if (*out == nullptr)
        return RC_FAILED;
    set_title(*out, or_default(title_field, "GET_VALUE_TITLE"), title);
    FrmField *level = field_of(object_of(*out, or_default(panel_id, "GET_VALUE_ATTRIBUTES")), "GET_VALUE_LEVEL");
    // The field takes the type and length the caller asked for, so it has to be set before the
    // frame is run. Without the field the frame keeps its own definition.
    if (level != nullptr) {
        level->data_type = data_type_of(data_type);
        level->data_length = data_length;
    }
    return RC_OK;
}

Rc DCOM_Uif_EnterInt(const char *frame_id, const char *panel_id, void *, const char *title_field, const char *title,
                     short data_type, short data_length, void *value)
{
    FrmFrame *frame = nullptr;
    if (DCOM_Uif_PrepareEnterFrm(frame_id, panel_id, title_field, title, &frame, data_type, data_length) != RC_OK)
        return RC_FAILED;
    FrmObject *panel = object_of(frame, or_default(panel_id, "GET_VALUE_ATTRIBUTES"));
    Rc rc = RC_FAILED;
    if (panel != nullptr && confirmed(frame)) {
        short index = -1;
        Entity *e = frm_entity_of(panel);
        // Also yields the element's index, which is needed for the type and length the value was
        // entered with.
        const void *entered = e != nullptr ? MDscFindValue(e->descr, "GET_VALUE_LEVEL", &index) : nullptr;
        // Converts from the panel's type to the caller's. value must have room for data_length of
        // data_type; after a cancel it is not written.
        if (entered != nullptr && value != nullptr) {
            short status = 0;
            (void)FBAS_Conv_Value(entered, e->descr[index].type, e->descr[index].length, 0, value, data_type,
                                  data_length, &status);
        }
        rc = RC_OK;
    }
    terminate(frame);
    return rc;
}

// Shows a prompt with an input field and up to three buttons. value supplies the starting text and
// receives the entered one; size is its full capacity, terminator included.
Rc DCOM_Uif_PromptDialog(const char *prompt, char *value, short size, short editable, const char *ok_title,
                         const char *cancel_title, const char *help_title, short *answer)
{
    if (answer != nullptr)
        *answer = 0;
    FrmFrame *frame = read_frame("GENERIC_DIALOG_FRM");
    if (frame == nullptr)
        return RC_FAILED;
    FrmField *ok = field_of(object_of(frame, "DIALOG_OK"), "OK");
    FrmField *cancel = field_of(object_of(frame, "DIALOG_CANCEL"), "CANCEL");
    FrmField *help = field_of(object_of(frame, "DIALOG_HELP"), "HELP");
    FrmObject *sample_panel = object_of(frame, "DIALOG_SAMPLE_PNL");
    FrmField *sample = field_of(sample_panel, "SAMPLE");
    // All four fields are needed below without further tests. A found sample also proves that
    // sample_panel is not null.
    if (ok == nullptr || cancel == nullptr || help == nullptr || sample == nullptr) {
        terminate(frame);
        return RC_FAILED;
    }
    // A null text hides the button where that is allowed; a blank text keeps the title from the
    // frame.
    auto title = [](FrmField *f, const char *text, bool may_hide) {
        if (text == nullptr) {
            if (may_hide)
                f->visibility = 0;
            return;
        }
        const std::string t = str_trimmed(text);
        if (!t.empty())
            std::snprintf(f->title, sizeof f->title, "%.80s", t.c_str());
    };
    // The OK button can't be hidden, so there is a way to confirm whatever titles are passed.
    title(ok, ok_title, false);
    title(cancel, cancel_title, true);
    title(help, help_title, true);
    const std::string text = prompt != nullptr ? prompt : "";
    std::snprintf(sample->title, sizeof sample->title, "%.80s", text.c_str());
    // Each line break makes the title 21 units higher and moves the input down by as much:
    // "A\nB\nC" has two breaks and shifts it by 42.
    const auto breaks = static_cast<short>(std::count(text.begin(), text.end(), '\n'));
    sample->tit_y_size = static_cast<short>(sample->tit_y_size + 21 * breaks);
    sample->data_y = static_cast<short>(sample->data_y + 21 * breaks);
    // One place is kept for the terminator: a size of 20 allows 19 characters.
    sample->data_length = static_cast<short>(size > 0 ? size - 1 : 0);
    if (!editable)
        sample->access = 0;
    if (value != nullptr && value[0] != '\0')
        frm_show_value("SAMPLE", sample_panel, value, 0);
    short reply = 0;
    // Does not use confirmed, because here any non-zero reply counts as consent, not just 1.
    const Rc rc = FRM_Frm_Processing(frame, &reply, 1, 1);
    // Asked right after the run, before the panel is read, since the frame may have been closed
    // meanwhile.
    const bool open = alive(frame);
    if (value != nullptr && size > 0) {
        // The starting text is cleared first, so after a cancel the caller finds an empty string,
        // not the old value.
        value[0] = '\0';
        if (rc == RC_OK && reply != 0 && open) {
            const auto *entered = static_cast<const char *>(FRM_Pnl_GetValueByID("SAMPLE", sample_panel));
            if (entered != nullptr)
                std::snprintf(value, static_cast<std::size_t>(size), "%s", entered);
        }
    }
    // The entered text belongs to the panel, so it must have been copied out by now.
    terminate(frame);
    if (answer != nullptr)
        *answer = rc == RC_OK && reply != 0 ? 1 : 0;
    return rc == RC_OK && reply != 0 ? RC_OK : RC_FAILED;
}

// ---- message display through frames ---------------------------------------------------

Rc S_Uif_LoadMessRows(const char (*lines)[80], int count, FrmObject *list)
{
    // A missing list is refused here, so callers can pass the result of object_of without testing
    // it.
    if (list == nullptr || list->field_count == 0)
        return RC_FAILED;
    for (int i = 0; i < count; ++i) {
        // Only the first field of the list is filled; the descriptor takes that field's id as its
        // name.
        MDscEl *row = text_descr(list->fields[0].id, line_of(lines, i).c_str(), 80);
        if (row == nullptr)
            return RC_FAILED;
        const Rc rc = FRM_Tbl_AddRow(list, row, 0, 0, 0);
        // Released whether or not the row was added. On failure the rows added so far stay in the
        // list.
        MDscFree(row, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// RC_OK means yes. A no, a closed window and a frame that can't be loaded all give RC_FAILED, so
// the caller can't tell them apart.
Rc DCOM_Uif_DisplayQuestion(const char (*lines)[80], int count)
{
    FrmFrame *frame = read_frame("GENERIC_QUESTION_FRM");
    if (frame == nullptr)
        return RC_FAILED;
    FrmObject *list = object_of(frame, "QUESTION_LBOX");
    if (S_Uif_LoadMessRows(lines, count, list) != RC_OK) {
        terminate(frame);
        return RC_FAILED;
    }
    list->pending = 1;
    const bool yes = confirmed(frame);
    terminate(frame);
    return yes ? RC_OK : RC_FAILED;
}

Rc DCOM_Uif_DisplayQstReply(const char *frame_id, int *reply, const char (*lines)[80], int count)
{
    char id[33];
    // Holds up to 32 characters of the id; a longer one is cut.
    std::snprintf(id, sizeof id, "%s", or_default(frame_id, "YES_NO_CANCEL_QUESTION_FRM"));
    FrmFrame *frame = read_frame(id);
    if (frame == nullptr)
        return RC_FAILED;
    FrmObject *list = object_of(frame, "QUESTION_LBOX");
    // The lines are loaded first, and the reply is set with nulls before the run. It is kept in
    // frame->cld, so a frame without one can't be used.
    if (S_Uif_LoadMessRows(lines, count, list) != RC_OK || frame->cld == nullptr ||
        DCOM_SetReply(frame->cld, nullptr, nullptr) != RC_OK) {
        terminate(frame);
        return RC_FAILED;
    }
    list->pending = 1;
    Rc rc = RC_FAILED;
    if (confirmed(frame)) {
        short code = 0;
        const char *word = nullptr;
        // The answer is read from frame->cld and therefore before terminate. *reply is written
        // only when this succeeds; otherwise it keeps the caller's value.
        rc = DCOM_GetReply(frame->cld, &code, &word) == RC_OK ? RC_OK : RC_FAILED;
        if (rc == RC_OK && reply != nullptr)
            *reply = code;
    }
    terminate(frame);
    return rc;
}

Rc DCOM_Uif_DisplayMessErrors(const char *text)
{
    FrmFrame *frame = read_frame("MESS_ERRORS");
    if (frame == nullptr)
        return RC_FAILED;
    // The object and its field share one id. A null text is shown as an empty one.
    frm_show_value("ERR_DSCR", object_of(frame, "ERR_DSCR"), text != nullptr ? text : "", 0);
    short reply = 0;
    return FRM_Frm_Processing(frame, &reply, 1, 1);
}

Rc DCOM_Uif_DisplayNotification(const char (*lines)[80], int count)
{
    // Works only between DCOM_Uif_InitOnLineInformation and the closing of that window.
    if (g_online == nullptr)
        return RC_FAILED;
    FrmObject *list = object_of(g_online, "NOTIFIC_LBOX");
    // Old rows are removed first, so the window shows just the latest message.
    Rc rc = list != nullptr ? FRM_Tbl_DeleteAll(list, 0) : RC_FAILED;
    if (rc == RC_OK)
        rc = S_Uif_LoadMessRows(lines, count, list);
    if (rc == RC_OK) {
        list->pending = 1;
        rc = FRM_Fro_Refresh(list);
    }
    // A failure to bring the window up does not change the result, as the rows are already in the
    // list.
    if (rc == RC_OK)
        (void)FRM_Frm_ShowNormal(g_online);
    // Runs after a failure too, if the toolkit provides the hook.
    if (frm_kit().event_update != nullptr)
        frm_kit().event_update();
    return rc;
}

// ---- windows beside the work -----------------------------------------------------------

namespace {

// Unlike the modal dialogs, the frame is not ended after FRM_Frm_Processing returns; it stays open
// and the caller keeps the pointer.
FrmFrame *open_beside(const char *frame_id)
{
    FrmFrame *frame = read_frame(frame_id);
    if (frame == nullptr)
        return nullptr;
    short reply = 0;
    return FRM_Frm_Processing(frame, &reply, 1, 1) == RC_OK ? frame : nullptr;
}

// Ends a window kept beside the work, forgotten before it goes.
void end_beside(FrmFrame *&kept)
{
    // The shared pointer is cleared before the window ends, so code running meanwhile can't reach
    // a frame that is going away. Closing twice does nothing the second time.
    FrmFrame *frame = kept;
    kept = nullptr;
    if (frame != nullptr)
        frm_end_window(frame);
}

} // namespace

Rc DCOM_Uif_InitOnLineInformation()
{
    // Cleared before opening, so a notification arriving meanwhile fails instead of using an
    // earlier frame.
    g_online = nullptr;
    g_online = open_beside("GENERIC_NOTIFICATION_FRM");
    return g_online != nullptr ? RC_OK : RC_FAILED;
}

void uif_close_online()
{
    end_beside(g_online);
}

Rc DCOM_Uif_CloseOnLine()
{
    uif_close_online();
    return RC_OK;
}

FrmFrame *DCOM_Uif_OnLineFrame()
{
    return g_online;
}

Rc DCOM_Uif_InitGeneralInfo()
{
    FrmFrame *frame = open_beside("GENERAL_INFO_FRM");
    if (frame == nullptr)
        return RC_FAILED;
    // Stored only after the window has opened; a failed attempt leaves the earlier pointer as it
    // was.
    g_general = frame;
    return RC_OK;
}

void uif_close_general()
{
    end_beside(g_general);
}

Rc DCOM_Uif_CloseGeneral()
{
    uif_close_general();
    return RC_OK;
}

void DCOM_Uif_UpdateGeneralFrm(FrmFrame *frame)
{
    // Replaces the pointer without ending the previous frame; null is accepted and makes later
    // updates fail.
    g_general = frame;
}

void DCOM_Uif_UpdateGenInfoFrm(FrmFrame *frame)
{
    // Forgets the frame only if it is the kept one; calls for other frames have no effect.
    if (frame != nullptr && frame == g_general)
        g_general = nullptr;
}

// To be told of a frame that goes away. It compares addresses and reads nothing from the frame, so
// the record need not be valid any more.
void DCOM_Uif_FrameGone(FrmFrame *frame)
{
    DCOM_Uif_UpdateGenInfoFrm(frame);
    if (frame != nullptr && frame == g_online)
        g_online = nullptr;
}

Rc DCOM_Uif_Update_GeneralInfo(const char *field_id, const void *value)
{
    // Without an open window, or with a frame that has no objects, there is nothing to update.
    // Only the first object is used.
    if (g_general == nullptr || g_general->object_count == 0 || field_id == nullptr)
        return RC_FAILED;
    FrmObject *object = &g_general->objects[0];
    short set = 0;
    Rc last = RC_FAILED;
    for (short i = 0; i < object->field_count; ++i)
        if (std::strcmp(object->fields[i].id, field_id) == 0) {
            last = FRM_Pnl_SetValueByID(field_id, object, value, 1);
            ++set;
        }
    // An id that no field carries is a failure, and the object is then not refreshed.
    if (set == 0 || last != RC_OK)
        return RC_FAILED;
    object->pending = 1;
    return FRM_Fro_Refresh(object);
}

void uif_show_general_info(const char *field_id, const void *value)
{
    (void)DCOM_Uif_Update_GeneralInfo(field_id, value);
}
