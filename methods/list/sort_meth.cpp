// methods/list/sort_meth.cpp - sort frame methods (see sort_meth.h).
#include "methods/list/sort_meth.h"

#include <cstring>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frm_display.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Method SORT";
// Columns a key list must have to be filled by SORT_InitFrame. Sorting by such a list needs just
// the second and the fourth.
const char *const kKeyColumns[] = {"FIELD_TITLE", "FIELD_NAME", "DIRECTION", "INT_DIRECTION"};

// Reports the missing array itself, so callers simply return failure. It reads the method id, so
// the context must not be null.
Array *array_or_report(FrmObject *o, const MethCtx *ctx)
{
    Array *a = o != nullptr ? frm_array_of(o) : nullptr;
    if (a == nullptr)
        mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, ctx->method_id);
    return a;
}

bool has_column(const Array *a, const char *name)
{
    short idx = -1;
    MDscFindValue(a->descr, name, &idx);
    return idx >= 0;
}

// One sort key; descending is 1 or 0, the reverse of the flags that ArraySort is given below.
struct Key {
    std::string name;
    short descending;
};

// Each element of the SORT_KEYS entity is one key: its name is the column, its value the
// direction, and the order of the elements is the order of the keys. A missing set and an entity
// without elements end in the same message.
[[nodiscard]] Rc keys_from_cld(const MethCtx *ctx, std::vector<Key> &keys)
{
    DataObj *d = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "SORT_KEYS") : nullptr;
    const MDscEl *e = d != nullptr && d->kind == OBJ_ENTITY ? static_cast<Entity *>(d)->descr : nullptr;
    for (short i = 0; e != nullptr && e[i].name != nullptr; ++i) {
        // No value or a value equal to 0 sorts ascending; anything else, the
        // empty value included, descending.
        short descending = 0;
        if (e[i].value != nullptr) {
            int16_t v = 0;
            short status = 0;
            // The value may have any type and is converted to a short first. One that cannot be
            // converted is not zero, so it sorts descending.
            const bool zero = MDscIfEmptyEl(e, i) != 1 &&
                FBAS_Conv_Value(e[i].value, e[i].type, e[i].length, 0, &v, KDT_SHORT_TYPE, 2, &status) == RC_OK &&
                status != -1 && v == 0;
            descending = zero ? 0 : 1;
        }
        keys.push_back({e[i].name, descending});
    }
    if (keys.empty())
        return mess_report("S-3123-COMM-QUERY_ABSENT", kArea);
    return RC_OK;
}

[[nodiscard]] Rc keys_from_list(const MethCtx *ctx, FrmObject *key_list, std::vector<Key> &keys)
{
    Array *k = array_or_report(key_list, ctx);
    if (k == nullptr)
        return RC_FAILED;
    if (k->row_count == 0)
        return mess_report("S-3123-COMM-QUERY_ABSENT", kArea);
    for (const char *c : {"FIELD_NAME", "INT_DIRECTION"})
        if (!has_column(k, c))
            return mess_report("E-3136-COMM-ATTR_IS_ABSENT", kArea, 1, c);
    for (int32_t r = 0; r < k->row_count; ++r) {
        const std::string name = fld::text_of(key_list, r, "FIELD_NAME");
        const auto *dir = static_cast<const int16_t *>(FRM_Fro_GetValueByID(key_list, "INT_DIRECTION", r));
        // Unlike in SORT_KEYS, the empty value means ascending here: 0, empty and no value give 0,
        // anything else gives 1.
        const short descending = dir != nullptr && *dir != 0 && *dir != KDT_EMPTY_SHORT ? 1 : 0;
        keys.push_back({name, descending});
    }
    return RC_OK;
}

} // namespace

const std::string &SORT_DirectionText(short descending)
{
    // The texts are looked up once per process, and the returned reference stays valid. A failed
    // lookup is remembered as well: the dictionary key itself then serves as the text.
    static std::string texts[2];
    static bool looked_up = false;
    if (!looked_up) {
        looked_up = true;
        const char *keys[2] = {"DrcAsc", "DrcDesc"};
        for (int i = 0; i < 2; ++i) {
            char text[20] = "";
            texts[i] =
                DICT_GetAccess(keys[i], text, sizeof text, 0) == RC_OK && text[0] != '\0' ? str_rtrimmed(text) : keys[i];
        }
    }
    return texts[descending ? 1 : 0];
}

Rc SORT_InitFrame(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("SORT_InitFrame");
    if (ctx == nullptr || group == 0)
        return RC_FAILED;
    FrmObject *key_list = ctx->target;
    Array *k = array_or_report(key_list, ctx);
    if (k == nullptr)
        return RC_FAILED;
    // The columns are checked before a row is added, so a list of the wrong shape is left
    // untouched.
    for (const char *c : kKeyColumns)
        if (!has_column(k, c))
            return mess_report("E-3136-COMM-ATTR_IS_ABSENT", kArea, 1, c);
    // The list to be sorted is the object this frame was opened from; its visible fields become
    // the rows, all ascending at first.
    FrmObject *sorted = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    if (sorted == nullptr)
        return RC_FAILED;
    const std::string &ascending = SORT_DirectionText(0);
    for (short i = 0; i < sorted->field_count; ++i) {
        const FrmField &f = sorted->fields[i];
        if (f.visibility == 0)
            continue;
        const int16_t zero = 0;
        MDscOwner row;
        const std::string title = str_rtrimmed(f.title);
        // Lengths of strings include the closing zero, hence the + 1 here and below. The first
        // step that fails skips the rest of the row and ends the method.
        Rc rc =
            MDscAddEl(&row.d, 1, "FIELD_TITLE", KDT_STR_TYPE, static_cast<short>(title.size() + 1), 0, title.c_str());
        if (rc == RC_OK)
            rc = MDscAddEl(&row.d, 1, "FIELD_NAME", KDT_STR_TYPE, static_cast<short>(std::strlen(f.id) + 1), 0, f.id);
        if (rc == RC_OK)
            rc = MDscAddEl(&row.d, 1, "DIRECTION", KDT_STR_TYPE, static_cast<short>(ascending.size() + 1), 0,
                           ascending.c_str());
        if (rc == RC_OK)
            rc = MDscAddEl(&row.d, 1, "INT_DIRECTION", KDT_SHORT_TYPE, 2, 0, &zero);
        if (rc == RC_OK)
            rc = FRM_Fro_AddEl(key_list, row.d, 0, 0, key_list->widget != nullptr ? 1 : 0);
        if (rc != RC_OK)
            return rc;
    }
    // Row ids are set once all rows are in, as SORT_SwitchDirection finds its rows by id.
    return FRM_SetRowIDsForArray(key_list, 0, k->row_count - 1);
}

Rc SORT_SwitchDirection(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("SORT_SwitchDirection");
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr)
        return RC_FAILED;
    {
        FrmLookupQuiet quiet;
        if (FRM_GetFldByID("INT_DIRECTION", o) == nullptr)
            return RC_FAILED;
    }
    std::string to;
    // -1 means toggle; it also stays for a TO that is neither ASC nor DESC.
    short fixed = -1;
    if (gen::opt(ctx, "TO", to) == RC_OK) {
        to = str_uppered(str_rtrimmed(to.c_str()));
        if (to == "ASC")
            fixed = 0;
        else if (to == "DESC")
            fixed = 1;
    }
    auto flip = [&](int32_t row) -> Rc {
        const auto *now = static_cast<const int16_t *>(FRM_Fro_GetValueByID(o, "INT_DIRECTION", row));
        // A toggle turns 0 into 1 and everything else, a missing value included, into 0.
        const int16_t value = fixed >= 0 ? fixed : (now != nullptr && *now == 0 ? 1 : 0);
        const std::string &text = SORT_DirectionText(value);
        // The number drives the sort and the text is what the user reads, so both are written
        // together.
        Rc rc = fld::put_value(o, row, "INT_DIRECTION", KDT_SHORT_TYPE, 2, &value, 1);
        if (rc == RC_OK)
            rc =
                fld::put_value(o, row, "DIRECTION", KDT_STR_TYPE, static_cast<short>(text.size() + 1), text.c_str(), 1);
        return rc;
    };
    // A panel has no rows; -1 stands in for the row number.
    if (o->kind != FRM_KIND_TABLE)
        return flip(-1);
    std::vector<int32_t> rows;
    // Group 0 works on the current row and reports when there is none. Other groups take the
    // context's row ids and pass over those that match no row.
    if (group == 0) {
        const int32_t id = gen::current_row_id(ctx);
        int32_t row = -1;
        if (id == -1 || FRM_GetRowNoByRowID(o, id, &row) != RC_OK)
            return mess_report("E-0233-COMM-NO_CURR_ROW", "Method Switch Values");
        rows.push_back(row);
    } else {
        for (short i = 0; i < ctx->row_count && ctx->row_ids != nullptr; ++i) {
            int32_t row = -1;
            if (ctx->row_ids[i] != -1 && FRM_GetRowNoByRowID(o, ctx->row_ids[i], &row) == RC_OK)
                rows.push_back(row);
        }
    }
    for (int32_t r : rows)
        if (const Rc rc = flip(r); rc != RC_OK)
            return rc;
    if (o->widget != nullptr)
        frm_redraw_table(o);
    return RC_OK;
}

Rc SORT_ArraySort(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("SORT_ArraySort");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string v;
    const bool from_cld = gen::opt(ctx, "SOURCE", v) == RC_OK && str_rtrimmed(v.c_str()) == "CLD";
    // The frame closes unless CLOSE is exactly 0.
    const bool close = !(gen::opt(ctx, "CLOSE", v) == RC_OK && str_rtrimmed(v.c_str()) == "0");
    // Stays a failure for group 0, where nothing is sorted but the frame may still close.
    Rc rc = RC_FAILED;
    if (group != 0) {
        // With SOURCE=CLD the target itself is sorted. Otherwise the target is the list of keys,
        // and the object the frame was opened from is sorted.
        FrmObject *list = from_cld ? ctx->target : (ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr);
        Array *a = array_or_report(list, ctx);
        std::vector<Key> keys;
        if (a != nullptr && a->row_count == 0)
            rc = mess_report("E-2116-COMM-ARRAY_IS_EMPTY", kArea);
        else if (a != nullptr)
            rc = from_cld ? keys_from_cld(ctx, keys) : keys_from_list(ctx, ctx->target, keys);
        if (rc == RC_OK) {
            // Key descriptors by the list's columns; an unknown key fails in the sort.
            std::vector<MDscEl> els(keys.size() + 1);
            std::vector<short> directions;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                short idx = -1;
                MDscFindValue(a->descr, keys[i].name.c_str(), &idx);
                if (idx >= 0)
                    els[i] = a->descr[idx];
                // The names point into keys, which must therefore not change before the sort is
                // over.
                els[i].name = const_cast<char *>(keys[i].name.c_str());
                // ArraySort takes 1 for ascending, so the flag is turned round: descending 1
                // becomes 0.
                directions.push_back(keys[i].descending ? 0 : 1);
            }
            rc = ArraySort(a, els.data(), directions.data()) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK && list->widget != nullptr)
                rc = FRM_Tbl_LoadArray(list);
        }
    }
    // Closing comes last, because the key list and the context's frame are needed until then. It
    // happens after a failed sort too and does not alter the result.
    if (close)
        gen_close_frame(ctx->frame, 1);
    return rc;
}
