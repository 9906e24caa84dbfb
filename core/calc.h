// calc.h - the expression calculator.
//
// An expression works on the elements of one MDsc descriptor: an identifier
// names an element, the text reads values and writes results back by
// assignment. There is no result of its own: a caller that wants a value
// evaluates "RESULT=(expression)" (format "%s=(%s)") and reads RESULT.
//
// Two passes over the same scanner, parser and reduction:
//   CALC_CreateMDsc  preparing: evaluates nothing; returns the identifiers the
//                    text reads (variables descriptor) and the names it
//                    assigns that the first lacks (work descriptor), each with
//                    an inferred type, so the caller can build the descriptor
//                    for the evaluating pass;
//   CALC_Compute     evaluating: over the caller's filled descriptor.
// A failed pass returns 3 and reports nothing; the caller reads the error
// text and position with CALC_GetErr and reports it (E-0228-COMM-ERR_IN_EXPRESSION).
//
// Grammar: statements separated by ";"; operands are identifiers (letters,
// digits, "_", "." and ":"), "double-quoted" strings ("" inside is one "),
// unsigned numbers, bracketed sub-expressions and built-in calls name(a, ...).
// Operators by precedence (high first): unary "-" 80; "**" 75 (right);
// "*" "/" "&" 70; "+" "-" "|" "^" 60; comparisons "==" "!=" ">" "<=" "<" ">="
// 50 (not chained); "!" 40 (an operand position only); "&&" 30; "||" 20;
// "=" 10 (right). Only blanks separate tokens.
//
// All state is process-wide: one pass at a time, from one thread, and no
// built-in starts another pass.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

struct Set;

// Evaluates text over descr (its values change; it is never reallocated).
// 1, or 3 when the evaluation failed (CALC_GetErr tells why).
int CALC_Compute(const char *text, MDscEl *descr);
// Lists what text reads (*variables) and assigns (*work); releases what the
// two pointers held first. On failure both are null. 1 or 3.
int CALC_CreateMDsc(const char *text, MDscEl **variables, MDscEl **work);
// The last error text into text (at least 128 bytes; empty when none); returns
// the scan offset at which it was recorded.
short CALC_GetErr(char *text);
// Records an error text (at most 127 characters) at the current scan offset.
void CALC_RecordError(const char *text);

// 1 when the value is integral: Short and Long, and texts of digits, signs and
// blanks that convert to Long; else 0.
[[nodiscard]] short CALC_IsInteger(const void *value, short type);
// Truth value 0 or 1: texts "TRUE"/"FALSE" in any case; otherwise the value
// converted to Short (empty false, 0 false, other numbers true; a value that
// does not convert is true).
[[nodiscard]] short CALC_ToBoolean(const void *value, short type);

// The calculator's Set of Arrays (a deep copy; pair with CALC_FreeSet), used
// by EXIST, ALL, CheckEmpty and COUNT.
[[nodiscard]] Rc CALC_SetArr(Set *set);
// Releases the Set and sets the display switch back to 1.
void CALC_FreeSet();
// Display switch: 1 lets ERR report and QUESTION ask; other values silence them.
void CALC_SetErr(short value);
