// methods/link/link_attr.cpp - LNKDsplAttrIni, LNKMassUpdIni, LNKMassUpdate,
// MltLnkAddInit, MltLnkAdd (see link_attr.h).
#include "methods/link/link_attr.h"

#include <cstring>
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
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/massupd.h"
#include "methods/common/gen_util.h"
#include "methods/from_product.h"
#include "methods/link/link_form.h"
#include "methods/obj/obj_add.h"

namespace {

constexpr const char *kArea = "Link Methods";

// The form prepared for a link whose source side is fixed: the source's
// shown fields and the link's source references filled and read-only.
[[nodiscard]] Rc prepare_fixed_source(MethCtx *ctx, linkf::Link &link, bool hide_targets)
{
    if (linkf::read_form_link(ctx, link) != RC_OK)
        return RC_FAILED;
    FrmObject *form = ctx->target;
    MDscOwner src;
    if (linkf::source_refs(ctx->frame, link, &src.d) != RC_OK)
        return RC_FAILED;
    const std::string src_shown = linkf::shown_as(form, link, link.src, link.src_cls);
    if (src_shown != link.cls) {
        MDscEl *cur = objsvc_current_object(ctx->frame, link.src_cls.c_str(), false);
        linkf::put(form, cur, src_shown);
        linkf::lock(form, src_shown, nullptr);
    }
    linkf::put(form, src.d, link.cls);
    linkf::lock(form, link.cls, src.d);
    if (hide_targets)
        for (std::size_t k = 0; k < link.targets.size(); ++k) {
            MDscOwner refs;
            if (DCOM_MDscCreateRefFromTo(&refs.d, nullptr, 0, link.ld.ld, link.ld.count, link.cls.c_str(),
                                         link.targets[k].c_str()) != RC_OK)
                return RC_FAILED;
            linkf::lock(form, link.cls, refs.d, true);
        }
    if (form != nullptr)
        form->pending = 1;
    return RC_OK;
}

} // namespace

Rc METH_Lnk_DsplAttrIni(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_DsplAttrIni");
    linkf::Link link;
    MethCtx *inv = nullptr;
    if (const Rc rc = linkf::read_opened_form_link(ctx, link, inv); rc != RC_OK)
        return rc;
    FrmObject *form = ctx->target;
    if (inv->cld != nullptr)
        SetDelElByName(inv->cld, "DRAG");
    MDscOwner targets;
    std::string find_no;
    for (std::size_t k = 0; k < link.targets.size(); ++k) {
        MDscOwner refs;
        const Rc rc = linkf::target_refs(inv, link, k, &refs.d, &find_no);
        if (rc != RC_OK && rc != LINK_FROM_SELECTED_NODE)
            return RC_FAILED;
        if (MDscMerge(&targets.d, 1, 0, refs.d) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        // The member's shown fields under its alias (or class).
        const std::string shown = linkf::shown_as(form, link, link.targets[k], link.trg_cls[k]);
        if (shown != link.cls && linkf::shows(form, shown)) {
            MDscOwner member, key;
            if (MDscCreateDBObj(&member.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1,
                                link.trg_cls[k].c_str()) == RC_OK &&
                LINK_List_CreateRefMDsc(link.cls.c_str(), link.ld.ld, link.ld.count, link.targets[k].c_str(), refs.d,
                                        nullptr, nullptr) == RC_OK) {
                MDscOwner from, to;
                if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, link.ld.ld, link.ld.count, link.cls.c_str(),
                                             link.targets[k].c_str()) == RC_OK &&
                    MDscCopyValues(from.d, refs.d, 0) == RC_OK &&
                    db_retrieve(link.trg_cls[k].c_str(), 0, to.d, member.d, nullptr, OPEN_FLEXIBLE,
                                TRANS_END_NO_ROLLBACK) == RC_OK)
                    linkf::put(form, member.d, shown);
            }
        }
    }
    if (!find_no.empty() && linkf::add_text(&targets.d, "FIND_NO", find_no) != RC_OK)
        return RC_FAILED;
    // Find-number mode (a node chosen in the browser): the source is the
    // node's parent; otherwise the current object of the source class.
    const bool find_mode = !find_no.empty();
    MDscOwner src, parent;
    if (find_mode ? linkf::parent_node_refs(inv, link, &src.d, &parent.d) != RC_OK
                  : linkf::source_refs(ctx->frame, link, &src.d) != RC_OK)
        return RC_FAILED;
    const std::string src_shown = linkf::shown_as(form, link, link.src, link.src_cls);
    if (src_shown != link.cls)
        linkf::put(form, find_mode ? parent.d : objsvc_current_object(ctx->frame, link.src_cls.c_str(), false),
                   src_shown);
    if (!linkf::shows(form, link.cls))
        return mess_report("E-2113-COMM-FRAME_NOT_MATCH", "Method QUERY ", 2, link.cls.c_str(),
                           ctx->frame != nullptr ? ctx->frame->FRM_ID : "");
    MDscOwner row_link;
    FrmObject *list = inv->target;
    if (linkf::shows(list, link.cls) && linkf::fields_of(list, link.cls, &row_link.d) != RC_OK)
        return RC_FAILED;
    if (find_mode && row_link.d != nullptr && MDscCopyValues(row_link.d, targets.d, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner key, stored;
    if (linkf::link_key(link, {targets.d, src.d, row_link.d}, &key.d) != RC_OK)
        return RC_FAILED;
    if (MDscCreateDBObj(&stored.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, link.cls.c_str()) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve(link.cls.c_str(), 0, key.d, stored.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kArea, 1, link.cls.c_str()) : RC_FAILED;
    linkf::put(form, stored.d, link.cls);
    rc = GEN_RegisterObject(ctx->frame, 0, link.cls.c_str(), stored.d, TRANS_END_NO_ROLLBACK);
    if (rc == RC_REFUSED)
        return RC_REFUSED;
    if (FRM_GetMode(ctx->cld) == 1) {
        for (std::size_t k = 0; k < link.targets.size(); ++k) {
            const std::string shown = linkf::shown_as(form, link, link.targets[k], link.trg_cls[k]);
            if (shown != link.cls)
                linkf::lock(form, shown, nullptr);
        }
        if (src_shown != link.cls)
            linkf::lock(form, src_shown, nullptr);
        linkf::lock(form, link.cls, src.d);
        linkf::lock(form, link.cls, targets.d);
    } else if (form != nullptr) {
        for (short i = 0; i < form->field_count; ++i)
            form->fields[i].access = 0;
    }
    if (form != nullptr)
        form->pending = 1;
    return RC_OK;
}

Rc METH_Lnk_MassUpdIni(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_MassUpdIni");
    linkf::Link link;
    return prepare_fixed_source(ctx, link, true);
}

Rc METH_Lnk_MltLnkAddInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_MltLnkAddInit");
    linkf::Link link;
    return prepare_fixed_source(ctx, link, false);
}

Rc METH_Lnk_MassUpdate(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_MassUpdate");
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    linkf::Link link;
    Rc rc = linkf::read_link(ctx, nullptr, link);
    FrmObject *form = ctx->target;
    if (rc == RC_OK && (form == nullptr || str_uppered(str_rtrimmed(form->base_class)) != link.cls))
        rc = mess_report("S-0024-INV_FRO_BASE_CLASS", "UPDATE Links", 2, form != nullptr ? form->id : "",
                         form != nullptr ? form->base_class : "");
    MDscOwner set, src;
    if (rc == RC_OK)
        rc = DCOM_Obj_MDscForSetClause(&set.d, MDSC_NAMES_EACH, 1, nullptr, form, link.cls.c_str());
    if (rc == RC_OK)
        rc = linkf::source_refs(ctx->frame, link, &src.d);
    std::string db_upd;
    const bool write_db = !(gen::opt(ctx, "DB_UPD", db_upd) == RC_OK && str_rtrimmed(db_upd.c_str()) == "0");
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv != nullptr ? inv->target : nullptr;
    bool ask = false;
    const short sign = gen::reference_mode(ctx->class_name != nullptr ? ctx->class_name : link.cls.c_str(), &ask);
    const bool list_shows_link = linkf::shows(list, link.cls);
    for (short r = 0; rc == RC_OK && inv != nullptr && inv->row_ids != nullptr && r < inv->row_count; ++r) {
        const Rc at = FRM_SetCurrRowByRowID(list, inv->row_ids[r]);
        if (at != RC_OK) {
            mess_report("W-0203-COMM-ALREADY_DEL_ROW", "Method UPDATE");
            continue;
        }
        const short saved = inv->position;
        inv->position = r;
        MDscOwner targets;
        for (std::size_t k = 0; k < link.targets.size() && rc == RC_OK; ++k) {
            MDscOwner refs;
            rc = linkf::target_refs(inv, link, k, &refs.d);
            if (rc == RC_OK && MDscMerge(&targets.d, 1, 0, refs.d) != RC_OK)
                rc = RC_FAILED;
        }
        inv->position = saved;
        if (rc != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        // Link fields the list shows complete the key (a structure link's find number).
        MDscOwner row_link;
        if (list_shows_link && linkf::fields_of(list, link.cls, &row_link.d) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        MDscOwner key;
        if (linkf::link_key(link, {targets.d, src.d, row_link.d}, &key.d) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        if (write_db) {
            const Rc u = DCOM_RD_UpdateLink(link.cls.c_str(), 0, key.d, set.d, sign, TRANS_END_COMMIT, 1);
            if (u == RC_NOT_FOUND) {
                mess_report("W-0203-COMM-ALREADY_DEL_ROW", "Method UPDATE");
                continue;
            }
            if (u != RC_OK) {
                if (u != RC_FAILED)
                    FSQL_ReportResult(u);
                rollback_after_failure();
                rc = RC_FAILED;
                break;
            }
        }
        if (list_shows_link)
            frm_show_in_current_row(set.d, list, link.cls.c_str());
    }
    if (list != nullptr)
        list->pending = 1;
    COBJ_Aux_CloseFrm(ctx);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_MltLnkAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_MltLnkAdd");
    std::string from_cls;
    if (gen::opt(ctx, "FROM", from_cls) == RC_OK)
        from_cls = str_uppered(str_rtrimmed(from_cls.c_str()));
    linkf::Link link;
    if (linkf::read_form_link(ctx, link) != RC_OK)
        return RC_FAILED;
    FrmObject *form = ctx->target;
    MDscOwner kept;
    if (linkf::fields_of(form, link.cls, &kept.d) != RC_OK)
        return RC_FAILED;
    Rc rc = linkf::insert_shown(ctx, form, kept.d, link.cls);
    if (rc != RC_OK && rc != RC_DUPLICATE)
        return rc;
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv != nullptr ? inv->target : nullptr;
    MDscOwner row;
    for (std::size_t k = 0; k < link.targets.size() && gen::is_list(list); ++k) {
        const std::string alias = linkf::ext_alias(link, link.targets[k]);
        const std::string cls = link.trg_cls[k];
        if (!linkf::shows(list, cls))
            continue;
        MDscOwner from, to, member;
        if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, link.ld.ld, link.ld.count, link.cls.c_str(),
                                     link.targets[k].c_str()) != RC_OK ||
            MDscCopyValues(from.d, kept.d, 0) != RC_OK ||
            MDscCreateDBObj(&member.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str()) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(member.d);
        // A member that is not stored leaves its fields empty.
        if (db_retrieve(cls.c_str(), 0, to.d, member.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) != RC_OK)
            MDscSetEmptyAll(member.d);
        if (MDscMerge(&row.d, 1, 0, member.d) != RC_OK)
            return RC_FAILED;
    }
    if (gen::is_list(list) && linkf::shows(list, link.cls) && kept.d != nullptr && MDscMerge(&row.d, 1, 0, kept.d) != RC_OK)
        return RC_FAILED;
    if (!from_cls.empty()) {
        MDscOwner key;
        if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, from_cls.c_str(), 0) != RC_OK ||
            MDscCopyValues(key.d, kept.d, 0) != RC_OK)
            return RC_FAILED;
        const Rc d = ETRN_DeleteObj(from_cls.c_str(), 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_CALLER, 0);
        if (d != RC_OK && d != RC_NOT_FOUND)
            return d;
    }
    if (gen::is_list(list) && row.d != nullptr)
        frm_append_row(list, row.d);
    COBJ_Aux_CloseFrm(ctx);
    return RC_OK;
}
