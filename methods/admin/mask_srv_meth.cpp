// methods/admin/mask_srv_meth.cpp - identifier mask administration (see
// mask_srv_meth.h).
#include "methods/admin/mask_srv_meth.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_params.h"
#include "meta/query/listfill.h"
#include "methods/admin/adm_choice.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Mask";

Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

// A value of an entity of the client data, "" when absent.
std::string entity_value(Set *cld, const char *entity, const char *name)
{
    DataObj *o = cld != nullptr ? SetGetAddressByName(cld, entity) : nullptr;
    const MDscEl *d = o != nullptr && o->kind == OBJ_ENTITY ? ObjGetMDsc(o) : nullptr;
    return d != nullptr ? gen::text_value(d, name) : "";
}

[[nodiscard]] Rc to_param(Set *cld, std::initializer_list<std::pair<const char *, std::string>> values)
{
    MDscOwner d;
    for (const auto &[name, v] : values)
        if (add_text(d, name, v) != RC_OK)
            return RC_FAILED;
    return cld != nullptr ? ECOM_GEN_MDscToParam(d.d, cld, "PARAM") : RC_FAILED;
}

// Fills a list with the rows of cls that the condition (built here) selects.
Rc fill(FrmObject *list, const char *cls, const std::string &condition)
{
    if (list == nullptr || !gen::is_list(list))
        return RC_OK;
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    const Rc rc = DCOM_Quer_BaseClassFullList(list, cls, 0, condition.c_str(), 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    return adm::refilled(list);
}

std::string attr_title(const std::string &cls, const std::string &attr, bool *found)
{
    ClassAttr *a = nullptr;
    *found = false;
    if (get_attr_descriptor(cls.c_str(), attr.c_str(), &a, 0) != RC_OK || a == nullptr || gen::blank(a->ATTR_EXT_NAME))
        return "";
    *found = true;
    return adm::dict(str_rtrimmed(a->ATTR_EXT_NAME).c_str(), str_rtrimmed(a->ATTR_EXT_NAME));
}

// The project masks of the invoking mask service: its class and key, and
// the mask the option MASK_ID names (S-0026 when any of them is missing).
struct ProjMask {
    std::string cls, key, mask_id;
};

[[nodiscard]] Rc proj_mask_of(MethCtx *ctx, ProjMask &pm)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    pm.cls = entity_value(inv != nullptr ? inv->cld : nullptr, "MASK_SERV", "CLASS_NAME");
    pm.key = entity_value(inv != nullptr ? inv->cld : nullptr, "MASK_SERV", "KEY_NAME");
    if (gen::opt(ctx, "MASK_ID", pm.mask_id) != RC_OK || gen::blank(pm.mask_id.c_str()) || pm.cls.empty() ||
        pm.key.empty())
        return mess_report("S-0026-COMM-NOOPTIONS", kArea, 1, "MASK_ID");
    pm.mask_id = str_rtrimmed(pm.mask_id.c_str());
    return RC_OK;
}

// The PROJ_MASK row of a project.
[[nodiscard]] Rc proj_mask_row(const ProjMask &pm, const std::string &project, MDscOwner &row)
{
    if (add_text(row, "PROJECT_ID", project) != RC_OK || add_text(row, "CLASS_NAME", pm.cls) != RC_OK ||
        add_text(row, "KEY_NAME", pm.key) != RC_OK || add_text(row, "MASK_ID", pm.mask_id) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

} // namespace

std::string MASK_SqlLiteral(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

Rc AttrInIDent(const char *cls)
{
    MDscOwner ident;
    ClassStructure *st = nullptr;
    if (cls == nullptr || MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK ||
        get_class_structure(cls, &st) != RC_OK || st == nullptr)
        return RC_FAILED;
    for (short i = 0; i < st->count; ++i) {
        short idx = -1;
        MDscFindValue(ident.d, st->attrs[i].ATTR_NAME, &idx);
        if (idx < 0)
            return RC_OK;
    }
    return RC_FAILED;
}

Rc DES_GEN_SelectClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_SelectClass");
    std::vector<adm::Row> classes;
    if (adm::select_rows("SELECT DISTINCT CLASS_NAME FROM ZZ_MASK_SERV ORDER BY CLASS_NAME", {}, classes) != RC_OK)
        return RC_FAILED;
    adm::Choice first;
    first.columns = {{"CLASS_NAME", 32}, {"CLASS_DESCR", 80}};
    first.titles = {{"CLASS_DESCR", "GenClassName"}};
    first.title = adm::dict("STitSlctCls", "");
    for (adm::Row &r : classes) {
        char *title = nullptr;
        std::string descr = r["CLASS_NAME"];
        if (DICT_GetClassTitle(descr.c_str(), &title, 1) == RC_OK && title != nullptr && !gen::blank(title))
            descr = str_rtrimmed(title);
        delete[] title;
        first.rows.push_back({{"CLASS_NAME", r["CLASS_NAME"]}, {"CLASS_DESCR", descr}});
    }
    std::vector<adm::Row> chosen;
    Rc rc = adm::choose(ctx, first, chosen);
    if (rc != RC_OK)
        return rc;
    const std::string cls = chosen[0]["CLASS_NAME"];

    std::vector<adm::Row> keys;
    if (adm::select_rows("SELECT * FROM ZZ_MASK_SERV WHERE CLASS_NAME = &1 ORDER BY KEY_NAME",
                         {{"ZZ_MASK_SERV", "CLASS_NAME", cls}}, keys) != RC_OK)
        return RC_FAILED;
    if (keys.empty())
        return RC_NOT_FOUND;
    adm::Row pick = keys[0];
    if (keys.size() > 1) {
        adm::Choice second;
        second.columns = {{"KEY_NAME", 32}, {"ATTR_DESCR", 80}};
        second.hidden = {"KEY_NAME"};
        second.titles = {{"ATTR_DESCR", "LBoxTitAttrLst"}};
        second.title = adm::dict("STitSlctKey", "");
        for (adm::Row &k : keys) {
            bool found = false;
            const std::string descr = attr_title(cls, k["KEY_NAME"], &found);
            if (!found)
                return mess_report("S-0003-TRANS-ATTNOTFOUND", kArea, 2, k["KEY_NAME"].c_str(), cls.c_str());
            second.rows.push_back({{"KEY_NAME", k["KEY_NAME"]}, {"ATTR_DESCR", descr}});
        }
        rc = adm::choose(ctx, second, chosen);
        if (rc != RC_OK)
            return rc;
        for (adm::Row &k : keys)
            if (k["KEY_NAME"] == chosen[0]["KEY_NAME"])
                pick = k;
    }
    // MASK_SERV: a copy of the chosen row.
    MDscOwner serv;
    for (const auto &[name, value] : pick)
        if (add_text(serv, name.c_str(), value) != RC_OK)
            return RC_FAILED;
    if (ctx->cld == nullptr || ECOM_AddEntToClientData(ctx->cld, serv.release(), "MASK_SERV") != RC_OK)
        return RC_FAILED;
    const std::string cond =
        "CLASS_NAME = " + MASK_SqlLiteral(pick["CLASS_NAME"]) + " AND KEY_NAME = " + MASK_SqlLiteral(pick["KEY_NAME"]);
    if (to_param(ctx->cld, {{"ADD_COND", cond}}) != RC_OK)
        return RC_FAILED;
    return fill(ctx->target, "ZZ_MASK", cond);
}

Rc DES_GEN_LoadProject(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_LoadProject");
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *masks = inv != nullptr ? inv->target : nullptr;
    const int32_t row = masks != nullptr ? FRM_Fro_GetFirstSelectedElNum(masks) : -1;
    if (row < 0)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", kArea);
    MDscOwner values;
    if (FRM_Fro_UnloadEl(masks, row, &values.d) != RC_OK)
        return RC_FAILED;
    const std::string mask_id = gen::text_value(values.d, "MASK_ID");
    const std::string cond = "MASK_ID = " + MASK_SqlLiteral(mask_id);
    if (to_param(ctx->cld, {{"MASK_ID", mask_id}, {"ADD_COND", cond}}) != RC_OK)
        return RC_FAILED;
    return fill(ctx->target, "PROJ_MASK", cond);
}

Rc DES_GEN_AddProject(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_AddProject");
    ProjMask pm;
    if (const Rc rc = proj_mask_of(ctx, pm); rc != RC_OK)
        return rc;
    FrmObject *list = ctx->target;

    adm::Choice projects;
    projects.load = true;
    projects.cls = "PROJECT";
    projects.mode = 5;
    projects.title = adm::dict("STitSlctPrj", "");
    std::vector<adm::Row> chosen;
    const Rc rc = adm::choose(ctx, projects, chosen);
    if (rc != RC_OK)
        return rc;
    std::vector<std::string> attached;
    for (adm::Row &p : chosen) {
        const std::string project = p["PROJECT_ID"];
        std::string pv = project, cv = pm.cls, kv = pm.key;
        if (record_exists("PROJ_MASK", 3, "PROJECT_ID", pv.data(), "CLASS_NAME", cv.data(), "KEY_NAME", kv.data()) ==
            RC_OK) {
            mess_report("E-0002-TRANS-DUPLICATED_KEY", kArea, 3, pm.cls.c_str(), pm.key.c_str(), project.c_str());
            continue;
        }
        MDscOwner obj;
        if (proj_mask_row(pm, project, obj) != RC_OK || ETRN_InsertObj("PROJ_MASK", obj.d, 0, 2, 1, 0, 0) != RC_OK) {
            rollback_after_failure();
            return RC_FAILED;
        }
        attached.push_back(project);
    }
    if (attached.empty())
        return RC_OK;
    if (trans_commit() != RC_OK)
        return RC_FAILED;
    for (const std::string &project : attached) {
        MDscOwner row;
        if (proj_mask_row(pm, project, row) != RC_OK)
            return RC_FAILED;
        if (list != nullptr && gen::is_list(list) && FRM_Tbl_AddRow(list, row.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc DES_GEN_DelProject(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_DelProject");
    ProjMask pm;
    if (const Rc rc = proj_mask_of(ctx, pm); rc != RC_OK)
        return rc;
    FrmObject *list = ctx->target;
    if (list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    bool any = false;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        if ((FRM_GetRowMark(list, r, 1) & 1) == 0)
            continue;
        MDscOwner row, key_values;
        if (FRM_Fro_UnloadEl(list, r, &row.d) != RC_OK ||
            proj_mask_row(pm, gen::text_value(row.d, "PROJECT_ID"), key_values) != RC_OK) {
            rollback_after_failure();
            return RC_FAILED;
        }
        const Rc rc = ETRN_DeleteObj("PROJ_MASK", 1, key_values.d, DEL_REF_REFUSE, 2, 0);
        if (rc != RC_OK && rc != RC_NOT_FOUND) {
            rollback_after_failure();
            return RC_FAILED;
        }
        any = true;
    }
    if (!any)
        return RC_OK;
    if (trans_commit() != RC_OK)
        return RC_FAILED;
    return adm::delete_selected(list);
}

Rc DES_GEN_SetPrimaryVals(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_SetPrimaryVals");
    MethCtx *inv = gen::invoking_ctx(ctx);
    DataObj *serv = inv != nullptr && inv->cld != nullptr ? SetGetAddressByName(inv->cld, "MASK_SERV") : nullptr;
    const MDscEl *values = serv != nullptr && serv->kind == OBJ_ENTITY ? ObjGetMDsc(serv) : nullptr;
    FrmObject *panel = ctx->target;
    if (values == nullptr || panel == nullptr)
        return RC_FAILED;
    std::string test_fld = "TEST_MASK", named;
    if (gen::opt(ctx, "TEST_FLD", named) == RC_OK && !gen::blank(named.c_str()))
        test_fld = str_uppered(str_rtrimmed(named.c_str()));
    for (short i = 0; i < panel->field_count; ++i)
        if (std::string(panel->fields[i].id) == "MASK_ID")
            frm_open_field(&panel->fields[i], 1, panel->widget != nullptr);
    MDscOwner fill;
    for (short i = 0; values[i].name != nullptr; ++i)
        if (std::string(values[i].name).rfind("ZZ_", 0) != 0 && std::string(values[i].name) != "DB_ZZ_ID" &&
            add_text(fill, values[i].name, gen::text_value(values, values[i].name)) != RC_OK)
            return RC_FAILED;
    if (add_text(fill, "DEFAULT_SIGN", "0") != RC_OK || add_text(fill, "READY_FLAG", "1") != RC_OK ||
        add_text(fill, "USER_MAX_MASK", "") != RC_OK || add_text(fill, test_fld.c_str(), "") != RC_OK)
        return RC_FAILED;
    // Names of the mask row that the panel lacks are no error.
    FrmLookupQuiet quiet;
    if (FRM_Pnl_SetValueByMDsc(panel, fill.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}
