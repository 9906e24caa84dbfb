// methods/query/rev_pick.cpp - the revision pick of a list row (see rev_pick.h).
#include "methods/query/rev_pick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_title.h"
#include "meta/query/listfill.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *AREA = "Revisions";

// The row of list the user chose: with MENU among the opening options its
// first selected row, else its current row. -1 after a report.
int32_t source_row(const MethCtx *inv, FrmObject *list)
{
    std::string menu;
    if (inv && gen::opt_text(inv, "MENU", menu) == RC_OK) {
        const int32_t row = FRM_Fro_GetFirstSelectedElNum(list);
        if (row < 0)
            mess_report("E-0248-COMM-NO_SELECTED_ROWS", AREA);
        return row;
    }
    int32_t row = FRM_Fro_GetCurElNum(list);
    if (row < 0)
        row = FRM_Fro_GetFirstSelectedElNum(list);
    if (row < 0)
        mess_report("E-0248-COMM-NO_SELECTED_ROWS", AREA);
    return row;
}

// The object's main identifier (without REVISION when without_rev and the
// identifier has it) with the values of the row. 1, 3.
[[nodiscard]] Rc identifier_of(const std::string &cls, FrmObject *list, int32_t row, bool without_rev, MDscOwner &key)
{
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK || !ident.d)
        return RC_FAILED;
    bool has_rev = false;
    for (short i = 0; ident.d[i].name; ++i)
        has_rev = has_rev || std::strcmp(ident.d[i].name, "REVISION") == 0;
    for (short i = 0; ident.d[i].name; ++i) {
        const MDscEl &el = ident.d[i];
        if (without_rev && has_rev && std::strcmp(el.name, "REVISION") == 0)
            continue;
        const void *v = FRM_Fro_GetValueByName(list, el.name, cls.c_str(), "", row);
        if (!v)
            return mess_report("E-0314-DESC-FLD", AREA, 1, el.name);
        if (MDscAddEl(&key.d, 1, el.name, el.type, el.length, static_cast<short>(mdsc_precision(el)), v) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    }
    return RC_OK;
}

// The class of a list: its own, else the context's.
std::string class_of(const MethCtx *ctx, const FrmObject *list)
{
    std::string cls = ctx && ctx->class_name ? str_rtrimmed(ctx->class_name) : std::string();
    if (cls.empty() && list)
        cls = str_rtrimmed(list->base_class);
    return str_uppered(cls);
}

// The rows of cls matching key, laid out as the list's class columns.
Rc select_rows(const std::string &cls, FrmObject *list, MDscEl *key, ArrayOwner &found)
{
    MDscEl *row = nullptr, *part = nullptr;
    if (DCOM_Quer_GetBaseMDsc(list, cls.c_str(), &row, &part) != RC_OK) {
        MDscFree(part, 1);
        MDscFree(row, 1);
        return RC_FAILED;
    }
    const Rc rc = ETRN_SelectFromClass(cls.c_str(), key, part, OPEN_FLEXIBLE, &found.a, nullptr, 0, 10, 1, nullptr, 10,
                                       nullptr, TRANS_END_NO_ROLLBACK);
    MDscFree(part, 1);
    MDscFree(row, 1);
    return rc;
}

std::string option_here_or_up(const MethCtx *ctx, const MethCtx *inv, const char *name, std::size_t max)
{
    std::string v;
    if (gen::opt(ctx, name, v) != RC_OK || gen::blank(v.c_str())) {
        v.clear();
        if (inv)
            v = gen::opt_or_empty(inv, name);
    }
    return str_rtrimmed(v.c_str()).substr(0, max);
}

} // namespace

Rc REV_SlctRevInitFrm(MethCtx *ctx, uint16_t)
{
    TraceScope trace("REV_SlctRevInitFrm");
    const MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv ? inv->target : nullptr;
    if (!gen::is_list(list) || !gen::is_list(ctx->target))
        return RC_FAILED;
    const int32_t row = source_row(inv, list);
    if (row < 0)
        return RC_FAILED;
    const std::string cls = class_of(ctx, list);
    MDscOwner key;
    if (cls.empty() || identifier_of(cls, list, row, true, key) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    const Rc rc = select_rows(cls, ctx->target, key.d, found);
    if (rc != RC_OK || !found.a || found.a->row_count == 0)
        return RC_FAILED;
    FrmObject *target = ctx->target;
    if (FRM_Tbl_DeleteAll(target, 0) != RC_OK || FRM_Tbl_AddArray(target, found.a, 0) != RC_OK)
        return RC_FAILED;
    Array *rows = frm_array_of(target);
    frm_give_row_ids(target, 0, rows->row_count - 1);
    FRM_Tbl_UnSelectAll(target, 1);
    frm_mark_row(target, 0, 1, 1);
    frm_table_refresh_shown(target);
    return RC_OK;
}

Rc REV_SlctRevOkBut(MethCtx *ctx, uint16_t)
{
    TraceScope trace("REV_SlctRevOkBut");
    const MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv ? inv->target : nullptr;
    FrmObject *revs = ctx->target;
    if (!gen::is_list(list) || !gen::is_list(revs))
        return RC_FAILED;
    // The row under the opening list's cursor (the one the frame was opened for).
    int32_t source = FRM_Fro_GetCurElNum(list);
    if (source < 0)
        source = source_row(inv, list);
    const int32_t chosen = FRM_Fro_GetFirstSelectedElNum(revs);
    if (source < 0 || chosen < 0)
        return chosen < 0 && source >= 0 ? mess_report("E-0248-COMM-NO_SELECTED_ROWS", AREA) : RC_FAILED;
    const std::string cls = class_of(ctx, revs);
    MDscOwner key;
    if (cls.empty() || identifier_of(cls, revs, chosen, false, key) != RC_OK)
        return RC_FAILED;
    // The whole stored object, as the opening list lays it out.
    ArrayOwner found;
    const Rc rc = select_rows(cls, list, key.d, found);
    if (rc == RC_NOT_FOUND || (rc == RC_OK && (!found.a || found.a->row_count == 0)))
        return mess_report("E-0314-DESC-FLD", AREA, 1, cls.c_str());
    if (rc != RC_OK || ArrayMDscToRow(found.a, 0) != RC_OK)
        return RC_FAILED;
    const Rc upd = FRM_MDscCopyClToRow(found.a->descr, list, cls.c_str(), 0, source);
    ArrayMDscToBase(found.a);
    if (upd != RC_OK)
        return RC_FAILED;
    list->pending = 1;
    frm_refresh_shown(list);
    return RC_OK;
}

Rc REV_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("REV_InitTitle");
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string field_id = option_here_or_up(ctx, inv, "DSGN_FLD", 32);
    if (field_id.empty())
        field_id = "DSGN_FLD";
    const std::string tmpl_key = option_here_or_up(ctx, inv, "TMPL", 32);
    std::string pattern;
    if (!tmpl_key.empty()) {
        std::string buf(1025, '\0');
        if (DICT_GetAccess(tmpl_key.c_str(), buf.data(), buf.size(), 0) == RC_OK) {
            buf.resize(std::strlen(buf.c_str()));
            if (buf != META_NOT_FOUND)
                pattern = str_rtrimmed(buf.c_str());
        }
    }
    const std::string descr = pattern.empty() ? option_here_or_up(ctx, inv, "DESCR_NAME", 32) : std::string();
    FrmObject *target = ctx->target;
    if (!target || !FRM_GetFldByID(field_id.c_str(), target))
        return RC_FAILED;
    FrmObject *list = gen::invoking_obj(ctx);
    if (!gen::is_list(list))
        return RC_FAILED;
    const int32_t row = source_row(inv, list);
    if (row < 0)
        return RC_FAILED;
    const std::string cls = str_uppered(str_rtrimmed(list->base_class));
    MDscOwner object;
    if (cls.empty() || FRM_MDscCopyClFromRow(&object.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, row) != RC_OK)
        return RC_FAILED;
    char *designation = nullptr;
    if (ETRN_ObjectDesignation(cls.c_str(), pattern.empty() ? nullptr : pattern.c_str(),
                               descr.empty() ? nullptr : descr.c_str(), object.d, 0, &designation) != RC_OK) {
        std::free(designation);
        return RC_FAILED;
    }
    const std::string shown = designation ? designation : "";
    std::free(designation);
    char *class_title = nullptr;
    std::string title;
    if (DICT_GetClassTitle(cls.c_str(), &class_title, 0) == RC_OK && class_title)
        title = str_rtrimmed(class_title);
    delete[] class_title;
    if (title.empty())
        title = cls;
    if (FRM_Pnl_SetValueByID(field_id.c_str(), target, shown.substr(0, 80).c_str(), target->widget != nullptr) != RC_OK)
        return RC_FAILED;
    // OBJ_DSGN travels as a value of PARAM, never pasted into option text.
    const std::string obj_dsgn = "For " + title + ": " + shown;
    MDscOwner param;
    if (MDscAddEl(&param.d, 1, "OBJ_DSGN", KDT_STR_TYPE, static_cast<short>(obj_dsgn.size() + 1), 0,
                  obj_dsgn.c_str()) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
    if (cld && ECOM_GEN_MDscToParam(param.d, cld, "PARAM") != RC_OK)
        return RC_FAILED;
    // The frame's title line, when the method names one (title options).
    std::string title_field;
    if (gen::opt_text(ctx, "TTL_FLD_NM", title_field) != RC_OK)
        return RC_OK;
    return DCOM_Gen_TitleFromOptions(ctx, inv ? inv : ctx, cls.c_str(), target, false);
}

namespace {

const MethTable rev_pick_table[] = {
    {"SlctRevInitFrm", meth_address(&REV_SlctRevInitFrm)},
    {"SlctRevOkBut", meth_address(&REV_SlctRevOkBut)},
    {"REVInitTit", meth_address(&REV_InitTitle)},
};

} // namespace

Rc RPCK_RegisterMethods()
{
    return meth_register_rows(rev_pick_table);
}
