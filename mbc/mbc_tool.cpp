// mbc/mbc_tool.cpp - the workflow tool "WkFl_TOP" (see mbc_tool.h).
#include "mbc/mbc_tool.h"

#include <string>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/currobj.h"
#include "meta/methods/meth_ctx.h"
#include "vault/cometh_util.h"
#include "vault/rollback.h"
#include "mbc/mbc_method.h"

namespace {

constexpr const char *kChange = "MBC";

// The change of the step, stored under the change class's name in the
// calling frame while the run looks for it there, and taken away after.
class StepChange {
public:
    explicit StepChange(FrmFrame *frame) : frame_(frame) {}
    StepChange(const StepChange &) = delete;
    StepChange &operator=(const StepChange &) = delete;
    ~StepChange()
    {
        if (stored_)
            FRM_CurrObjFree(frame_, kChange);
    }
    [[nodiscard]] short store(const std::string &id)
    {
        MDscOwner row;
        if (MDscAddEl(row.out(), 1, "MBC_ID", KDT_STR_TYPE, static_cast<short>(id.size() + 1), 0, id.c_str()) != RC_OK)
            return RC_FAILED;
        MDsc owned = row.release();
        Entity *e = EntityCreate(kChange, &owned, 1);
        if (e == nullptr) {
            MDscFree(owned, 1);
            return RC_FAILED;
        }
        const short rc = FRM_CurrObjSet(frame_, kChange, e);
        EntityFree(e, 1);
        stored_ = rc == RC_OK;
        return rc;
    }

private:
    FrmFrame *frame_;
    bool stored_ = false;
};

} // namespace

short METH_WkFl_TOP(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WkFl_TOP");
    std::string id;
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    if (cometh::opt(ctx, "MBC_ID", 2, id) != RC_OK || id.empty()) {
        (void)FRB_EndTransaction(false); // nothing was written; the run ends its transaction
        return static_cast<short>(mess_report("E-0129-COMM-WRONG_METH_OPTION", "MBC", 2, "WkFl_TOP", "MBC_ID"));
    }
    StepChange change(ctx->frame);
    short rc = change.store(id);
    if (rc == RC_OK)
        rc = METH_MBC_Perform(ctx, group);
    else
        (void)FRB_EndTransaction(false); // nothing was written
    return rc;
}
