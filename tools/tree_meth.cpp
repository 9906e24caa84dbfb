// tools/tree_meth.cpp - the product structure below the roots of a frame
// object written to the record interface file (see tree_meth.h).
#include "tools/tree_meth.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/objects/linksvc.h"
#include "product/treeunload.h"
#include "tools/fro_fill.h"
#include "tools/tool_opts.h"

namespace {

constexpr const char *kArea = "Tools";

[[nodiscard]] Rc invalid_option(const char *name)
{
    return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, name);
}

[[nodiscard]] short short_of(const void *v)
{
    short s = 0;
    std::memcpy(&s, v, sizeof s);
    return s;
}

// The level count, date and status filter of the entity, else the defaults.
struct TreeScope {
    short levels = -1;
    int32_t date = 0;
    short status = 255;
};

[[nodiscard]] Rc tree_scope(Set *cld, const std::string &entity, const std::string &link_class, TreeScope *out)
{
    out->date = DATE_Current();
    DataObj *obj = cld != nullptr ? SetGetAddressByName(cld, entity.c_str()) : nullptr;
    const MDscEl *d = nullptr;
    if (obj != nullptr) {
        if (obj->kind != OBJ_ENTITY || static_cast<Entity *>(obj)->descr == nullptr)
            return RC_FAILED;
        d = static_cast<Entity *>(obj)->descr;
    }
    short idx = -1;
    const void *level = d != nullptr ? MDscFindValue(d, "VALUE_LEVEL", &idx) : nullptr;
    if (level != nullptr && d[idx].type == KDT_SHORT_TYPE && !IfEmpty(d[idx].type, level)) {
        out->levels = short_of(level);
    } else {
        short setup = 0;
        out->levels = STUP_GetValue("TREE_LEVELS_NUM", &setup, KDT_SHORT_TYPE, sizeof setup, link_class.c_str()) == RC_OK
            ? setup
            : -1;
    }
    if (d == nullptr)
        return RC_OK;
    const void *date = MDscFindValue(d, "EFF_DATE", &idx);
    if (date != nullptr && !IfEmpty(d[idx].type, date)) {
        int32_t v = 0;
        std::memcpy(&v, date, sizeof v);
        out->date = v;
    }
    const void *status = MDscFindValue(d, "UD_STATUS", &idx);
    if (status != nullptr && d[idx].type == KDT_SHORT_TYPE && !IfEmpty(d[idx].type, status)) {
        switch (short_of(status)) {
        case 0:
            out->status = 1;
            break;
        case 1:
            out->status = 3;
            break;
        case 2:
            out->status = 9;
            break;
        default:
            out->status = 255;
        }
    }
    return RC_OK;
}

// The root identifier's values from row r of the frame object (a panel: r
// ignored); the fields of the root class.
[[nodiscard]] Rc root_values(FrmObject *fro, const std::string &cls, int32_t r, MDscEl *ident)
{
    MDscSetEmptyAll(ident);
    for (short k = 0; ident[k].name != nullptr; ++k) {
        const FrmField *field = nullptr;
        for (short i = 0; i < fro->field_count && field == nullptr; ++i) {
            const FrmField &f = fro->fields[i];
            if (str_rtrimmed(f.name) == ident[k].name && (f.cls[0] == '\0' || str_rtrimmed(f.cls) == cls))
                field = &f;
        }
        if (field == nullptr)
            continue;
        const void *v = FRM_Fro_GetValueByID(fro, field->id, r);
        if (v != nullptr && MDscSetValueTypeN(ident, k, to_stored(field->data_type), 0, v) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

Rc TOOLUnloadTree(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOLUnloadTree");
    if (ctx == nullptr)
        return RC_FAILED;
    // Where the roots are.
    FrmFrame *frame = ctx->frame;
    std::string text;
    Rc rc = tool_option(ctx, "SRC_FRM", ToolOpt::Own, text);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_OK && TOOL_FindFrameByName(FRM_GetRootFrame(), str_uppered(tool_rtrim(text)).c_str(), &frame) != RC_OK)
        return invalid_option("SRC_FRM");
    FrmObject *fro = ctx->target;
    if ((rc = tool_option(ctx, "SRC_FRO", ToolOpt::Own, text)) == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_OK) {
        FrmLookupQuiet quiet;
        fro = frame != nullptr ? FRM_GetObjByID(str_uppered(tool_rtrim(text)).substr(0, 32).c_str(), frame) : nullptr;
        if (fro == nullptr)
            return invalid_option("SRC_FRO");
    }
    if (frame == nullptr || frame->invocation_ctx == nullptr || fro == nullptr || fro->internal == nullptr)
        return RC_FAILED;

    // The structure.
    std::string link_class, trg, prn;
    if ((rc = tool_option(ctx, "LNK_CL", ToolOpt::Both, link_class)) != RC_OK)
        return rc;
    link_class = str_uppered(tool_rtrim(link_class));
    MDscOwner aliases;
    if (DCOM_Link_GetExtAliases(ctx, 0, &aliases.d) != RC_OK)
        return RC_FAILED;
    if ((rc = tool_option(ctx, "TRG", ToolOpt::Both, trg)) != RC_OK ||
        (rc = tool_option(ctx, "PRN", ToolOpt::Both, prn)) != RC_OK)
        return rc;
    trg = str_uppered(tool_rtrim(trg));
    prn = str_uppered(tool_rtrim(prn));
    std::string title;
    const Rc has_title = tool_option(ctx, "RLTN", ToolOpt::Own, title);
    if (has_title == RC_FAILED)
        return RC_FAILED;
    title = title.substr(0, 64);
    const TreeRelation relation{"RELATION", title.c_str()};

    std::string entity;
    if (tool_option(ctx, "CLD_OBJ", ToolOpt::Both, entity) == RC_FAILED)
        return RC_FAILED;
    entity = str_uppered(tool_rtrim(entity));
    if (entity.empty())
        entity = "VALUE_LEVEL";
    TreeScope scope;
    if (tree_scope(frame->invocation_ctx->cld, entity, link_class, &scope) != RC_OK)
        return RC_FAILED;

    short no_id = 0, no_cnt = 0, empty = 0, stat_only = 0;
    if (tool_flag(ctx, "NOZZID", ToolOpt::Own, &no_id) != RC_OK || tool_flag(ctx, "NOZZCNT", ToolOpt::Own, &no_cnt) != RC_OK ||
        tool_flag(ctx, "UNLD_EMP_FLDS", ToolOpt::Own, &empty) != RC_OK ||
        tool_flag(ctx, "STAT_ONLY", ToolOpt::Own, &stat_only) != RC_OK)
        return RC_FAILED;
    std::string intrf, datefmt, add_cond, cls;
    Rc has_date = RC_DB_ERROR;
    if (tool_option(ctx, "INTRF", ToolOpt::Own, intrf) == RC_FAILED ||
        (has_date = tool_option(ctx, "DATEFMT", ToolOpt::Own, datefmt)) == RC_FAILED ||
        tool_option(ctx, "ADD_COND", ToolOpt::Own, add_cond) == RC_FAILED ||
        tool_option(ctx, "CL_ID", ToolOpt::Own, cls) == RC_FAILED)
        return RC_FAILED;
    intrf = tool_rtrim(intrf);
    if (intrf.size() > 260)
        return mess_report("E-0121-COMM-TOO_LONG_PATH", kArea, 1, intrf.c_str());
    datefmt = tool_rtrim(datefmt).substr(0, 20);
    add_cond = tool_rtrim(add_cond);
    cls = str_uppered(tool_rtrim(cls));
    if (cls.empty())
        cls = str_rtrimmed(fro->base_class);

    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    auto unload = [&]() {
        return DCOM_Tools_UnloadTreeToIntrf(
            ident.d, cls.c_str(), link_class.c_str(), aliases.d, prn.c_str(), trg.c_str(), nullptr,
            add_cond.empty() ? nullptr : add_cond.c_str(), scope.status, stat_only, scope.date, scope.levels,
            has_title == RC_OK ? &relation : nullptr, intrf.empty() ? nullptr : intrf.c_str(), no_id ? 0 : 1, 48,
            no_cnt, empty, has_date == RC_OK ? datefmt.c_str() : nullptr);
    };

    // The roots.
    if (fro->internal->kind != OBJ_ARRAY) {
        if (root_values(fro, cls, 0, ident.d) != RC_OK)
            return RC_FAILED;
        return unload();
    }
    Array *a = static_cast<Array *>(fro->internal);
    if (group == 0) {
        int32_t r = a->cur_index;
        if (ctx->row_ids != nullptr && ctx->position >= 0 && ctx->position < ctx->row_count)
            (void)FRM_GetRowNoByRowID(fro, ctx->row_ids[ctx->position], &r);
        if (r < 0 || r >= a->row_count || root_values(fro, cls, r, ident.d) != RC_OK)
            return RC_FAILED;
        return unload();
    }
    for (int32_t r = 0; r < a->row_count; ++r) {
        if (FRM_GetRowMark(fro, r, 0) == 3)
            continue;
        if (root_values(fro, cls, r, ident.d) != RC_OK)
            return RC_FAILED;
        if ((rc = unload()) != RC_OK)
            return rc;
    }
    return RC_OK;
}
