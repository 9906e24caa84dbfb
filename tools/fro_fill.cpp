// tools/fro_fill.cpp - rows moved between tool frame lists, and the target
// rows of a dataset file copy (see fro_fill.h).
#include "tools/fro_fill.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_display.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "methods/select/sellist.h"
#include "tools/tool_opts.h"
#include "tools/tool_support.h"
#include "vault/areas.h"

namespace {

constexpr const char *kArea = "Tools";

[[nodiscard]] Rc invalid_option(const char *name)
{
    if (name == nullptr)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea);
    return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, name);
}

void find_in(FrmFrame *start, const std::string &name, FrmFrame **out, Rc *status)
{
    for (FrmFrame *f = start; f != nullptr; f = f->next_sibling) {
        if (str_rtrimmed(f->FRM_ID) == name) {
            if (*status == RC_NOT_FOUND) {
                *out = f;
                *status = RC_OK;
            } else if (*status == RC_OK) {
                *out = nullptr;
                *status = RC_DUPLICATE;
            }
        }
        find_in(f->first_child, name, out, status);
    }
}

Array *array_of(FrmObject *fro)
{
    return fro != nullptr && fro->internal != nullptr && fro->internal->kind == OBJ_ARRAY
        ? static_cast<Array *>(fro->internal)
        : nullptr;
}

// The frame named by the option (absent: the calling frame); "PFRM" is the
// frame the calling frame was opened from when parent_words allows it.
[[nodiscard]] Rc choose_frame(MethCtx *ctx, const char *option, bool parent_words, FrmFrame **out)
{
    std::string name;
    const Rc rc = tool_option(ctx, option, ToolOpt::Own, name);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND) {
        *out = ctx->frame;
        return *out != nullptr ? RC_OK : invalid_option(option);
    }
    if (parent_words && tool_same(name, "PFRM")) {
        *out = ctx->frame != nullptr && ctx->frame->invocation_ctx != nullptr ? ctx->frame->invocation_ctx->frame
                                                                              : nullptr;
        return *out != nullptr ? RC_OK : invalid_option(option);
    }
    if (TOOL_FindFrameByName(FRM_GetRootFrame(), str_uppered(tool_rtrim(name)).c_str(), out) != RC_OK)
        return invalid_option(option);
    return RC_OK;
}

// The frame object named by the option in frame (absent: ctx's target);
// "PDAFO" and "PAFO" name objects of the opening frame when allowed.
[[nodiscard]] Rc choose_object(MethCtx *ctx, const char *option, FrmFrame *frame, bool parent_words, FrmObject **out)
{
    std::string id;
    const Rc rc = tool_option(ctx, option, ToolOpt::Own, id);
    if (rc == RC_FAILED)
        return RC_FAILED;
    *out = nullptr;
    if (rc == RC_NOT_FOUND) {
        *out = ctx->target;
    } else if (parent_words && tool_same(id, "PDAFO")) {
        MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
        *out = opener != nullptr && opener->frame != nullptr ? opener->frame->dflt_activ_obj : nullptr;
    } else if (parent_words && tool_same(id, "PAFO")) {
        *out = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    } else if (frame != nullptr) {
        FrmLookupQuiet quiet;
        *out = FRM_GetObjByID(str_uppered(tool_rtrim(id)).substr(0, 32).c_str(), frame);
    }
    return *out != nullptr ? RC_OK : invalid_option(option);
}

// A class-alias option: absent gives "" (all classes), empty is refused.
[[nodiscard]] Rc alias_option(MethCtx *ctx, const char *option, std::string *out)
{
    std::string value;
    const Rc rc = tool_option(ctx, option, ToolOpt::Own, value);
    if (rc == RC_FAILED)
        return RC_FAILED;
    out->clear();
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    *out = tool_squeeze(value).substr(0, 32);
    return out->empty() ? invalid_option(option) : RC_OK;
}

[[nodiscard]] Rc copy_row(FrmObject *src, const std::string &src_al, FrmObject *trg, const std::string &trg_al)
{
    MDscOwner values;
    if (FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, src, src_al.c_str(), 2) != RC_OK)
        return RC_FAILED;
    return FRM_MDscCopyClToCurrRow(values.d, trg, trg_al.c_str(), 0) == RC_OK ? RC_OK : RC_FAILED;
}

void restore_current(Array *a, int32_t saved)
{
    if (saved >= 0 && saved < a->row_count)
        array_go_to_row(a, saved);
    else
        ArrayUnSetCurrent(a);
}

// The dataset file name and area of row r's fields of the alias.
[[nodiscard]] Rc row_dataset(FrmObject *fro, const std::string &alias, int32_t r, MDscEl **out)
{
    return FRM_MDscCopyClFromRow(out, MDSC_NAMES_EACH, nullptr, fro, alias.c_str(), 2, r) == RC_OK ? RC_OK : RC_FAILED;
}

// The method's target list (options TRG_FRM and TRG_FRO) and its rows: 1,
// else the code to return (reported).
[[nodiscard]] Rc target_list(MethCtx *ctx, FrmObject **trg, Array **a)
{
    FrmFrame *frame = nullptr;
    if (choose_frame(ctx, "TRG_FRM", false, &frame) != RC_OK ||
        choose_object(ctx, "TRG_FRO", frame, false, trg) != RC_OK)
        return RC_FAILED;
    *a = array_of(*trg);
    if (*a == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea);
    return RC_OK;
}

} // namespace

Rc TOOL_FindFrameByName(FrmFrame *root, const char *name, FrmFrame **out)
{
    if (out == nullptr || name == nullptr || str_rtrimmed(name).empty())
        return RC_FAILED;
    *out = nullptr;
    Rc status = RC_NOT_FOUND;
    find_in(root, str_rtrimmed(name), out, &status);
    return status;
}

Rc FillTrgFrObySrc(MethCtx *ctx, uint16_t)
{
    TraceScope trace("FillTrgFrObySrc");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmFrame *src_frame = nullptr, *trg_frame = nullptr;
    FrmObject *src = nullptr, *trg = nullptr;
    if (choose_frame(ctx, "SRC_FRM", false, &src_frame) != RC_OK ||
        choose_object(ctx, "SRC_FRO", src_frame, false, &src) != RC_OK ||
        choose_frame(ctx, "TRG_FRM", true, &trg_frame) != RC_OK ||
        choose_object(ctx, "TRG_FRO", trg_frame, true, &trg) != RC_OK)
        return RC_FAILED;
    if (src == trg)
        return invalid_option(nullptr);
    Array *sa = array_of(src), *ta = array_of(trg);
    if (sa == nullptr || ta == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea);
    std::string src_al, trg_al, mode, flds;
    if (alias_option(ctx, "SRC_CL_AL", &src_al) != RC_OK || alias_option(ctx, "TRG_CL_AL", &trg_al) != RC_OK)
        return RC_FAILED;
    Rc rc = tool_option(ctx, "MODE", ToolOpt::Own, mode);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const bool append = rc == RC_OK && tool_same(mode, "APPEND");
    if (rc == RC_OK && !append && !tool_same(mode, "UPDATE"))
        return invalid_option("MODE");
    if (tool_option(ctx, "FLDS_NM", ToolOpt::Own, flds) == RC_FAILED)
        return RC_FAILED;
    flds = str_uppered(tool_squeeze(flds));
    short sel_rows = 0, refresh = 0;
    if (tool_flag(ctx, "SEL_ROWS", ToolOpt::Own, &sel_rows) != RC_OK ||
        tool_flag(ctx, "RFRSH_TRG", ToolOpt::Own, &refresh) != RC_OK)
        return RC_FAILED;

    const int32_t saved = sa->cur_index;
    rc = RC_OK;
    if (append) {
        const int32_t count = sa->row_count;
        for (int32_t r = 0; rc == RC_OK && r < count; ++r) {
            if (sel_rows && FRM_GetRowMark(src, r, 1) == 0)
                continue;
            rc = ArraySetCurrent(sa, r) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK)
                rc = ArrayAddRow(ta, nullptr, 0) == RC_OK && ArraySetCurrent(ta, ta->row_count - 1) == RC_OK
                    ? RC_OK
                    : RC_FAILED;
            if (rc == RC_OK)
                rc = FRM_SetRowID(trg, ta->row_count - 1) == RC_OK &&
                        FRM_SetRowMark(trg, ta->row_count - 1, 0, 2) == RC_OK
                    ? RC_OK
                    : RC_FAILED;
            if (rc == RC_OK)
                rc = copy_row(src, src_al, trg, trg_al);
        }
    } else {
        if (ta->row_count == 0) {
            restore_current(sa, saved);
            return mess_report("E-0601-FRM-FRO-EMPTY", kArea, 1, str_rtrimmed(trg->id).c_str());
        }
        for (int32_t r = 0; rc == RC_OK && r < sa->row_count; ++r) {
            if (r >= ta->row_count) {
                rc = mess_report("E-0601-FRM-FRO-EMPTY", kArea, 1, str_rtrimmed(trg->id).c_str());
                break;
            }
            rc = ArraySetCurrent(sa, r) == RC_OK && ArraySetCurrent(ta, r) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK)
                rc = copy_row(src, src_al, trg, trg_al);
            if (rc == RC_OK && !flds.empty()) {
                short idx = -1;
                MDscFindValue(sa->descr, flds.c_str(), &idx);
                short tidx = -1;
                MDscFindValue(ta->descr, flds.c_str(), &tidx);
                if (idx > 0 && tidx > 0)
                    rc = ArraySetValueTypeN(ta, r, tidx, sa->descr[idx].type, ArrayGetValue(sa, r, idx)) == RC_OK
                        ? RC_OK
                        : RC_FAILED;
            }
        }
    }
    restore_current(sa, saved);
    ArrayUnSetCurrent(ta);
    if (refresh && trg->widget != nullptr)
        frm_reload_table(trg);
    return rc;
}

Rc FCopyCheckTrg(MethCtx *ctx, uint16_t)
{
    TraceScope trace("FCopyCheckTrg");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmObject *trg = nullptr;
    Array *a = nullptr;
    if (const Rc found = target_list(ctx, &trg, &a); found != RC_OK)
        return found;
    std::string alias;
    if (alias_option(ctx, "TRG_CL_AL", &alias) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < a->row_count; ++r) {
        MDscOwner row;
        rc = row_dataset(trg, alias, r, &row.d);
        if (rc == RC_OK)
            rc = DCOM_CheckDbFileUniq(row.d);
    }
    return rc;
}

Rc FillFCopyToPart(MethCtx *ctx, uint16_t)
{
    TraceScope trace("FillFCopyToPart");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string from_to;
    Rc rc = tool_option(ctx, "FROM_TO", ToolOpt::Param, from_to);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND || tool_same(from_to, "FMOVE"))
        return RC_OK;
    if (!tool_same(from_to, "FCOPY"))
        return invalid_option("FROM_TO");
    FrmObject *trg = nullptr;
    Array *a = nullptr;
    if (const Rc found = target_list(ctx, &trg, &a); found != RC_OK)
        return found;
    std::string alias, perm;
    if (alias_option(ctx, "TRG_CL_AL", &alias) != RC_OK)
        return RC_FAILED;
    rc = tool_option(ctx, "TRG_PERM", ToolOpt::Own, perm);
    if (rc == RC_FAILED)
        return RC_FAILED;
    perm = rc == RC_OK ? tool_squeeze(perm) : std::string("RW");
    if (!tool_same(perm, "RO") && !tool_same(perm, "RW"))
        return invalid_option("TRG_PERM");
    const std::string cls = str_rtrimmed(trg->base_class);
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    char work[17] = "";
    if (STUP_GetValue("WORKING_AREA", work, KDT_STR_TYPE, sizeof work - 1, "DATASET") != RC_OK)
        work[0] = '\0';
    const std::string area = tool_squeeze(work);
    const char *al = alias.empty() ? nullptr : alias.c_str();
    for (int32_t r = 0; r < a->row_count; ++r) {
        MDscSetEmptyAll(ident.d);
        if ((rc = DCOM_GetNextMaskID(ident.d, cls.c_str())) != RC_OK)
            return rc;
        if (FRM_Fro_SetValueByName(trg, ident.d[0].name, cls.c_str(), al, ident.d[0].value, r, 0) != RC_OK)
            return RC_FAILED;
        MDscOwner name;
        if ((rc = ECOM_GetTmpFileName(&name.d, 1, 0)) != RC_OK)
            return rc;
        const void *dset_name = MDscFindValue(name.d, "DSET_NAME", nullptr);
        if (dset_name == nullptr || FRM_Fro_SetValueByName(trg, "DSET_NAME", nullptr, al, dset_name, r, 0) != RC_OK)
            return RC_FAILED;
        if (FRM_Fro_SetValueByName(trg, "AREA_KEY", nullptr, al, area.c_str(), r, 0) != RC_OK)
            return RC_FAILED;
        if (FRM_Fro_SetValueByID(trg, "TRG_PERM", perm.c_str(), r, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc LoadSelArea(Array *chosen, MethCtx *ctx)
{
    TraceScope trace("LoadSelArea");
    FrmObject *trg = ctx != nullptr ? ctx->target : nullptr;
    Array *a = array_of(trg);
    if (chosen == nullptr || chosen->kind != OBJ_ARRAY || a == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea);
    short idx = -1;
    const void *area = chosen->row_count > 0 ? ArrayFindValue(chosen, 0, "AREA_KEY", &idx) : nullptr;
    if (area == nullptr || idx <= 0)
        return RC_FAILED;
    if (ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
        return RC_FAILED;
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(trg, ctx->row_ids[ctx->position], &row) != RC_OK || row < 0)
        return RC_FAILED;
    return FRM_Fro_SetValueByName(trg, "AREA_KEY", str_rtrimmed(trg->base_class).c_str(), nullptr, area, row, 1) ==
            RC_OK
        ? RC_OK
        : RC_FAILED;
}

Rc SetReplResMode(PF_Descr *request, MethCtx *)
{
    if (request != nullptr)
        request->write_mode = 2;
    return RC_OK;
}
