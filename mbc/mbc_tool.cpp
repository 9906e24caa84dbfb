// mbc/mbc_tool.cpp - the workflow tool "WkFl_TOP" (see mbc_tool.h).
#include "mbc/mbc_tool.h"

#include <string>

#include "core/entity.h"
#include "core/set.h"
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
#include "mbc/mbc_marks.h"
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
    [[nodiscard]] Rc store(const std::string &id)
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
        const Rc rc = FRM_CurrObjSet(frame_, kChange, e);
        EntityFree(e, 1);
        stored_ = rc == RC_OK;
        return rc;
    }

private:
    FrmFrame *frame_;
    bool stored_ = false;
};

// The order the step belongs to, given to the run as the workflow context's
// EO_ID while it builds its vault sets, so that the history rows of the new
// revisions name it. A context that already names an order (the router's
// own runs) is left as it is; the entity added here is taken away after.
class StepOrder {
public:
    explicit StepOrder(Set *client_data) : cld_(client_data) {}
    StepOrder(const StepOrder &) = delete;
    StepOrder &operator=(const StepOrder &) = delete;
    ~StepOrder()
    {
        if (added_)
            (void)SetDelElByName(cld_, kContext); // ours; nothing else names it
    }
    [[nodiscard]] Rc store(const std::string &change_id)
    {
        if (cld_ == nullptr)
            return RC_OK;
        if (SetGetAddressByName(cld_, kContext) != nullptr)
            return RC_OK; // the context of the router's packet
        // Only the workflow service's runs are looked up (the order's TOP step
        // names the change); any other user is refused by the run itself.
        std::string eo;
        Rc rc = MBC_GetRelatedEo(change_id.c_str(), &eo, 0);
        if (rc != RC_OK || eo.empty())
            return rc;
        MDscOwner row;
        if (MDscAddEl(row.out(), 1, "EO_ID", KDT_STR_TYPE, static_cast<short>(eo.size() + 1), 0, eo.c_str()) != RC_OK)
            return RC_FAILED;
        MDsc owned = row.release();
        Entity *e = EntityCreate(kContext, &owned, 1);
        if (e == nullptr) {
            MDscFree(owned, 1);
            return RC_FAILED;
        }
        if (SetAddEl(cld_, e, 1) != RC_OK) {
            EntityFree(e, 1);
            return RC_FAILED;
        }
        added_ = true;
        return RC_OK;
    }

private:
    static constexpr const char *kContext = "WKFL_CTXT";
    Set *cld_;
    bool added_ = false;
};

} // namespace

Rc METH_WkFl_TOP(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WkFl_TOP");
    std::string id;
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    if (cometh::opt(ctx, "MBC_ID", 2, id) != RC_OK || id.empty()) {
        frb_abandon_transaction(); // nothing was written; the run ends its transaction
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "MBC", 2, "WkFl_TOP", "MBC_ID");
    }
    StepChange change(ctx->frame);
    StepOrder order(ctx->cld);
    Rc rc = change.store(id);
    if (rc == RC_OK)
        rc = order.store(id);
    if (rc == RC_OK)
        rc = METH_MBC_Perform(ctx, group);
    else
        frb_abandon_transaction(); // nothing was written
    return rc;
}
