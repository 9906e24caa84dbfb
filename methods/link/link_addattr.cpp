// methods/link/link_addattr.cpp - LNKAddAttrIni, LNKInsertToDB, LNKSkipTarget
// (see link_addattr.h).
#include "methods/link/link_addattr.h"

#include <cstdio>
#include <string>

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
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/frmsvc.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_form.h"
#include "methods/link/link_util.h"
#include "methods/obj/obj_add.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// Fills in a link's own attributes on a form, one selected candidate after another.
// METH_Lnk_AddAttrIni sets the form up for the first candidate and stores the source side in the
// client data as LNK_UNCH_ATTR. METH_Lnk_InsertToDB stores the shown link and moves on, while
// METH_Lnk_SkipTarget moves on without storing. The shared state is the invoking context's
// position, an index into its selected rows: go_on advances it, and prepare_next then rebuilds the
// form from LNK_UNCH_ATTR and the candidate at the new position. AddAttrIni therefore has to run
// before the other two.
constexpr const char *kArea = "Link Methods";

// Sets DATE_EFF_THRU of the link class to KDT_DATE_FOREVER wherever the form has that field. Class
// and field names are compared without trailing blanks. A null form is accepted and nothing
// happens.
void open_end(FrmObject *form, const linkf::Link &link)
{
    for (short i = 0; form != nullptr && i < form->field_count; ++i) {
        FrmField &f = form->fields[i];
        if (str_rtrimmed(f.cls) == link.cls && str_rtrimmed(f.name) == "DATE_EFF_THRU") {
            const int32_t forever = KDT_DATE_FOREVER;
            MDscOwner one;
            if (MDscAddEl(&one.d, 1, f.id, to_stored(f.data_type), f.data_length, 0, &forever) == RC_OK)
                frm_show_values(form, one.d, 1, nullptr, 0);
        }
    }
}

// The current candidate into the form: its shown fields and the link's target references.
[[nodiscard]] Rc show_candidate(MethCtx *ctx, const linkf::Link &link, bool lock_refs)
{
    FrmObject *form = ctx->target;
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr)
        return mess_report("E-0233-COMM-NO_CURR_ROW", kArea);
    // The references come from the invoking context, so its position must already stand on the
    // candidate to show.
    MDscOwner refs;
    const Rc rc = linkf::target_refs(inv, link, 0, &refs.d);
    if (rc != RC_OK)
        return RC_FAILED;
    const std::string shown = linkf::shown_as(form, link, link.targets[0], link.trg_cls[0]);
    // The target's own fields are filled only when the form shows the target under a name other
    // than the link class. If a step of the read fails, those fields are left as they are and the
    // method still goes on to the references.
    if (shown != link.cls && linkf::shows(form, shown)) {
        MDscOwner member, from, to;
        // from and to name the same values in two ways: the references go in under the link's
        // column names through from, and the target is then looked up by its own key names through
        // to.
        if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, link.ld.ld, link.ld.count, link.cls.c_str(),
                                     link.targets[0].c_str()) == RC_OK &&
            MDscCopyValues(from.d, refs.d, 0) == RC_OK &&
            MDscCreateDBObj(&member.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1,
                            link.trg_cls[0].c_str()) == RC_OK &&
            db_retrieve(link.trg_cls[0].c_str(), 0, to.d, member.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) ==
                RC_OK)
            linkf::put(form, member.d, shown);
        if (lock_refs)
            linkf::lock(form, shown, nullptr);
    }
    linkf::put(form, refs.d, link.cls);
    if (lock_refs)
        linkf::lock(form, link.cls, refs.d);
    return RC_OK;
}

// The next selected candidate: position + 1, or -1 (and the form closed) after the last.
bool go_on(MethCtx *ctx)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    // With three selected rows, position 1 becomes 2 and the result is true. At position 2 the
    // test 2 + 1 >= 3 holds, so the position becomes -1, the form closes and the result is false.
    // Callers return at once on false and do not use the form again.
    if (inv == nullptr || inv->position < 0 || inv->position + 1 >= inv->row_count) {
        if (inv != nullptr)
            inv->position = -1;
        gen_close_frame(ctx->frame, 1);
        return false;
    }
    ++inv->position;
    return true;
}

// The form for the next candidate: emptied, the unchanged values, the open
// end, the class's stored defaults, then the candidate.
[[nodiscard]] Rc prepare_next(MethCtx *ctx, const linkf::Link &link)
{
    // The order of the steps matters, because a later step overwrites an earlier one. A stored
    // default for DATE_EFF_THRU, for example, replaces the open end set just before it.
    FrmObject *form = ctx->target;
    if (form == nullptr)
        return RC_FAILED;
    MDscOwner all;
    if (FRM_MDscCreateFldNames(&all.d, MDSC_NAMES_EACH, 1, nullptr, form) == RC_OK && all.d != nullptr) {
        MDscSetEmptyAll(all.d);
        // Short fields with a ref are set to 0 instead of staying empty. The index i serves both
        // form->fields and all.d, so the descriptor must hold one element per field in the same
        // order.
        for (short i = 0; i < form->field_count; ++i)
            if (form->fields[i].ref != nullptr && form->fields[i].data_type == DataType::Short) {
                const short zero = 0;
                DescrBuilder(all.d).set_type_n(i, KDT_SHORT_TYPE, 0, &zero);
            }
        frm_show_values(form, all.d, 1, nullptr, 0);
    }
    DataObj *unch = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "LNK_UNCH_ATTR") : nullptr;
    // The saved source values are put back under the link class and again under the name the
    // source is shown as, since the emptying above cleared both.
    if (unch != nullptr && unch->kind == OBJ_ENTITY) {
        const MDscEl *u = static_cast<Entity *>(unch)->descr;
        linkf::put(form, u, link.cls);
        linkf::put(form, u, linkf::shown_as(form, link, link.src, link.src_cls));
    }
    open_end(form, link);
    if (DFLT_GetDefaultSign(link.cls.c_str()) != -1) {
        MDscEl *defaults = nullptr;
        if (DFLT_GetMDsc(&defaults, link.cls.c_str()) == RC_OK && defaults != nullptr) {
            // Only defaults that hold a value are passed on; an empty one would blank what the
            // steps above have put into the form.
            MDscOwner filled;
            for (short i = 0; defaults[i].name != nullptr; ++i)
                if (!MDscIfEmptyEl(defaults, i))
                    DescrBuilder(&filled.d).add(defaults[i].name, defaults[i].type, defaults[i].length, 0,
                                                defaults[i].value);
            linkf::put(form, filled.d, link.cls);
        }
    }
    if (show_candidate(ctx, link, false) != RC_OK)
        return RC_FAILED;
    form->pending = 1;
    frm_update_panel(form);
    return RC_OK;
}

} // namespace

// Builds on METH_Obj_InitAdd, whose result is returned unchanged when it is not RC_OK. The link is
// read after that call, then the source is shown and saved, and the first candidate comes last.
Rc METH_Lnk_AddAttrIni(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_AddAttrIni");
    const MDscEl *aliases = nullptr;
    if (linkf::aliases_of(ctx, &aliases) != RC_OK)
        return RC_FAILED;
    Rc rc = METH_Obj_InitAdd(ctx, group);
    if (rc != RC_OK)
        return rc;
    linkf::Link link;
    if (linkf::read_link(ctx, aliases, link) != RC_OK)
        return RC_FAILED;
    FrmObject *form = ctx->target;
    MDscOwner src, unch;
    if (linkf::source_refs(ctx->frame, link, &src.d) != RC_OK)
        return RC_FAILED;
    const std::string src_shown = linkf::shown_as(form, link, link.src, link.src_cls);
    if (src_shown != link.cls && linkf::shows(form, src_shown)) {
        linkf::put(form, objsvc_current_object(ctx->frame, link.src_cls.c_str(), false), src_shown);
        MDscOwner shown;
        if (linkf::fields_of(form, src_shown, &shown.d) != RC_OK ||
            (shown.d != nullptr && MDscMerge(&unch.d, 1, 0, shown.d) != RC_OK))
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        linkf::lock(form, src_shown, nullptr);
    }
    // unch now holds the shown fields of the source, if there are any, together with the link's
    // references to it. prepare_next needs both.
    if (MDscMerge(&unch.d, 1, 0, src.d) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    if (DCOM_StoreEntityInCLD(ctx, "LNK_UNCH_ATTR", &unch.d) != RC_OK)
        return RC_FAILED;
    if (show_candidate(ctx, link, true) != RC_OK)
        return RC_FAILED;
    // Written after the candidate, so a link column that both sides fill keeps the source's value.
    linkf::put(form, src.d, link.cls);
    linkf::lock(form, link.cls, src.d);
    open_end(form, link);
    if (form != nullptr)
        form->pending = 1;
    return RC_OK;
}

// Stores the link with the entered values, updates both lists and brings up the next candidate. A
// duplicate is not a failure: no row is added and nothing is reported as stored, but the candidate
// is still removed and the run goes on. Any other failure returns before the lists or the position
// change.
Rc METH_Lnk_InsertToDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_InsertToDB");
    linkf::Link link;
    MethCtx *inv = nullptr;
    if (const Rc rc = linkf::read_opened_form_link(ctx, link, inv); rc != RC_OK)
        return rc;
    FrmObject *form = ctx->target;
    // The entered values, kept for a following insert of every remaining candidate.
    MDscOwner values;
    if (linkf::fields_of(form, link.cls, &values.d) != RC_OK)
        return RC_FAILED;
    {
        // A copy goes to the client data because values is still needed for the insert and for the
        // list row. METH_Lnk_InsAllToDB reads its attribute values under the same name,
        // ATTR_VALUES.
        MDscOwner attr;
        if (values.d != nullptr && MDscMerge(&attr.d, 1, 0, values.d) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        if (attr.d != nullptr && DCOM_StoreEntityInCLD(inv, "ATTR_VALUES", &attr.d) != RC_OK)
            return RC_FAILED;
    }
    Rc rc = linkf::insert_shown(ctx, form, values.d, link.cls);
    if (rc != RC_OK && rc != RC_DUPLICATE)
        return rc;
    if (rc == RC_OK)
        linkm::report_stored(link.cls, 1);
    // The receiving list: the link frame's list the candidate frame was opened from.
    FrmObject *receiving = inv->frame != nullptr ? inv->frame->invoking_obj : nullptr;
    if (gen::is_list(receiving) && rc == RC_OK) {
        MDscEl *row = nullptr;
        if (values.d != nullptr && linkm::list_row(link.cls, link.ld, link.targets[0].c_str(), values.d, &row) == RC_OK &&
            row != nullptr)
            frm_append_row(receiving, row); // a row that cannot be shown is no failure
        if (row != nullptr)
            MDscFree(row, 1);
        frm_table_refresh_shown(receiving); // shown at once
    }
    std::string value;
    // NO_ADD_COND on the context that opened the candidate frame keeps linked candidates in their
    // list.
    MethCtx *link_ctx = inv->frame != nullptr ? inv->frame->invocation_ctx : nullptr;
    const bool no_add_cond = link_ctx != nullptr && gen::opt(link_ctx, "NO_ADD_COND", value) == RC_OK;
    // This must come before go_on, which changes the position. The row is found by its id because
    // removals shift the row numbers: with ids 10, 11 and 12 selected in rows 0 to 2, removing 10
    // leaves 11 in row 0 while the position goes on to 1.
    if (!no_add_cond && gen::is_list(inv->target) && inv->position >= 0 && inv->position < inv->row_count) {
        int32_t at = -1;
        if (FRM_GetRowNoByRowID(inv->target, inv->row_ids[inv->position], &at) == RC_OK)
            frm_remove_row(inv->target, at);
    }
    if (!go_on(ctx))
        return RC_OK;
    if (prepare_next(ctx, link) != RC_OK)
        return RC_FAILED;
    COBJ_Aux_CloseFrm(ctx);
    return RC_OK;
}

// The skipped candidate stays in the candidate list. go_on comes first because prepare_next shows
// whatever candidate the position then points to.
Rc METH_Lnk_SkipTarget(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_SkipTarget");
    // After the last candidate the result is number 300, where METH_Lnk_InsertToDB returns RC_OK.
    if (!go_on(ctx))
        return rc_from_number(300);
    linkf::Link link;
    if (linkf::read_form_link(ctx, link) != RC_OK)
        return RC_FAILED;
    return prepare_next(ctx, link) == RC_OK ? RC_OK : RC_FAILED;
}
