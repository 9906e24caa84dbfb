// methods/cbox_meth.cpp - combo-box loaders and FillCBox (see cbox_meth.h).
#include "methods/cbox_meth.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_table.h"
#include "methods/gen_util.h"

namespace {

// Fills a combo-box field with two parallel arrays: values1 holds the value ids and values2 the
// texts shown for them, row by row. METH_Fld_FillCBox picks a loader by name, lets it fill the
// arrays and then loads the widget. CMTH_UDTP_ArrayLoad is the loader for user-defined types and
// the default choice; CBOX_RegisterLoaders has to run first so that its name can be found.
constexpr const char *kArea = "UDType Load";
constexpr short kStringLength = 124;

// Creates an empty array with a single column, or returns null when the layout or the array cannot
// be made; the caller tests for null.
Array *one_column(const char *name, short type, short length)
{
    MDscOwner layout;
    if (MDscAddEl(&layout.d, 1, name, type, length, 0, nullptr) != 1)
        return nullptr;
    Array *a = nullptr;
    return ArrayCreateAdv(&a, layout.d, 0, 1, nullptr, 16, 0) == 1 ? a : nullptr;
}

// Adds one row to each array so that equal row numbers belong together. The text is cut to 123
// characters, leaving the last of the 124 bytes for the closing zero. If the second row fails the
// arrays differ in length, so the caller must give both up.
bool add_pair(Array *values, Array *texts, int16_t id, const std::string &text)
{
    MDscOwner v, t;
    const std::string cut = text.substr(0, kStringLength - 1);
    return MDscAddEl(&v.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &id) == 1 &&
        MDscAddEl(&t.d, 1, "STRING", KDT_STR_TYPE, kStringLength, 0, cut.c_str()) == 1 &&
        ArrayAddRow(values, v.d, 0) == 1 && ArrayAddRow(texts, t.d, 0) == 1;
}

} // namespace

// Builds both arrays completely before touching the field, so a failure on the way leaves the
// field's lists as they were on entry.
short CMTH_UDTP_ArrayLoad(MethCtx *ctx)
{
    TraceScope trace("CMTH_UDTP_ArrayLoad");
    FrmField *f = ctx != nullptr ? ctx->field : nullptr;
    if (f == nullptr || f->ref == nullptr || f->ref->type_name[0] == '\0')
        return mess_report("S-3113-COMM-FIELD_NO_REFERENCE", kArea, 3, ctx != nullptr ? ctx->method_id : "",
                           ctx != nullptr && ctx->frame != nullptr ? ctx->frame->FRM_ID : "",
                           f != nullptr ? f->id : "");
    const std::string type = gen::rtrim(f->ref->type_name);
    const std::string owner = ctx->frame != nullptr ? ctx->frame->FRM_ID : "";
    const void *rows = nullptr;
    short count = 0;
    if (UDTP_GetAccess(type.c_str(), owner.c_str(), 0, &rows, &count) != 1)
        return mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", kArea, 1, type.c_str());
    char templ[40] = "";
    UDTP_GetDfltTemplate(templ, sizeof templ);
    ArrayOwner values{one_column("VALUE_ID", KDT_SHORT_TYPE, 2)},
        texts{one_column("STRING", KDT_STR_TYPE, kStringLength)};
    if (values.a == nullptr || texts.a == nullptr)
        return 3;
    // The value the field holds now, if a target panel is given. It stays KDT_EMPTY_SHORT
    // otherwise, and then no extra entry is added below.
    bool current_found = false;
    int16_t current = KDT_EMPTY_SHORT;
    if (ctx->target != nullptr)
        if (const void *v = FRM_Pnl_GetValueByID(f->id, ctx->target))
            std::memcpy(&current, v, sizeof current);
    for (short i = 0; i < count; ++i) {
        MDscEl *d = nullptr;
        if (UDTP_GetMDscByNo(type.c_str(), owner.c_str(), 0, i, &d) != 1 || d == nullptr)
            return 3;
        MDscOwner value{d};
        int16_t id = KDT_EMPTY_SHORT;
        short idx = -1;
        if (const void *v = MDscFindValue(d, "VALUE_ID", &idx))
            std::memcpy(&id, v, sizeof id);
        // The text is built from the type's display template and belongs to this function, which
        // frees it after copying. A null result gives an empty entry, not an error.
        char *text = mgen_MDsc(templ, d, 0);
        const std::string shown = gen::rtrim(text != nullptr ? text : "");
        std::free(text);
        if (!add_pair(values.a, texts.a, id, shown))
            return 3;
        current_found = current_found || id == current;
    }
    // A current value that is no longer among the type's values gets an entry of its own, so the
    // list still has a row for the id the object carries.
    if (current != KDT_EMPTY_SHORT && !current_found && !add_pair(values.a, texts.a, current, "**DELETED**"))
        return 3;
    if (f->values1 != nullptr)
        ArrayFree(f->values1, 1);
    if (f->values2 != nullptr)
        ArrayFree(f->values2, 1);
    f->values1 = values.a;
    f->values2 = texts.a;
    // The field owns the arrays now; without this the ArrayOwner destructors would free them on
    // return.
    values.a = texts.a = nullptr;
    return 1;
}

// A list that already has rows is kept and not loaded again. With no FUNCTION option, or a blank
// one, UDTP_ArrayLoad is used. Without a data widget the arrays are still filled and the result is
// 1.
short METH_Fld_FillCBox(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fld_FillCBox");
    FrmField *f = ctx != nullptr ? ctx->field : nullptr;
    if (f == nullptr)
        return 3;
    if (f->values2 != nullptr && f->values2->row_count > 0)
        return 1;
    std::string name;
    if (gen::opt_text(ctx, "FUNCTION", name) != 1 || gen::blank(name.c_str()))
        name = "UDTP_ArrayLoad";
    // The table hands out an untyped pointer, so a function registered for use here must have
    // exactly the CBoxLoader signature.
    auto loader = reinterpret_cast<CBoxLoader>(METH_GetNotUnifFunction(gen::rtrim(name.c_str()).c_str()));
    if (loader == nullptr)
        return 3;
    if (f->values1 != nullptr) {
        ArrayFree(f->values1, 1);
        // Cleared because the loader frees a values1 that is not null, which would free the same
        // array twice.
        f->values1 = nullptr;
    }
    const short rc = loader(ctx);
    if (rc != 1)
        return rc;
    return f->data_widget != nullptr ? FRM_Fld_CBoxLoad(f) : 1;
}

// The name must match the default in METH_Fld_FillCBox; without the entry that lookup finds no
// loader and the fill returns 3.
short CBOX_RegisterLoaders()
{
    return METH_RegisterNotUnified("UDTP_ArrayLoad", reinterpret_cast<void *>(&CMTH_UDTP_ArrayLoad));
}
