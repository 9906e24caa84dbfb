// vault/comethods.cpp - check-out and check-in from frames and tool steps.
#include "vault/comethods.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_services.h"
#include "product/revmech.h"
#include "vault/from_tools.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/cometh_util.h"
#include "vault/coundo_meth.h"
#include "vault/cplinks_panel.h"
#include "vault/placedfiles.h"
#include "vault/rollback.h"
#include "vault/vaultctx.h"
#include "vault/vaultset.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

enum class Dir { Out, In };

struct SetHold {
    Set *s = nullptr;
    ~SetHold() { reset(); }
    void reset()
    {
        if (s)
            SetFree(s, 1);
        s = nullptr;
    }
};

// The processing set and the new set of a run: members DOC, ITEM and FOLDER
// as Arrays and EO as an Entity.
[[nodiscard]] Rc make_sets(SetHold &set, SetHold &new_set)
{
    Rc rc = VAULT_MakeDefaultSet("VAULT_SET", VaultSetMembers::WithoutDataset, &set.s);
    if (rc == RC_OK)
        rc = VAULT_MakeDefaultSet("VAULT_SET", VaultSetMembers::WithoutDataset, &new_set.s);
    return rc;
}

// Writes the row's values into list row r (by attribute name) and shows it.
[[nodiscard]] Rc update_row(FrmObject *list, MDscEl *values, const char *cls, int32_t r, short select)
{
    if (list->widget)
        return FRM_Fro_UpdateEl(list, values, 0, cls, r, select);
    const Rc rc = FRM_MDscCopyClToRow(values, list, cls, 0, r);
    if (rc == RC_OK && select)
        frm_mark_row(list, r, 1, 1);
    list->pending = 1;
    return rc;
}

void select_row(FrmObject *list, int32_t r)
{
    frm_mark_row(list, r, 1, 1);
    if (list->widget)
        frm_select_row(list, r);
}

// The rows of the new set's member of the class, or null.
Array *pairs_of(const std::string &cls)
{
    Set *ns = VAULT_Get_NewSet();
    DataObj *m = ns ? SetGetAddressByName(ns, ("VAULT_" + cls).c_str()) : nullptr;
    return m && m->kind == OBJ_ARRAY ? static_cast<Array *>(m) : nullptr;
}

// The pairs a check-out or check-in left for cls and the list's rows; false
// when either is missing and there is nothing to refresh.
bool refresh_arrays(FrmObject *list, const std::string &cls, Array *&pairs, Array *&rows)
{
    pairs = pairs_of(cls);
    rows = gen::array_of(list);
    return pairs != nullptr && rows != nullptr;
}

bool all_empty(const MDscEl *d)
{
    for (short i = 0; d && d[i].name; ++i)
        if (!co::text(d, d[i].name).empty())
            return false;
    return true;
}

// After a check-out: each old revision row shows the revision under change,
// selected, with the new revision inserted below it. 1, or 3 when a row could
// not be written; a list too small is reported and ends the refresh with 1.
[[nodiscard]] Rc refresh_out(FrmObject *list, const std::string &cls)
{
    Array *pairs = nullptr, *rows = nullptr;
    if (!refresh_arrays(list, cls, pairs, rows))
        return RC_OK;
    for (int32_t k = 0; k + 1 < pairs->row_count; k += 2) {
        MDscOwner old_rev, new_rev;
        if (co::row_copy(pairs, k, old_rev) != RC_OK || co::row_copy(pairs, k + 1, new_rev) != RC_OK)
            return RC_FAILED;
        const std::vector<std::string> key = cometh::ident_texts(cls.c_str(), old_rev.d);
        for (int32_t r = 0; r < rows->row_count; ++r) {
            MDscOwner row;
            if (co::row_copy(rows, r, row) != RC_OK)
                return RC_FAILED;
            if (cometh::ident_texts(cls.c_str(), row.d) != key)
                continue;
            if (update_row(list, old_rev.d, cls.c_str(), r, 1) != RC_OK)
                return RC_FAILED;
            select_row(list, r);
            const bool next_selected = r + 1 < rows->row_count && FRM_GetRowMark(list, r + 1, 1) == 1;
            if (list->max_rows > 0 && list->max_rows < pairs->row_count / 2 + rows->row_count) {
                const std::string cap = std::to_string(list->max_rows);
                mess_report("W-3029-COMM-SMALL_ARR_BUFFER", "Objects Control", 1, cap.c_str());
                return RC_OK;
            }
            // The pair's row is the old revision's row made over: its stored
            // identifier is the old revision's, so the new row is found by
            // its key instead (its details and check-in act on it).
            if (short zz = -1; MDscFindValue(new_rev.d, "ZZ_ID", &zz), zz >= 0) {
                const int32_t none = 0;
                DescrBuilder(new_rev.d).set_type_n(zz, KDT_LONG_TYPE, 0, &none);
            }
            if (FRM_Fro_InsertEl(list, new_rev.d, 0, r + 1, 0, 1) != RC_OK)
                return RC_FAILED;
            // The pair carries the list row's marks: the new row is not chosen.
            frm_mark_row(list, r + 1, 1, 0);
            if (list->widget)
                (void)FRM_Fro_UnSelectEl(list, r + 1);
            if (next_selected)
                select_row(list, r + 2);
            ++r; // go on after the inserted row
        }
    }
    return RC_OK;
}

// After a check-in: every row of the pairs replaces the list rows of its key.
[[nodiscard]] Rc refresh_in(FrmObject *list, const std::string &cls)
{
    Array *pairs = nullptr, *rows = nullptr;
    if (!refresh_arrays(list, cls, pairs, rows))
        return RC_OK;
    for (int32_t k = 0; k < pairs->row_count; ++k) {
        MDscOwner rev;
        if (co::row_copy(pairs, k, rev) != RC_OK)
            return RC_FAILED;
        if (k % 2 == 0 && all_empty(rev.d))
            continue;
        const std::vector<std::string> key = cometh::ident_texts(cls.c_str(), rev.d);
        for (int32_t r = 0; r < rows->row_count; ++r) {
            MDscOwner row;
            if (co::row_copy(rows, r, row) != RC_OK)
                return RC_FAILED;
            if (cometh::ident_texts(cls.c_str(), row.d) == key && update_row(list, rev.d, cls.c_str(), r, 0) != RC_OK)
                return RC_FAILED;
        }
    }
    return RC_OK;
}

bool has_rows(DataObj *o)
{
    if (!o)
        return false;
    if (o->kind == OBJ_ARRAY)
        return static_cast<Array *>(o)->row_count > 0;
    return o->kind == OBJ_ENTITY;
}

// The run's options: the classes (BASE_CLASS), group mode, the tool frame and its list objects
// (FRM_OBJ, one per class), the lists refreshed, a major revision.
struct RunOptions {
    uint16_t group = 0;
    std::vector<std::string> classes, frm_objs;
    bool tool_mode = false, refresh_on = false;
    short major = 0;
    FrmFrame *frame = nullptr;
};

[[nodiscard]] Rc read_run_options(MethCtx *ctx, uint16_t group_in, bool out, const char *eo, RunOptions &o)
{
    const char *method = out ? "CheckOutObj" : "CheckInObj";
    Rc rc = RC_OK;
    std::string text;
    const char *options = ctx->options ? ctx->options : "";
    o.frame = ctx->frame;

    Rc orc = cometh::opt(ctx, "BASE_CLASS", 2, text);
    if (orc == RC_NOT_FOUND)
        rc = mess_report("E-0129-COMM-WRONG_METH_OPTION", "CHECK_OUT", 2, method, "BASE_CLASS");
    else if (orc != RC_OK || cometh::split_names(text, o.classes) != RC_OK)
        rc = mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, options);
    if (rc != RC_OK)
        return rc;
    std::string mode;
    if (cometh::opt(ctx, "MODE", 2, mode) == RC_OK && mode == "Group_Mode")
        o.group = group_in;
    o.refresh_on = cometh::has_opt(ctx, "REFRESH_OBJ");
    const bool tool = cometh::has_opt(ctx, "TOOL_FRAME");
    if (tool) {
        o.frame = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
        if (!o.frame)
            return RC_FAILED;
    }
    co::progress(eo, "Loading Tool Frame:", o.frame ? o.frame->FRM_ID : "");
    orc = cometh::opt(ctx, "FRM_OBJ", 2, text);
    if (orc == RC_OK) {
        if (cometh::split_names(text, o.frm_objs) != RC_OK || o.frm_objs.size() != o.classes.size())
            rc = mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, options);
        o.tool_mode = tool;
    } else if (orc == RC_FAILED) {
        rc = RC_FAILED;
    } else if (o.classes.size() != 1) {
        rc = RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    co::progress(eo, "look for the object at class");
    std::string mm;
    if (out && cometh::opt(ctx, "MAJOR_MINOR", 2, mm) == RC_OK && mm == "Major")
        o.major = 1;
    return RC_OK;
}

// Before the first class: the set of the run and the set of new objects, its tree type and EO.
[[nodiscard]] Rc prepare_sets(MethCtx *ctx, const std::string &cls, const char *eo, SetHold &set, SetHold &new_set)
{
    Rc rc = make_sets(set, new_set);
    if (rc == RC_OK)
        VAULT_Set_NewSet(new_set.s);
    co::progress(eo, rc == RC_OK ? "arranging the new set of new objects" : "failed at new set of new objects");
    // A site without a stored row for the base tree type (the base
    // data has none) still checks out: the set then has no tree type.
    if (rc == RC_OK && (rc = VAULT_PrepareTreeType(ctx, cls.c_str(), set.s)) == RC_NOT_FOUND)
        rc = RC_OK;
    if (rc == RC_OK) {
        rc = VAULT_PrepareSet(ctx, "EO", set.s, 0, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    return rc;
}

// Each class's objects (the frame's current ones, else the list's) checked out or in; refresh[i]
// says whether the list of class i is refreshed afterwards.
[[nodiscard]] Rc process_classes(MethCtx *ctx, const RunOptions &o, bool out, const char *eo, bool &found,
                                 SetHold &set, SetHold &new_set, std::vector<bool> &refresh)
{
    Rc rc = RC_OK;
    for (std::size_t i = 0; rc == RC_OK && i < o.classes.size(); ++i) {
        const std::string &cls = o.classes[i];
        co::progress(eo, "CLASS:", cls.c_str());
        DataObj *objects = FRM_CurrObjGet(o.frame, cls.c_str(), 0);
        if (!objects) {
            FrmObject *fo = o.tool_mode ? FRM_GetObjByID(o.frm_objs[i].c_str(), o.frame) : ctx->target;
            if (!fo || str_rtrimmed(fo->base_class) != cls)
                return RC_FAILED;
            objects = fo->internal;
            refresh[i] = o.refresh_on;
        }
        // Something to process: a tool step that finds no rows fails below.
        if (has_rows(objects))
            found = true;
        short has_mech = 0;
        if (DVRS_REV_IfRevMechClass(cls.c_str(), &has_mech) != RC_OK || !has_mech) {
            co::progress(eo, "Class does not have Revision Versioning:", cls.c_str());
            return RC_FAILED;
        }
        if (i == 0 && (rc = prepare_sets(ctx, cls, eo, set, new_set)) != RC_OK)
            return rc;
        short stop = 0;
        rc = out ? OBJECT_CheckOut(set.s, cls.c_str(), objects, eo, &stop, o.major, 0, TRANS_END_NO_ROLLBACK)
                 : OBJECT_CheckIn(set.s, cls.c_str(), objects, eo, &stop, 0, TRANS_END_NO_ROLLBACK);
        if (stop)
            refresh[i] = false; // the pairs are incomplete
        if (rc != RC_OK && o.group == 1)
            mess_show_trans_messages();
    }
    return rc;
}

// The lists of the classes marked for it show the rows as they are now.
[[nodiscard]] Rc refresh_lists(MethCtx *ctx, const RunOptions &o, bool out, const char *eo,
                               const std::vector<bool> &refresh)
{
    Rc rc = RC_OK;
    for (std::size_t i = 0; rc == RC_OK && i < o.classes.size(); ++i) {
        if (!refresh[i])
            continue;
        FrmObject *list = o.tool_mode ? FRM_GetObjByID(o.frm_objs[i].c_str(), o.frame) : ctx->target;
        if (!list)
            continue;
        co::progress(eo, "refreshing frame");
        rc = out ? refresh_out(list, o.classes[i]) : refresh_in(list, o.classes[i]);
    }
    return rc;
}

// Nothing to process is reported only for a run that failed no other way.
void report_nothing_found(bool out, const char *eo, const cometh::WorkflowStep &wf)
{
    const char *code = out ? "W-0521-WRKF-NO_RELEASE_OBJ" : "W-0522-WRKF-NO_UNDEF_OBJ";
    if (eo) {
        mess_report(code, "WKFL TOOL", 3, wf.eo.c_str(), wf.route.c_str(), wf.step.c_str());
        co::progress(eo, code, "   ", wf.step.c_str());
    } else {
        mess_report(code, "Methods");
    }
}

// Commits a run that went well (telling a person where the files went), else rolls it back.
[[nodiscard]] Rc end_run(Rc rc, bool out, const char *eo, const cometh::WorkflowStep &wf, bool may_ask)
{
    if (rc == RC_OK) {
        rc = FRB_EndTransaction(true);
        if (rc == RC_OK)
            co::progress(eo, out ? "Check Out cmplete successfull" : "Check In cmplete successfull", "   ",
                         "step:", wf.step.c_str());
        if (rc == RC_OK && may_ask && !VAULT_PlacedFiles().empty())
            mess_report(out ? "I-4040-VAULT-CO_FILES" : "I-4041-VAULT-CI_FILES", "Methods", 1,
                        VAULT_PlacedFilesText().c_str());
    } else {
        const Rc rb = FRB_EndTransaction(false);
        rc = rb == RC_OK ? RC_FAILED : rb;
        co::progress(eo, "Rollback", "   ", wf.step.c_str());
    }
    return rc;
}

Rc run(MethCtx *ctx, uint16_t group_in, Dir dir)
{
    const bool out = dir == Dir::Out;
    const bool may_ask = cometh::may_ask();
    if (out)
        VRS_REV_ResetAutoAnswer();
    const cometh::WorkflowStep wf = cometh::workflow_step(ctx);
    const char *eo = wf.eo.empty() ? nullptr : wf.eo.c_str();
    if (out)
        co::progress(eo, "Staring Checkout at EO:", wf.eo.c_str(), "\tstep:", wf.step.c_str(), "");
    else
        co::progress(eo, "Staring CheckIn at EO:", wf.eo.c_str(), "step:", wf.step.c_str(), "");
    bool found = true;
    if (!may_ask) {
        VAULT_Set_Question(0);
        found = false;
    }
    // A person is told where the files went once the run is committed.
    VAULT_WatchPlacedFiles(may_ask);

    RunOptions o;
    Rc rc = read_run_options(ctx, group_in, out, eo, o);
    SetHold set, new_set;
    std::vector<bool> refresh(o.classes.size(), false);
    if (rc == RC_OK)
        rc = process_classes(ctx, o, out, eo, found, set, new_set, refresh);
    set.reset();
    if (rc == RC_OK)
        rc = refresh_lists(ctx, o, out, eo, refresh);
    if (rc == RC_OK && !found) {
        rc = RC_FAILED;
        report_nothing_found(out, eo, wf);
    }
    rc = end_run(rc, out, eo, wf, may_ask);
    if (out)
        VAULT_Set_Question(1);
    VAULT_Set_NewSet(nullptr);
    VAULT_WatchPlacedFiles(false);
    return rc;
}

} // namespace

static Rc METH_CheckOut(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_CheckOut");
    return run(ctx, group, Dir::Out);
}

static Rc METH_CheckIn(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_CheckIn");
    return run(ctx, group, Dir::In);
}

static Rc METH_Chk_CheckDsetExist(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Chk_CheckDsetExist");
    Rc rc = DCOM_CheckGroupSign(ctx, group, 1);
    if (rc != RC_OK)
        return rc;
    FrmObject *target = ctx->target;
    if (!target)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(target->base_class);
    MDscOwner fields;
    void *fields_block = nullptr;
    if (FRM_MDscCreateClass(fields.out(), 0, 0, &fields_block, target, cls.c_str(), 0) != RC_OK)
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "", cls.c_str());
    if (!co::holds_ident(cls.c_str(), fields.d))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "", cls.c_str());
    std::string link_class;
    if (cometh::opt(ctx, "LNK_CL", 2, link_class) != RC_OK || link_class.empty())
        return mess_report("E-1020-METH-NO_LINK_CLASS_PARAM", "Method CHECK", 1, ctx->method_id);
    // The attributes by which the link class refers to the class must all be
    // among the class's key attributes.
    std::vector<co::MemberRef> members;
    if (co::link_members(link_class.c_str(), members) != RC_OK)
        return RC_FAILED;
    const co::MemberRef *member = nullptr;
    for (const co::MemberRef &m : members)
        if (m.cls == cls && !member)
            member = &m;
    MDscOwner ident;
    void *ident_block = nullptr;
    if (!member || MDscCreateIdentObj(ident.out(), 0, 0, &ident_block, cls.c_str(), 0) != RC_OK)
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, link_class.c_str(), cls.c_str());
    for (const std::string &a : member->obj_attrs)
        if (!co::has(ident.d, a.c_str()))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, a.c_str(), cls.c_str());
    short found = 0;
    for (short i = 0; !found && ctx->row_ids && i < ctx->row_count; ++i) {
        if (FRM_SetCurrRowByRowID(target, ctx->row_ids[i]) != RC_OK)
            continue;
        MDscOwner row;
        void *row_block = nullptr;
        if (FRM_MDscCreateClass(row.out(), 0, 2, &row_block, target, cls.c_str(), 0) != RC_OK)
            return RC_FAILED;
        MDscOwner cond;
        if (co::ref_values(link_class.c_str(), *member, row.d, cond) != RC_OK)
            return RC_FAILED;
        int32_t count = 0;
        rc = test_object(link_class.c_str(), 0, cond.d, 1, &count, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        found = count > 0 ? 1 : 0;
    }
    if (ctx->cld && !SetGetAddressByName(ctx->cld, "DSET_CNT")) {
        MDscEl *d = nullptr;
        if (MDscAddEl(&d, 1, "FL", KDT_SHORT_TYPE, 2, 0, &found) != RC_OK)
            return RC_FAILED;
        if (ECOM_AddEntToClientData(ctx->cld, d, "DSET_CNT") != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

static Rc METH_Chk_CopyDsets(MethCtx *, uint16_t)
{
    return RC_OK;
}

const MethTable comethods_method_table[] = {
    {"CheckOutObj", meth_address(&METH_CheckOut)},
    {"CheckInObj", meth_address(&METH_CheckIn)},
    {"CheckDsetExist", meth_address(&METH_Chk_CheckDsetExist)},
    {"CopyDsets", meth_address(&METH_Chk_CopyDsets)},
};

Rc CO_RegisterMethods()
{
    Rc rc = meth_register_rows(comethods_method_table);
    if (rc == RC_OK)
        rc = CO_RegisterUndoMethods();
    if (rc == RC_OK)
        rc = CO_RegisterCopyLinksMethods();
    return rc;
}
