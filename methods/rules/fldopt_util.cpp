// methods/rules/fldopt_util.cpp - shared helpers of the field rule methods (see
// fldopt_util.h).
#include "methods/rules/fldopt_util.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "methods/common/gen_util.h"
#include "methods/rules/fldopt_rules.h"

namespace fldo {

FrmField *field(FrmObject *object, const std::string &id)
{
    // Suppresses the look-up's messages while it is in scope, since callers treat a missing field
    // as a normal case.
    FrmLookupQuiet quiet;
    return object != nullptr ? FRM_GetFldByID(id.c_str(), object) : nullptr;
}

bool row(FrmObject *object, MDscOwner &out)
{
    // Success also requires a descriptor, so callers may use out.d without testing it. The owner
    // passed in frees it.
    return object != nullptr && FRM_MDscCreateFldNames(&out.d, MDSC_NAMES_EACH, 2, nullptr, object) == RC_OK && out.d;
}

std::string type_of(const FrmField *f, const std::string &cls)
{
    if (f == nullptr)
        return "";
    // The reference on the field itself wins; the attribute catalogue is asked only when that is
    // missing or blank.
    if (f->ref != nullptr && !gen::blank(f->ref->type_name))
        return str_rtrimmed(f->ref->type_name);
    ClassAttr *a = nullptr;
    // The field's own class comes before cls, because a panel can show fields of another class
    // than the one it is checked for.
    const std::string c = f->cls[0] != '\0' ? str_rtrimmed(f->cls) : cls;
    if (c.empty() || get_attr_descriptor(c.c_str(), f->name, &a, 0) != RC_OK || a == nullptr)
        return "";
    return str_rtrimmed(a->UDTP_REFERENCE);
}

bool code_of(const std::string &type, const std::string &id_text, std::string &code, int *order)
{
    code.clear();
    // Leaves before order is written, as does a failed look-up; a caller that reads order has to
    // test the result first.
    if (id_text.empty())
        return false;
    MDscEl *d = nullptr;
    if (UDTP_GetMDscById_Simple(type.c_str(), static_cast<short>(std::atoi(id_text.c_str())), &d) != RC_OK || d == nullptr) {
        MDscFree(d, 1); // a look-up that finds nothing may still have made the descriptor
        return false;
    }
    const std::string descr = gen::text_value(d, "SHORT_DESCR");
    code = gen::text_value(d, "TYPE_CODE");
    const std::string o = gen::text_value(d, "ORDER_NO");
    // -1 stands for a value without an order number, which keeps it apart from a real 0.
    if (order != nullptr)
        *order = o.empty() ? -1 : std::atoi(o.c_str());
    MDscFree(d, 1);
    // A deleted value is known by its SHORT_DESCR. Its code and order are filled in all the same,
    // so a caller that must refuse deleted values has to look at the return value, not at the
    // code.
    return descr != "**DELETED**";
}

short id_of_code(const std::string &type, const std::string &code)
{
    MDscEl *d = nullptr;
    // The empty short stays in place when the look-up fails, so callers compare with it to see
    // that the code is unknown.
    short id = KDT_EMPTY_SHORT;
    if (UDTP_GetMDscByCode(type.c_str(), code.c_str(), &d) == RC_OK && d != nullptr)
        id = static_cast<short>(std::atoi(gen::text_value(d, "VALUE_ID").c_str()));
    MDscFree(d, 1);
    return id;
}

Rc set_text(FrmObject *panel, const FrmField *f, const std::string &text, bool show)
{
    std::vector<char> buf(static_cast<std::size_t>(std::max<short>(f->data_length, 16)) + 2, '\0');
    short status = 0;
    // An empty text is not converted; it has no value in the field's type.
    if (!text.empty() && FBAS_Conv_Value(text.c_str(), KDT_STR_TYPE, static_cast<short>(text.size()), 0, buf.data(),
                                         to_stored(f->data_type), f->data_length, &status) != RC_OK)
        return RC_FAILED;
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, f->id, to_stored(f->data_type), f->data_length, 0, text.empty() ? nullptr : buf.data()) != RC_OK)
        return RC_FAILED;
    // The element is marked empty, so the field is cleared instead of being set to 0 or some other
    // value.
    if (text.empty())
        MDscSetEmptyAll(one.d);
    return FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, show && panel->widget != nullptr);
}

void show_field(FrmObject *panel, FrmField *f)
{
    // Does nothing without a window or when the kit offers no such function; the result is dropped
    // because scrolling is only a help to the user.
    if (panel != nullptr && f != nullptr && panel->widget != nullptr && frm_kit().panel_show_fld != nullptr)
        (void)frm_kit().panel_show_fld(panel->widget, f);
}

const std::vector<FldRule> *rules_of(const std::string &cls)
{
    const std::vector<FldRule> *rules = nullptr;
    // Null is kept for a failed read. A class without rules gives a valid empty list, and callers
    // treat the two differently.
    return FLDO_GetRules(cls, &rules) == RC_OK ? rules : nullptr;
}

std::string class_of(const MethCtx *ctx)
{
    // The class in the context comes first, then the panel's base class. With neither the name is
    // empty, which has no rules, so the checks pass.
    if (ctx->class_name != nullptr && !gen::blank(ctx->class_name))
        return str_rtrimmed(ctx->class_name);
    return ctx->target != nullptr ? str_rtrimmed(ctx->target->base_class) : "";
}

} // namespace fldo
