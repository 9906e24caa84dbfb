// methods/field/cbox_meth.cpp - combo-box loaders and FillCBox (see cbox_meth.h).
#include "methods/field/cbox_meth.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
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
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

// Fills the lists behind combo-box fields. METH_Fld_FillCBox is the entry: it finds a loader by
// name in the second method table, lets it build the field's lists and then loads the widget if
// there is one. The loaders build their Arrays aside, in owners, and put them in the field as the
// last step, so a failure on the way leaves the lists they would replace as they were.
// CBOX_RegisterLoaders has to run before a loader can be found by name.
constexpr const char *kArea = "UDType Load";
// Size of a STRING element with its terminating zero, so at most 123 characters of a text are
// kept.
constexpr short kStringLength = 124;

Array *one_column(const char *name, short type, short length)
{
    MDscOwner layout;
    if (MDscAddEl(&layout.d, 1, name, type, length, 0, nullptr) != RC_OK)
        return nullptr;
    Array *a = nullptr;
    return ArrayCreateAdv(&a, layout.d, 0, 1, nullptr, 16, 0) == RC_OK ? a : nullptr;
}

// Adds one line to both lists, which must stay equal in length because a value and its text are
// matched by row number. If the second row cannot be added, the lists no longer match, so the
// caller has to drop both after a false. A text of 130 characters is cut to 123.
bool add_pair(Array *values, Array *texts, int16_t id, const std::string &text)
{
    MDscOwner v, t;
    const std::string cut = text.substr(0, kStringLength - 1);
    return MDscAddEl(&v.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &id) == RC_OK &&
        MDscAddEl(&t.d, 1, "STRING", KDT_STR_TYPE, kStringLength, 0, cut.c_str()) == RC_OK &&
        ArrayAddRow(values, v.d, 0) == RC_OK && ArrayAddRow(texts, t.d, 0) == RC_OK;
}

} // namespace

Rc CMTH_UDTP_ArrayLoad(MethCtx *ctx)
{
    TraceScope trace("CMTH_UDTP_ArrayLoad");
    FrmField *f = ctx != nullptr ? ctx->field : nullptr;
    // Past this test ctx and f are known to be set; the message arguments test them again because
    // any of the conditions may have led here.
    if (f == nullptr || f->ref == nullptr || f->ref->type_name[0] == '\0')
        return mess_report("S-3113-COMM-FIELD_NO_REFERENCE", kArea, 3, ctx != nullptr ? ctx->method_id : "",
                           ctx != nullptr && ctx->frame != nullptr ? ctx->frame->FRM_ID : "",
                           f != nullptr ? f->id : "");
    const std::string type = str_rtrimmed(f->ref->type_name);
    const std::string owner = ctx->frame != nullptr ? ctx->frame->FRM_ID : "";
    const void *rows = nullptr;
    short count = 0;
    if (UDTP_GetAccess(type.c_str(), owner.c_str(), 0, &rows, &count) != RC_OK)
        return mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", kArea, 1, type.c_str());
    char templ[40] = "";
    UDTP_GetDfltTemplate(templ, sizeof templ);
    ArrayOwner values{one_column("VALUE_ID", KDT_SHORT_TYPE, 2)},
        texts{one_column("STRING", KDT_STR_TYPE, kStringLength)};
    if (values.a == nullptr || texts.a == nullptr)
        return RC_FAILED;
    bool current_found = false;
    // The panel's present value is looked up so that it can be offered even when the type no
    // longer lists it. It is copied as a 2-byte short, so the field must hold that type. Without a
    // panel or a value it stays empty.
    int16_t current = KDT_EMPTY_SHORT;
    if (ctx->target != nullptr)
        if (const void *v = FRM_Pnl_GetValueByID(f->id, ctx->target))
            std::memcpy(&current, v, sizeof current);
    for (short i = 0; i < count; ++i) {
        MDscEl *d = nullptr;
        if (UDTP_GetMDscByNo(type.c_str(), owner.c_str(), 0, i, &d) != RC_OK || d == nullptr)
            return RC_FAILED;
        // The descriptor is owned from here on and is freed at the end of each turn, on the
        // failing return as well.
        MDscOwner value{d};
        int16_t id = KDT_EMPTY_SHORT;
        short idx = -1;
        if (const void *v = MDscFindValue(d, "VALUE_ID", &idx))
            std::memcpy(&id, v, sizeof id);
        char *text = mgen_MDsc(templ, d, 0);
        const std::string shown = str_rtrimmed(text != nullptr ? text : "");
        // The generated text is released with free, after shown has taken its copy.
        std::free(text);
        if (!add_pair(values.a, texts.a, id, shown))
            return RC_FAILED;
        current_found = current_found || id == current;
    }
    // A value missing from the type gets a line of its own, or the box could not show what the
    // panel holds: with ids 1, 2, 3 and a current 7, a fourth line pairs 7 with the marker text.
    // An empty current value adds nothing.
    if (current != KDT_EMPTY_SHORT && !current_found && !add_pair(values.a, texts.a, current, "**DELETED**"))
        return RC_FAILED;
    // Nothing can fail from here on, so the two lists change together; release() hands each Array
    // over to the field.
    gen::replace_array(f->values1, values.release());
    gen::replace_array(f->values2, texts.release());
    return RC_OK;
}

Rc CMTH_Refr_LoadIdentsToArray(MethCtx *ctx)
{
    TraceScope trace("CMTH_Refr_LoadIdentsToArray");
    constexpr const char *area = "References Load";
    FrmField *f = ctx != nullptr ? ctx->field : nullptr;
    if (f == nullptr)
        return mess_report("E-0132-COMM-FIELD_NOT_DEFINED", area);
    if (f->kind != FRM_FLD_COMBO_BOX)
        return mess_report("E-0131-COMM-FIELD_TYPE_NOT_MATCH", area, 2, f->name, ctx->method_id);
    // The field's own class wins; a field without one takes the base class of the panel it stands
    // on. With neither, cls is empty and the test below reports it.
    const std::string cls = f->cls[0] != '\0'                  ? str_rtrimmed(f->cls)
        : ctx->target != nullptr && ctx->target->base_class[0] ? str_rtrimmed(ctx->target->base_class)
                                                               : "";
    const std::string attr = str_rtrimmed(f->name[0] != '\0' ? f->name : f->id);
    ClassAttr *a = nullptr;
    if (cls.empty() || get_attr_descriptor(cls.c_str(), attr.c_str(), &a, 0) != RC_OK || a == nullptr ||
        a->CLASS_REFERENCE[0] == '\0')
        return mess_report("S-0018-COMM-FIELD_NO_REFERENCE", area, 3, ctx->method_id, cls.c_str(), attr.c_str());
    const std::string target = str_rtrimmed(a->CLASS_REFERENCE);
    // Only a class known by a single text key can be offered by its key.
    MDscOwner ident;
    // A null name ends a descriptor, so a name at 0 and none at 1 means exactly one key element.
    // The text type matters because add_text reads the value as a character string.
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, target.c_str(), 0) != RC_OK ||
        ident.d == nullptr || ident.d[0].name == nullptr || ident.d[1].name != nullptr ||
        (ident.d[0].type != KDT_STR_TYPE && ident.d[0].type != KDT_SQL_TYPE && ident.d[0].type != KDT_VARCHAR_TYPE))
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", area, 1, target.c_str());
    ArrayOwner found;
    // ident serves as the list of wanted attributes, which makes the key the first element of each
    // row. A class without objects is no failure and leads to an empty display list.
    if (gen::select_objects(target.c_str(), nullptr, ident.d, 0, 64, found) != RC_OK)
        return RC_FAILED;
    ArrayOwner texts{one_column("STRING", KDT_STR_TYPE, kStringLength)};
    if (texts.a == nullptr)
        return RC_FAILED;
    const auto add_text = [&](const MDscEl *row) {
        const std::string key = row[0].value != nullptr ? str_rtrimmed(static_cast<const char *>(row[0].value)) : "";
        MDscOwner t;
        const std::string cut = key.substr(0, kStringLength - 1);
        if (MDscAddEl(&t.d, 1, "STRING", KDT_STR_TYPE, kStringLength, 0, cut.c_str()) != RC_OK ||
            ArrayAddRow(texts.a, t.d, 0) != RC_OK)
            return RC_FAILED;
        return RC_OK;
    };
    if (gen::each_row(found.a, add_text) != RC_OK)
        return RC_FAILED;
    // Only the display list is set here, as the key is its own text. values1 is not touched:
    // METH_Fld_FillCBox has emptied it before the call.
    gen::replace_array(f->values2, texts.release());
    return RC_OK;
}

Rc METH_Fld_FillCBox(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fld_FillCBox");
    FrmField *f = ctx != nullptr ? ctx->field : nullptr;
    if (f == nullptr)
        return RC_FAILED;
    // A box that already has display lines is not loaded again, so whoever wants fresh lines must
    // empty values2 first.
    if (f->values2 != nullptr && f->values2->row_count > 0)
        return RC_OK;
    std::string name;
    if (gen::opt_text(ctx, "FUNCTION", name) != RC_OK || gen::blank(name.c_str()))
        name = "UDTP_ArrayLoad";
    // The table stores plain pointers, so a function named in FUNCTION must have the CBoxLoader
    // signature; the cast cannot check that.
    auto loader = reinterpret_cast<CBoxLoader>(METH_GetNotUnifFunction(str_rtrimmed(name.c_str()).c_str()));
    if (loader == nullptr)
        return RC_FAILED;
    // Old values must go before the loader runs: one that fills just values2 would otherwise leave
    // them paired with new texts by row number.
    gen::replace_array(f->values1, nullptr);
    const Rc rc = loader(ctx);
    if (rc != RC_OK)
        return rc;
    // Without a widget the lists are merely kept in the field.
    return f->data_widget != nullptr ? FRM_Fld_CBoxLoad(f) : RC_OK;
}

Rc CBOX_RegisterLoaders()
{
    // The names are what FUNCTION options refer to, and this one is also the default in
    // METH_Fld_FillCBox, so the two have to change together.
    if (METH_RegisterNotUnified("UDTP_ArrayLoad", reinterpret_cast<void *>(&CMTH_UDTP_ArrayLoad)) != RC_OK)
        return RC_FAILED;
    return METH_RegisterNotUnified("CBoxReferences", reinterpret_cast<void *>(&CMTH_Refr_LoadIdentsToArray));
}
