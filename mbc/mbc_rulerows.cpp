// mbc/mbc_rulerows.cpp - the rule-row methods (see mbc_rulerows.h).
#include "mbc/mbc_rulerows.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_options.h"
#include "mbc/mbc_editor.h"
#include "mbc/mbc_realobj.h"
#include "vault/vault_util.h"

namespace {

// Carries out the rule-row script methods on a frame object, which is either a panel holding one
// rule (row 0) or a list with one rule per row. The methods share a path: read the shown values of
// a row, build the identifier from them, then test, select, update or delete the stored rule with
// it. ChangeRuleOrder and RulesScreenUpd change only what the frames show, while the insert,
// update and delete methods write to the database. The table at the end ties the script names to
// the functions.
constexpr const char *kRules = "MBC_RULES";

// Splits at any run of blanks, so "QUANTITY  RULE_CLASS" gives two names, and a text of blanks
// alone gives an empty vector.
std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The result tells an empty list (count 0, RC_OK) from a frame object without an Array (count 0,
// RC_FAILED). Callers must test the result and not just the count.
[[nodiscard]] Rc rows_of_list(FrmObject *fo, int32_t &count)
{
    Array *a = frm_array_of(fo);
    count = a != nullptr ? a->row_count : 0;
    return a != nullptr ? RC_OK : RC_FAILED;
}

// Stored rules of the class with the identifier of row r of the frame object.
[[nodiscard]] Rc stored_at(FrmObject *fo, const char *cls, int32_t r, int32_t &count)
{
    MDscOwner values, ident;
    // The identifier is built from the values the row shows, so the count answers whether a rule
    // with the shown key is stored, even if the user typed that key and never saved it.
    if (mbced::class_values(fo, cls, r, values) != RC_OK || mbced::ident_from(cls, values.d, ident) != RC_OK)
        return RC_FAILED;
    return test_object(cls, 0, ident.d, 1, &count, 2);
}

// The class's attributes the frame object shows (by attribute name).
[[nodiscard]] Rc shown_attrs(FrmObject *fo, const char *cls, MDscOwner &out)
{
    // Row 0 stands for the whole frame object, so a list must have a row before this is called.
    // TOP_UpdateRules returns early on an empty list for that reason.
    return mbced::class_values(fo, cls, 0, out);
}

} // namespace

Rc S_TOP_FillMDscWithNewValues(const char *change_id, const char *rule_class, MDscEl *d)
{
    // All names are checked before the first value is set, so an attribute unknown to the class
    // leaves the descriptor as it was.
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        if (!mbc::class_has(rule_class, d[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "TOP New Attributes", 1, d[i].name);
    MDscOwner where;
    mbc::Rows rules;
    if (mbc::add_text(where, "MBC_ID", str_rtrimmed(change_id ? change_id : ""), 31) != RC_OK)
        return RC_FAILED;
    // RC_NOT_FOUND is accepted because the first rule of a change has no stored rules beside it.
    // The rows stay empty and the numbering below starts at 1.
    Rc rc = mbc::select_rows(rule_class, where.d, rules, 2);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i) {
        const std::string name = d[i].name;
        if (name == "RULE_CLASS") {
            rc = mbc::set_text(d, d[i].name, "ITEM");
        } else if (name == "POSITION_NUMBER") {
            // The elements are handled in descriptor order. This empty value is replaced when
            // RULE_ORDER_NO comes later, but it would wipe the computed position if
            // POSITION_NUMBER came after it.
            rc = mbc::set_text(d, d[i].name, "");
        } else if (name == "RULE_LINK_TYPE") {
            rc = mbc::set_short(d, d[i].name, 101);
        } else if (name == "QUANTITY") {
            rc = mbc::set_dbl(d, d[i].name, 1.0);
        } else if (name == "RULE_ON_REFS") {
            // Its codes are 0 and 1: a new rule is not one on references.
            rc = mbc::set_short(d, d[i].name, 0);
        } else if (name == "RULE_ORDER_NO") {
            // Missing or negative order numbers count as 0. Stored orders 1, 2 and 4 give highest
            // 4 and a new order number of 5, and the gap at 3 is not filled.
            short highest = 0;
            for (const mbc::Row &r : rules)
                highest = std::max<short>(highest, std::max<short>(0, mbc::get_short(r.get(), "RULE_ORDER_NO", 0)));
            const short n = static_cast<short>(highest + 1);
            rc = mbc::set_short(d, d[i].name, n);
            if (rc == RC_OK && mbc::has(d, "POSITION_NUMBER")) {
                // Reordering and deleting can leave a rule whose position
                // is that number already; the new rule takes the next free one.
                int position = n;
                auto taken = [&rules](const std::string &p) {
                    return std::any_of(rules.begin(), rules.end(), [&p](const mbc::Row &r) {
                        return str_rtrimmed(mbc::text(r.get(), "POSITION_NUMBER")) == p;
                    });
                };
                // Positions are compared as trimmed text. With n = 5 and stored positions "5" and
                // "6", the new position becomes "7" while RULE_ORDER_NO stays 5, so the two
                // numbers may differ.
                while (taken(std::to_string(position)))
                    ++position;
                rc = mbc::set_text(d, "POSITION_NUMBER", std::to_string(position).c_str());
            }
        } else {
            // Other attributes keep the value they came with.
            continue;
        }
        if (rc != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

namespace {

// On a panel, row 0 decides: no stored rule with its identifier gives 5, otherwise 1. A frame
// object that is neither panel nor list gives 1 without a lookup.
Rc TOP_CheckRulesExistance(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "RULES_CLASS", kRules);
    FrmObject *fo = mbced::frame_object(ctx);
    if (mbced::is_panel(fo)) {
        int32_t count = 0;
        const Rc rc = stored_at(fo, cls.c_str(), 0, count);
        if (rc != RC_OK)
            return rc;
        return count == 0 ? RC_NOT_FOUND : RC_OK;
    }
    if (!mbced::is_list(fo))
        return RC_OK;
    const std::string which = gen::option_or(ctx, "NUM_TO_CHECK", "");
    const bool one = which == "ONE" || which == "1";
    int32_t rows = 0;
    if (rows_of_list(fo, rows) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < rows; ++r) {
        int32_t count = 0;
        const Rc rc = stored_at(fo, cls.c_str(), r, count);
        if (rc != RC_OK)
            return rc;
        if (one && count > 0)
            break;
    }
    return RC_OK;
}

// Prefills the attributes named in FLDS with new-rule values and copies them into the panel's
// single row or into each row of a list. Nothing is stored here. Without the option MBC_ID the
// result is 5, before anything else is looked at.
Rc TOP_NewRuleAttrs(MethCtx *ctx, uint16_t)
{
    if (!mbced::present(ctx, "MBC_ID"))
        return RC_NOT_FOUND;
    const std::string change = gen::option_or(ctx, "MBC_ID", "");
    const std::string cls = gen::option_or(ctx, "RULES_CLASS", kRules);
    const std::string flds = gen::option_or(ctx, "FLDS", "");
    if (flds.empty()) {
        // With OBLIGATORY an empty FLDS fails without a message. Without it the options text is
        // reported as a syntax error.
        if (mbced::present(ctx, "OBLIGATORY"))
            return RC_FAILED;
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, ctx->options ? ctx->options : "");
    }
    const std::vector<std::string> names = words(flds);
    // Unknown names are refused before the frame object is touched, so a misspelled field cannot
    // leave some rows filled and others not.
    for (const std::string &n : names)
        if (!mbc::class_has(cls.c_str(), n.c_str()))
            return RC_FAILED;
    FrmObject *fo = mbced::frame_object(ctx);
    if (fo == nullptr || fo->internal == nullptr)
        return RC_FAILED;
    int32_t rows = 1;
    if (mbced::is_list(fo) && rows_of_list(fo, rows) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < rows; ++r) {
        // Each row gets a fresh descriptor holding only the FLDS attributes, so the copy to the
        // row does not carry other attributes of the class.
        MDscOwner d;
        if (mbc::attrs_of(cls.c_str(), names, nullptr, d) != RC_OK)
            return RC_FAILED;
        Rc rc = S_TOP_FillMDscWithNewValues(change.c_str(), cls.c_str(), d.d);
        if (rc != RC_OK)
            return rc;
        if (FRM_MDscCopyClToRow(d.d, fo, cls.c_str(), 0, r) != RC_OK)
            return RC_FAILED;
    }
    fo->pending = 1;
    // The redraw is asked for by option and skipped when the object has no widget, so the method
    // also works on a frame that is not shown.
    if (mbced::present(ctx, "REFRESH") && fo->widget != nullptr && FRM_Fro_Refresh(fo) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// Works on a panel only, since the new rule is taken from row 0. A list gives 3.
Rc TOP_InsertNewRule(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    FrmObject *fo = mbced::frame_object(ctx);
    if (!mbced::is_panel(fo))
        return RC_FAILED;
    MDscOwner values, record;
    void *block = nullptr;
    if (mbced::class_values(fo, cls.c_str(), 0, values) != RC_OK ||
        MDscCreateDBObj(record.out(), 0, 1, &block, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    // The record is emptied before the panel's values are copied over it, so an attribute the
    // panel does not show goes into the new row as empty and not as whatever the fresh record
    // held.
    MDscSetEmptyAll(record.d);
    if (MDscCopyValues(record.d, values.d, 0) != RC_OK)
        return RC_FAILED;
    return mbc::insert_row(cls.c_str(), record.d, 2);
}

// Works in two stages: it first chooses the attributes to write, then updates every row with that
// one choice. The work ends with a commit, or with a rollback after the first row that fails.
Rc TOP_UpdateRules(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "RULES_CLASS", kRules);
    FrmObject *fo = mbced::frame_object(ctx);
    if (!mbced::is_panel(fo) && !mbced::is_list(fo))
        return RC_FAILED;
    int32_t rows = 1;
    if (mbced::is_list(fo) && rows_of_list(fo, rows) != RC_OK)
        return RC_FAILED;
    // Must come before the shown attributes are read, because that read needs row 0.
    if (rows == 0)
        return RC_OK;
    MDscOwner shown;
    if (shown_attrs(fo, cls.c_str(), shown) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> chosen;
    // The match is exact: "Yes" skips the comparison with the stored rule, while "yes" or "YES"
    // takes the comparing branch. In fast mode FLDS narrows the update, and without FLDS all shown
    // attributes are written.
    if (gen::option_or(ctx, "FAST_MODE", "") == "Yes") {
        const std::string flds = gen::option_or(ctx, "FLDS", "");
        if (flds.empty()) {
            for (short i = 0; shown.d[i].name != nullptr; ++i)
                chosen.push_back(shown.d[i].name);
        } else {
            for (const std::string &n : words(flds)) {
                // A name the frame object does not show has no value to write, so the method fails
                // here, before any row is updated.
                if (!mbc::has(shown.d, n.c_str()))
                    return RC_FAILED;
                chosen.push_back(n);
            }
        }
    } else {
        // The attributes whose shown value differs from the stored rule.
        MDscOwner ident;
        mbc::Rows stored_rule;
        if (mbced::ident_from(cls.c_str(), shown.d, ident) != RC_OK)
            return RC_FAILED;
        const Rc rc = mbc::select_rows(cls.c_str(), ident.d, stored_rule, 2);
        // An update needs a stored rule to compare with, so "not found" becomes a failure here and
        // does not reach the script as result 5.
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        for (short i = 0; shown.d[i].name != nullptr; ++i) {
            const short at = mbc::index_of(stored_rule.front().get(), shown.d[i].name); // at < 0: not stored
            // Values are compared as text, and attributes the stored row lacks are passed over. If
            // QUANTITY alone differs from the stored rule, only QUANTITY is written.
            if (at >= 0 && mbc::value_text(shown.d[i]) != mbc::value_text(stored_rule.front().get()[at]))
                chosen.push_back(shown.d[i].name);
        }
    }
    Rc rc = RC_OK;
    // An empty choice skips the loop, and the method goes on to the commit without having updated
    // a row.
    for (int32_t r = 0; rc == RC_OK && r < rows && !chosen.empty(); ++r) {
        MDscOwner values, ident, set;
        rc = mbced::class_values(fo, cls.c_str(), r, values);
        if (rc == RC_OK)
            rc = mbced::ident_from(cls.c_str(), values.d, ident);
        if (rc == RC_OK)
            rc = mbc::attrs_of(cls.c_str(), chosen, values.d, set);
        if (rc == RC_OK)
            rc = mbc::update_row(cls.c_str(), ident.d, set.d, 2, 0);
    }
    if (rc == RC_OK)
        return trans_commit();
    rollback_after_failure(); // the update's own failure is the result
    return rc;
}

// Swaps the order numbers of the first marked row and a neighbour. The rows keep their places and
// the database is not touched, so the new order still has to be stored, for example by
// TOP_UpdateRules.
Rc TOP_ChangeRuleOrder(MethCtx *ctx, uint16_t)
{
    FrmObject *fo = mbced::frame_object(ctx);
    Array *a = mbced::is_list(fo) ? frm_array_of(fo) : nullptr;
    if (a == nullptr)
        return RC_FAILED;
    if (a->row_count > 0 && !vaultutil::has(ArrayGetMDsc(a), "RULE_ORDER_NO"))
        return RC_FAILED; // no such column
    int32_t marked = -1;
    for (int32_t r = 0; r < a->row_count && marked < 0; ++r)
        if (FRM_GetRowMark(fo, r, 1) == 1)
            marked = r;
    const int32_t other = gen::option_or(ctx, "DIRECTION", "DOWN") == "UP" ? marked + 1 : marked - 1;
    // Both indexes need a test: with no row marked, marked is -1 and marked + 1 would be 0, a
    // valid row.
    if (marked < 0 || other < 0 || other >= a->row_count)
        return RC_FAILED;
    short fa = -1, fb = -1;
    const void *va = ArrayFindValue(a, marked, "RULE_ORDER_NO", &fa);
    const void *vb = ArrayFindValue(a, other, "RULE_ORDER_NO", &fb);
    if (va == nullptr || vb == nullptr)
        return RC_FAILED;
    // Both numbers are copied out before either is set, because the pointers may lead into the
    // Array itself. With 3 and 4, setting the first row to 4 and then reading through its pointer
    // could lose the 3.
    int16_t x = 0, y = 0;
    std::memcpy(&x, va, sizeof x);
    std::memcpy(&y, vb, sizeof y);
    if (ArraySetValue(a, marked, "RULE_ORDER_NO", &y) != RC_OK || ArraySetValue(a, other, "RULE_ORDER_NO", &x) != RC_OK)
        return RC_FAILED;
    fo->pending = 1;
    return RC_OK;
}

// Selects the rule before deleting it, so a rule that is not stored ends with the select's own
// result and no delete is tried.
Rc TOP_DeleteTopRule(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    FrmObject *fo = mbced::frame_object(ctx);
    MDscOwner values, ident;
    if (mbced::class_values(fo, cls.c_str(), 0, values) != RC_OK ||
        mbced::ident_from(cls.c_str(), values.d, ident) != RC_OK)
        return RC_FAILED;
    mbc::Rows rule;
    const Rc rc = mbc::select_rows(cls.c_str(), ident.d, rule, 2);
    if (rc != RC_OK)
        return rc;
    return mbc::delete_row(cls.c_str(), ident.d, 2);
}

// Carries the panel's values over to the list: without DEL and UPD it adds a row, otherwise it
// changes or removes the row the panel was opened from. If both options are given, UPD wins
// because it is tested first.
Rc TOP_RulesScreenUpd(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    FrmObject *panel = ctx->target;
    const bool del = mbced::present(ctx, "DEL"), upd = mbced::present(ctx, "UPD");
    FrmObject *fo = nullptr;
    MethCtx *from = mbced::opener(ctx);
    std::string parent_frame;
    // PRNT_FRM given but blank means the opener's frame: there the object named by FRM_OBJ is
    // taken, or the opener's target if that is not found. With no opener, fo stays null and the
    // method fails below.
    if (mbced::present(ctx, "PRNT_FRM") && str_rtrimmed(mbced::opt_as_is(ctx, "PRNT_FRM", "")).empty()) {
        if (from != nullptr) {
            const std::string id = gen::option_or(ctx, "FRM_OBJ", "");
            if (!id.empty() && from->frame != nullptr)
                fo = FRM_GetObjByID(id.c_str(), from->frame);
            if (fo == nullptr)
                fo = from->target;
        }
    } else {
        fo = mbced::frame_object(ctx);
    }
    if (panel == nullptr || fo == nullptr || fo->internal == nullptr)
        return RC_FAILED;
    MDscOwner values;
    if (mbced::class_values(panel, cls.c_str(), 0, values) != RC_OK)
        return RC_FAILED;
    if (!del && !upd)
        return FRM_Fro_AddEl(fo, values.d, 0, 0, 1) == RC_OK ? RC_OK : RC_FAILED;
    // Only update and delete need the opener's row, so adding a rule works without one.
    if (from == nullptr || from->row_ids == nullptr || from->row_count <= 0)
        return RC_FAILED;
    Array *a = frm_array_of(fo);
    int32_t row = -1;
    // The row is looked up by comparing row marks with the opener's first row id, not by using the
    // id as an index. If no row carries it any more, the result is 5.
    for (int32_t r = 0; a != nullptr && r < a->row_count && row < 0; ++r)
        if (FRM_GetRowMark(fo, r, 2) == from->row_ids[0])
            row = r;
    if (row < 0)
        return RC_NOT_FOUND;
    if (upd)
        return FRM_Fro_UpdateEl(fo, values.d, 0, cls.c_str(), row, 0) == RC_OK ? RC_OK : RC_FAILED;
    return FRM_Fro_DeleteEl(fo, row) == RC_OK ? RC_OK : RC_FAILED;
}

// Scripts call the methods by the names on the left, which differ from the function names in
// places: "TOP_InsertRule" runs TOP_InsertNewRule. Renaming a function is harmless, but changing a
// string breaks the scripts that use it.
const MethTable kRuleRowMethods[] = {
    {"TOP_RulesExistance", meth_address(&TOP_CheckRulesExistance)},
    {"NewRuleAttrs", meth_address(&TOP_NewRuleAttrs)},
    {"TOP_InsertRule", meth_address(&TOP_InsertNewRule)},
    {"TOP_UpdateRules", meth_address(&TOP_UpdateRules)},
    {"ChangeRuleOrder", meth_address(&TOP_ChangeRuleOrder)},
    {"TOP_DeleteTOPRule", meth_address(&TOP_DeleteTopRule)},
    {"RulesScreenUpd", meth_address(&TOP_RulesScreenUpd)},
};

} // namespace

Rc TOP_RegisterRuleRowMethods()
{
    return meth_register_rows(kRuleRowMethods);
}
