// methods/link/link_add.cpp - LNKInsAllToDB, LNKIsAddAttr, ExcludeSelfEnt (see
// link_add.h).
#include "methods/link/link_add.h"

#include <cstdio>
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
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/projtree.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "methods/from_mbc.h"
#include "methods/link/link_files.h"
#include "methods/link/link_util.h"
#include "core/mdsc_builder.h"

namespace {

// An option of the method, else of its invoking context, else of the context
// that opened the invoking context's frame.
bool chained_opt(const MethCtx *ctx, const char *name, std::string &value)
{
    if (gen::opt(ctx, name, value) == RC_OK)
        return true;
    const MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr)
        return false;
    if (gen::opt(inv, name, value) == RC_OK)
        return true;
    const MethCtx *up = inv->frame != nullptr ? inv->frame->invocation_ctx : nullptr;
    return up != nullptr && gen::opt(up, name, value) == RC_OK;
}

// ROUTE_ID in the method's options or up the chain of invoking contexts.
bool route_found(const MethCtx *ctx)
{
    std::string value;
    for (const MethCtx *c = ctx; c != nullptr; c = c->frame != nullptr ? c->frame->invocation_ctx : nullptr) {
        if (gen::opt(c, "ROUTE_ID", value) == RC_OK)
            return true;
        if (c->frame == nullptr)
            break;
    }
    return false;
}

Rc set_short(MDscEl **dsc, const char *name, short value)
{
    short idx = -1;
    MDscFindValue(*dsc, name, &idx);
    if (idx >= 0)
        return MDscSetValueTypeN(*dsc, idx, KDT_SHORT_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
    return MDscAddEl(dsc, 1, name, KDT_SHORT_TYPE, 2, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

// The object of cls whose main-identifier values are the record's is deleted; gone is success.
[[nodiscard]] Rc delete_from(const std::string &cls, const MDscEl *record)
{
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(key.d, record, 0) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_DeleteObj(cls.c_str(), 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_CALLER, 0);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The record copied into the second link class and inserted; a duplicate is success.
[[nodiscard]] Rc insert_second(const std::string &cls, const MDscEl *record)
{
    MDscOwner copy;
    if (MDscCreateDBObj(&copy.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(copy.d, record, 0) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_InsertObj(cls.c_str(), copy.d, 0, TRANS_END_CALLER, 0, 1, 1);
    return rc == RC_DUPLICATE ? RC_OK : rc;
}

// An entity of the client data (the method's, else its frame's), or null.
const MDscEl *cld_values(const MethCtx *ctx, const char *name)
{
    DataObj *obj = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, name) : nullptr;
    if (obj == nullptr && ctx->frame->cld != nullptr)
        obj = SetGetAddressByName(ctx->frame->cld, name);
    return obj != nullptr && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj)->descr : nullptr;
}

// A copy of values stored as the frame's current object name.
[[nodiscard]] Rc make_current(FrmFrame *frame, const std::string &name, const MDscEl *values)
{
    MDscOwner copy;
    if (MDscCreateMDsc(copy.out(), 0, 1, nullptr, values) != RC_OK || MDscCopyValues(copy.d, values, 0) != RC_OK)
        return RC_FAILED;
    Entity *object = EntityCreate(name.c_str(), copy.out(), 1);
    if (object == nullptr)
        return RC_FAILED;
    copy.release(); // the entity holds it now
    const Rc rc = FRM_CurrObjSet(frame, name.c_str(), object);
    EntityFree(object, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Browser mode: the object dropped on a node (DROP of the browser's client
// data) becomes the browser's current object of the source class; the
// dragged node (DRAG there) the current object the target is read from.
[[nodiscard]] Rc drop_as_source(MethCtx *ctx, const std::string &link_class, const LinkDescrOwner &ld, const char *src)
{
    const MDscEl *drop = cld_values(ctx, "DROP");
    if (drop == nullptr)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Linked Objects", 1, "DROP");
    char src_cls[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, src, src_cls) != RC_OK)
        return RC_FAILED;
    if (make_current(ctx->frame, str_uppered(str_rtrimmed(src_cls)), drop) != RC_OK)
        return RC_FAILED;
    const MDscEl *drag = cld_values(ctx, "DRAG");
    return drag != nullptr ? make_current(ctx->frame, "DRAG", drag) : RC_OK;
}

// A candidate linked by the run, and the receiving list's row for it (none
// when there is no list).
struct RunRow {
    int32_t candidate_id;
    MDscOwner shown;
};

// What a run reads from its own options and its opener's before it starts.
struct InsAllOptions {
    bool browser = false, symmetric = false, drop_candidates = false, copy_proj = false, del_from = false,
         hierarchy = false, lnk_dset = false;
    std::string link2, from_cls; // a second link class; a class whose link the new one replaces
};

// 1, or 5 when EOD_ADD asks for a route the order has not.
[[nodiscard]] Rc read_ins_all_options(const MethCtx *ctx, InsAllOptions &o)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string value;
    const bool no_add_cond = inv != nullptr && gen::opt(inv, "NO_ADD_COND", value) == RC_OK;
    o.symmetric = gen::opt(ctx, "SYMMETRIC", value) == RC_OK && str_rtrimmed(value.c_str()) == "1";
    if (inv != nullptr && gen::opt(inv, "LINK2", o.link2) == RC_OK)
        o.link2 = str_uppered(str_rtrimmed(o.link2.c_str()));
    o.drop_candidates =
        !o.browser && gen::opt(ctx, "CLOSE", value) == RC_OK && str_rtrimmed(value.c_str()) == "0" && !no_add_cond;
    if (gen::opt(ctx, "FROM", o.from_cls) == RC_OK)
        o.from_cls = str_uppered(str_rtrimmed(o.from_cls.c_str()));
    o.copy_proj = chained_opt(ctx, "COPY_PROJ", value);
    o.del_from = o.copy_proj && chained_opt(ctx, "DEL_FROM", value);
    o.hierarchy = chained_opt(ctx, "HIERARCHY", value);
    if (gen::opt(ctx, "EOD_ADD", value) == RC_OK && !route_found(ctx))
        return RC_NOT_FOUND;
    o.lnk_dset = gen::opt(ctx, "LNK_DSET", value) == RC_OK;
    return RC_OK;
}

// The link class of the run and what every candidate's record is made of:
// the attribute values (ATTR_VALUES), the source side, the ZZ_OWNER column.
struct InsAllLink {
    std::string link_class, target;
    char trg_cls[33] = "";
    LinkDescrOwner ld;
    MDscOwner src_side;
    const MDscEl *attr_values = nullptr;
    bool has_owner = false;
    bool structure = false; // source and target of one class (a part list) numbered by a mask: its find numbers are made
};

// Whether the class numbers FIND_NO from a key mask (asked without a warning
// for a class that has none: its links then keep the numbers typed for them).
bool numbers_find_no(const std::string &cls)
{
    char mask_id[16] = "", base[MASK_TEXT_LEN + 1] = "", key[MASK_TEXT_LEN + 1] = "", project[33] = "";
    return SystemGenName(cls.c_str(), "FIND_NO", mask_id, base, key, project, nullptr, 0, 0, 0, -1) == RC_OK;
}

[[nodiscard]] Rc prepare_link(MethCtx *ctx, const InsAllOptions &o, int32_t first, InsAllLink &l)
{
    MDscOwner beg;
    if (MDscAddEl(beg.out(), 1, "BEG_ROW", KDT_LONG_TYPE, 4, 0, &first) != RC_OK ||
        ECOM_GEN_MDscToParam(beg.d, ctx->cld, "ATTR_VALUES") != RC_OK)
        return RC_FAILED;
    DataObj *attr_obj = SetGetAddressByName(ctx->cld, "ATTR_VALUES");
    l.attr_values =
        attr_obj != nullptr && attr_obj->kind == OBJ_ENTITY ? static_cast<Entity *>(attr_obj)->descr : nullptr;

    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    l.link_class = str_uppered(str_rtrimmed(lnk));
    l.target = str_rtrimmed(trg);
    l.target = l.target.substr(0, l.target.find(' '));
    if (DQUR_CreateLinkDescriptor(l.link_class.c_str(), nullptr, nullptr, &l.ld.ld, &l.ld.count) != RC_OK)
        return RC_FAILED;
    if (DQUR_GetClassByBasicAlias(l.link_class.c_str(), l.ld.ld, l.ld.count, l.target.c_str(), l.trg_cls) != RC_OK)
        return RC_FAILED;
    if (o.browser && drop_as_source(ctx, l.link_class, l.ld, src) != RC_OK)
        return RC_FAILED;
    char src_cls[33] = "";
    const std::string src_alias = str_rtrimmed(src);
    l.structure = DQUR_GetClassByBasicAlias(l.link_class.c_str(), l.ld.ld, l.ld.count,
                                            src_alias.substr(0, src_alias.find(' ')).c_str(), src_cls) == RC_OK &&
        str_rtrimmed(src_cls) == str_rtrimmed(l.trg_cls) && numbers_find_no(l.link_class);
    if (DCOM_MDscCreateRefToSource(l.src_side.out(), nullptr, 1, l.ld.ld, l.ld.count, l.link_class.c_str(), ctx->frame,
                                   src) != RC_OK)
        return RC_FAILED;
    MDscOwner layout;
    if (MDscCreateDBObj(layout.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, l.link_class.c_str()) != RC_OK)
        return RC_FAILED;
    short owner_idx = -1;
    MDscFindValue(layout.d, "ZZ_OWNER", &owner_idx);
    l.has_owner = owner_idx >= 0;
    return RC_OK;
}

// The link record of the candidate at the context's position: the attribute
// values, the source (winning over them), the target, the owner flag.
[[nodiscard]] Rc candidate_record(MethCtx *ctx, const InsAllOptions &o, const InsAllLink &l, MDscOwner &record)
{
    MDscOwner from, to;
    Rc rc =
        DCOM_MDscCreateRefFromTo(from.out(), to.out(), 1, l.ld.ld, l.ld.count, l.link_class.c_str(), l.target.c_str());
    if (rc != RC_OK)
        return rc;
    char node_cls[33] = "";
    std::snprintf(node_cls, sizeof node_cls, "%s", l.trg_cls);
    rc = DCOM_Link_GetRefToTrg(ctx, node_cls, to.d, nullptr);
    if (rc == LINK_FROM_SELECTED_NODE) // the selected node (UPD_LNK): its find number is not used here
        rc = RC_OK;
    if (rc != RC_OK)
        return rc;
    rc = MDscCreateDBObj(record.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, l.link_class.c_str());
    if (rc != RC_OK)
        return rc;
    MDscSetEmptyAll(record.d);
    if (l.attr_values != nullptr && MDscCopyValues(record.d, l.attr_values, 0) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(record.d, l.src_side.d, 0) != RC_OK || MDscCopyValues(record.d, from.d, 0) != RC_OK)
        return RC_FAILED;
    // A part-list link numbers itself on from the parent's highest find
    // number, so that every child linked in one run gets a number of its own.
    if (l.structure) {
        MDscOwner made;
        short any = 0;
        rc = MBC_CreateDefaultsForLinkAttrs(l.link_class.c_str(), l.src_side.d, from.d, made, &any);
        if (rc != RC_OK)
            return rc;
        if (any && made.d != nullptr) {
            DescrBuilder(record.d).copy(made.d, 0);
            short position = -1;
            MDscFindValue(record.d, "POSITION", &position);
            if (l.link_class == "ITEM_PS_DEF" && position >= 0 && made.d[0].name != nullptr && made.d[0].value)
                DescrBuilder(record.d).set_type("POSITION", made.d[0].type, 0, made.d[0].value);
        }
    }
    return l.has_owner ? set_short(&record.d, "ZZ_OWNER", o.copy_proj ? 1 : 0) : RC_OK;
}

// The candidate at pos linked, with what follows a new link (owner moves,
// the sub-tree, the symmetric and second links, the dataset's file) and its
// row for the receiving list. 1 linked or skipped (already linked), 4 the
// dropped object has the link already (browser), else a failure.
[[nodiscard]] Rc link_candidate(MethCtx *ctx, const InsAllOptions &o, const InsAllLink &l, int32_t pos,
                                FrmObject *receiving, linkm::PreRelMoves &moves, std::vector<RunRow> &done)
{
    if (!o.browser)
        ctx->position = static_cast<short>(pos);
    MDscOwner record;
    Rc rc = candidate_record(ctx, o, l, record);
    if (rc == RC_OK && o.copy_proj) {
        rc = DCOM_Link_UnsetOwner(record.d, l.link_class.c_str(), 1, o.del_from ? 1 : 0);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    if (rc == RC_OK && o.hierarchy)
        rc = LINK_AddSubTreeToProject(record.d, l.link_class.c_str(), o.del_from ? 1 : 0);
    if (rc != RC_OK)
        return rc;
    rc = ETRN_InsertObj(l.link_class.c_str(), record.d, 0, TRANS_END_CALLER, 0, 1, 1);
    if (rc == RC_DUPLICATE) // already linked: the candidate is skipped; the dropped object ends the run
        return o.browser ? RC_DUPLICATE : RC_OK;
    if (rc == RC_OK && o.symmetric)
        rc = ETRN_SaveSymmetric(l.link_class.c_str(), record.d, 0, TRANS_END_CALLER);
    if (rc == RC_OK && !o.from_cls.empty())
        rc = delete_from(o.from_cls, record.d);
    if (rc == RC_OK && !o.link2.empty())
        rc = insert_second(o.link2, record.d);
    // The dataset's file follows into the pre-release area of the order
    // that locks the document.
    std::string order;
    if (rc == RC_OK && o.lnk_dset) {
        MDscOwner doc_key;
        rc = linkm::member_key("DOC", record.d, doc_key.out());
        if (rc == RC_OK)
            rc = linkm::locking_order(doc_key.d, order);
        if (rc == RC_OK && l.link_class == "DOC_DATASET") {
            MDscOwner dset_key;
            rc = linkm::member_key("DATASET", record.d, dset_key.out());
            if (rc == RC_OK)
                rc = moves.move(dset_key.d, order);
        }
    }
    if (rc != RC_OK)
        return rc;
    RunRow row{o.browser ? 0 : ctx->row_ids[pos], MDscOwner()};
    if (!o.browser && gen::is_list(receiving))
        rc = linkm::list_row(l.link_class, l.ld, l.target.c_str(), record.d, row.shown.out());
    if (rc == RC_OK && row.shown.d != nullptr && !order.empty() && std::string(l.trg_cls) == "DATASET") {
        short area = -1;
        MDscFindValue(row.shown.d, "AREA_KEY", &area);
        if (area >= 0)
            DescrBuilder(row.shown.d).set("AREA_KEY", 0, order.c_str());
    }
    done.push_back(std::move(row));
    return rc;
}

} // namespace

Rc METH_Lnk_InsAllToDB(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_InsAllToDB");
    InsAllOptions o;
    // Browser mode: the link joins the object dropped on a node (the source)
    // and the dragged node (the target); there are no lists to change.
    o.browser = ctx->frame != nullptr && str_uppered(str_rtrimmed(ctx->frame->FRM_ID)) == "BROWSER";
    if (!o.browser && (ctx->row_ids == nullptr || ctx->row_count <= 0 || ctx->position < 0))
        return RC_OK;
    if (read_ins_all_options(ctx, o) != RC_OK)
        return RC_NOT_FOUND;
    const int32_t first = o.browser ? 0 : ctx->position;
    const int32_t last = o.browser ? 0 : group != 0 ? ctx->row_count - 1 : ctx->position;
    InsAllLink l;
    if (prepare_link(ctx, o, first, l) != RC_OK)
        return RC_FAILED;

    FrmObject *candidates = ctx->target;
    FrmObject *receiving = gen::invoking_obj(ctx);
    Rc rc = RC_OK;
    std::vector<RunRow> done;
    linkm::PreRelMoves moves;
    for (int32_t pos = first; pos <= last && rc == RC_OK; ++pos)
        rc = link_candidate(ctx, o, l, pos, receiving, moves, done);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    const bool duplicate = o.browser && rc == RC_DUPLICATE;
    if (rc != RC_OK && rc != RC_FAILED && !duplicate)
        FSQL_ReportResult(rc);
    // With files moved the run ends its transaction itself: the lists change
    // only once the commit has held.
    if (o.lnk_dset)
        rc = moves.end(rc == RC_OK);
    if (rc == RC_OK) {
        if (!o.browser)
            linkm::report_stored(l.link_class, done.size());
        for (const RunRow &r : done) {
            if (r.shown.d != nullptr)
                frm_append_row(receiving, r.shown.d); // a row that cannot be shown is no failure
            int32_t row = -1;
            if (o.drop_candidates && FRM_GetRowNoByRowID(candidates, r.candidate_id, &row) == RC_OK)
                frm_remove_row(candidates, row);
        }
        // The receiving list shows its new rows at once.
        if (!o.browser && gen::is_list(receiving))
            frm_table_refresh_shown(receiving);
    } else {
        // Every failure ends the run as a whole: nothing stored, no file
        // left in the pre-release area, both lists as they were.
        if (!o.lnk_dset)
            rollback_after_failure();
        rc = duplicate ? RC_DUPLICATE : RC_FAILED;
    }
    DCOM_Link_FreeSavedOwner();
    return rc;
}

Rc METH_Lnk_IsAddAttr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_IsAddAttr");
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    bool has = false;
    return linkm::has_added_attributes(lnk, trg, src, &has) == RC_OK && has ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_ExcludeSelfEnt(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_ExcludeSelfEnt");
    std::string cls = str_uppered(str_rtrimmed(ctx->class_name != nullptr ? ctx->class_name : ""));
    if (cls.empty() && ctx->target != nullptr)
        cls = str_uppered(str_rtrimmed(ctx->target->base_class));
    DataObj *cur = FRM_CurrObjGet(ctx->frame, cls.c_str(), 2);
    if (cur == nullptr)
        return RC_OK;
    if (cur->kind != OBJ_ENTITY || !gen::is_list(ctx->target))
        return RC_FAILED;
    const MDscEl *object = static_cast<Entity *>(cur)->descr;
    // The key of the main identifier without REVISION: every revision goes.
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    const char *rev = "REVISION";
    short idx = -1;
    MDscFindValue(key.d, rev, &idx);
    if (idx >= 0 && MDscDeleteEl(key.d, &rev, 1) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(key.d);
    if (MDscCopyValues(key.d, object, 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; key.d[i].name != nullptr; ++i)
        if (MDscIfEmptyEl(key.d, i))
            return RC_OK; // the object does not say which it is
    frm_remove_row_group(ctx->target, key.d, cls.c_str());
    return RC_OK;
}
