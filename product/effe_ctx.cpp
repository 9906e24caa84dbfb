// product/effe_ctx.cpp - context levels, PARAM elements, panel values and
// literals of the effectivity methods.
#include "product/effe_ctx.h"

#include <cstdlib>
#include <cstring>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/memwrap.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "product/tree_query.h"
#include "product/tree_util.h"

namespace effe {

// Yields null for a null context, a context without a frame, or a frame nobody invoked; callers
// take null to mean there is no outer level.
MethCtx *invoking(const MethCtx *ctx)
{
    return ctx && ctx->frame ? ctx->frame->invocation_ctx : nullptr;
}

// A missing outer level repeats the one before it, so no slot is null when ctx is set. With no
// invoking context all three slots hold ctx; with one, the slots are ctx, inv, inv.
void levels(const MethCtx *ctx, const MethCtx *level[3])
{
    level[0] = ctx;
    const MethCtx *inv = invoking(ctx);
    level[1] = inv ? inv : ctx;
    const MethCtx *second = invoking(level[1]);
    level[2] = second ? second : level[1];
}

Rc opt_in(const char *text, Set *cld, const char *name, std::string &value)
{
    return tree_param_text(text, cld, name, 2, value);
}

Rc opt(const MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    str_rtrim(value);
    return rc;
}

// Absent and failed lookups both come back as empty text; use opt_in where the caller must tell
// them apart.
std::string opt_in_value(const char *text, Set *cld, const char *name)
{
    std::string value;
    if (opt_in(text, cld, name, value) != RC_OK)
        return {};
    return value;
}

std::string opt_value(const MethCtx *ctx, const char *name)
{
    std::string value;
    if (opt(ctx, name, value) != RC_OK)
        return {};
    return value;
}

// An option that is present with an empty value still counts; a failed lookup counts as absent.
bool has(const MethCtx *ctx, const char *name)
{
    std::string value;
    return opt(ctx, name, value) == RC_OK;
}

Rc opt2(const MethCtx *ctx, const char *name, std::string &value)
{
    Rc rc = opt(ctx, name, value);
    // Only RC_NOT_FOUND moves the search outward. Any other failure is returned, so an outer value
    // cannot hide an error at the inner level.
    if (rc != RC_NOT_FOUND)
        return rc;
    const MethCtx *inv = invoking(ctx);
    return inv ? opt(inv, name, value) : RC_NOT_FOUND;
}

// The innermost level wins. *from is written only on RC_OK, so callers must not rely on it after
// another result.
Rc opt3(const MethCtx *ctx, const char *name, std::string &value, const MethCtx **from)
{
    const MethCtx *level[3];
    levels(ctx, level);
    for (const MethCtx *c : level) {
        const Rc rc = opt(c, name, value);
        if (rc == RC_OK && from)
            *from = c;
        if (rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_NOT_FOUND;
}

Rc date_in(const char *text, Set *cld, const char *name, int32_t *date)
{
    *date = KDT_EMPTY_DATE;
    MethOptHandle handle = nullptr;
    MDscEl el{};
    Rc rc = DCOM_Gen_GetParameter(name, text, cld, 2, &handle, &el);
    if (rc == RC_OK) {
        if (!el.value || IfEmpty(el.type, el.value)) {
            *date = KDT_EMPTY_DATE;
        } else if (const DataType type = data_type_of(el.type); type == DataType::Date || type == DataType::Long) {
            // Date and Long values are both taken as the internal date number; copying the bytes
            // puts no alignment demand on el.value.
            std::memcpy(date, el.value, sizeof *date);
        } else {
            const std::string t = tree_value_text(el);
            // Eight digits are already the internal form: "20240131" becomes the number 20240131.
            // Other text, such as seven digits or a date with separators, goes through
            // DATE_ToInternal.
            bool digits = t.size() == 8;
            for (char c : t)
                digits = digits && c >= '0' && c <= '9';
            if (t.empty())
                *date = KDT_EMPTY_DATE;
            else if (digits)
                *date = static_cast<int32_t>(std::strtol(t.c_str(), nullptr, 10));
            else if (DATE_ToInternal(t.c_str(), date) != RC_OK)
                rc = RC_FAILED;
        }
    }
    // Reached on success and failure alike, and only after el.value has been read.
    DCOM_Gen_ParamHandlFree(&handle);
    return rc;
}

std::string param_text(Set *cld, const char *name)
{
    std::string value;
    value = opt_in_value(nullptr, cld, name);
    return value;
}

Rc set_param(Set *cld, const char *name, const std::string &value)
{
    if (!cld)
        return RC_FAILED;
    MDscOwner d;
    // Empty text is stored with length 1, its terminator being the one byte.
    const short len = static_cast<short>(value.size() < 1 ? 1 : value.size());
    // The size test must come first: a size beyond the range of short would have wrapped in len,
    // 70000 giving 4464, and must not reach MDscAddEl.
    if (value.size() > 32000 || MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, len, 0, value.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(d.d, cld, "PARAM");
}

Rc del_param(Set *cld, const char *name)
{
    return cld ? DCOM_GEN_DeleteParam(name, cld, "PARAM") : RC_OK;
}

// Points the caller's ctx at a copy of the invoking context that carries ctx's own options.
// Without an outer level ctx stays as it is, which is no failure; a failed copy also leaves it but
// sets failed_. The redirected pointer is valid only while this scope lives.
UpScope::UpScope(MethCtx *&ctx, bool up)
{
    if (!up)
        return;
    MethCtx *inv = invoking(ctx);
    if (!inv)
        return;
    copy_ = DCOM_Gen_MthdCopyWithOptions(inv, ctx->options);
    if (!copy_) {
        failed_ = true;
        return;
    }
    ctx = copy_;
}

UpScope::~UpScope()
{
    std::free(copy_);
}

bool is_panel(const FrmObject *object)
{
    return object && frm_kind_is_value_panel(object->kind) && object->internal && object->internal->kind == OBJ_ENTITY;
}

bool is_list(const FrmObject *object)
{
    return object && object->internal && object->internal->kind == OBJ_ARRAY;
}

// An empty id means the context's target. ctx itself must not be null.
FrmObject *object_of(const MethCtx *ctx, const std::string &id, bool quiet)
{
    if (id.empty())
        return ctx->target;
    if (!ctx->frame)
        return nullptr;
    // The message switch is saved and put back around the lookup, so a quiet search does not
    // silence later ones.
    const short before = FRM_GetLookupMsgSwitch();
    if (quiet)
        FRM_SetLookupMsgSwitch(0);
    FrmObject *object = FRM_GetObjByID(id.c_str(), ctx->frame);
    FRM_SetLookupMsgSwitch(before);
    return object;
}

// found separates an element that is missing from one that is merely empty, as both return empty
// text.
std::string panel_text(FrmObject *panel, const char *name, bool *found)
{
    Entity *e = frm_entity_of(panel);
    short idx = -1;
    if (e && e->descr)
        MDscFindValue(e->descr, name, &idx);
    if (found)
        *found = idx >= 0;
    return idx >= 0 ? tree_value_text(e->descr[idx]) : std::string();
}

Rc panel_set_text(FrmObject *panel, const char *name, const std::string &text)
{
    Entity *e = frm_entity_of(panel);
    short idx = -1;
    if (e && e->descr)
        MDscFindValue(e->descr, name, &idx);
    if (idx < 0)
        return RC_FAILED;
    const MDscEl &el = e->descr[idx];
    if (text.empty())
        return FRM_Pnl_ClrValueByID(name, panel, 0);
    if (type_is_text(el.type))
        return FRM_Pnl_SetValueByID(name, panel, text.c_str(), 0);
    // Elements that are not text need the value in their own type. A failed conversion returns
    // before the panel is touched.
    char buf[64] = {};
    short status = 0;
    if (FBAS_Conv_Value(text.c_str(), KDT_STR_TYPE, static_cast<short>(text.size()), 0, buf, el.type, el.length,
                        &status) != RC_OK)
        return RC_FAILED;
    return FRM_Pnl_SetValueByID(name, panel, buf, 0);
}

std::string row_text(FrmObject *list, int32_t row, const char *name, bool *found)
{
    Array *a = frm_array_of(list);
    short idx = -1;
    // Rows run from 0 to row_count - 1. Outside that range idx stays -1, so found is false even if
    // the column exists.
    const void *v = a && row >= 0 && row < a->row_count ? ArrayFindValue(a, row, name, &idx) : nullptr;
    if (found)
        *found = idx >= 0;
    if (idx < 0 || !v)
        return {};
    // Works on a copy of the column descriptor, so setting the row's value pointer leaves the
    // array's own descriptor unchanged.
    MDscEl el = ArrayGetMDsc(a)[idx];
    el.value = const_cast<void *>(v);
    return tree_value_text(el);
}

std::string rtrim(const std::string &text)
{
    return str_rtrimmed(text.c_str());
}

// Only blanks separate words: for "  AB CD" b is 2 and e is 4, giving "AB". Text of blanks alone
// gives an empty string.
std::string first_word(const std::string &text)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const size_t e = text.find(' ', b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

} // namespace effe
