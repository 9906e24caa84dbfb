// methods/field/cld_meth.cpp - client data and current-row methods (see cld_meth.h).
#include "methods/field/cld_meth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/set.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Serves methods that move values between the client data of a frame and that of the context which
// opened it, and methods that set the current row of a list or reset panel values. Options say
// which entity, object or row is meant; entity names are upper-cased and default to PARAM.
// Handlers that reach for the invoking context either fall back to their own or stop when there is
// none. Results travel through the client data, the Array's current row and the panel's values,
// which later methods on the same frame read.
MethCtx *inv_or_self(MethCtx *ctx)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    return inv != nullptr ? inv : ctx;
}

std::string entity_name(const MethCtx *ctx, const char *option)
{
    std::string v;
    if (gen::opt(ctx, option, v) != RC_OK || gen::blank(v.c_str()))
        return "PARAM";
    return str_uppered(str_rtrimmed(v.c_str()));
}

// Empty or zero values for the named elements of a panel (all when none named).
[[nodiscard]] Rc reset_values(MethCtx *ctx, bool zero)
{
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "Generic Methods");
    if (o == nullptr || !frm_kind_is_value_panel(o->kind))
        return RC_FAILED;
    MDscEl *d = o->internal != nullptr ? ObjGetMDsc(o->internal) : nullptr;
    if (d == nullptr)
        return RC_FAILED;
    std::string names;
    const bool all = gen::opt(ctx, "FRM_FLD", names) != RC_OK || gen::blank(names.c_str());
    // Starts behind the service elements, which hold the frame's own marks and must keep their
    // values.
    for (short i = frm_service_count(o); d[i].name != nullptr; ++i) {
        if (!all) {
            std::istringstream words(names);
            std::string w;
            bool named = false;
            // The words are upper-cased and compared in full: "qty name" resets QTY and NAME but
            // not QTY_MAX. A word that matches no element is passed over without a message.
            while (words >> w)
                named = named || str_uppered(w) == d[i].name;
            if (!named)
                continue;
        }
        if (d[i].value == nullptr)
            continue;
        zero ? ValueSetZero(d[i].type, d[i].value) : ValueSetEmpty(d[i].type, d[i].value);
    }
    // Set even when no element matched, since it is not tied to a change.
    o->pending = 1;
    return RC_OK;
}

} // namespace

Rc MTHD_AddToCLD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("MTHD_AddToCLD");
    std::string pairs, ext;
    // The method's own option text and PARAM come first, then those of the invoking context.
    // Having nothing to add is a success.
    if (gen::opt(ctx, "ADD_VAL", pairs) != RC_OK && gen::opt(inv_or_self(ctx), "ADD_VAL", pairs) != RC_OK)
        return RC_OK;
    if (gen::opt(ctx, "EXT", ext) == RC_OK) {
        // The extension goes on the end of each comma-separated part: "A=1,B=2" with an EXT of "X"
        // becomes "A=1X,B=2X".
        std::string joined, part;
        std::istringstream parts(pairs);
        while (std::getline(parts, part, ','))
            joined += (joined.empty() ? "" : ",") + part + ext;
        pairs = joined;
    }
    return DCOM_GEN_AnalizeParam(pairs.c_str(), ctx->cld, entity_name(ctx, "CLD_OBJ").c_str());
}

Rc MTHD_DelFromCLD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("MTHD_DelFromCLD");
    std::string v, element;
    // PARENT changes only whose client data loses the element; DESCR_NAME and OBJ_NAME are still
    // read from this method's own options.
    MethCtx *c = gen::opt(ctx, "PARENT", v) == RC_OK ? inv_or_self(ctx) : ctx;
    element = gen::opt_or_empty(ctx, "DESCR_NAME");
    return DCOM_GEN_DeleteParam(str_rtrimmed(element.c_str()).c_str(), c->cld, entity_name(ctx, "OBJ_NAME").c_str());
}

Rc METH_ParmsIntoCLD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ParmsIntoCLD");
    constexpr const char *kArea = "METH_ParmsIntoCLD";
    std::string names, set_name, v;
    if (gen::opt_text(ctx, "PRMSTOCLD", names) != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kArea, 1, "PRMSTOCLD");
    if (gen::blank(names.c_str()))
        return mess_report("E-0264-COMM-OBLIG_PAR_EMPTY", kArea, 1, "PRMSTOCLD");
    const Rc has_set = gen::opt_text(ctx, "SETNAME", set_name);
    // An absent SETNAME means PARAM, but one given without a value is an error.
    if (has_set == RC_OK && gen::blank(set_name.c_str()))
        return mess_report("E-0264-COMM-OBLIG_PAR_EMPTY", kArea, 1, "SETNAME");
    if (has_set != RC_OK)
        set_name = "PARAM";
    const MethCtx *source = nullptr;
    // INVK_MTH picks the calling context of a modal frame. Where the frame is not modal, or has no
    // such context, the invoking context is used as without the option.
    if (gen::opt_text(ctx, "INVK_MTH", v) == RC_OK && ctx->frame != nullptr && ctx->frame->modal == 1)
        source = ctx->frame->caller_ctx;
    if (source == nullptr)
        source = gen::invoking_ctx(ctx);
    if (source == nullptr)
        return RC_NOT_FOUND;
    // The values travel as named text values: a quote or a comma in a value
    // stays part of that value.
    MDscOwner values;
    std::istringstream words(str_rtrimmed(names.c_str()));
    std::string name;
    while (words >> name) {
        name = str_uppered(name);
        // Each name must be in the source's option text itself; its PARAM entity is not searched.
        // The first missing name ends the method, and as the client data is written only after the
        // loop, nothing has been changed by then.
        if (gen::opt_text(source, name.c_str(), v) != RC_OK)
            return RC_NOT_FOUND;
        if (MDscAddEl(&values.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return ECOM_GEN_MDscToParam(values.d, ctx->cld, str_uppered(str_rtrimmed(set_name.c_str())).c_str());
}

Rc METH_SelectedToCurrent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SelectedToCurrent");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "Generic Methods");
    if (o == nullptr)
        return RC_FAILED;
    // The method may be attached to any frame object; one that is not a list has no current row
    // and counts as done.
    if (o->kind != FRM_KIND_TABLE || frm_array_of(o) == nullptr)
        return RC_OK;
    if (ctx->row_count <= 0 || ctx->row_ids == nullptr)
        return RC_FAILED;
    int32_t row = -1;
    // Selected rows are known by id, while ArraySetCurrent wants a row number, hence the
    // translation. Only the first selected row is used.
    if (FRM_GetRowNoByRowID(o, ctx->row_ids[0], &row) != RC_OK)
        return RC_FAILED;
    if (ArraySetCurrent(frm_array_of(o), row) != RC_OK)
        return RC_FAILED;
    std::string v;
    if (gen::opt(ctx, "MTHD_SET_ROW_ID", v) != RC_OK)
        ctx->position = static_cast<short>(row);
    return RC_OK;
}

Rc METH_ArrSetCurrent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ArrSetCurrent");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "Generic Methods");
    Array *a = o != nullptr && o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    if (a == nullptr)
        return RC_FAILED;
    std::string v;
    // Rows count from 0, so without ROW_NO the first row becomes current.
    int32_t row = 0;
    if (gen::opt(ctx, "ROW_NO", v) == RC_OK && !gen::blank(v.c_str())) {
        char *end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // The whole text must be a number, trailing spaces aside: "12 " is taken, while "12x",
        // "-1" and anything beyond 32 bits are refused before the cast.
        if (end == v.c_str() || !gen::blank(end) || n < 0 || n > INT32_MAX)
            return RC_FAILED;
        row = static_cast<int32_t>(n);
    }
    // This also refuses the default row 0 of an empty list.
    if (row >= a->row_count)
        return RC_FAILED;
    if (ArraySetCurrent(a, row) != RC_OK)
        return RC_FAILED;
    if (gen::opt(ctx, "SELECT", v) == RC_OK && o->widget != nullptr)
        frm_select_row(o, row);
    return RC_OK;
}

Rc METH_SetParentRow(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SetParentRow");
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *o = inv != nullptr ? inv->target : nullptr;
    Array *a = o != nullptr && o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    if (a == nullptr || a->row_count == 0)
        return RC_FAILED;
    // The last row becomes current: with 5 rows that is number 4. The test above has excluded the
    // empty list, where this would be -1.
    if (ArraySetCurrent(a, a->row_count - 1) != RC_OK)
        return RC_FAILED;
    if (o->widget != nullptr)
        frm_select_row(o, a->row_count - 1);
    return RC_OK;
}

Rc METH_AddEmptyRow(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_AddEmptyRow");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmObject *o = ctx->target;
    // The option text as a whole is the id of the list; when it is null or blank the method works
    // on its own target. An unknown id gives null without a look-up message.
    if (!gen::blank(ctx->options)) {
        FrmLookupQuiet quiet;
        o = ctx->frame != nullptr ? FRM_GetObjByID(str_rtrimmed(ctx->options).c_str(), ctx->frame) : nullptr;
    }
    if (o == nullptr)
        return RC_FAILED;
    Array *a = o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    if (a == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", "Methods", 1, o->id);
    if (a->row_count > 0) {
        // An empty last row is reused: calling the method twice in a row adds one line, not two.
        MDscOwner last;
        if (FRM_Fro_UnloadEl(o, a->row_count - 1, &last.d) != RC_OK || last.d == nullptr)
            return RC_FAILED;
        bool empty = true;
        // Service elements are left out of the test because their marks would make every row look
        // filled. An element without a value counts as empty.
        for (short i = frm_service_count(o); last.d[i].name != nullptr && empty; ++i)
            empty = last.d[i].value == nullptr || MDscIfEmptyEl(last.d, i) == 1;
        if (empty)
            return RC_OK;
    }
    // The columns without the service elements: the new row gets its own marks.
    MDscOwner row;
    if (FRM_MDscCreateWithoutServ(&row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, a->descr) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(row.d);
    return FRM_Tbl_AddRow(o, row.d, 0, 0, o->widget != nullptr ? 1 : 0);
}

Rc METH_SetNullValue(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_SetNullValue", reset_values, ctx, false);
}

Rc METH_SetZeroValue(MethCtx *ctx, uint16_t)
{
    // Shares reset_values with METH_SetNullValue; the flag chooses zero over empty, and traced
    // keeps the trace under the name of the method called.
    return gen::traced("METH_SetZeroValue", reset_values, ctx, true);
}

Rc METH_Inf_InitPnl(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Inf_InitPnl");
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_OK;
    MethCtx *inv = gen::invoking_ctx(ctx);
    // INFO receives the id of the frame that the invoking context belongs to, or an empty text
    // when there is none.
    const char *id = inv != nullptr && inv->frame != nullptr ? inv->frame->FRM_ID : "";
    return fld::put_value(ctx->target, -1, "INFO", KDT_STR_TYPE, static_cast<short>(std::strlen(id) + 1), id, 1);
}

Rc METH_GEN_MessageControl(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_MessageControl");
    namespace fs = std::filesystem;
    std::string log, v;
    // The log is written before END and BUFF are looked at, so the messages gathered so far reach
    // the file before buffering is ended or set anew.
    if (gen::opt_text(ctx, "LOG", log) == RC_OK && !gen::blank(log.c_str())) {
        const char *root_var = std::getenv(gen::opt_text(ctx, "WKFL", v) == RC_OK ? "VPDM_WF_DIR" : "VPDM_DIR");
        std::error_code ec;
        const fs::path root =
            fs::weakly_canonical(root_var != nullptr && *root_var ? fs::path(root_var) : fs::current_path(ec), ec);
        // Both paths are resolved before they are compared, so ".." parts and links in the option
        // are followed first.
        const fs::path file = fs::weakly_canonical(root / str_rtrimmed(log.c_str()), ec);
        const std::string r = root.string(), f = file.string();
        // The character after the common part must be a slash: with a root of /data/log the file
        // /data/logs/x begins with the same text but lies outside. A root that itself ends in a
        // slash needs no such test.
        const bool inside = !ec && fs::path(log).is_relative() && f.size() > r.size() &&
            f.compare(0, r.size(), r) == 0 && (r.back() == '/' || f[r.size()] == '/');
        if (!inside) {
            // A refused file gives a warning only; END, BUFF and DISP are still carried out.
            mess_report("W-3141-COMM-LOG_OUTSIDE_FOLDER", "Message Control", 2, log.c_str(), r.c_str());
        } else {
            char *buffer = nullptr;
            long length = 0;
            if (MESS_GetBuffer(&buffer, 0, &length) == RC_OK && buffer != nullptr) {
                std::ofstream out(file, std::ios::trunc);
                // The buffer is a run of records of MESS_LINE_LEN bytes. strnlen stops at the
                // record's end when the text fills it without a terminator, and an incomplete
                // record at the end is left out.
                for (long at = 0; out && at + MESS_LINE_LEN <= length; at += MESS_LINE_LEN)
                    out << std::string(buffer + at, strnlen(buffer + at, MESS_LINE_LEN)) << '\n';
            }
            S_MESS_FreeBuffer(&buffer);
        }
    }
    if (gen::opt_text(ctx, "END", v) == RC_OK)
        mess_leave_buffering();
    std::string buff, disp;
    const bool b = gen::opt_text(ctx, "BUFF", buff) == RC_OK, d = gen::opt_text(ctx, "DISP", disp) == RC_OK;
    if (b || d)
        return MESS_SetBuffering(buff.c_str(), disp.c_str());
    return RC_OK;
}

namespace {

// Replaces the object of that name in the target client data by a copy of source.
[[nodiscard]] Rc copy_whole(Set *target, DataObj *source, const std::string &name)
{
    if (target == nullptr)
        return RC_FAILED;
    // The copy is made before anything is deleted, because source may be the very object that the
    // loop below removes when both contexts share one client data. Kinds other than OBJ_SET are
    // handled as arrays, so entities must not be passed in.
    DataObj *copy = nullptr;
    if (source->kind == OBJ_SET)
        copy = SetCopy(static_cast<Set *>(source));
    else
        copy = ArrayCopy(static_cast<Array *>(source), 0);
    if (copy == nullptr)
        return RC_FAILED;
    std::snprintf(copy->name, sizeof copy->name, "%s", name.c_str());
    // Repeats until the name is gone, so several objects of the same name are all replaced by the
    // one copy.
    while (SetGetAddressByName(target, name.c_str()) != nullptr)
        SetDelElByName(target, name.c_str());
    if (SetAddEl(target, copy, 1) != RC_OK) {
        // The set has not taken the copy, so it is freed here by its kind. The objects it was to
        // replace are already gone by then.
        copy->kind == OBJ_SET ? SetFree(static_cast<Set *>(copy), 1) : ArrayFree(static_cast<Array *>(copy), 1);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

Rc METH_CD_ParToSon(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CD_ParToSon");
    if (ctx == nullptr)
        return RC_FAILED;
    // With no invoking context inv becomes ctx, and with none above that grand becomes inv, so
    // later steps need no null tests, but source and target client data may then be the same.
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr)
        inv = ctx;
    MethCtx *grand = gen::invoking_ctx(inv);
    if (grand == nullptr)
        grand = inv;
    std::string v, prnt = "PARAM", son;
    const bool opposite = gen::opt(ctx, "OPPOSITE", v) == RC_OK;
    if (gen::opt(ctx, "PRNT", v) == RC_OK && !gen::blank(v.c_str()))
        prnt = str_uppered(str_rtrimmed(v.c_str()));
    const bool has_son = gen::opt(ctx, "SON", v) == RC_OK && !gen::blank(v.c_str());
    if (has_son)
        son = str_uppered(str_rtrimmed(v.c_str()));
    // INVOKE and OPT may be given to this method or to the one that opened the frame; their mere
    // presence counts.
    auto here_or_invoking = [&](const char *name) {
        std::string value;
        return gen::opt(ctx, name, value) == RC_OK || gen::opt(inv, name, value) == RC_OK;
    };
    const bool invoke = here_or_invoking("INVOKE"), with_options = here_or_invoking("OPT");

    // Normally PRNT is read from the invoking client data, or with INVOKE from one level further
    // up. OPPOSITE turns the direction round: SON is read from this frame's own client data and
    // INVOKE has no effect.
    Set *source_cld = opposite ? ctx->cld : (invoke ? grand->cld : inv->cld);
    const std::string source_name = opposite ? son : prnt;
    DataObj *source =
        source_cld != nullptr && !source_name.empty() ? SetGetAddressByName(source_cld, source_name.c_str()) : nullptr;
    // A source that does not exist is no failure. OPPOSITE without SON ends here as well, as its
    // source name is empty.
    if (source == nullptr)
        return RC_OK;
    // Sets and arrays are copied whole and keep the name they were found under; only an entity's
    // values can be merged into another entity below.
    if (source->kind != OBJ_ENTITY)
        return opposite ? copy_whole(inv->cld, source, son) : copy_whole(ctx->cld, source, prnt);

    const MDscEl *values = static_cast<Entity *>(source)->descr;
    if (values == nullptr)
        return RC_FAILED;
    if (opposite) // back: into the invoking frame's entity PRNT
        return ECOM_GEN_MDscToParam(values, inv->cld, prnt.c_str());
    if (son != "PRNT") {
        const std::string target = has_son ? son : "PARAM";
        Rc rc = ECOM_GEN_MDscToParam(values, ctx->cld, target.c_str());
        // The invoking options are added after the parent's values, to the same entity, so they
        // are applied on top of what was just copied.
        if (rc == RC_OK && with_options && inv->options != nullptr && !gen::blank(inv->options))
            rc = DCOM_GEN_AnalizeParam(inv->options, ctx->cld, target.c_str());
        return rc;
    }
    // SON with the value PRNT is a special case: the values go into PARAM of this frame and of the
    // invoking one.
    Rc rc = ECOM_GEN_MDscToParam(values, ctx->cld, "PARAM");
    // The second write is skipped when both contexts share one client data, which is so when there
    // is no invoking context.
    if (rc == RC_OK && inv->cld != ctx->cld)
        rc = ECOM_GEN_MDscToParam(values, inv->cld, "PARAM");
    if (rc == RC_OK && with_options && inv->options != nullptr && !gen::blank(inv->options))
        rc = DCOM_GEN_AnalizeParam(inv->options, inv->cld, "PARAM");
    return rc;
}
