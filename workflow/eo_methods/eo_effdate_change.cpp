// workflow/eo_methods/eo_effdate_change.cpp - an EO's effective date moved.
#include "workflow/eo_methods/eo_effdate_change.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo/eo_effdate.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kArea = "DCOM_EOChangeEffDate";

// The keys of one kind on the EO's check-in steps; before check-in only those
// in the package whose revision there is not yet released.
[[nodiscard]] Rc attached(const std::string &eo, bool items, bool check_in_done, std::vector<std::string> &out)
{
    const std::string stp = items ? "EO_RT_STP_ITEM" : "EO_RT_STP_DOC", pkg = items ? "EO_ITEM" : "EO_DOC",
                      cls = items ? "ITEM" : "DOC", key = items ? "ITEM_KEY" : "DOC_KEY";
    std::string text = "SELECT DISTINCT " + stp + "." + key + " FROM " + stp + " WHERE " + stp + ".EO_ID=&1 AND " +
        stp +
        ".STEP_ID IN (SELECT EO_RT_TOOL_STP.STEP_ID FROM EO_RT_TOOL_STP WHERE "
        "EO_RT_TOOL_STP.EO_ID=&2 AND EO_RT_TOOL_STP.TOOL_KEY='WkFl_CheckIn')";
    std::vector<wf::Bind> binds{{stp.c_str(), "EO_ID", eo}, {"EO_RT_TOOL_STP", "EO_ID", eo}};
    if (!check_in_done) {
        text += " AND " + stp + "." + key + " IN (SELECT " + pkg + "." + key + " FROM " + pkg + ", " + cls + " WHERE " +
            pkg + ".EO_ID=&3 AND " + cls + "." + key + "=" + pkg + "." + key + " AND " + cls + ".REVISION=" + pkg +
            ".REVISION AND " + cls + ".STATUS=0)";
        binds.emplace_back(pkg.c_str(), "EO_ID", eo);
    }
    text += " ORDER BY " + stp + "." + key;
    return wf::select_texts(text, binds, out);
}

// The dates moved and the new EO_EFFECT_DATE stored; nothing committed.
[[nodiscard]] Rc move_dates(const std::string &eo, int32_t new_date, int32_t old_date, short items, short docs,
                            const EffDateHistory &history, short check_in)
{
    std::vector<std::string> item_keys, doc_keys;
    Rc rc = RC_OK;
    if (items != 0)
        rc = attached(eo, true, check_in != 0, item_keys);
    if (rc == RC_OK && docs != 0)
        rc = attached(eo, false, check_in != 0, doc_keys);
    if (rc != RC_OK)
        return rc;
    if (item_keys.empty() && doc_keys.empty())
        return mess_report("W-9170-NO-OBJ-ATTACH-TO-CHKIN", kArea);
    const std::size_t n = std::max(item_keys.size(), doc_keys.size());
    for (std::size_t k = 0; k < n && rc == RC_OK; ++k) {
        if (k < item_keys.size())
            rc = EOEfDt_ChangeDate(1, item_keys[k].c_str(), eo.c_str(), new_date, old_date, &history, check_in);
        if (rc == RC_OK && k < doc_keys.size())
            rc = EOEfDt_ChangeDate(0, doc_keys[k].c_str(), eo.c_str(), new_date, old_date, &history, check_in);
    }
    if (rc == RC_OK)
        rc = EOEfDt_UpdateTableEO(eo.c_str(), new_date);
    return rc;
}

} // namespace

Rc DCOM_EOChangeEffDate(const char *eo_id, int32_t new_date, int32_t old_date, short items, short docs)
{
    TraceScope trace("DCOM_EOChangeEffDate");
    if (old_date == KDT_EMPTY_DATE)
        old_date = 0;
    const std::string eo = wf::eo_text(eo_id);
    Rc rc = EOEfDt_CheckingParams(new_date, items, docs);
    if (rc != RC_OK)
        return rc;
    short suspended = 0;
    rc = EOEfDt_EOStatus(eo.c_str(), &suspended);
    if (rc != RC_OK)
        return rc;
    EffDateHistory history;
    rc = EOEfDt_InitHistoryMDsc(eo.c_str(), old_date, new_date, &history);
    if (rc != RC_OK)
        return rc;
    const short check_in = EOEfDt_CheckInDone(eo.c_str());
    if (EOEfDt_CheckOutDone(eo.c_str()) == 0) {
        mess_report("W-9160-CHNGEFF-BEFORE-CHKOUT", kArea); // a warning: nothing moves
        return EOEfDt_EOStatus(eo.c_str(), &suspended);
    }
    rc = move_dates(eo, new_date, old_date, items, docs, history, check_in);
    if (rc != RC_OK)
        return rc; // the EO stays suspended in the caller's transaction, which it rolls back
    // The gateway reads the new dates on its own connection: commit them first.
    rc = trans_commit();
    if (rc != RC_OK)
        return rc;
    // A failed gateway start is reported by the start itself and leaves the
    // dates moved, as a failed extract does; the order is restored either way.
    (void)EOEfDt_RedoExtToERP(eo.c_str());
    return EOEfDt_EOStatus(eo.c_str(), &suspended);
}

namespace {

Rc METH_ChangeEffDate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChangeEffDate");
    std::string eo;
    if (eo_meth::opt_text(ctx, "EO_ID", eo) != RC_OK || eo.empty())
        return RC_FAILED;
    FrmFrame *frame = ctx->frame;
    FrmObject *panel = eo_meth::frame_panel(ctx, "EO_DATE_ATTR");
    if (panel == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", ctx->method_id);
    const auto *new_date = static_cast<const int32_t *>(FRM_Pnl_GetValueByID("NEW_DATE", panel));
    const auto *old_date = static_cast<const int32_t *>(FRM_Pnl_GetValueByID("OLD_DATE", panel));
    const auto *items = static_cast<const int16_t *>(FRM_Pnl_GetValueByID("AFFECT_ITEMS", panel));
    const auto *docs = static_cast<const int16_t *>(FRM_Pnl_GetValueByID("AFFECT_DOCS", panel));
    if (new_date == nullptr || old_date == nullptr || items == nullptr || docs == nullptr)
        return RC_FAILED;
    if (EOEfDt_CheckingParams(*new_date, *items, *docs) != RC_OK)
        return RC_FAILED; // reported; the frame stays open with the input
    const Rc rc = DCOM_EOChangeEffDate(eo.c_str(), *new_date, *old_date, *items, *docs);
    gen_close_frame(frame, 0); // closed whatever the change gave; rc says it
    return rc;
}

const MethTable eo_effdate_methods[] = {
    {"ChangeEffDate", meth_address(&METH_ChangeEffDate)},
};

} // namespace

Rc EOED_RegisterMethods()
{
    return meth_register_rows(eo_effdate_methods);
}
