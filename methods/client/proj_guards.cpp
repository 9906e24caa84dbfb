// methods/client/proj_guards.cpp - project field guards (see proj_guards.h).
#include "methods/client/proj_guards.h"

#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/objget.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Makes the field read-only at once; without_lookup also drops its choice list.
void freeze(FrmObject *o, const char *field_id, bool without_lookup)
{
    // A missing object or field is passed over without an error, so callers need not test for the
    // field first.
    FrmField *f = o ? FRM_GetFldByID(field_id, o) : nullptr;
    if (!f)
        return;
    // The choice list is detached before the field is set read-only and redrawn.
    if (without_lookup)
        f->method_access = 0;
    frm_open_field(f, 0, 1);
}

} // namespace

// Locks EFFE_MODE once the current project has at least one item. Without a current project there
// is nothing to count and the field stays as it was.
Rc METH_LnkEffModeCng(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_LnkEffModeCng");
    const char *current = GetCurrentProject();
    const std::string project = current ? str_rtrimmed(current) : std::string();
    if (project.empty())
        return RC_OK;
    int32_t count = 0;
    if (count_records("ITEM_PROJECT", &count, 1, "PROJECT_ID", project.c_str()) != RC_OK)
        return RC_FAILED;
    if (count > 0)
        freeze(ctx->target, "EFFE_MODE", false);
    return RC_OK;
}

// One row in any of the three tables is enough to lock POOL_PROJ, and the search stops at the
// first hit. A project with documents but no items is found at the second table, and the third is
// not read.
Rc METH_PoolProjCng(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_PoolProjCng");
    if (!ctx->target || !FRM_GetFldByID("POOL_PROJ", ctx->target))
        return RC_OK;
    const void *v = FRM_Fro_GetValueByID(ctx->target, "POOL_PROJ", 0);
    const std::string pool = v ? str_rtrimmed(static_cast<const char *>(v)) : std::string();
    if (pool.empty())
        return RC_OK;
    for (const char *table : {"ITEM_PROJECT", "DOC_PROJECT", "FOLDER_PROJECT"}) {
        const Rc rc = record_exists(table, 1, "PROJECT_ID", pool.c_str());
        // Only a failure ends the method with an error; a table without a matching row just leads
        // to the next one.
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_OK) {
            freeze(ctx->target, "POOL_PROJ", true);
            return RC_OK;
        }
    }
    return RC_OK;
}

namespace {

const MethTable guard_table[] = {
    {"LnkEffModeCng", meth_address(&METH_LnkEffModeCng)},
    {"PoolProjCng", meth_address(&METH_PoolProjCng)},
};

} // namespace

Rc PGRD_RegisterMethods()
{
    // The row count is taken from the array's type, so a new guard needs only its row in the
    // table.
    return meth_register_rows(guard_table);
}
