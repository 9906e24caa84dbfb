// meta/methods/meth_query_hooks.cpp - the method engine's side of the query
// builder's hooks (meta/query/from_methods.h): references of condition texts
// are resolved by the engine's reference resolution, and the NO_QAUTH switch
// is read by the engine's option reader.
//
// The hooks are installed once, by the first query build that needs them
// (METH_InstallQueryHooks); hooks that a caller set itself are left alone.
#include "meta/query/from_methods.h"

#include <cstring>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

namespace {

// A reference of a query condition: with a method context against the
// context, its calling frame, its target frame object and its client data;
// without one against no frame (the process keeps no context frame of its
// own, and in the non-interactive mode no frame is used anyway). A name that
// is no reference goes through the calling frame's glossary.
[[nodiscard]] Rc resolve_reference(const char *ref, MethCtx *ctx, short /*flags*/, MDscEl *out, short *owned)
{
    std::memset(out, 0, sizeof *out);
    *owned = 0;
    if (!ref || !*ref)
        return RC_NOT_FOUND;
    if (ctx)
        return ECOM_Refr_FindValue(ref, ctx, ctx->frame, ctx->frame, ctx->target, ctx->cld, out, owned, 2);
    return ECOM_Refr_FindValue(ref, nullptr, nullptr, nullptr, nullptr, nullptr, out, owned, 2);
}

// An option of the running method, in its option text or in the PARAM
// entity of its client data.
[[nodiscard]] Rc has_option(MethCtx *ctx, const char *name)
{
    std::string value;
    return name != nullptr && gen::option(ctx, name, 2, value) == RC_OK ? RC_OK : RC_NOT_FOUND;
}

} // namespace

void METH_InstallQueryHooks()
{
    if (!dqur_ref_resolver)
        dqur_ref_resolver = resolve_reference;
    if (!dqur_option_probe)
        dqur_option_probe = has_option;
}
