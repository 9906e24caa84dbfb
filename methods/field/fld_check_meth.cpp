// methods/field/fld_check_meth.cpp - mask and existence checks of fields, stored
// geometry (see fld_check_meth.h).
#include "methods/field/fld_check_meth.h"

#include <cstdlib>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/mask.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Generic Methods";

// An option's value cut to at most max characters; false when absent.
bool required(MethCtx *ctx, const char *name, std::string &value, std::size_t max)
{
    if (gen::opt(ctx, name, value) != RC_OK)
        return false;
    value = value.substr(0, max);
    return true;
}

} // namespace

Rc METH_ValidByMask(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ValidByMask");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", kArea);
    if (o == nullptr)
        return ctx->target == nullptr ? mess_report("E-0127-COMM-WRONG_FRM_OBJ_ID", kArea, 1, "") : RC_FAILED;
    FrmField *f = ctx->field;
    std::string id;
    if (gen::opt(ctx, "FRM_FLD", id) == RC_OK && !gen::blank(id.c_str())) {
        FrmLookupQuiet quiet;
        f = FRM_GetFldByID(str_uppered(str_rtrimmed(id.c_str())).substr(0, 32).c_str(), o);
    }
    if (f == nullptr)
        return mess_report("E-0360-COMM-INCOR_FLD", kArea, 1, id.c_str());
    std::string alp = "0..9A..Za..z", max_len, mask, min, max, real_min;
    if (gen::opt(ctx, "ALP", alp) != RC_OK || gen::blank(alp.c_str()))
        alp = "0..9A..Za..z";
    if (gen::opt(ctx, "MAX_LEN", max_len) != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Validate");
    const long length = std::strtol(max_len.c_str(), nullptr, 10);
    if (length <= 0 || length > MASK_TEXT_LEN)
        return mess_report("E-0353-COMM-INVLD_OPTN", "Validate", 1, "MAX_LEN");
    const std::size_t n = static_cast<std::size_t>(length);
    if (!required(ctx, "MASK", mask, n) || !required(ctx, "MIN", min, n) || !required(ctx, "MAX", max, n))
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Validate");
    const std::string text = fld::text_of(o, -1, f->id).substr(0, n);
    const Rc rc = check_mask_len(static_cast<short>(n), f->cls, f->id, mask.c_str(), alp.c_str(), min.c_str(),
                                 max.c_str(), text.c_str());
    if (rc != RC_OK)
        return rc;
    if (gen::opt(ctx, "REAL_MIN", real_min) == RC_OK && text < real_min.substr(0, n))
        return mess_report("E-1040-MASK-LESSMIN", "Validate", 1, text.c_str());
    return RC_OK;
}

Rc CheckClassOrKey(MethCtx *ctx, uint16_t)
{
    TraceScope trace("CheckClassOrKey");
    constexpr const char *area = "Linked Objects";
    std::string v;
    if (gen::opt(ctx, "LD_NO_ID", v) != RC_OK) {
        mess_report("E-0516-GUI-EMPTY_SAMPLE", area);
        return RC_NOT_FOUND;
    }
    FrmObject *p = ctx->target;
    const char *cls = ctx->class_name != nullptr && *ctx->class_name ? ctx->class_name
        : p != nullptr                                               ? p->base_class
                                                                     : "";
    if (p == nullptr || cls[0] == '\0')
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", area);
    MDscOwner key, found;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK ||
        MDscCreateIdentObj(&found.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; key.d[i].name != nullptr; ++i) {
        FrmField *f = nullptr;
        {
            FrmLookupQuiet quiet;
            f = FRM_GetFldByName(key.d[i].name, cls, nullptr, p);
            if (f == nullptr)
                f = FRM_GetFldByID(key.d[i].name, p);
        }
        MDscEl value{};
        if (f == nullptr || FRM_Fro_GetMDscByID(p, f->id, -1, &value) != RC_OK || value.value == nullptr ||
            MDscSetValueTypeN(key.d, i, value.type, 0, value.value) != RC_OK) {
            mess_report("S-0418-TRANS-REFERENCENOTFOUND", area, 1, cls);
            return RC_NOT_FOUND;
        }
    }
    const Rc rc = db_retrieve(cls, 0, key.d, found.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND)
        mess_report("S-0418-TRANS-REFERENCENOTFOUND", area, 1, cls);
    return rc;
}

Rc METH_ChangeLocSize(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChangeLocSize");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    std::string part;
    short *x = nullptr, *y = nullptr, *w = nullptr, *h = nullptr;
    if (gen::opt(ctx, "PART", part) == RC_OK && str_uppered(str_rtrimmed(part.c_str())) == "FRAME") {
        FrmFrame *f = ctx->frame;
        x = &f->x, y = &f->y, w = &f->x_size, h = &f->y_size;
    } else {
        FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", kArea);
        if (o == nullptr)
            return RC_FAILED;
        x = &o->x, y = &o->y, w = &o->x_size, h = &o->y_size;
    }
    const struct {
        const char *option;
        short *into;
    } parts[] = {{"X_LOCATION", x}, {"Y_LOCATION", y}, {"X_SIZE", w}, {"Y_SIZE", h}};
    for (const auto &p : parts) {
        std::string v;
        if (gen::opt(ctx, p.option, v) != RC_OK || gen::blank(v.c_str()))
            continue;
        char *end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (end == v.c_str() || n < -32768 || n > 32767)
            return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, p.option);
        *p.into = static_cast<short>(n);
    }
    return RC_OK;
}
