// workflow/eo_methods/eo_area_meth.cpp - EO area and package move methods.
#include "workflow/eo_methods/eo_area_meth.h"

#include <string>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "vault/cometh_util.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/wf_db.h"

namespace {

// Connects script methods to the functions that create and delete an order's area and move its
// files. Each method first collects its texts and calls the working function only when all
// look-ups gave RC_OK, passing that function's result back. The look-up differs by method: options
// alone, the tool step's context before the option, or the chain of opening frames. Deletion alone
// also commits or rolls back; the others leave that to their caller.
constexpr short kTextThenParam = 2;

// A value of the WKFL_CTXT entity of a tool step; "" outside one.
std::string context_value(const MethCtx *ctx, const char *name)
{
    DataObj *o = ctx != nullptr && ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "WKFL_CTXT") : nullptr;
    if (o == nullptr || o->kind != OBJ_ENTITY)
        return "";
    return wf::value_text(static_cast<Entity *>(o)->descr, name);
}

// Mere presence of WKFL_CTXT counts, whatever its kind; context_value additionally requires an
// entity.
bool in_tool_step(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->cld != nullptr && SetGetAddressByName(ctx->cld, "WKFL_CTXT") != nullptr;
}

// The context's value first, else the option.
[[nodiscard]] Rc context_first(const MethCtx *ctx, const char *name, std::string &value)
{
    // Inside a tool step the option is not consulted, even if the context's value is empty: the
    // result is then RC_OK with "", not RC_NOT_FOUND.
    if (in_tool_step(ctx)) {
        value = context_value(ctx, name);
        return RC_OK;
    }
    return cometh::opt(ctx, name, kTextThenParam, value);
}

// The option, else the same look-up in the context that opened the calling
// frame, and so on up; a frame met twice ends the walk.
[[nodiscard]] Rc parent_chain(const MethCtx *ctx, const char *name, std::string &value)
{
    const MethCtx *c = ctx;
    // The limit of 64 look-ups ends a circular chain: two frames that opened each other are asked
    // in turn until it is reached, then the result is RC_NOT_FOUND.
    for (int depth = 0; c != nullptr && depth < 64; ++depth) {
        const Rc rc = cometh::opt(c, name, kTextThenParam, value);
        // Only a missing option sends the walk one frame up. A found value ends it, and so does
        // any other failure, which is returned.
        if (rc != RC_NOT_FOUND)
            return rc;
        c = c->frame != nullptr ? c->frame->invocation_ctx : nullptr;
    }
    return RC_NOT_FOUND;
}

// Options in order; the first one missing ends the method with its result.
[[nodiscard]] Rc options(const MethCtx *ctx, std::initializer_list<std::pair<const char *, std::string *>> list)
{
    // The list's order decides which failure is returned when several options are missing. Texts
    // read before it stay filled in.
    for (const auto &[name, out] : list) {
        const Rc rc = cometh::opt(ctx, name, kTextThenParam, *out);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc METH_WRKF_CreateEODir(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_CreateEODir");
    std::string eo;
    const Rc rc = cometh::opt(ctx, "EO_ID", kTextThenParam, eo);
    return rc != RC_OK ? rc : DCOM_WRKF_CreateEODir(eo.c_str());
}

// NO_COMMIT holds back only the commit. A failure rolls back even with that option, and this
// includes a missing EO_ID, so pending work of the caller in the same transaction is lost too.
Rc METH_WRKF_DeleteEODir(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_DeleteEODir");
    const bool no_commit = cometh::has_opt(ctx, "NO_COMMIT");
    const short keep_row = cometh::has_opt(ctx, "NO_DEL_AREA") ? 1 : 0;
    std::string eo;
    Rc rc = context_first(ctx, "EO_ID", eo);
    if (rc == RC_OK)
        rc = DCOM_WRKF_DeleteEODir(eo.c_str(), keep_row);
    if (rc != RC_OK)
        rollback_after_failure();
    else if (!no_commit)
        rc = trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    return rc;
}

// The order comes from the options even in a tool step, unlike in METH_WRKF_PackFromPre, which
// asks the context first.
Rc METH_WRKF_PackToPre(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_PackToPre");
    std::string cls, link, eo;
    const Rc rc = options(ctx, {{"CLASS", &cls}, {"TRG_CLS", &link}, {"EO_ID", &eo}});
    return rc != RC_OK ? rc : DCOM_WRKF_PackMoveToPreRel(eo.c_str(), cls.c_str(), link.c_str());
}

Rc METH_WRKF_PackFromPre(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_PackFromPre");
    std::string cls, link, eo;
    Rc rc = options(ctx, {{"CLASS", &cls}, {"TRG_CLS", &link}});
    if (rc == RC_OK)
        rc = context_first(ctx, "EO_ID", eo);
    return rc != RC_OK ? rc : DCOM_WRKF_PackMoveFromPreRel(eo.c_str(), cls.c_str(), link.c_str());
}

// The class is that of the method's context, not a CLASS option as in METH_WRKF_AllCmntFrom.
Rc METH_WRKF_AllCmntTo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_AllCmntTo");
    std::string link, eo;
    const Rc rc = options(ctx, {{"LNK_CL", &link}, {"EO_ID", &eo}});
    return rc != RC_OK ? rc : DCOM_WRKF_AllCmntMoveToPreRel(eo.c_str(), ctx->class_name, link.c_str());
}

Rc METH_WRKF_AllCmntFrom(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_AllCmntFrom");
    std::string cls, link, eo;
    Rc rc = options(ctx, {{"CLASS", &cls}, {"LNK_CL", &link}});
    if (rc == RC_OK)
        rc = context_first(ctx, "EO_ID", eo);
    return rc != RC_OK ? rc : DCOM_GRPH_AllCmntMoveFromPreRel(eo.c_str(), cls.c_str(), link.c_str());
}

// In a tool step both the order and the project come from the context, so only CLASS has to be
// given as an option.
Rc METH_WRKF_AllFromPre(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_AllFromPre");
    std::string cls, eo, project;
    Rc rc = cometh::opt(ctx, "CLASS", kTextThenParam, cls);
    if (rc == RC_OK)
        rc = context_first(ctx, "EO_ID", eo);
    if (rc == RC_OK)
        rc = context_first(ctx, "PROJECT_ID", project);
    return rc != RC_OK ? rc : DCOM_WRKF_MoveAllFromPreRel(eo.c_str(), project.c_str(), cls.c_str());
}

// The walk starts with the method's own context, so an EO_ID given there wins over one from an
// opening frame.
Rc METH_WRKF_DelAllOrg(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_DelAllOrg");
    std::string eo;
    const Rc rc = parent_chain(ctx, "EO_ID", eo);
    return rc != RC_OK ? rc : DCOM_WRKF_FilesDelFromOrg(eo.c_str());
}

const MethTable eo_area_methods[] = {
    {"WRKFCreateEODir", meth_address(&METH_WRKF_CreateEODir)},
    {"WRKFDeleteEODir", meth_address(&METH_WRKF_DeleteEODir)},
    {"WRKFPackToPre", meth_address(&METH_WRKF_PackToPre)},
    {"WRKFPackFromPre", meth_address(&METH_WRKF_PackFromPre)},
    {"WRKFAllCmntTo", meth_address(&METH_WRKF_AllCmntTo)},
    {"WRKFAllCmntFrom", meth_address(&METH_WRKF_AllCmntFrom)},
    {"WRKFAllFromPre", meth_address(&METH_WRKF_AllFromPre)},
    {"WRKFDelAllOrg", meth_address(&METH_WRKF_DelAllOrg)},
};

} // namespace

Rc EOAR_RegisterMethods()
{
    return meth_register_rows(eo_area_methods);
}
