// tools/tool_small.cpp - small tool methods (see tool_small.h).
#include "tools/tool_small.h"

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/osinfo.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objget.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/frmkinds.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/frame/frm_methods.h"
#include "product/copybom_db.h"
#include "tools/fro_fill.h"
#include "tools/tool_frame.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_opts.h"
#include "tools/tool_proc.h"
#include "vault/relateddocs.h"

namespace {

// The frame of TRG_FRM (else the calling frame) and its object TRG_FRO (else
// the target). RC_OK or RC_FAILED after E-0353-COMM-INVLD_OPTN.
[[nodiscard]] Rc pick(MethCtx *ctx, const char *frame_opt, const char *object_opt, FrmFrame **frame, FrmObject **object)
{
    std::string f, o;
    if (tool_option(ctx, frame_opt, ToolOpt::Own, f) == RC_FAILED ||
        tool_option(ctx, object_opt, ToolOpt::Own, o) == RC_FAILED)
        return RC_FAILED;
    f = str_uppered(tool_squeeze(f));
    o = str_uppered(tool_squeeze(o));
    *frame = ctx->frame;
    if (!f.empty() && TOOL_FindFrameByName(FRM_GetRootFrame(), f.c_str(), frame) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", "Tools", 1, frame_opt);
    if (o.empty()) {
        *object = *frame == ctx->frame ? ctx->target : (*frame != nullptr ? (*frame)->dflt_activ_obj : nullptr);
    } else {
        *object = *frame != nullptr ? FRM_GetObjByID(o.c_str(), *frame) : nullptr;
    }
    if (*frame == nullptr || *object == nullptr)
        return mess_report("E-0353-COMM-INVLD_OPTN", "Tools", 1, o.empty() ? frame_opt : object_opt);
    return RC_OK;
}

bool panel_empty(FrmObject *o)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return true;
    for (short i = 1; e->descr[i].name != nullptr; ++i)
        if (MDscIfEmptyEl(e->descr, i) == 0)
            return false;
    return true;
}

// The single selected row of a list, made current, or a filled panel.
[[nodiscard]] Rc single_row(FrmObject *o, MethCtx *ctx, bool quiet, int32_t *row)
{
    auto fail = [quiet](const char *code) -> Rc { return quiet ? RC_FAILED : mess_report(code, "Tools"); };
    *row = 0;
    if (o->kind == FRM_KIND_TABLE) {
        const int32_t count = FRM_Fro_GetElNum(o);
        if (count <= 0)
            return fail("E-0552-GUI-LBOX-EMPTY");
        int selected = 0;
        for (int32_t r = 0; r < count; ++r)
            selected += FRM_GetRowMark(o, r, 1) == 1 ? 1 : 0;
        if (selected == 0)
            return fail("E-0602-FRM-FRO-NO_SELECTED_EL");
        if (selected > 1)
            return fail("E-6021-METH-ONLY_ONE_EL");
        if (ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
            return fail("E-0233-COMM-NO_CURR_ROW");
        *row = -1;
        for (int32_t r = 0; r < count && *row < 0; ++r) {
            int32_t id = 0;
            if (FRM_GetRowID(o, r, &id) == RC_OK && id == ctx->row_ids[ctx->position])
                *row = r;
        }
        if (*row < 0)
            return fail("W-0203-COMM-ALREADY_DEL_ROW");
        array_go_to_row(frm_array_of(o), *row); // the row lies in the list
        return RC_OK;
    }
    if (o->kind == FRM_KIND_PANEL) {
        if (str_icmp_trimmed(o->frame != nullptr ? o->frame->FRM_ID : "", "BROWSER") == 0)
            return fail("S-0249-COMM-PROGRAM_ERROR");
        return panel_empty(o) ? fail("E-0105-COMM-EMPTY_PANEL") : RC_OK;
    }
    return fail("S-0249-COMM-PROGRAM_ERROR");
}

Rc ClearAllEvWhere(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ClearAllEvWhere");
    FrmFrame *frame = nullptr;
    FrmObject *object = nullptr;
    if (ctx == nullptr || pick(ctx, "TRG_FRM", "TRG_FRO", &frame, &object) != RC_OK)
        return RC_FAILED;
    if (FRM_Fro_ClearAll(object, 1) != RC_OK)
        return RC_FAILED;
    std::string close;
    const Rc rc = tool_option(ctx, "CLOSE", ToolOpt::Own, close);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    close = tool_squeeze(close);
    if (rc != RC_OK || (close != "0" && close != "1") ||
        FRM_Frm_Close(ctx->frame, static_cast<short>(close[0] - '0')) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", "Tools", 1, "CLOSE");
    return RC_OK;
}

Rc ChkNoInterMode(MethCtx *ctx, uint16_t)
{
    std::string value;
    const Rc rc = tool_option(ctx, "NO_INTERACT", ToolOpt::Param, value);
    if (rc == RC_FAILED) {
        mess_report("E-0353-COMM-INVLD_OPTN", "Tools", 1, "NO_INTERACT");
        return rc;
    }
    return rc == RC_OK && tool_same(value, "YES") ? RC_OK : RC_NOT_FOUND;
}

Rc FileNameReplace(MethCtx *ctx, uint16_t)
{
    TraceScope trace("FileNameReplace");
    FrmFrame *frame = nullptr;
    FrmObject *object = nullptr;
    if (ctx == nullptr || pick(ctx, "TRG_FRM", "TRG_FRO", &frame, &object) != RC_OK || object->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    std::string prefix, suffix, area, alias;
    if (tool_option(ctx, "PREFIX", ToolOpt::Own, prefix) == RC_FAILED ||
        tool_option(ctx, "SUFIX", ToolOpt::Own, suffix) == RC_FAILED ||
        tool_option(ctx, "AREA_KEY", ToolOpt::Own, area) != RC_OK ||
        tool_option(ctx, "TRG_CL_AL", ToolOpt::Own, alias) != RC_OK)
        return RC_FAILED;
    prefix = str_rtrimmed(prefix.c_str());
    suffix = str_rtrimmed(suffix.c_str());
    area = tool_squeeze(area);
    alias = str_uppered(tool_squeeze(alias));
    const FrmField *name_field = nullptr, *area_field = nullptr;
    for (short f = 0; f < object->field_count; ++f) {
        const FrmField &fld = object->fields[f];
        if (str_icmp_trimmed(fld.alias, alias.c_str()) != 0 || str_icmp_trimmed(fld.cls, "DATASET") != 0)
            continue;
        if (str_icmp_trimmed(fld.name, "DSET_NAME") == 0)
            name_field = &fld;
        else if (str_icmp_trimmed(fld.name, "AREA_KEY") == 0)
            area_field = &fld;
    }
    if (name_field == nullptr || area_field == nullptr)
        return RC_OK;
    // A new name never outgrows the field: cut, it would name another file.
    const size_t room = std::min<size_t>(511, name_field->data_length > 0 ? name_field->data_length : 511);
    for (int32_t r = 0; r < FRM_Fro_GetElNum(object); ++r) {
        const void *v = FRM_Fro_GetValueByID(object, name_field->id, r);
        const std::string name = v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "";
        std::string renamed = name;
        if (prefix.size() + name.size() + suffix.size() <= room)
            renamed = prefix + name + suffix;
        else if (prefix.size() + name.size() <= room)
            renamed = prefix + name;
        else if (name.size() + suffix.size() <= room)
            renamed = name + suffix;
        std::vector<char> nb(static_cast<size_t>(name_field->data_length) + 1, '\0');
        std::snprintf(nb.data(), nb.size(), "%s", renamed.c_str());
        std::vector<char> ab(static_cast<size_t>(area_field->data_length) + 1, '\0');
        std::snprintf(ab.data(), ab.size(), "%s", area.c_str());
        if (FRM_Fro_SetValueByID(object, name_field->id, nb.data(), r, 1) != RC_OK ||
            FRM_Fro_SetValueByID(object, area_field->id, ab.data(), r, 1) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc ToolMoveFrame(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ToolMoveFrame");
    std::string parent;
    short copy = 0;
    if (ctx == nullptr || tool_flag(ctx, "COPY", ToolOpt::Own, &copy) == RC_FAILED ||
        tool_option(ctx, "NEW_PARENT_FRAME", ToolOpt::Own, parent) == RC_FAILED)
        return RC_FAILED;
    parent = str_uppered(str_rtrimmed(tool_squeeze(parent).c_str())).substr(0, 32);
    MethCtx base{};
    if (tool_level_ctx(ctx, base) != RC_OK)
        return RC_FAILED;
    FrmFrame *tool = TOOL_LoadToolFrame(&base, base.frame, base.target);
    if (tool == nullptr || parent.empty())
        return RC_FAILED;
    FrmFrame *target = nullptr;
    for (FrmFrame *c = base.frame->first_child; c != nullptr && target == nullptr; c = c->next_sibling)
        if (c != tool && str_rtrimmed(c->FRM_ID) == parent)
            target = c;
    if (target == nullptr)
        return RC_FAILED;
    if (FRM_DelTree(0, tool) != RC_OK)
        return RC_FAILED;
    return FRM_AddTree(tool, 1, target);
}

Rc TOOLInsCmplxPrc(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOLInsCmplxPrc");
    if (ctx == nullptr || ctx->target == nullptr) {
        mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", "TOOL");
        return RC_OK;
    }
    std::string id;
    if (tool_option(ctx, "FRM_FLD", ToolOpt::Own, id) != RC_OK)
        return RC_OK;
    id = str_uppered(tool_squeeze(id));
    FrmField *field = FRM_GetFldByID(id.c_str(), ctx->target);
    if (field == nullptr) {
        mess_report("E-0132-COMM-FIELD_NOT_DEFINED", "TOOL", 1, id.c_str());
        return RC_OK;
    }
    if (field->data_type != DataType::Str) {
        mess_report("E-0131-COMM-FIELD_TYPE_NOT_MATCH", "TOOL", 2, id.c_str(), "TOOLInsCmplxPrc");
        return RC_OK;
    }
    const void *v = FRM_Fro_GetValueByID(ctx->target, field->id, FRM_Fro_GetCurElNum(ctx->target));
    std::string text;
    for (const char *p = v != nullptr ? static_cast<const char *>(v) : ""; *p != '\0'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            text += *p;
    if (text.empty())
        return RC_OK;
    const size_t width = cbom::column_width("TOOL_PROC", "TOOL_PROCEDURE");
    if (width > 0 && text.size() > width) {
        mess_report("E-1036-COMM_STR_TOO_LONG", "TOOL", 1, text.c_str());
        return RC_OK;
    }
    short valid = 0;
    if (S_ChckToolProcName(text.c_str(), &valid) != RC_OK || valid == 0)
        return RC_OK;
    int32_t count = 0;
    if (cbom::select_count("SELECT COUNT(*) FROM TOOL_PROC WHERE TOOL_PROCEDURE = &1",
                           {cbom::text_bind("TOOL_PROC", "TOOL_PROCEDURE", text)}, count) != RC_OK)
        return RC_OK;
    if (count == 0) {
        MDscOwner rec;
        if (MDscAddEl(rec.out(), 1, "TOOL_PROCEDURE", KDT_STR_TYPE, 63, 0, text.c_str()) != RC_OK ||
            MDscAddEl(rec.out(), 1, "METHOD_ID", KDT_STR_TYPE, 15, 0, "RunCmplxProc") != RC_OK ||
            cbom::insert("TOOL_PROC", rec.d) != RC_OK)
            return RC_OK;
    }
    std::vector<char> buffer(static_cast<size_t>(field->data_length) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%s", text.c_str());
    frm_show_value(field->id, ctx->target, buffer.data(), 1); // the row is stored; the field is cosmetic
    return RC_OK;
}

Rc ChckFroEmpty(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ChckFroEmpty");
    FrmFrame *frame = nullptr;
    FrmObject *object = nullptr;
    if (ctx == nullptr || pick(ctx, "CHK_FRM", "CHK_FRO", &frame, &object) != RC_OK)
        return RC_FAILED;
    std::string no;
    const Rc has_no = tool_option(ctx, "NO", ToolOpt::Own, no);
    if (has_no == RC_FAILED)
        return RC_FAILED;
    long expected = 0;
    if (has_no == RC_OK) {
        no = tool_squeeze(no);
        if (no.empty())
            return mess_report("E-2010-COMM-EMPTY_ATTR_NAME", "Tools", 1, "NO");
        expected = std::strtol(no.c_str(), nullptr, 10);
        if (expected < 0)
            return mess_report("E-1033-ATTR-NEGATIVE", "Tools", 1, "NO");
    }
    if (object->kind == FRM_KIND_TABLE)
        return FRM_Fro_GetElNum(object) == expected ? RC_OK : RC_NOT_FOUND;
    if (frm_kind_is_value_panel(object->kind)) {
        const bool empty = panel_empty(object);
        return (empty && expected == 0) || (!empty && expected > 0) ? RC_OK : RC_NOT_FOUND;
    }
    return mess_report("S-0249-COMM-PROGRAM_ERROR", "ChckFroEmpty");
}

Rc ChckOSPlatform(MethCtx *ctx, uint16_t)
{
    const int32_t running = FBAS_GetOSType();
    if (running == FBAS_OSNameToCode("UnknownOSType"))
        return RC_FAILED;
    const struct {
        const char *option;
        uint32_t mask;
    } checks[] = {{"OSTYPE", 0xFF000000u}, {"OSMJRVER", 0xFFFF0000u}, {"OSVER", 0xFFFFFF00u}, {"OSPLATF", 0xFFFFFFFFu}};
    for (const auto &c : checks) {
        std::string name;
        const Rc rc = tool_option(ctx, c.option, ToolOpt::Own, name);
        if (rc == RC_NOT_FOUND)
            continue;
        name = tool_squeeze(name);
        if (rc != RC_OK || name.empty())
            return RC_FAILED;
        const uint32_t mine = static_cast<uint32_t>(running) & c.mask;
        if (mine != static_cast<uint32_t>(FBAS_OSNameToCode(name.c_str())))
            return RC_FAILED;
    }
    return RC_OK;
}

Rc UpdateSelPFO(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("UpdateSelPFO");
    short add = 0, quiet = 0;
    std::string fields, close;
    if (ctx == nullptr || ctx->target == nullptr || tool_flag(ctx, "ADD", ToolOpt::Own, &add) == RC_FAILED ||
        tool_flag(ctx, "NOERROR", ToolOpt::Own, &quiet) == RC_FAILED ||
        tool_option(ctx, "UPD_FLDS", ToolOpt::Own, fields) == RC_FAILED ||
        tool_option(ctx, "CLOSE", ToolOpt::Own, close) == RC_FAILED)
        return RC_FAILED;
    int32_t row = 0;
    if (single_row(ctx->target, ctx, quiet == 1, &row) != RC_OK)
        return RC_FAILED;
    MDscOwner values;
    if (FRM_Fro_UnloadEl(ctx->target, row, values.out()) != RC_OK || values.d == nullptr)
        return RC_FAILED;
    MethCtx *opened = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    FrmObject *receiver = opened != nullptr ? opened->target : nullptr;
    if (receiver == nullptr)
        return RC_FAILED;
    MDscOwner chosen;
    MDscEl *source = values.d;
    fields = str_uppered(fields);
    if (!tool_squeeze(fields).empty()) {
        size_t at = 0;
        while (at < fields.size()) {
            const size_t start = fields.find_first_not_of(" \t\r\n", at);
            if (start == std::string::npos)
                break;
            const size_t end = fields.find_first_of(" \t\r\n", start);
            const std::string name = fields.substr(start, end == std::string::npos ? std::string::npos : end - start);
            at = end == std::string::npos ? fields.size() : end;
            short index = -1;
            if (MDscFindValue(values.d, name.c_str(), &index) == nullptr && index < 0) {
                if (quiet == 1)
                    continue;
                return mess_report("E-0300-COMM-ATTR_NOT_IN_FRO", "Tools", 2, name.c_str(), ctx->target->id);
            }
            const MDscEl &el = values.d[index];
            if (MDscAddEl(chosen.out(), 1, el.name, el.type, el.length, 0, el.value) != RC_OK)
                return RC_FAILED;
        }
        source = chosen.d;
    }
    if (source == nullptr)
        return RC_OK;
    const Rc rc =
        add == 1 ? FRM_Fro_AddEl(receiver, source, 0, 0, 1) : FRM_MDscCopyClToCurrRow(source, receiver, nullptr, 1);
    if (rc != RC_OK)
        return rc;
    if (receiver->kind == FRM_KIND_TABLE)
        (void)FRM_Fro_Update(receiver); // the rows are in place; the redisplay follows
    close = tool_squeeze(close);
    if (close == "1")
        (void)METH_Frm_Close(ctx, group); // the copy is done; closing is the caller's wish
    else if (!close.empty())
        MESS_GetFocus();
    return RC_OK;
}

Rc SwitchChckBut(MethCtx *ctx, uint16_t)
{
    std::string current, related;
    for (auto [name, value] : {std::pair<const char *, std::string *>{"CRNT_FLD", &current}, {"REL_FLD", &related}}) {
        const Rc rc = tool_option(ctx, name, ToolOpt::Own, *value);
        if (rc == RC_NOT_FOUND) {
            mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Tools", 1, name);
            return RC_NOT_FOUND;
        }
        if (rc != RC_OK)
            return RC_FAILED;
        *value = str_uppered(tool_squeeze(*value));
    }
    FrmObject *o = ctx->target;
    if (o == nullptr)
        return RC_FAILED;
    const int32_t row = FRM_Fro_GetCurElNum(o);
    short values[2] = {0, 0};
    int i = 0;
    for (const std::string *id : {&current, &related}) {
        const FrmField *f = FRM_GetFldByID(id->c_str(), o);
        if (f == nullptr)
            return mess_report("E-0126-COMM-WRONG_FIELD_ID", "Tools", 1, id->c_str());
        const void *v = FRM_Fro_GetValueByID(o, id->c_str(), row);
        if (v != nullptr && f->data_type == DataType::Short)
            std::memcpy(&values[i], v, sizeof(short));
        ++i;
    }
    if (values[0] == 1 && values[1] == 1) {
        const short zero = 0;
        if (FRM_Fro_SetValueByID(o, related.c_str(), &zero, row, 0) != RC_OK)
            return RC_FAILED;
    }
    frm_refresh_shown(o); // the row holds the values; without a window there is nothing to redraw
    return RC_OK;
}

const MethTable kSmallMethods[] = {
    {"ClearAllEvWhere", meth_address(&ClearAllEvWhere)},
    {"ChkNoInterMode", meth_address(&ChkNoInterMode)},
    {"FileNameReplace", meth_address(&FileNameReplace)},
    {"ToolMoveFrame", meth_address(&ToolMoveFrame)},
    {"TOOLInsCmplxPrc", meth_address(&TOOLInsCmplxPrc)},
    {"ChckFroEmpty", meth_address(&ChckFroEmpty)},
    {"ChckOSPlatform", meth_address(&ChckOSPlatform)},
    {"UpdateSelPFO", meth_address(&UpdateSelPFO)},
    {"SwitchChckBut", meth_address(&SwitchChckBut)},
};

} // namespace

Rc TOOL_RegisterSmallMethods()
{
    return meth_register_rows(kSmallMethods);
}

Rc TOOL_FetchRelatedFiles(const MDscEl *dset)
{
    TraceScope trace("TOOL_FetchRelatedFiles");
    if (dset == nullptr)
        return RC_FAILED;
    cbom::Row link;
    Rc rc = cbom::select_row("SELECT DOC_KEY, REVISION FROM DOC_DATASET WHERE DSET_KEY = &1 AND DSET_REVISION = &2",
                             {cbom::text_bind("DOC_DATASET", "DSET_KEY", cbom::text(dset, "DSET_KEY")),
                              cbom::text_bind("DOC_DATASET", "DSET_REVISION", cbom::text(dset, "REVISION"))},
                             link);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    cbom::Row doc;
    rc = cbom::select_row("SELECT * FROM DOC WHERE DOC_KEY = &1 AND REVISION = &2",
                          {cbom::text_bind("DOC", "DOC_KEY", cbom::text(link.get(), "DOC_KEY")),
                           cbom::text_bind("DOC", "REVISION", cbom::text(link.get(), "REVISION"))},
                          doc);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    const std::string type = std::to_string(cbom::number(doc.get(), "DOC_TYPE"));
    short related = 0;
    rc = STUP_GetValue("RELATED_FILE", &related, KDT_SHORT_TYPE, 2, type.c_str());
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    if (related != 5 && related != 6)
        return RC_OK;
    rc = FindRelatedDocs(doc.get(), "M2", nullptr, 3, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}
