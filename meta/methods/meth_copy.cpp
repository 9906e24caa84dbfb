// meta/methods/meth_copy.cpp - deep copies of method contexts.
//
// A copy is all or nothing: a copy that lost its options or its row ids to a
// failed allocation would run another method or other rows when the frame
// that keeps it runs it again, so a failed allocation frees what was made.
#include "meta/methods/meth_copy.h"

#include "core/mess.h"
#include "core/result.h"

#include <cstdlib>
#include <cstring>

namespace {

// A malloc'ed copy of text; false when memory runs out (null stays null).
bool copy_text(const char *text, const char **out)
{
    *out = nullptr;
    if (text == nullptr)
        return true;
    const std::size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, text, size);
    *out = copy;
    return true;
}

} // namespace

Rc METH_CopyMethDescr(const MethCtx *ctx, MethCtx **copy)
{
    *copy = nullptr;
    if (ctx == nullptr)
        return RC_OK;
    MethCtx *out = static_cast<MethCtx *>(std::calloc(1, sizeof(MethCtx)));
    if (out == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    *out = *ctx;
    out->options = nullptr;
    out->class_name = nullptr;
    out->row_ids = nullptr;
    bool ok = copy_text(ctx->options, &out->options) && copy_text(ctx->class_name, &out->class_name);
    if (ok && ctx->row_count > 0 && ctx->row_ids != nullptr) {
        const std::size_t bytes = sizeof(int32_t) * static_cast<std::size_t>(ctx->row_count);
        out->row_ids = static_cast<int32_t *>(std::malloc(bytes));
        ok = out->row_ids != nullptr;
        if (ok)
            std::memcpy(out->row_ids, ctx->row_ids, bytes);
    }
    if (!ok) {
        METH_FreeMethDescr(&out);
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    }
    *copy = out;
    return RC_OK;
}

void METH_FreeMethDescr(MethCtx **copy)
{
    if (copy == nullptr || *copy == nullptr)
        return;
    std::free(const_cast<char *>((*copy)->options));
    std::free(const_cast<char *>((*copy)->class_name));
    std::free((*copy)->row_ids);
    std::free(*copy);
    *copy = nullptr;
}
