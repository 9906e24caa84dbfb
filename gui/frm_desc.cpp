// gui/frm_desc.cpp - look-ups of objects and fields, row identifiers.
#include "gui/frm_desc.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "meta/from_gui.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kArea = "Frames_Control";
// Shared by the look-ups below; it starts at 1, so misses are reported until a caller switches it
// off.
short g_lookup_messages = 1;

// Both sides lose their trailing blanks first, so "OK" matches a field that stores "OK  ". Leading
// blanks still count.
bool same_id(const char *a, const char *b)
{
    return str_rtrimmed(a) == str_rtrimmed(b);
}

// The first of count items whose id member names id; null when none does.
template <class T, std::size_t N>
T *first_named(T *items, short count, char (T::*member)[N], const char *id)
{
    // A null list or a null id is treated as an ordinary miss, so the public look-ups can pass
    // their arguments on unchecked.
    if (items != nullptr && id != nullptr)
        for (short i = 0; i < count; ++i)
            if (same_id(items[i].*member, id))
                return &items[i];
    return nullptr;
}

Array *array_of(FrmObject *object)
{
    // The kind is tested before the cast because only an OBJ_ARRAY internal object really is an
    // Array. The row-id functions take the null for "nothing to do" and return RC_OK.
    if (object == nullptr || object->internal == nullptr || object->internal->kind != OBJ_ARRAY)
        return nullptr;
    return static_cast<Array *>(object->internal);
}

// Expects attr, cls and alias already right-trimmed, as only the field's side is trimmed here.
bool field_matches(const FrmField &f, const std::string &attr, const std::string &cls, const std::string &alias)
{
    if (str_rtrimmed(f.name) != attr)
        return false;
    // An alias outranks the class: once it is given, cls is not compared at all. With neither
    // given, the attribute name alone decides.
    if (!alias.empty())
        return str_rtrimmed(f.alias) == alias;
    if (!cls.empty())
        return str_rtrimmed(f.cls) == cls;
    return true;
}

// Fields with visibilities 2, 0, 2 and found = 2 give index 2 and column 1. A hidden field gets
// the column of the last shown field before it, or -1 when there is none. found must be a valid
// position in object->fields.
[[nodiscard]] Rc index_of(FrmObject *object, short found, short *index, short *column)
{
    short visible = 0;
    for (short i = 0; i <= found; ++i)
        if (object->fields[i].visibility == 2)
            ++visible;
    *index = found;
    *column = static_cast<short>(visible - 1);
    return RC_OK;
}

} // namespace

void FRM_SetLookupMsgSwitch(short on)
{
    g_lookup_messages = on;
}
short FRM_GetLookupMsgSwitch()
{
    return g_lookup_messages;
}

FrmObject *FRM_GetObjByID(const char *obj_id, FrmFrame *frame)
{
    // A null frame falls through to the same report and null result as an unknown id.
    if (frame != nullptr)
        if (FrmObject *o = first_named(frame->objects, frame->object_count, &FrmObject::id, obj_id))
            return o;
    if (g_lookup_messages)
        mess_report("E-0127-COMM-WRONG_FRM_OBJ_ID", kArea, 2, obj_id != nullptr ? obj_id : "",
                    frame != nullptr ? frame->FRM_ID : "");
    return nullptr;
}

FrmObject *FRM_GetObjByTmplID(const char *templ_id, FrmFrame *frame)
{
    if (frame != nullptr)
        if (FrmObject *o = first_named(frame->objects, frame->object_count, &FrmObject::templ_id, templ_id))
            return o;
    if (g_lookup_messages)
        mess_report("E-0128-COMM-WRONG_TMPL_OBJ_ID", kArea, 1, templ_id != nullptr ? templ_id : "");
    return nullptr;
}

void *FRM_GetObjHandle(const char *obj_id, FrmFrame *frame)
{
    // A miss is reported inside FRM_GetObjByID, so a null here can mean an unknown object or one
    // without a widget.
    FrmObject *o = FRM_GetObjByID(obj_id, frame);
    return o != nullptr ? o->widget : nullptr;
}

DataObj *FRM_GetInternalObj(FrmFrame *frame, const char *obj_id)
{
    FrmObject *o = FRM_GetObjByID(obj_id, frame);
    return o != nullptr ? o->internal : nullptr;
}

FrmField *FRM_GetFldByID(const char *field_id, FrmObject *object)
{
    if (object != nullptr)
        if (FrmField *f = first_named(object->fields, object->field_count, &FrmField::id, field_id))
            return f;
    if (g_lookup_messages)
        mess_report("E-0126-COMM-WRONG_FIELD_ID", kArea, 1, field_id != nullptr ? field_id : "");
    return nullptr;
}

void *FRM_GetFldHandle(const char *field_id, FrmObject *object)
{
    FrmField *f = FRM_GetFldByID(field_id, object);
    return f != nullptr ? f->data_widget : nullptr;
}

Rc FRM_GetFldIndex(const char *field_id, FrmObject *object, short *index, short *column)
{
    FrmField *f = FRM_GetFldByID(field_id, object);
    // f points into object->fields, so the subtraction gives its position; a non-null f also
    // proves that object is not null. On a miss index and column are left untouched.
    return f != nullptr ? index_of(object, static_cast<short>(f - object->fields), index, column) : RC_NOT_FOUND;
}

FrmField *FRM_GetFldByName(const char *attr, const char *cls, const char *alias, FrmObject *object)
{
    short index = 0, column = 0;
    if (FRM_GetFldIndexByName(attr, cls, alias, object, &index, &column) != RC_OK)
        return nullptr;
    // RC_OK comes only from a scan of a non-null object, so the dereference needs no further
    // check.
    return &object->fields[index];
}

Rc FRM_GetFldIndexByName(const char *attr, const char *cls, const char *alias, FrmObject *object, short *index,
                         short *column)
{
    // Trimmed once here, before the scan, because field_matches compares them as they are.
    const std::string a = str_rtrimmed(attr), c = str_rtrimmed(cls), al = str_rtrimmed(alias);
    if (object != nullptr)
        for (short i = 0; i < object->field_count; ++i)
            if (field_matches(object->fields[i], a, c, al))
                return index_of(object, i, index, column);
    if (g_lookup_messages)
        mess_report("E-0125-COMM-WRONG_ATTR_NAME", kArea, 3, a.c_str(), c.c_str(), al.c_str());
    return RC_NOT_FOUND;
}

std::vector<short> frm_shown_fields(const FrmObject *object)
{
    // object must not be null; it is read without a test.
    std::vector<short> shown;
    for (short i = 0; i < object->field_count; ++i)
        if (object->fields[i].visibility == 2)
            shown.push_back(i);
    return shown;
}

short FRM_GetMethod(const FrmEvent *events, short count, int32_t event_type, short *position)
{
    // A null event list counts as empty. When 0 is returned, position has not been written.
    for (short i = 0; events != nullptr && i < count; ++i)
        if (events[i].event_type == event_type) {
            *position = i;
            return 1;
        }
    return 0;
}

void FRM_ConvFrmToObjID(const FrmFrame *frame, char *out)
{
    // out must have room for every hex digit of an unsigned long and the terminator: eight is the
    // least width, and a 64-bit value can take 16 digits.
    std::sprintf(out, "%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frame)));
}

short frm_service_count(const FrmObject *object)
{
    if (object == nullptr || object->internal == nullptr)
        return 0;
    return object->internal->kind == OBJ_ARRAY ? 3 : 1;
}

Rc FRM_GetRowID(FrmObject *object, int32_t row, int32_t *id)
{
    *id = 0;
    Array *a = array_of(object);
    if (a == nullptr)
        return RC_OK;
    // A negative row asks for the current one. If there is no current row either, row stays
    // negative, v becomes null and the error below is reported.
    if (row < 0)
        row = a->cur_index;
    const void *v = row >= 0 ? ArrayGetValue(a, row, 2) : nullptr;
    int32_t value = KDT_EMPTY_LONG;
    // The value comes as an untyped pointer, so it is copied bytewise rather than read through a
    // cast.
    if (v != nullptr)
        std::memcpy(&value, v, sizeof value);
    // Zero and KDT_EMPTY_LONG both mean that the row was never given an id; *id then keeps its 0.
    if (v == nullptr || value == KDT_EMPTY_LONG || value == 0)
        return mess_report("S-0207-COMM-INVROWNO", "Frame Processing");
    *id = value;
    return RC_OK;
}

void frm_go_to_row_id(FrmObject *object, int32_t id)
{
    (void)FRM_SetCurrRowByRowID(object, id); // 5: the row is gone; 3: reported
}

Rc FRM_SetCurrRowByRowID(FrmObject *object, int32_t id)
{
    Array *a = array_of(object);
    if (a == nullptr)
        return RC_OK;
    // Ids start at 1, so zero or less can't name a row and is refused before the scan.
    if (id <= 0)
        return mess_report("E-2122-COMM-INV_ROW_ID", kArea, 1, object->id);
    // A linear search that moves the current row only on a hit; when no row carries the id, the
    // position is unchanged.
    for (int32_t r = 0; r < a->row_count; ++r) {
        const void *v = ArrayGetValue(a, r, 2);
        int32_t value = 0;
        if (v != nullptr)
            std::memcpy(&value, v, sizeof value);
        if (v != nullptr && value == id)
            return ArraySetCurrent(a, r) == RC_OK ? RC_OK : RC_FAILED;
    }
    return RC_NOT_FOUND;
}

// Finds the row by making it current, reading cur_index and then putting the old position back.
// Row 0 is a real row number but also what *row holds on failure and for panels, so the return
// code has to be checked first.
Rc FRM_GetRowNoByRowID(FrmObject *object, int32_t id, int32_t *row)
{
    *row = 0;
    Array *a = array_of(object);
    if (a == nullptr)
        return RC_OK;
    const int32_t saved = a->cur_index;
    const Rc rc = FRM_SetCurrRowByRowID(object, id);
    if (rc == RC_OK)
        *row = a->cur_index;
    // Runs after a failed search too. A negative saved index means there was no current row, a
    // state that has to be restored by unsetting.
    if (saved >= 0)
        array_go_to_row(a, saved);
    else
        ArrayUnSetCurrent(a);
    return rc;
}

Rc FRM_SetRowID(FrmObject *object, int32_t row)
{
    Array *a = array_of(object);
    if (a == nullptr)
        return RC_OK;
    if (row < 0)
        row = a->cur_index;
    if (row < 0)
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", kArea);
    // With the counter at 7 the row gets 8. The counter moves on only after the write has
    // succeeded, so a failed write uses up no id.
    const int32_t id = object->row_id_counter + 1;
    if (ArraySetValueN(a, row, 2, &id) != RC_OK)
        return RC_FAILED;
    object->row_id_counter = id;
    return RC_OK;
}

void frm_give_row_ids(FrmObject *object, int32_t first, int32_t last)
{
    (void)FRM_SetRowIDsForArray(object, first, last); // a failure is reported there
}

// Gives each row in the range a fresh id, replacing one it already had.
Rc FRM_SetRowIDsForArray(FrmObject *object, int32_t first, int32_t last)
{
    Array *a = array_of(object);
    if (a == nullptr)
        return RC_OK;
    if (first < 0)
        first = 0;
    // A negative or too large last means the final row: with 5 rows, first = -1 and last = -1
    // cover rows 0 to 4. In an empty array last becomes -1 and the loop does not run.
    if (last < 0 || last >= a->row_count)
        last = a->row_count - 1;
    const int32_t saved = a->cur_index;
    Rc rc = RC_OK;
    // The first failure ends the loop; rows already done keep their new ids.
    for (int32_t r = first; rc == RC_OK && r <= last; ++r) {
        rc = ArraySetCurrent(a, r) == RC_OK ? RC_OK : RC_FAILED;
        if (rc == RC_OK)
            rc = FRM_SetRowID(object, r);
    }
    // The loop moved the current row, so the caller's position is restored on success and failure
    // alike.
    if (saved >= 0)
        array_go_to_row(a, saved);
    else
        ArrayUnSetCurrent(a);
    return rc;
}
