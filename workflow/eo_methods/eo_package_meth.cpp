// workflow/eo_methods/eo_package_meth.cpp - EO package attach, detach, EO id and lock methods.
#include "core/result.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_package_meth.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objupd.h"
#include "db/store_util.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/objsvc.h"
#include "vault/cometh_util.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_attach.h"
#include "workflow/eo/eo_history.h"
#include "workflow/layout/graph_multi.h"
#include "workflow/eo/paramlist.h"
#include "workflow/eo_methods/meth_rows.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Workflow";

using wf_meth::rows_worked_on;

// The values of cls in a list row, by attribute name.
[[nodiscard]] Rc row_values(FrmObject *list, const char *cls, int32_t row, MDscOwner &out)
{
    out.reset();
    return FRM_MDscCopyClFromRow(out.out(), MDSC_NAMES_EACH, nullptr, list, cls, 0, row) == RC_OK ? RC_OK : RC_FAILED;
}

// The EO id of a tool step, else the option (text or PARAM), else the same
// option in the contexts that opened the calling frame, up the chain.
std::string eo_from_chain(const MethCtx *ctx)
{
    std::string eo = cometh::workflow_step(ctx).eo;
    if (!eo.empty())
        return eo;
    const MethCtx *c = ctx;
    for (int depth = 0; c != nullptr && depth < 64; ++depth) {
        if (cometh::opt(c, "EO_ID", 2, eo) == RC_OK && !eo.empty())
            return eo;
        c = c->frame != nullptr ? c->frame->invocation_ctx : nullptr;
    }
    return "";
}

// The object's EO_ID becomes value unless it holds it already; authorisation
// checks off, no commit. A missing object is passed over.
[[nodiscard]] Rc write_eo_id(const char *object_class, const MDscEl *values, const std::string &value)
{
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, object_class, 0) != RC_OK)
        return RC_FAILED;
    DescrBuilder(ident.d).copy(values, 0);
    char buf[64] = {};
    char *current = buf;
    Rc rc = DCOM_CheckLockObj(object_class, ident.d, &current);
    const std::string now = current != nullptr ? wf::trim(current) : "";
    if (current != nullptr && current != buf)
        std::free(current);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK || now == value)
        return rc;
    MDscOwner upd;
    if (wf::record(object_class, {{"EO_ID", value}}, upd) != RC_OK)
        return RC_FAILED;
    AuthChecksOff off;
    return ETRN_UpdateObj(object_class, 0, ident.d, upd.d, 2, TRANS_END_NO_ROLLBACK, 1);
}

Rc METH_UpdateResponse(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_UpdateResponse");
    std::string cls;
    Rc rc = cometh::opt(ctx, "CLASS", 0, cls);
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    rc = BuildParamaterListMdsc(ctx, "FIELDS", key.out(), 0, cls.c_str());
    return rc != RC_OK ? rc : DCOM_WRKF_UpdateResponse(cls.c_str(), key.d);
}

Rc METH_WRKF_DeleteObj(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_DeleteObj");
    constexpr const char *kMeth = "Method WRKF DELETE";
    const char *names[] = {"CLASS", "TRG_CLS", "FRM_OBJ"};
    std::string values[3];
    for (int i = 0; i < 3; ++i)
        if (cometh::opt(ctx, names[i], 0, values[i]) != RC_OK || values[i].empty()) {
            for (int j = i; j < 3; ++j)
                mess_report("E-0353-COMM-INVLD_OPTN", kMeth, 1, names[j]);
            return RC_FAILED;
        }
    const std::string &cls = values[0], &target = values[1];
    // The order's panel: in the calling frame, else in a frame it was opened from.
    FrmObject *panel_obj = nullptr;
    for (FrmFrame *f = ctx->frame; f != nullptr && panel_obj == nullptr; f = f->parent)
        panel_obj = FRM_GetObjByID(values[2].c_str(), f);
    Entity *panel = cometh::entity_of(panel_obj);
    if (panel == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kMeth);
    if (wf_eo_status(store::el_long(panel->descr, "STATUS", 0)) == WF_EO_ACTIVE)
        return mess_report("W-2017-WF-EO-DETACH", kArea);
    const std::string eo = wf::value_text(panel->descr, "EO_ID");
    FrmObject *list = ctx->target;
    for (int32_t row : rows_worked_on(ctx, list, group)) {
        MDscOwner key, values_row;
        void *block = nullptr;
        if (MDscCreateIdentObj(key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, target.c_str(), 0) != RC_OK ||
            row_values(list, target.c_str(), row, values_row) != RC_OK)
            return RC_FAILED;
        DescrBuilder(key.d).copy(values_row.d, 0);
        MDscOwner cond;
        if (wf::record(cls.c_str(), {{"EO_ID", eo}}, cond) != RC_OK)
            return RC_FAILED;
        // The package row's key: the EO and the object's identifier.
        MDscOwner full;
        void *fblock = nullptr;
        if (MDscCreateIdentObj(full.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &fblock, cls.c_str(), 0) != RC_OK)
            return RC_FAILED;
        DescrBuilder(full.d).copy(key.d, 0).copy(cond.d, 0);
        const Rc rc = ETRN_DeleteGroup(cls.c_str(), 0, full.d, 0, TRANS_END_NO_ROLLBACK, 0, 0);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_OK;
}

Rc METH_WRKFMassFillDB(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKFMassFillDB");
    std::string cls, eo, attall, route;
    if (cometh::opt(ctx, "DB_CL", 0, cls) != RC_OK || cls.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "METH_WRKFMassFillDB");
    MDscOwner record;
    void *block = nullptr;
    if (MDscCreateDBObj(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls.c_str()) != RC_OK)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, cls.c_str());
    const bool have_eo = cometh::opt(ctx, "EO_ID", 2, eo) == RC_OK;
    if (have_eo && cometh::opt(ctx, "ATTALL", 2, attall) == RC_OK)
        return AttachAllObjectsToAllSteps(eo.c_str(), attall.c_str(), nullptr, nullptr);
    const bool ask = !cometh::has_opt(ctx, "NOQUEST");
    Rc rc = cometh::opt(ctx, "ROUTE_ID", 2, route);
    if (rc != RC_OK)
        return rc;
    FrmObject *list = ctx->target;
    if (list == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    if (gen::array_of(list) == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, list->id);
    FrmFrame *map_frame = ctx->frame != nullptr ? ctx->frame->parent : nullptr;
    const std::vector<std::string> steps = GUI_Graph_GetMultipleSelectedNodes(map_frame);
    const std::vector<int32_t> rows = rows_worked_on(ctx, list, group != 0 ? group : 1);
    for (const std::string &step : steps) {
        for (int32_t row : rows) {
            MDscOwner values;
            if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row) != RC_OK)
                return RC_FAILED;
            // The key: the order, route and step, then the row's fields the
            // class has (the order's own id last, so a row cannot change it).
            std::vector<std::string> names{"EO_ID", "ROUTE_ID", "STEP_ID"};
            for (short i = 0; values.d != nullptr && values.d[i].name != nullptr; ++i) {
                short idx = -1;
                const std::string name = values.d[i].name;
                MDscFindValue(record.d, name.c_str(), &idx);
                if (idx >= 0 && name != "EO_ID" && name != "ROUTE_ID" && name != "STEP_ID")
                    names.push_back(name);
            }
            std::vector<const char *> cnames;
            for (const std::string &n : names)
                cnames.push_back(n.c_str());
            MDscOwner key;
            void *kblock = nullptr;
            if (MDscCreateDBObj_Part(key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &kblock, cls.c_str(),
                                     static_cast<short>(cnames.size()), cnames.data()) != RC_OK)
                return RC_FAILED;
            DescrBuilder(key.d).copy(values.d, 0);
            if (MDscSetValue(key.d, "ROUTE_ID", 0, route.c_str()) != RC_OK ||
                MDscSetValue(key.d, "STEP_ID", 0, step.c_str()) != RC_OK ||
                MDscSetValue(key.d, "EO_ID", 0, eo.c_str()) != RC_OK)
                return RC_FAILED;
            if (ask) {
                const std::string what = store::designation(cls.c_str(), key.d);
                if (display_question("Q-1039-WORKFLOW-ADD_OBJECT", kArea, 2, what.c_str(), step.c_str()) != RC_OK)
                    continue;
            }
            ArrayOwner found;
            rc = wf::read_rows_where(cls.c_str(), key.d, found);
            if (rc == RC_OK)
                continue; // attached already
            if (rc != RC_NOT_FOUND)
                return rc;
            MDscSetEmptyAll(record.d);
            DescrBuilder(record.d).copy(key.d, 0);
            rc = wf::insert_record(cls.c_str(), record.d, 1);
            if (rc != RC_OK)
                return rc;
        }
    }
    // The attachments stand whether or not the frame has a window to end.
    (void)cometh::close_calling_frame(ctx, group);
    return RC_OK;
}

Rc METH_WRKF_UpdateEoId(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_UpdateEoId");
    std::string cls, target, value;
    Rc rc = cometh::opt(ctx, "CLASS", 2, cls);
    if (rc == RC_OK)
        rc = cometh::opt(ctx, "TRG_CLS", 2, target);
    if (rc != RC_OK)
        return rc;
    const bool no_commit = cometh::has_opt(ctx, "NO_COMMIT");
    const std::string eo = eo_from_chain(ctx);
    if (eo.empty())
        return RC_OK;
    if (cometh::opt(ctx, "SET_VALUE", 2, value) != RC_OK)
        value = eo;
    if (cometh::has_opt(ctx, "ALL")) {
        MDscEl *ident = nullptr, *val = nullptr;
        rc = DCOM_WRKF_CreateUpdEoMDsc(&ident, &val, target.c_str(), eo.c_str());
        MDscOwner i(ident), v(val);
        if (rc == RC_OK)
            rc = MDscSetValue(v.d, "EO_ID", 0, value.c_str()) == RC_OK ? RC_OK : RC_FAILED;
        if (rc == RC_OK)
            rc = DCOM_WRKF_upd_eo_id_all(cls.c_str(), target.c_str(), eo.c_str(), i.d, v.d);
    } else if (Array *a = gen::array_of(ctx->target); a != nullptr) {
        for (int32_t row : rows_worked_on(ctx, ctx->target, group)) {
            MDscOwner values_row, package;
            rc = row_values(ctx->target, cls.c_str(), row, values_row);
            if (rc != RC_OK)
                break;
            MDscOwner pkey;
            void *block = nullptr;
            rc = MDscCreateIdentObj(pkey.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) == RC_OK
                ? RC_OK
                : RC_FAILED;
            if (rc != RC_OK)
                break;
            DescrBuilder(pkey.d).copy(values_row.d, 0).set("EO_ID", 0, eo.c_str());
            ArrayOwner found;
            rc = wf::read_rows_where(cls.c_str(), pkey.d, found);
            if (rc == RC_NOT_FOUND) {
                rc = RC_OK;
                continue;
            }
            if (rc != RC_OK || ArrayCopyFromRow(found.a, 0, package.out(), 0, 0) != RC_OK) {
                rc = rc == RC_OK ? RC_FAILED : rc;
                break;
            }
            if (store::el_long(package.d, "LOCK_TYPE", 1) != 0)
                continue;
            rc = write_eo_id(target.c_str(), package.d, value);
            if (rc != RC_OK)
                break;
        }
    } else {
        FrmFrame *parent = ctx->frame != nullptr ? ctx->frame->parent : nullptr;
        DataObj *o =
            parent != nullptr && parent->cld != nullptr ? SetGetAddressByName(parent->cld, "ATTR_VALUES") : nullptr;
        if (o == nullptr || o->kind != OBJ_ENTITY)
            rc = RC_FAILED;
        else if (store::el_long(static_cast<Entity *>(o)->descr, "LOCK_TYPE", 1) == 0)
            rc = write_eo_id(target.c_str(), static_cast<Entity *>(o)->descr, value);
    }
    if (rc != RC_OK) {
        rollback_after_failure();
        return rc;
    }
    return no_commit ? RC_OK : (trans_commit() == RC_OK ? RC_OK : RC_FAILED);
}

Rc METH_WRKF_CheckObjLock(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_CheckObjLock");
    std::string cls, target, eo;
    Rc rc = cometh::opt(ctx, "CLASS", 2, cls);
    if (rc == RC_OK)
        rc = cometh::opt(ctx, "TRG_CLS", 2, target);
    if (rc == RC_OK)
        rc = cometh::opt(ctx, "EO_ID", 2, eo);
    return rc != RC_OK ? rc : DCOM_WRKF_CheckObjLock(eo.c_str(), cls.c_str(), target.c_str());
}

Rc METH_WRKF_UpdateLockType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WRKF_UpdateLockType");
    std::string cls, eo;
    Rc rc = cometh::opt(ctx, "CLASS", 2, cls);
    if (rc == RC_OK)
        rc = cometh::opt(ctx, "EO_ID", 2, eo);
    if (rc != RC_OK)
        return rc;
    rc = wf::update(cls.c_str(), {{"EO_ID", eo}}, {{"LOCK_TYPE", 1}});
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

const MethTable eo_package_methods[] = {
    {"UpdateResponse", meth_address(&METH_UpdateResponse)},
    {"WRKFDeleteObj", meth_address(&METH_WRKF_DeleteObj)},
    {"WRKFMassFillDB", meth_address(&METH_WRKFMassFillDB)},
    {"WRKFUpdateEoId", meth_address(&METH_WRKF_UpdateEoId)},
    {"WRKFChkObjLock", meth_address(&METH_WRKF_CheckObjLock)},
    {"WRKFUpdateLock", meth_address(&METH_WRKF_UpdateLockType)},
};

} // namespace

Rc EOPK_RegisterMethods()
{
    return meth_register_rows(eo_package_methods);
}
