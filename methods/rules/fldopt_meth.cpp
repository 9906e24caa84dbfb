// methods/rules/fldopt_meth.cpp - field rule checks of item panels (see fldopt_meth.h).
#include "methods/rules/fldopt_meth.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_cond.h"
#include "methods/rules/fldopt_rules.h"
#include "methods/rules/fldopt_util.h"
#include "methods/common/gen_util.h"

namespace {

using fldo::code_of;

std::string cls_of(const MethCtx *ctx)
{
    return fldo::class_of(ctx);
}

bool row_of(FrmObject *panel, MDscOwner &row)
{
    return fldo::row(panel, row);
}

FrmField *field_of(FrmObject *panel, const std::string &id)
{
    return fldo::field(panel, id);
}

std::string udtp_of(const FrmField *f, const std::string &cls)
{
    return fldo::type_of(f, cls);
}

[[nodiscard]] Rc interval(MethCtx *ctx, const FldRule &rule, FrmField *f, const MDscEl *row)
{
    // Equal bounds mean the rule has no interval. Bounds that were both empty in the table arrive
    // as 0 and 0, so such a rule passes here without its value being looked at.
    if (rule.min_value == rule.max_value)
        return RC_OK;
    const std::string text = gen::text_value(row, f->id);
    // An empty value is compared as 0: with [0; 10] an empty field passes, with [1; 10] it is
    // refused.
    double v = 0;
    // String fields are read as whole numbers, so "12" gives 12; for the other types the fraction
    // counts.
    if (!text.empty())
        v = f->data_type == DataType::Str ? static_cast<double>(std::atol(text.c_str())) : std::atof(text.c_str());
    if (v >= rule.min_value && v <= rule.max_value)
        return RC_OK;
    char range[96];
    // Decimals are shown for Double fields only: bounds 0.5 and 2 give "[0.500000; 2.000000]",
    // while 1 and 10 of another type give "[1; 10]".
    std::snprintf(range, sizeof range, f->data_type == DataType::Double ? "[%f; %f]" : "[%.0f; %.0f]", rule.min_value,
                  rule.max_value);
    (void)ctx;
    return mess_report("E-4-VESK_ZUV", "", 2, rule.field.c_str(), range);
}

// Passes when the option text has no IF ... THEN pair, when the IF condition is false, or when
// both conditions are true. The message quotes the whole option text, as the rule has no other
// wording to show.
[[nodiscard]] Rc if_then(MethCtx *ctx, const FldRule &rule)
{
    bool found = false;
    const std::string cond = FLDO_IfCondition(rule.option, &found);
    if (!found)
        return RC_OK;
    short truth = 0;
    const Rc rc = ECOM_Condition(ctx, cond.c_str(), &truth);
    // An IF condition that cannot be evaluated ends the check with the evaluator's own code and
    // without the E-6 message.
    if (rc != RC_OK)
        return rc;
    if (!truth)
        return RC_OK;
    const std::string then = FLDO_ValueAfter(rule.option, "THEN", &found);
    truth = 0;
    // Unlike the IF part, a THEN condition that cannot be evaluated counts as not fulfilled and is
    // reported as a broken rule.
    if (ECOM_Condition(ctx, then.c_str(), &truth) == RC_OK && truth)
        return RC_OK;
    return mess_report("E-6-VESK_ZUV", "", 1, rule.option.c_str());
}

// Fills an empty field with its rule's default: another element's value
// when the default names one, else the text converted to the field's type.
[[nodiscard]] Rc fill_default(FrmObject *panel, const FldRule &rule, const MDscEl *row)
{
    bool found = false;
    const std::string dflt = FLDO_ValueAfter(rule.option, "DEFAULT", &found);
    if (!found)
        return RC_OK;
    FrmField *f = field_of(panel, rule.field);
    // Only an empty field is filled, so a value already in the panel is never overwritten. The
    // emptiness is judged from row, which therefore has to be read shortly before the call.
    if (f == nullptr || !gen::text_value(row, f->id).empty())
        return RC_OK;
    short idx = -1;
    // The default is first tried as an element name, upper-cased for the search: "DEFAULT=width"
    // copies the value of WIDTH if the row has such an element. With "DEFAULT=5" and no element
    // called 5, the text "5" itself is the value.
    MDscFindValue(row, str_uppered(dflt).c_str(), &idx);
    const std::string text = idx >= 0 ? gen::text_value(row, row[idx].name) : dflt;
    // The element named by the default may be empty itself; the field then stays as it is.
    if (text.empty())
        return RC_OK;
    // At least 18 bytes are reserved, so a field with a short data_length still has room for the
    // converted value.
    std::vector<char> buf(static_cast<std::size_t>(std::max<short>(f->data_length, 16)) + 2, '\0');
    short status = 0;
    if (FBAS_Conv_Value(text.c_str(), KDT_STR_TYPE, static_cast<short>(text.size()), 0, buf.data(), to_stored(f->data_type),
                        f->data_length, &status) != RC_OK)
        return RC_FAILED;
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, f->id, to_stored(f->data_type), f->data_length, 0, buf.data()) != RC_OK)
        return RC_FAILED;
    return FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0);
}

// The pair of a MAIN combination: the dependent code must be allowed for the main code.
[[nodiscard]] Rc combination(const std::vector<FldRule> &rules, const FldRule &main, FrmObject *panel,
                             const MDscEl *row, const std::string &cls)
{
    bool found = false;
    std::string table = FLDO_ValueAfter(main.option, "COMBINATION", &found);
    // The option value still carries the words after the table name: "TAB1 MAIN" is cut to "TAB1"
    // at the first blank.
    table = table.substr(0, table.find(' '));
    if (table.empty())
        return RC_OK;
    const FldRule *dep = nullptr;
    // The partner is the first rule that names the same table without the word MAIN. A main field
    // without such a partner has nothing to be checked against and passes.
    for (const FldRule &r : rules)
        if (r.option.find("COMBINATION") != std::string::npos && r.option.find(table) != std::string::npos &&
            r.option.find("MAIN") == std::string::npos) {
            dep = &r;
            break;
        }
    if (dep == nullptr)
        return RC_OK;
    FrmField *mf = field_of(panel, main.field), *df = field_of(panel, dep->field);
    // A dependent field that holds a value list of its own (values2) is not checked against the
    // table here.
    if (mf == nullptr || df == nullptr || df->values2 != nullptr)
        return RC_OK;
    const std::string mt = udtp_of(mf, cls), dt = udtp_of(df, cls);
    if (mt.empty() || dt.empty())
        return RC_OK;
    std::string mcode, dcode;
    // The return values are not needed: code_of clears the code first, so an empty or unknown id
    // leaves it empty. An empty main code skips the table look-up below and the pair is refused.
    code_of(mt, gen::text_value(row, mf->id), mcode);
    code_of(dt, gen::text_value(row, df->id), dcode);
    const char *const *targets = nullptr;
    short n = 0;
    bool ok = false;
    if (!mcode.empty() &&
        UDTP_CombGetTargets(table.c_str(), main.field.c_str(), mcode.c_str(), dep->field.c_str(), &targets, &n) == RC_OK)
        for (short i = 0; i < n && !ok; ++i)
            ok = str_rtrimmed(targets[i]) == dcode;
    if (ok)
        return RC_OK;
    return mess_report("E-8-VESK_ZUV", "", 2, main.field.c_str(), dep->field.c_str());
}

// The field named by FIELD_NAME, else the context's field.
FrmField *named_field(MethCtx *ctx)
{
    std::string name;
    // A FIELD_NAME that matches no field gives null; the context's field is used only when the
    // option is missing or blank.
    if (gen::opt_text(ctx, "FIELD_NAME", name) == RC_OK && !gen::blank(name.c_str()))
        return field_of(ctx->target, str_uppered(str_rtrimmed(name.c_str())));
    return ctx->field;
}

} // namespace

// Goes through the class's rules in field order and stops at the first one that fails. For each
// rule the default is filled first, then the IF/THEN condition, the combination and the interval
// are checked.
Rc METH_CheckFldOptions(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckFldOptions");
    const std::string cls = cls_of(ctx);
    const std::vector<FldRule> *rules = fldo::rules_of(cls);
    // Null means that the rules could not be read. A class without rules has an empty list, skips
    // the loop and passes.
    if (rules == nullptr)
        return RC_FAILED;
    FrmField *saved = ctx->field;
    Rc rc = RC_OK;
    for (const FldRule &rule : *rules) {
        // The row is read again for each rule, because the default written for an earlier rule may
        // have changed the panel.
        MDscOwner row;
        if (!row_of(ctx->target, row))
            return RC_FAILED;
        FrmField *f = field_of(ctx->target, rule.field);
        if (!gen::blank(rule.option.c_str())) {
            if (fill_default(ctx->target, rule, row.d) != RC_OK)
                return RC_FAILED;
            if (f != nullptr && rule.option.find("IF") != std::string::npos) {
                // The condition is evaluated with the rule's field as the context's field. The
                // caller's field is put back before the result is looked at, so that an early
                // return does not leave the context changed.
                ctx->field = f;
                rc = if_then(ctx, rule);
                ctx->field = saved;
                if (rc != RC_OK)
                    return rc;
            }
            // The pair is checked from its MAIN rule only; combination looks up the dependent rule
            // itself.
            if (rule.option.find("COMBINATION") != std::string::npos && rule.option.find("MAIN") != std::string::npos &&
                (rc = combination(*rules, rule, ctx->target, row.d, cls)) != RC_OK)
                return rc;
        }
        if (rule.min_value != rule.max_value && f != nullptr) {
            // The interval needs a fresh row: fill_default may just have given this very field its
            // value, which the row read above does not show.
            MDscOwner now;
            if (!row_of(ctx->target, now))
                return RC_FAILED;
            if ((rc = interval(ctx, rule, f, now.d)) != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

Rc METH_ValidInterval(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ValidInterval");
    const std::vector<FldRule> *rules = fldo::rules_of(cls_of(ctx));
    if (rules == nullptr)
        return RC_FAILED;
    FrmField *f = named_field(ctx);
    if (f == nullptr)
        return RC_OK;
    // A field without a rule passes, as does a call that finds no field at all.
    const FldRule *rule = FLDO_FindRule(*rules, f->name);
    MDscOwner row;
    if (rule == nullptr)
        return RC_OK;
    if (!row_of(ctx->target, row))
        return RC_FAILED;
    return interval(ctx, *rule, f, row.d);
}

// Checks the IF/THEN rule of a single field, with the field chosen as in METH_ValidInterval. The
// context's field is left as the caller set it.
Rc METH_IfThenOpt(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_IfThenOpt");
    const std::vector<FldRule> *rules = fldo::rules_of(cls_of(ctx));
    if (rules == nullptr)
        return RC_FAILED;
    FrmField *f = named_field(ctx);
    const FldRule *rule = f != nullptr ? FLDO_FindRule(*rules, f->name) : nullptr;
    return rule != nullptr ? if_then(ctx, *rule) : RC_OK;
}

Rc METH_MandatoryUDTP(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_MandatoryUDTP");
    const std::string cls = cls_of(ctx);
    const std::vector<FldRule> *rules = fldo::rules_of(cls);
    if (rules == nullptr)
        return RC_FAILED;
    MDscOwner row;
    for (const FldRule &rule : *rules) {
        if (rule.mandatory != 1)
            continue;
        FrmField *f = field_of(ctx->target, rule.field);
        const std::string type = f != nullptr ? udtp_of(f, cls) : "";
        // A field that is not on the panel or shows no user-defined type cannot be checked and is
        // passed over, even if its attribute is mandatory.
        if (type.empty())
            continue;
        // The row is read once, when the first field needs it. Reusing it is right because nothing
        // in this loop writes to the panel.
        if (row.d == nullptr && !row_of(ctx->target, row))
            return RC_FAILED;
        std::string code;
        // Three cases are refused alike: no value, a value id that its type does not have or has
        // marked as deleted, and a value with an empty code.
        if (!code_of(type, gen::text_value(row.d, f->id), code) || code.empty())
            return mess_report("E-7-VESK_ZUV", "", 1, rule.field.c_str());
    }
    return RC_OK;
}

Rc METH_FldToUpper(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FldToUpper");
    std::string name;
    const Rc rc = gen::opt_text(ctx, "FIELD_NAME", name);
    // FIELD_NAME is required here: without it the option's own code is returned and the context's
    // field is not tried.
    if (rc != RC_OK)
        return rc;
    FrmField *f = field_of(ctx->target, str_uppered(str_rtrimmed(name.c_str())));
    MDscOwner row;
    if (f == nullptr || !row_of(ctx->target, row))
        return RC_FAILED;
    const std::string up = str_uppered(gen::text_value(row.d, f->id));
    MDscOwner one;
    // The length includes the terminating zero, so "ABC" is passed with length 4.
    if (MDscAddEl(&one.d, 1, f->id, KDT_STR_TYPE, static_cast<short>(up.size() + 1), 0, up.c_str()) != RC_OK ||
        FRM_Pnl_SetValueByMDsc(ctx->target, one.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    // The value is set without being shown, so a panel that has a window is updated here.
    return ctx->target->widget != nullptr ? FRM_Pnl_Update(ctx->target) : RC_OK;
}
