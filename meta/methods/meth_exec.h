// meth_exec.h - the method engine: running script methods by name.
//
// Transaction rule: the outermost run (row-id count 0 in the context it gets)
// collects the selected rows and owns the transaction: it commits on result 1
// and rolls back otherwise. "NO_END_TRNS" in the substituted options keeps the
// transaction open, only for a single run of a non-group method and for
// built-in runs. Nested runs never end the transaction.
//
// A method that is already running further up the same chain (a method that
// calls itself, directly or through sub-methods or handlers) is not run again:
// S-0440-TRANS-METADATA_CYCLE, result 3. A modal frame's event loop starts a
// chain of its own (MethChainScope): what a person does in a modal window is
// no call of the method that opened it, so the same opener may open the next
// window from there.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_copy.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_descr.h"

#include <string>
#include <vector>

// The chain of running methods set aside while a modal frame's loop runs
// (the loop's events start with an empty chain), given back when it ends.
class MethChainScope {
public:
    MethChainScope();
    ~MethChainScope();
    MethChainScope(const MethChainScope &) = delete;
    MethChainScope &operator=(const MethChainScope &) = delete;

private:
    std::vector<std::string> outside_;
};

// Runs the method named by ctx->method_id.
[[nodiscard]] Rc METH_Execute(MethCtx *ctx);
// Runs the table-A handler named by ctx->method_id directly.
[[nodiscard]] Rc METH_CallBuiltIn(MethCtx *ctx);
// Runs one method or sub-method.
[[nodiscard]] Rc METH_ExecuteInternal(MethCtx *ctx, uint16_t group, Rc previous);
// Collects the selected rows of the target into ctx (row_ids malloc'ed).
[[nodiscard]] Rc METH_CreateRowIds(MethCtx *ctx, uint16_t group);
// The option text handed on: "--" gives none (has = false); blank gives the
// context's options; else glossary then reference substitution. 1, 5 or 3.
[[nodiscard]] Rc METH_OptSubstitution(MethCtx *ctx, const char *text, std::string &out, bool &has);
// Picks the function row for the class. 1, or 3 (S-0244 / S-0231).
[[nodiscard]] Rc METH_FindFunction(MethCtx *ctx, const MethDescr &descr, const std::string &class_name,
                                   const MethFunction **found);
[[nodiscard]] Rc METH_CallFunction(MethCtx *ctx, uint16_t group, const MethFunction &function);

// What a method would run for a class, without running it.
struct MethFuncInfo {
    void *address; // handler (table A) or function (table B); null for a command
    int16_t unified;
    int16_t external_flag;
    char function_name[33]; // first 32 characters
    char options[33];       // first 32 characters
};
// Loads the descriptor (committing around a read) and picks the function row
// for the class (cut to 32, squeezed, upper case). 1 with info filled; 3 for
// a composite method (S-0244-COMM-IT_IS_NO_FUNC), no row for the class
// (S-0231-COMM-FUNC_NOT_FOUND) or a handler name that is not registered
// (S-0230-COMM-FUNC_DEF_NOT_EXIST).
[[nodiscard]] Rc METH_GetFunction(MethCtx *ctx, const char *method_id, const char *class_name, MethFuncInfo *info);
