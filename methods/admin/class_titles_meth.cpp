// methods/admin/class_titles_meth.cpp - class titles beside class ids in a list
// (see class_titles_meth.h).
#include "methods/admin/class_titles_meth.h"

#include <string>

#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "core/array.h"
#include "gui/frm_table.h"
#include "methods/common/gen_util.h"

namespace {

// Checks that both named columns exist in the target list, then walks the rows once, reading an id
// from one column and writing the title it stands for into the other. The shown list is refreshed
// once at the end, not row by row.
constexpr const char *kArea = "Administration";

} // namespace

Rc ADM_ClassTitles(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ADM_ClassTitles");
    FrmObject *list = ctx->target;
    Array *rows = list != nullptr ? frm_array_of(list) : nullptr;
    if (rows == nullptr)
        return RC_FAILED;
    const std::string from = str_rtrimmed(gen::option_or_empty(ctx, "FROM", 0).c_str());
    const std::string to = str_rtrimmed(gen::option_or_empty(ctx, "TO", 0).c_str());
    if (from.empty() || to.empty() || FRM_GetFldByID(from.c_str(), list) == nullptr ||
        FRM_GetFldByID(to.c_str(), list) == nullptr)
        return mess_report("S-0026-COMM-NOOPTIONS", kArea, 1, from.empty() ? "FROM" : "TO");
    for (int32_t r = 0; r < rows->row_count; ++r) {
        short field = -1;
        const void *value = ArrayFindValue(rows, r, from.c_str(), &field);
        // A row without a value in FROM gets an empty title, so whatever stood in its TO column is
        // overwritten instead of lingering beside a missing id.
        const std::string title = value != nullptr ? gen::class_title(static_cast<const char *>(value)) : "";
        if (FRM_Tbl_SetValueByID(list, to.c_str(), r, title.c_str(), 0) != RC_OK)
            return RC_FAILED;
    }
    frm_table_refresh_shown(list);
    return RC_OK;
}
