// workflow/eo_methods/meth_rows.h - the list rows a workflow method works on.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "gui/frm_desc.h"
#include "meta/methods/meth_ctx.h"

namespace wf_meth {

// The list rows the method works on, as row positions: every selected row
// for a group call, else the current one; ids without a row are skipped.
inline std::vector<int32_t> rows_worked_on(const MethCtx *ctx, FrmObject *list, uint16_t group)
{
    std::vector<int32_t> out;
    if (ctx->row_ids == nullptr || list == nullptr)
        return out;
    std::vector<int32_t> ids;
    if (group != 0)
        ids.assign(ctx->row_ids, ctx->row_ids + ctx->row_count);
    else if (ctx->position >= 0 && ctx->position < ctx->row_count)
        ids.push_back(ctx->row_ids[ctx->position]);
    for (int32_t id : ids) {
        int32_t row = -1;
        if (id != -1 && FRM_GetRowNoByRowID(list, id, &row) == RC_OK && row >= 0)
            out.push_back(row);
    }
    return out;
}

} // namespace wf_meth
