// mbc/mbc_afolists.cpp - affected-object lists (see mbc_afolists.h).
#include "mbc/mbc_afolists.h"

#include <algorithm>
#include <cctype>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "mbc/mbc_editor.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_realobj.h"
#include "vault/cocommon.h"

namespace {

// The opener's list and its selected row (first marked, else the current one).
[[nodiscard]] Rc opener_row(MethCtx *ctx, const char *area, MDscOwner &row)
{
    MethCtx *from = mbced::opener(ctx);
    if (from == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    FrmObject *list = from->target;
    if (list == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", area);
    const std::string cls = str_rtrimmed(list->base_class);
    row.reset();
    // A marked row counts only when the call also delivered a description; otherwise the current
    // row is tried below.
    if (mbced::is_list(list) &&
        FRM_MDscCopyClFromSelectedRow(row.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, 0) == RC_OK &&
        row.d != nullptr)
        return RC_OK;
    // Clears whatever the first attempt may have left, so that the two rows can't mix.
    row.reset();
    return FRM_MDscCopyClFromCurrRow(row.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0) == RC_OK &&
            row.d != nullptr
        ? RC_OK
        : RC_FAILED;
}

// Checks the list the script method fills, as opposed to the opener's list it reads from. target
// is set even when the result is an error, so callers test the result first.
[[nodiscard]] Rc target_list(MethCtx *ctx, const char *area, FrmObject *&target)
{
    target = ctx->target;
    if (target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", area);
    if (!mbced::is_list(target))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", area);
    return RC_OK;
}

} // namespace

// Takes the rule from the opener's row, asks for its affected logical objects, resolves those of
// the target's class to real identities and adds their rows to the target list. An error part way
// returns at once and leaves the rows added so far in the list.
Rc METH_TOP_FillAfOLBox(MethCtx *ctx, uint16_t)
{
    constexpr const char *area = "METH_TOP_FillAfOLBox";
    MDscOwner rule;
    Rc rc = opener_row(ctx, area, rule);
    if (rc != RC_OK)
        return rc;
    FrmObject *target = nullptr;
    if ((rc = target_list(ctx, area, target)) != RC_OK)
        return rc;
    if (!co::holds_ident("MBC_RULES", rule.d) || mbc::text(rule.d, "MBC_ID").empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    mbc::Rows affected;
    if (TOP_GetRuleLogObjs(rule.d, "MBC_RULES", affected) != RC_OK)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(target->base_class);
    bool any = false;
    for (const mbc::Row &a : affected) {
        // Both sides are trimmed and uppercased, so "Part  " matches "PART". Objects of other
        // classes are passed over without a message.
        if (str_uppered(str_rtrimmed(mbc::text(a.get(), "OBJECT_CLASS"))) != str_uppered(str_rtrimmed(cls)))
            continue;
        mbc::Row ident;
        std::string real_class;
        if ((rc = TOP_GetRealObj(a.get(), ident, real_class, 1)) != RC_OK)
            return rc;
        mbc::Rows object;
        // TOP_GetRealObj has just resolved this identity, so a missing row is a failure; passed on
        // as RC_NOT_FOUND it would read as "none found".
        if ((rc = mbc::select_rows(cls.c_str(), ident.get(), object, 2)) != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        if (FRM_Fro_AddEl(target, object.front().get(), 0, 0, 0) != RC_OK)
            return RC_FAILED;
        any = true;
    }
    // any is set after a row went in, so this also covers a rule whose affected objects are all of
    // other classes.
    if (!any) {
        mess_report("E-6017-TOP-AFO_NOT_FOUND", area); // reported; the result is "none found"
        return RC_NOT_FOUND;
    }
    return RC_OK;
}

// Goes from the change's MBC_ID to its rules and from each rule to its affected objects, adding
// one target row per pair. Unlike METH_TOP_FillAfOLBox it doesn't filter by class, and it writes
// the identity into the list's own columns instead of reading the object's row.
Rc METH_TOP_FillTOPAfOLBox(MethCtx *ctx, uint16_t)
{
    constexpr const char *area = "METH_TOP_FillTOPAfOLBox";
    MDscOwner change;
    Rc rc = opener_row(ctx, area, change);
    if (rc != RC_OK)
        return rc;
    const std::string id = mbc::text(change.d, "MBC_ID");
    if (id.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
    MDscOwner where;
    mbc::Rows rules;
    if (mbc::add_text(where, "MBC_ID", id, 31) != RC_OK)
        return RC_FAILED;
    rc = mbc::select_rows("MBC_RULES", where.d, rules, 2);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-6017-TOP-AFO_NOT_FOUND", "TOP"); // reported; the result is "none found"
        return RC_NOT_FOUND;
    }
    if (rc != RC_OK)
        return rc;
    FrmObject *target = nullptr;
    if ((rc = target_list(ctx, area, target)) != RC_OK)
        return rc;
    const MDscEl *layout = ArrayGetMDsc(frm_array_of(target));
    for (const mbc::Row &rule : rules) {
        if (!mbc::has(rule.get(), "RULE_ID"))
            return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
        mbc::Rows affected;
        // A rule whose affected objects can't be fetched adds no rows, and the loop goes on with
        // the next rule.
        if (TOP_GetRuleLogObjs(rule.get(), "MBC_RULES", affected) != RC_OK)
            continue;
        for (const mbc::Row &a : affected) {
            mbc::Row ident;
            std::string real_class;
            if ((rc = TOP_GetRealObj(a.get(), ident, real_class, 1)) != RC_OK)
                return rc;
            MDscOwner row;
            if (mbc::layout_of(layout, row) != RC_OK)
                return RC_FAILED;
            // Columns of the target's layout that are not set below go in empty.
            MDscSetEmptyAll(row.d);
            const MDscEl *real = ident.get();
            // The first element of the real identity serves as the object id whatever its name, so
            // it has to exist; REVISION is looked up by name.
            if (!mbc::has(row.d, "RULE_ID") || !mbc::has(row.d, "OBJECT_CLASS") || !mbc::has(row.d, "OBJECT_ID") ||
                !mbc::has(row.d, "REVISION") || !mbc::has(real, "REVISION") || real[0].name == nullptr)
                return mess_report("S-0249-COMM-PROGRAM_ERROR", area);
            const short at = mbc::index_of(row.d, "OBJECT_ID"); // present: checked above
            // OBJECT_ID takes the type of the identity's first element together with its value, so
            // an id that isn't text is not forced into one.
            if (mbc::set_text(row.d, "RULE_ID", mbc::text(rule.get(), "RULE_ID").c_str()) != RC_OK ||
                mbc::set_text(row.d, "OBJECT_CLASS", mbc::text(a.get(), "OBJECT_CLASS").c_str()) != RC_OK ||
                MDscSetValueTypeN(row.d, at, real[0].type, 0, real[0].value) != RC_OK ||
                mbc::set_text(row.d, "REVISION", mbc::text(real, "REVISION").c_str()) != RC_OK)
                return RC_FAILED;
            const char *service[] = {"ZZ_UPDATE_ROW", "ZZ_SEL_MARK", "ZZ_ROW_ID"};
            if (MDscDeleteEl(row.d, service, 3) != RC_OK) // the list gives its rows their own service values
                return RC_FAILED;
            if (FRM_Fro_AddEl(target, row.d, 0, 0, 0) != RC_OK)
                return RC_FAILED;
        }
    }
    return RC_OK;
}
