// workflow/eo_methods/eo_history_list.cpp - the order's history rows into a list.
#include "workflow/eo_methods/eo_history_list.h"

#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "gui/frm_display.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_table.h"
#include "workflow/wf_db.h"

namespace {

// The new rows are read before the list is cleared, so a failed read leaves the rows already on
// screen untouched. An order without history rows is a success that shows an empty list.
Rc METH_EOHistLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_EOHistLoad");
    FrmObject *list = ctx != nullptr ? ctx->target : nullptr;
    if (list == nullptr || frm_array_of(list) == nullptr)
        return RC_FAILED;
    std::string cls;
    // A CLASS option holding only blanks counts as absent, so the query does not run with an empty
    // class name.
    if (METH_GetOption(ctx, "CLASS", cls) != RC_OK || wf::trim(cls.c_str()).empty())
        cls = list->base_class;
    cls = wf::trim(cls.c_str());
    // The order named by the option EO_ID, else the current order of the
    // object the frame was opened from.
    FrmObject *source = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    std::string eo;
    if (METH_GetOption(ctx, "EO_ID", eo) == RC_OK)
        eo = wf::trim(eo.c_str());
    else
        eo.clear();
    // A blank EO_ID option also ends up here, because the trimmed text is empty just as when the
    // option is absent.
    if (eo.empty() && source != nullptr) {
        MDscOwner order;
        if (FRM_MDscCopyClFromCurrRow(order.out(), MDSC_NAMES_EACH, nullptr, source, "EO", 0) == RC_OK)
            eo = wf::value_text(order.d, "EO_ID");
    }
    if (eo.empty())
        return mess_report("E-3054-COMM-OBLIG_ATTR", "Workflow", 2, "EO_ID", "EO");
    ArrayOwner rows;
    Rc rc = wf::read_rows(cls.c_str(), {{"EO_ID", eo}}, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    frm_remove_all_rows(list, 0);
    // The loop runs only while rc is RC_OK: RC_NOT_FOUND skips it, leaving the cleared list. A row
    // that fails ends the loop, the rows added before it stay, and that failure is returned after
    // the refresh.
    for (int32_t i = 0; rc == RC_OK && i < rows.a->row_count; ++i) {
        MDscOwner row;
        rc = ArrayCopyFromRow(rows.a, i, row.out(), 0, 1);
        if (rc == RC_OK)
            rc = FRM_Tbl_AddRow(list, row.d, 0, 0, 0);
    }
    frm_table_refresh_shown(list);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

const MethTable eo_history_methods[] = {
    {"EOHistLoad", meth_address(&METH_EOHistLoad)},
};

} // namespace

Rc EOHI_RegisterMethods()
{
    return meth_register_rows(eo_history_methods);
}
