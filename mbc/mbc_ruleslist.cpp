// mbc/mbc_ruleslist.cpp - the rules list of a change (see mbc_ruleslist.h).
#include "mbc/mbc_ruleslist.h"

#include <algorithm>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_options.h"
#include "mbc/mbc_editor.h"

// Fills a rules list from the change picked in the opener's list, and puts a change's MBC_ID into
// a rule panel. The load finds the change row, keeps its MBC_ID in PARAM, then selects, sorts and
// appends the rules. PARAM is written before the select, so it is set even when the change has no
// rules. The second method later takes that MBC_ID as its option.
Rc METH_TOP_LoadRules(MethCtx *ctx, uint16_t)
{
    constexpr const char *area = "METH_TOP_LoadRules";
    MethCtx *from = mbced::opener(ctx);
    if (from == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    FrmObject *changes = from->target;
    FrmObject *target = ctx->target;
    if (changes == nullptr || target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", area);
    if (!mbced::is_list(target))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", area);
    const std::string cls = str_rtrimmed(changes->base_class);
    MDscOwner change;
    if (!mbced::is_list(changes) ||
        FRM_MDscCopyClFromSelectedRow(change.out(), MDSC_NAMES_EACH, nullptr, changes, cls.c_str(), 0, 0) != RC_OK ||
        change.d == nullptr) {
        // Drops whatever the failed copy left, so the current row is read into an empty
        // descriptor. If this read fails too, the id stays empty and the error below is reported.
        change.reset();
        if (FRM_MDscCopyClFromCurrRow(change.out(), MDSC_NAMES_EACH, nullptr, changes, cls.c_str(), 0) != RC_OK)
            change.reset();
    }
    const std::string id = change.d != nullptr ? mbc::text(change.d, "MBC_ID") : std::string();
    if (id.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    // The change is a bound value of the select and of PARAM, never option text.
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", id, 31) != RC_OK)
        return RC_FAILED;
    if (ECOM_GEN_MDscToParam(where.d, ctx->cld, "PARAM") != RC_OK)
        return RC_FAILED;
    mbc::Rows rules;
    Rc rc = mbc::select_rows("MBC_RULES", where.d, rules, 2);
    if (rc == RC_NOT_FOUND)
        rules.clear();
    else if (rc != RC_OK)
        return rc;
    // A rule without an order number counts as 0 and comes first: 2, none, 1 becomes none, 1, 2.
    // Equal numbers keep the order of the select.
    std::stable_sort(rules.begin(), rules.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "RULE_ORDER_NO", 0) < mbc::get_short(b.get(), "RULE_ORDER_NO", 0);
    });
    for (const mbc::Row &rule : rules)
        if (FRM_Fro_AddEl(target, rule.get(), 0, 0, 0) != RC_OK)
            return RC_FAILED;
    Array *rows = frm_array_of(target);
    // With no rows the last index would be -1, so ids and mark are set only when the list holds
    // something.
    if (rows != nullptr && rows->row_count > 0) {
        if (FRM_SetRowIDsForArray(target, 0, rows->row_count - 1) != RC_OK)
            return RC_FAILED;
        frm_mark_row(target, 0, 1, 1); // the first rule comes selected; a list without marks still works
    }
    frm_table_refresh_shown(target); // a window-less list has nothing to redraw
    return RC_OK;
}

// Sets the field in the panel's record only; nothing is stored.
Rc METH_TOP_RuleChange(MethCtx *ctx, uint16_t)
{
    const std::string id = gen::option_or(ctx, "MBC_ID", "");
    if (id.empty())
        return RC_NOT_FOUND;
    FrmObject *panel = mbced::frame_object(ctx);
    MDscEl *record = mbced::panel_record(panel);
    // The field is tested before it is set, so a panel without MBC_ID fails and is not redrawn.
    if (record == nullptr || !mbc::has(record, "MBC_ID") || mbc::set_text(record, "MBC_ID", id.c_str()) != RC_OK)
        return RC_FAILED;
    frm_refresh_shown(panel); // a window-less panel has nothing to redraw
    return RC_OK;
}
