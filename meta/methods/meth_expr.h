// meth_expr.h - expressions over references of a method context, once or in
// the prepared form that evaluates one text many times.
//
// An expression E is computed as the calculator text "RESULT=(E)". Its
// variables are references of the context (calling frame, target frame
// object, client data, session, dictionary: meta/methods/meth_subst.h).
//
// Prepared form, owned by the caller (free the text with free(), the two
// descriptors with MDscFree(d, 1)):
//   calculator text  "RESULT=(E)";
//   variables        RESULT, then each variable E reads with its value, then
//                    each variable E assigns (other than RESULT): its value
//                    when it resolves, else an empty element;
//   result           RESULT and every assigned variable that did not resolve.
// A refresh (ECOM_RePrepareExpression) resolves the read variables again in
// another context; the text is parsed only once.
//
// Failures: a text that does not parse or compute reports
// E-0228-COMM-ERR_IN_EXPRESSION (position, expression, calculator text) and
// gives 3; a variable that does not resolve gives the resolver's result
// (5 not defined, 3) without a message of its own.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;

[[nodiscard]] Rc ECOM_PrepareExpession(MethCtx *ctx, const char *expression, MDscEl **result, MDscEl **variables,
                                       char **calc_text);
// Prepares and computes once; *result holds RESULT (and the unresolved
// assigned variables) with their computed values.
[[nodiscard]] Rc ECOM_Expression(MethCtx *ctx, const char *expression, MDscEl **result);
// Resolves again, in ctx, every variable but RESULT and those that stand in
// the result descriptor; the first failure ends the refresh with its result.
[[nodiscard]] Rc ECOM_RePrepareExpression(MethCtx *ctx, MDscEl *result, MDscEl *variables);
// Computes the text over the variables and copies the values, by name, into
// the result descriptor.
[[nodiscard]] Rc ECOM_CalcPreparedExpression(const char *calc_text, MDscEl *result, MDscEl *variables);

// As ECOM_PrepareExpession; a missing or blank condition gives a null text,
// null descriptors and 1.
[[nodiscard]] Rc ECOM_PrepareCondition(MethCtx *ctx, const char *condition, MDscEl **result, MDscEl **variables,
                                       char **calc_text);
// A null or blank text is true. Otherwise computes and converts RESULT to a
// Short: true when neither 0 nor empty (-32767). On failure the truth is 0.
[[nodiscard]] Rc ECOM_CalcPreparedCondition(const char *calc_text, MDscEl *result, MDscEl *variables, short *truth);

// The truth of a computed descriptor's RESULT (0 or 1).
[[nodiscard]] short meth_expr_truth(const MDscEl *descr);
