// meth_expr.cpp - expressions over references: preparing, refreshing and
// computing "RESULT=(E)" with the calculator.
//
// Notes:
//  - The calculator parses once (CALC_CreateMDsc) into what the text reads
//    and what it assigns; computing (CALC_Compute) needs one descriptor that
//    holds all of them, which the preparation builds from the references.
//  - Read variables are resolved in the context; the first that does not
//    resolve ends the preparation silently (the resolver reports its own
//    errors), so a condition over an undefined parameter is simply false.
#include "meta/methods/meth_expr.h"

#include "core/calc.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_subst.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char *kArea = "Methods/Frames";
// Both the text building and expression_of rely on this prefix, so the calculator text and the
// text shown in messages stay in step.
constexpr const char *kPrefix = "RESULT=(";

// Only spaces and tabs count as blank here. A condition made of a lone line end is not blank and
// goes on to the calculator.
bool blank(const char *text)
{
    if (text == nullptr)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t')
            return false;
    return true;
}

// The expression inside "RESULT=(E)", for messages.
std::string expression_of(const char *calc_text)
{
    std::string text = calc_text ? calc_text : "";
    const std::size_t prefix = std::strlen(kPrefix);
    // The size check keeps the length below from going under zero. "RESULT=(A+1)" has 12
    // characters and the prefix 8, so 12 - 8 - 1 = 3 characters are taken: "A+1". A text of
    // another shape is returned as it is.
    if (text.compare(0, prefix, kPrefix) == 0 && text.size() > prefix && text.back() == ')')
        return text.substr(prefix, text.size() - prefix - 1);
    return text;
}

[[nodiscard]] Rc report_calc_error(const std::string &expression)
{
    char error[128] = {};
    const short position = CALC_GetErr(error);
    const std::string at = std::to_string(position);
    return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", kArea, 3, at.c_str(), expression.c_str(), error);
}

// Resolves one variable as a reference of the context. On 1, out holds the
// value; owned tells whether the caller frees it.
[[nodiscard]] Rc resolve(MethCtx *ctx, const char *name, MDscEl *out, short *owned)
{
    *out = MDscEl{};
    *owned = 0;
    // A missing context is passed on as null together with a null frame, so the pointer is never
    // followed here.
    return ECOM_Refr_FindValue(name, ctx, ctx ? ctx->frame : nullptr, nullptr, nullptr, nullptr, out, owned, 2);
}

[[nodiscard]] Rc add_resolved(MDscEl **variables, const char *name, const MDscEl &el, short owned)
{
    // The value is added before it is freed, and it is freed whether or not the adding succeeds.
    // The caller must not use el.value after this call.
    const Rc added = MDscAddEl(variables, 1, name, el.type, el.length, 0, el.value);
    if (owned)
        std::free(el.value);
    return added == RC_OK ? RC_OK : mess_report("S-0200-COMM-NOMEMORY", kArea);
}

} // namespace

short meth_expr_truth(const MDscEl *descr)
{
    // Any number but 0 and the empty Short is true, so 3 and -1 give 1. The empty Short must be
    // ruled out by name because it is itself a non-zero number.
    const int16_t number = meth_result_short(descr, KDT_EMPTY_SHORT);
    return number != 0 && number != KDT_EMPTY_SHORT ? 1 : 0;
}

// Everything is built in local owners and handed out only after the last step that can fail. After
// a failure past the parameter check the three outputs are therefore null and the caller has
// nothing to free.
Rc ECOM_PrepareExpession(MethCtx *ctx, const char *expression, MDscEl **result, MDscEl **variables, char **calc_text)
{
    TraceScope trace("ECOM_PrepareExpession");
    if (result == nullptr || variables == nullptr || calc_text == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "ECOM_PrepareExpession");
    *result = nullptr;
    *variables = nullptr;
    *calc_text = nullptr;
    const std::string given = expression ? expression : "";
    const std::string text = kPrefix + given + ")";

    MDscOwner reads, work;
    // One parse yields both lists: reads for the names the text reads, work for those it assigns.
    // Both must live to the end of the function, since result_el and the loops below point into
    // them.
    if (CALC_CreateMDsc(text.c_str(), &reads.d, &work.d) != 1)
        return report_calc_error(given);

    // RESULT is assigned by construction; it stands among the read names
    // when the expression also reads it.
    short at = -1;
    const MDscEl *result_el = nullptr;
    // The comma operator makes the index decide, not the return value of the lookup. The assigned
    // names are searched first, the read names only when RESULT is not among them.
    if (MDscFindValue(work.d, "RESULT", &at), at >= 0)
        result_el = &work.d[at];
    else if (MDscFindValue(reads.d, "RESULT", &at), at >= 0)
        result_el = &reads.d[at];
    if (result_el == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);

    MDscOwner vars, res;
    // RESULT goes first into both descriptors, with the type and length the parser gave it and no
    // value yet.
    if (MDscAlloc(&vars.d, 0) != RC_OK || MDscAlloc(&res.d, 0) != RC_OK ||
        MDscAddEl(&vars.d, 1, "RESULT", result_el->type, result_el->length, 0, nullptr) != RC_OK ||
        MDscAddEl(&res.d, 1, "RESULT", result_el->type, result_el->length, 0, nullptr) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);

    for (short i = 0; reads.d && reads.d[i].name; ++i) {
        // RESULT already stands in vars and is no reference of the context, so resolving it would
        // be wrong and adding it would double the name.
        if (std::strcmp(reads.d[i].name, "RESULT") == 0)
            continue;
        MDscEl el;
        short owned = 0;
        const Rc rc = resolve(ctx, reads.d[i].name, &el, &owned);
        // A read variable without a value makes the whole text impossible to compute, so the
        // resolver's result is returned unchanged. This lets the caller tell "not defined" from a
        // failure.
        if (rc != RC_OK)
            return rc;
        if (add_resolved(&vars.d, reads.d[i].name, el, owned) != RC_OK)
            return RC_FAILED;
    }
    for (short i = 0; work.d && work.d[i].name; ++i) {
        const MDscEl &assigned = work.d[i];
        if (std::strcmp(assigned.name, "RESULT") == 0)
            continue;
        MDscEl el;
        short owned = 0;
        // Unlike a read variable, an assigned one need not exist beforehand. When it resolves, it
        // goes into vars only, so a later refresh resolves it again and its computed value is not
        // copied to the result.
        if (resolve(ctx, assigned.name, &el, &owned) == RC_OK) {
            if (add_resolved(&vars.d, assigned.name, el, owned) != RC_OK)
                return RC_FAILED;
            continue;
        }
        // A name that exists only through the assignment goes into both descriptors. Its place in
        // res has two effects: the computed value is copied out, and ECOM_RePrepareExpression
        // knows not to resolve it.
        if (MDscAddEl(&vars.d, 1, assigned.name, assigned.type, assigned.length, 0, nullptr) != RC_OK ||
            MDscAddEl(&res.d, 1, assigned.name, assigned.type, assigned.length, 0, nullptr) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    // The copy comes from malloc because the caller releases the text with free().
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *calc_text = copy;
    *variables = vars.release();
    *result = res.release();
    return RC_OK;
}

Rc ECOM_Expression(MethCtx *ctx, const char *expression, MDscEl **result)
{
    TraceScope trace("ECOM_Expression");
    if (result == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "ECOM_Expression");
    *result = nullptr;
    MDscOwner res, vars;
    char *text = nullptr;
    // The prepared text and the variables serve this one computation and are dropped at the end.
    // Only the result descriptor outlives the call.
    Rc rc = ECOM_PrepareExpession(ctx, expression, &res.d, &vars.d, &text);
    if (rc == RC_OK)
        rc = ECOM_CalcPreparedExpression(text, res.d, vars.d);
    std::free(text);
    if (rc == RC_OK)
        *result = res.release();
    return rc;
}

// The elements are refreshed in place, one after another. If A resolves and B after it does not, A
// already holds its new value and B still the old one, so the variables must not be computed after
// a failure. RESULT and the other skipped elements keep the value of the last computation.
Rc ECOM_RePrepareExpression(MethCtx *ctx, MDscEl *result, MDscEl *variables)
{
    TraceScope trace("ECOM_RePrepareExpression");
    for (short i = 0; variables && variables[i].name; ++i) {
        const char *name = variables[i].name;
        if (std::strcmp(name, "RESULT") == 0)
            continue;
        short in_result = -1;
        MDscFindValue(result, name, &in_result);
        // A name in the result descriptor did not resolve during preparation and gets its value
        // from the expression itself.
        if (in_result >= 0)
            continue;
        MDscEl el;
        short owned = 0;
        Rc rc = resolve(ctx, name, &el, &owned);
        if (rc != RC_OK)
            return rc;
        // A value of another type or length (a longer text) redefines the
        // element, so the new value is never cut to the first one's length.
        if (variables[i].type != el.type || variables[i].length != el.length)
            rc = MDscChangeElDef(variables, i, el.type, el.length);
        if (rc == RC_OK)
            rc = MDscSetValueTypeN(variables, i, el.type, 0, el.value);
        // An owned value is released before the result is tested, so a failed change of the
        // element does not leak it.
        if (owned)
            std::free(el.value);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc ECOM_CalcPreparedExpression(const char *calc_text, MDscEl *result, MDscEl *variables)
{
    TraceScope trace("ECOM_CalcPreparedExpression");
    if (calc_text == nullptr || variables == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "ECOM_CalcPreparedExpression");
    // The calculator works directly on the variables: it reads its inputs there and leaves RESULT
    // and the assigned values there. The copy below then brings over the names that the result
    // descriptor has.
    if (CALC_Compute(calc_text, variables) != 1)
        return report_calc_error(expression_of(calc_text));
    return MDscCopyValues(result, variables, 0);
}

Rc ECOM_PrepareCondition(MethCtx *ctx, const char *condition, MDscEl **result, MDscEl **variables, char **calc_text)
{
    // Only in this blank case may an output pointer be null. A condition with text goes to
    // ECOM_PrepareExpession, which insists on all three.
    if (blank(condition)) {
        if (result)
            *result = nullptr;
        if (variables)
            *variables = nullptr;
        if (calc_text)
            *calc_text = nullptr;
        return RC_OK;
    }
    return ECOM_PrepareExpession(ctx, condition, result, variables, calc_text);
}

Rc ECOM_CalcPreparedCondition(const char *calc_text, MDscEl *result, MDscEl *variables, short *truth)
{
    // The null text that ECOM_PrepareCondition gives for a blank condition is answered here,
    // before the null descriptors that come with it could reach the computation.
    if (blank(calc_text)) {
        *truth = 1;
        return RC_OK;
    }
    *truth = 0;
    const Rc rc = ECOM_CalcPreparedExpression(calc_text, result, variables);
    if (rc != RC_OK)
        return rc;
    *truth = meth_expr_truth(variables);
    return RC_OK;
}
