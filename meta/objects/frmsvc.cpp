// meta/objects/frmsvc.cpp - frame services of the script methods (see
// frmsvc.h).
#include "meta/objects/frmsvc.h"

#include <cctype>
#include <string>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "meta/frmrec.h"
#include "meta/from_gui.h"
#include "core/mdsc_owner.h"
#include "core/array.h"
#include "core/strutil.h"

namespace {

FrmField *field_named(FrmObject *object, const char *name)
{
    FrmLookupQuiet quiet;
    FrmField *f = FRM_GetFldByID(name, object);
    return f != nullptr ? f : FRM_GetFldByName(name, nullptr, nullptr, object);
}

} // namespace

Rc DCOM_MDscCreateDisplayed(MDscEl **by_attr, MDscEl **by_field, short value_mode, short share, FrmObject *object,
                            const char *cls)
{
    TraceScope trace("DCOM_MDscCreateDisplayed");
    if (by_attr != nullptr)
        *by_attr = nullptr;
    if (by_field != nullptr)
        *by_field = nullptr;
    if (object == nullptr)
        return RC_FAILED;
    if (by_attr != nullptr) {
        const Rc rc = value_mode == MDSC_VALUES_SHARED
            ? FRM_MDscCreateClass(by_attr, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, object, cls, 0)
            : FRM_MDscCopyClFromCurrRow(by_attr, MDSC_NAMES_EACH, nullptr, object, cls, 0);
        if (rc != RC_OK)
            return RC_FAILED;
    }
    if (by_field == nullptr)
        return RC_OK;
    Rc rc;
    if (by_attr != nullptr && value_mode != MDSC_VALUES_SHARED && share) {
        // The same fields in the same order, named by field id, sharing values.
        MDscOwner ids;
        rc = FRM_MDscCreateClass(&ids.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, object, cls, 1);
        if (rc == RC_OK)
            rc = MDscCreateMDsc(by_field, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, *by_attr) == RC_OK ? RC_OK
                                                                                                           : RC_FAILED;
        for (short i = 0; rc == RC_OK && ids.d[i].name != nullptr; ++i)
            rc = MDscChangeNameN(*by_field, ids.d[i].name, 0, i) == RC_OK ? RC_OK : RC_FAILED;
    } else {
        rc = FRM_MDscCopyClFromCurrRow(by_field, MDSC_NAMES_EACH, nullptr, object, cls, 1);
    }
    if (rc != RC_OK) {
        if (*by_field != nullptr)
            MDscFree(*by_field, 1);
        *by_field = nullptr;
        if (by_attr != nullptr && *by_attr != nullptr)
            MDscFree(*by_attr, 1);
        if (by_attr != nullptr)
            *by_attr = nullptr;
        return RC_FAILED;
    }
    return RC_OK;
}

void DCOM_SetAccessMode(FrmObject *object, const MDscEl *fields, short flag, short mode, const short *index_list,
                        short index_count)
{
    TraceScope trace("DCOM_SetAccessMode");
    if (object == nullptr || fields == nullptr)
        return;
    if (index_list == nullptr) {
        for (short i = 0; fields[i].name != nullptr; ++i)
            if (FrmField *f = field_named(object, fields[i].name))
                f->access = mode;
        return;
    }
    const short count = MDscCount(fields);
    for (short k = 0; k < index_count; ++k) {
        const short i = index_list[k];
        if (i < 0 || i >= count)
            continue;
        FrmField *f = field_named(object, fields[i].name);
        if (f == nullptr)
            continue;
        if (flag) {
            f->access = mode;
        } else {
            f->visibility = mode;
            if (mode == 2)
                f->access = 1;
        }
    }
}

Rc DCOM_StoreEntityInCLD(MethCtx *ctx, const char *name, MDscEl **holder)
{
    TraceScope trace("DCOM_StoreEntityInCLD");
    if (ctx == nullptr || name == nullptr || holder == nullptr)
        return RC_FAILED;
    if (ctx->cld == nullptr && ctx->frame != nullptr) {
        if (ctx->frame->cld == nullptr)
            ctx->frame->cld = SetCreate("CLD");
        ctx->cld = ctx->frame->cld;
    }
    if (ctx->cld == nullptr)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", "Methods");
    Entity *entity = EntityCreate(name, holder, 1);
    if (entity == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    while (SetGetAddressByName(ctx->cld, entity->name) != nullptr)
        if (SetDelElByName(ctx->cld, entity->name) != 1)
            break;
    if (SetAddEl(ctx->cld, entity, 1) != RC_OK) {
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    return RC_OK;
}
