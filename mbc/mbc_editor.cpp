// mbc/mbc_editor.cpp - shared parts of the rule-editing methods (see
// mbc_editor.h).
#include "mbc/mbc_editor.h"

#include <cctype>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "meta/methods/meth_options.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "vault/cocommon.h"
#include "vault/cometh_util.h"

namespace mbced {

namespace {

// Key for comparing client-data names: trailing blanks go, leading ones stay, so "Rules  " and
// "RULES" both give "RULES" while " Rules" does not.
std::string normal(const std::string &s)
{
    std::string out = str_rtrimmed(s);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string opt_as_is(const MethCtx *ctx, const char *name, const char *def)
{
    std::string v;
    if (cometh::opt(ctx, name, 2, v) == RC_OK)
        return v;
    // An option that is present but could not be read gives an empty string; the default stands in
    // only for one that is absent.
    return cometh::has_opt(ctx, name) ? std::string() : std::string(def);
}

bool present(const MethCtx *ctx, const char *name)
{
    return cometh::has_opt(ctx, name);
}

FrmObject *frame_object(const MethCtx *ctx)
{
    // An FRM_OBJ that is empty or matches nothing in the frame falls back to the target, so the
    // result may be another object than the one named. ctx itself must not be null.
    const std::string id = gen::option_or(ctx, "FRM_OBJ", "");
    if (!id.empty() && ctx->frame != nullptr)
        if (FrmObject *fo = FRM_GetObjByID(id.c_str(), ctx->frame))
            return fo;
    return ctx->target;
}

// Together with is_list this guards the casts of internal to Entity and Array below; an object
// without internal data is neither.
bool is_panel(const FrmObject *fo)
{
    return fo != nullptr && fo->internal != nullptr && fo->internal->kind == OBJ_ENTITY;
}

bool is_list(const FrmObject *fo)
{
    return fo != nullptr && fo->internal != nullptr && fo->internal->kind == OBJ_ARRAY;
}

Rc class_values(FrmObject *fo, const char *cls, int32_t row, MDscOwner &out)
{
    out.reset();
    if (fo == nullptr || fo->internal == nullptr)
        return RC_FAILED;
    // Only a list uses row; for anything else the current row is read and row is ignored.
    const Rc rc = is_list(fo) ? FRM_MDscCopyClFromRow(out.out(), MDSC_NAMES_EACH, nullptr, fo, cls, 0, row)
                              : FRM_MDscCopyClFromCurrRow(out.out(), MDSC_NAMES_EACH, nullptr, fo, cls, 0);
    return rc == RC_OK && out.d != nullptr ? RC_OK : RC_FAILED;
}

MDscEl *panel_record(FrmObject *fo)
{
    // The pointer is borrowed from the Entity, so callers must not free it.
    return is_panel(fo) ? static_cast<Entity *>(fo->internal)->descr : nullptr;
}

bool shows(FrmObject *fo, std::initializer_list<const char *> names)
{
    const MDscEl *record = panel_record(fo);
    for (const char *n : names)
        if (!mbc::has(record, n))
            return false;
    // With no names given the loop decides nothing, and this test still answers false for a list
    // or a null object.
    return record != nullptr;
}

Rc list_rows(FrmObject *fo, mbc::Rows &out)
{
    out.clear();
    return is_list(fo) ? mbc::rows_of(static_cast<Array *>(fo->internal), out) : RC_FAILED;
}

MethCtx *opener(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

namespace {

// The place of the client-data object called name (names compared as the
// editor normalises them), or -1.
int cld_index(const MethCtx *ctx, const std::string &name)
{
    const std::string want = normal(name);
    for (int i = 0;; ++i) {
        DataObj *o = SetGetAddressByNo(ctx->cld, i);
        if (o == nullptr)
            return -1;
        if (normal(o->name) == want)
            return i;
    }
}

} // namespace

DataObj *cld_find(const MethCtx *ctx, const std::string &name)
{
    // Without client data the answer is the same null as for an unknown name.
    if (ctx == nullptr || ctx->cld == nullptr)
        return nullptr;
    const int i = cld_index(ctx, name);
    return i < 0 ? nullptr : SetGetAddressByNo(ctx->cld, i);
}

Rc cld_add(const MethCtx *ctx, Array *a, const std::string &name)
{
    if (ctx == nullptr || ctx->cld == nullptr || a == nullptr)
        return RC_FAILED;
    // Duplicates are not checked: cld_find and cld_remove take the first match, so a second object
    // of the same name stays hidden until the first is removed.
    ObjSetName(a, name.c_str());
    return SetAddEl(ctx->cld, a, 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc cld_remove(const MethCtx *ctx, const std::string &name)
{
    if (ctx == nullptr || ctx->cld == nullptr)
        return RC_FAILED;
    const int i = cld_index(ctx, name);
    // Result 5 means no object has the name, 3 that there is no client data or the deletion
    // failed.
    if (i < 0)
        return RC_NOT_FOUND;
    return SetDelElByNo(ctx->cld, i) == 1 ? RC_OK : RC_FAILED;
}

Rc array_of(const mbc::Rows &rows, const MDscEl *layout, Array **out)
{
    *out = nullptr;
    // The given layout counts only when there are no rows; no rows and a null layout fail.
    const MDscEl *shape = rows.empty() ? layout : rows.front().get();
    ArrayOwner made;
    if (shape == nullptr || co::array_like(shape, &made.a) != RC_OK)
        return RC_FAILED;
    // If a row cannot be added, made still owns the partly filled Array and *out stays null.
    for (const mbc::Row &r : rows)
        if (ArrayAddRow(made.a, r.get(), 0) != RC_OK)
            return RC_FAILED;
    *out = made.release();
    return RC_OK;
}

Rc ident_from(const char *cls, const MDscEl *values, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    if (MDscCreateIdentObj(out.out(), 0, 1, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // Emptied before the copy so that no identifier attribute starts with leftover content. If the
    // copy fails, out still holds the descriptor, so callers must go by the result.
    MDscSetEmptyAll(out.d);
    return MDscCopyValues(out.d, values, 0) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace mbced
