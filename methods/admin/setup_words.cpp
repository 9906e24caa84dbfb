// methods/admin/setup_words.cpp - the words of a coded setup preference (see
// setup_words.h).
#include "methods/admin/setup_words.h"

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_table.h"
#include "methods/field/cbox_meth.h"

namespace {

constexpr short kStringLength = 124; // STRING of the display list, as the standard loader's

} // namespace

Rc SETUP_PrefWordsLoad(MethCtx *ctx)
{
    TraceScope trace("SETUP_PrefWordsLoad");
    if (const Rc rc = CMTH_UDTP_ArrayLoad(ctx); rc != RC_OK)
        return rc;
    FrmField *f = ctx->field;
    const int16_t unset = KDT_EMPTY_SHORT;
    MDscOwner value, text;
    if (f->values1 == nullptr || f->values2 == nullptr ||
        MDscAddEl(&value.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &unset) != RC_OK ||
        MDscAddEl(&text.d, 1, "STRING", KDT_STR_TYPE, kStringLength, 0, "") != RC_OK)
        return RC_FAILED;
    // The standard loader lists a value missing from the type after the
    // type's values; the empty value is no such value and comes first.
    return ArrayInsN(f->values1, 0, value.d, 0) == RC_OK && ArrayInsN(f->values2, 0, text.d, 0) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

Rc SETUP_RegisterLoaders()
{
    return METH_RegisterNotUnified("SetupPrefWords", reinterpret_cast<void *>(&SETUP_PrefWordsLoad));
}
