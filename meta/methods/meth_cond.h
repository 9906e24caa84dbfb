// meth_cond.h - conditions and expressions over references, and the cache of
// named conditions (ZZ_CONDITIONS).
//
// An expression E is computed as "RESULT=(E)" by the calculator over a
// descriptor of RESULT and of every variable E reads, each resolved as a
// reference of the method context. A condition holds when RESULT, as a Short,
// is neither 0 nor empty (-32767); a blank condition holds.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;

// One named condition: its name and text, blanks squeezed.
struct CondEntry {
    char COND_NAME[10];
    char CONDITION[64];
};

// Reads the ZZ_CONDITIONS row of entry->COND_NAME into the entry (the local
// table in local-table mode). Load flag bit 0 commits first. 1, 5 none, 3.
[[nodiscard]] Rc CNDT_ReadDB(CondEntry *entry, short load_flag);
// The text of a named condition (text: 64 bytes). 1 found, 5 no such
// condition (text empty, looked up again next time), 3 database failure.
// Found conditions are read once per process.
[[nodiscard]] Rc CNDT_GetAccess(const char *name, char *text, short load_flag);
// Evaluates a named condition (glossary parameters replaced first). 5 when
// the name is unknown (truth untouched); else the result of ECOM_Condition.
[[nodiscard]] Rc CNDT_Compute(MethCtx *ctx, const char *name, short *truth, short load_flag);
void CNDT_Free(const char *name);

// The prepared form of a named condition (meta/methods/meth_expr.h), without
// glossary substitution: for tools that test one condition on many objects.
// A blank condition prepares to a null text, which is true. 5 unknown name.
[[nodiscard]] Rc CNDT_PrepareCondition(MethCtx *ctx, const char *name, MDscEl **result, MDscEl **variables,
                                       char **calc_text, short load_flag);
[[nodiscard]] Rc CNDT_RePrepareCondition(MethCtx *ctx, MDscEl *result, MDscEl *variables);
[[nodiscard]] Rc CNDT_CalcPreparedCondition(const char *calc_text, MDscEl *result, MDscEl *variables, short *truth);
void CNDT_FreeAll();

// Evaluates a condition text in the context. Blank: true, 1. A text that does
// not parse: E-0228-COMM-ERR_IN_EXPRESSION, 3; an unresolved variable: its
// result (5 or 3). On failure the truth value is 0.
[[nodiscard]] Rc ECOM_Condition(MethCtx *ctx, const char *text, short *truth);

// Evaluates "RESULT=" followed by text as given (no parentheses added) over
// the condition descriptor of a composite method (aliases, PREV, RESULT).
// A calculator failure reports E-0119-COMM-SYNTAX_IN_CONDITION and is false.
bool METH_CheckCondition(struct MDscEl *descr, const char *condition);

// RESULT of a computed descriptor converted to a Short; missing when the
// descriptor has no RESULT.
int16_t meth_result_short(const struct MDscEl *descr, int16_t missing);
