// tools/hardcode.cpp - the method that runs the built-in tool functions
// (see hardcode.h).
#include "tools/hardcode.h"

#include <cerrno>
#include <optional>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mess.h"
#include "core/mess_level.h"
#include "core/result.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "tools/intrf_meth.h"
#include "tools/recintrf.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"

namespace {

// Runs the built-in functions that a tool's options ask for, in ascending table order, on the rows
// of one frame object. TOOLHardCode finds that object, reads the class aliases and hands each
// requested function to the file half or the object half; the object half gets its row numbers
// from TOOL_HardCodeRows. The first result other than 1 ends the run and is returned. The position
// in this table is the function number, so an entry inserted in the middle would renumber all that
// follow it.
constexpr const char *kFunctions[] = {"FILEEXIST",   "FILECOPY", "FILEMOVE", "FILEDEL",  "FILEACC", "POSTFILEACC",
                                      "CHK_TMPNAME", "TMPNAME",  "CHK_DEL",  "CHK_COPY", "LOCK",    "LOCK_NL",
                                      "UNLOCK",      "CHK_LOCK", "OBJDEL",   "OBJUPD",   "OBJINS"};

// A class-alias option of the file functions: squeezed, at most 32
// characters; present but empty is refused.
[[nodiscard]] Rc alias_option(MethCtx *ctx, const char *name, std::string *out)
{
    std::string value;
    const Rc rc = tool_option(ctx, name, ToolOpt::Own, value);
    out->clear();
    // An absent option is a success that leaves *out empty; other results are passed on unchanged.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    *out = tool_squeeze(value).substr(0, 32);
    if (out->empty())
        return mess_report("E-0353-COMM-INVLD_OPTN", "Tools", 2, "TOOLHardCode", name);
    return RC_OK;
}

} // namespace

// Turns the context's row ids into row numbers, in the order of row_ids. Without a context the
// whole list is taken: three rows give 0, 1, 2. An object without content, or a context without
// ids, gives an empty result, so a caller's loop over it does nothing.
std::vector<int32_t> TOOL_HardCodeRows(MethCtx *ctx, uint16_t group, FrmObject *fro)
{
    std::vector<int32_t> rows;
    if (fro == nullptr || fro->internal == nullptr)
        return rows;
    if (fro->internal->kind != OBJ_ARRAY) {
        rows.push_back(-1);
        return rows;
    }
    Array *a = static_cast<Array *>(fro->internal);
    if (ctx == nullptr) {
        for (int32_t r = 0; r < a->row_count; ++r)
            rows.push_back(r);
        return rows;
    }
    // An id of 0, or one that resolves to no row, is dropped and not treated as an error, so the
    // result can be shorter than row_ids.
    auto add = [&](int32_t id) {
        int32_t r = -1;
        if (id != 0 && FRM_GetRowNoByRowID(fro, id, &r) == RC_OK && r >= 0)
            rows.push_back(r);
    };
    if (ctx->row_ids == nullptr || ctx->row_count <= 0)
        return rows;
    if (group != 0) {
        for (short k = 0; k < ctx->row_count; ++k)
            add(ctx->row_ids[k]);
    } else {
        // A position outside the ids falls back to the first one: with 3 ids, position 3 or -1
        // gives index 0.
        const short k = ctx->position >= 0 && ctx->position < ctx->row_count ? ctx->position : 0;
        add(ctx->row_ids[k]);
    }
    return rows;
}

Rc TOOLHardCode(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOLHardCode");
    errno = 0;
    FrmObject *fro = nullptr;
    short whole = 0;
    Rc rc = TOOL_GetToolFro(ctx, &fro, &whole);
    if (rc != RC_OK)
        return rc;
    // The context goes along only when the object is the method's own target, because its row ids
    // belong to that list. Null makes TOOL_HardCodeRows take every row instead.
    MethCtx *own = whole ? ctx : nullptr;
    std::string alias, src_al, trg_al, perm_fld;
    if ((rc = tool_option(ctx, "ALIAS", ToolOpt::Both, alias)) == RC_FAILED)
        return RC_FAILED;
    alias = tool_rtrim(alias).substr(0, 32);
    if (alias_option(ctx, "SRC_CL_AL", &src_al) != RC_OK || alias_option(ctx, "TRG_CL_AL", &trg_al) != RC_OK)
        return RC_FAILED;
    if ((rc = tool_option(ctx, "TRG_PERM_FLD", ToolOpt::Own, perm_fld)) == RC_FAILED)
        return RC_FAILED;
    perm_fld = tool_squeeze(perm_fld).substr(0, 32);
    short msg_off = 0;
    if (tool_flag(ctx, "MSG_OFF", ToolOpt::Own, &msg_off) != RC_OK)
        return RC_FAILED;

    rc = RC_OK;
    {
        std::optional<MessLevel> collect;
        if (msg_off == 0)
            collect.emplace("IWES", "");
        for (short fn = 0; fn < static_cast<short>(std::size(kFunctions)) && rc == RC_OK; ++fn) {
            short present = 0;
            if (tool_flag(ctx, kFunctions[fn], ToolOpt::Both, &present) != RC_OK)
                return RC_FAILED;
            if (!present)
                continue;
            // TMPNAME is number 7 and still takes the first call; CHK_DEL is 8 and takes the
            // second.
            if (fn <= 7)
                rc = DCOM_FilesFunction(fn, alias.c_str(), trg_al.c_str(), src_al.c_str(),
                                        perm_fld.empty() ? nullptr : perm_fld.c_str(), own, group, fro);
            else
                rc = DCOM_ObjectsFunction(fn, alias.c_str(), own, group, fro);
            if (collect)
                collect->show_and_leave();
        }
    }
    if (rc != RC_OK)
        return rc;
    IntrfSwitches sw;
    std::string templ, intrf;
    if (TOOL_ReadIntrfSwitches(ctx, &sw, &templ) != RC_OK || tool_option(ctx, "INTRF", ToolOpt::Own, intrf) == RC_FAILED)
        return RC_FAILED;
    // Reached only when all requested functions returned 1, so a run that stopped early does not
    // get its marks reset here. An object that is not a list has one record, addressed as row 0.
    if (fro->internal != nullptr && fro->internal->kind == OBJ_ARRAY) {
        Array *a = static_cast<Array *>(fro->internal);
        for (int32_t r = 0; r < a->row_count; ++r)
            if (FRM_SetRowMark(fro, r, 0, 0) != RC_OK)
                return RC_FAILED;
    } else if (fro->internal != nullptr) {
        frm_mark_row(fro, 0, 0, 0);
    }
    return RC_OK;
}
