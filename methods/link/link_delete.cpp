// methods/link/link_delete.cpp - LNKDelete (see link_delete.h).
#include "methods/link/link_delete.h"

#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_table.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_services.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/projtree.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"

namespace {

// Deletes the links between one source object, found through the frame, and the target objects of
// the list rows the context names. Options, link description and source side are worked out once
// before the loop. Each row then supplies its target side, both sides are merged into one link
// key, and that key passes through the owner check, the optional archive and project steps, and
// the deletion. An error leaves the loop and ends in a single rollback. NO_COMMIT decides whether
// each deletion commits by itself or all stay open together, and so when deleted rows leave the
// list.
constexpr const char *kArea = "Delete Links";

// The rows the call works on: the selected rows with the group flag, else
// the one at the context's position.
std::vector<int32_t> rows_of(const MethCtx *ctx, uint16_t group)
{
    // An empty result covers both a context without rows and a position without a valid row id;
    // the caller reports either as E-0233.
    std::vector<int32_t> ids;
    if (ctx->row_ids == nullptr || ctx->row_count <= 0)
        return ids;
    if (group != 0) {
        for (int32_t i = 0; i < ctx->row_count; ++i)
            ids.push_back(ctx->row_ids[i]);
    } else {
        const int32_t id = gen::current_row_id(ctx);
        if (id >= 0)
            ids.push_back(id);
    }
    return ids;
}

// Translates the row id to a row number at the moment of removal, because each removal can shift
// the numbers of the rows behind it. An id no longer in the list is ignored.
void remove_row(FrmObject *list, int32_t id)
{
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, id, &row) == RC_OK)
        frm_remove_row(list, row);
}

// 1 and *owner set when the stored link has ZZ_OWNER 1; 5 when the link is gone.
[[nodiscard]] Rc owns_target(const char *link_class, const MDscEl *key, bool *owner)
{
    *owner = false;
    MDscOwner all;
    if (MDscCreateDBObj(&all.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, link_class) != RC_OK)
        return RC_FAILED;
    short idx = -1;
    MDscFindValue(all.d, "ZZ_OWNER", &idx);
    // A class without a ZZ_OWNER attribute has no owning links, so the answer is "not owner"
    // without a read. A link already gone then shows up only when the deletion itself returns
    // RC_NOT_FOUND.
    if (idx < 0)
        return RC_OK;
    MDscOwner one;
    const short zero = 0;
    // Only ZZ_OWNER is fetched, into a one-element descriptor; RC_NOT_FOUND from the read goes to
    // the caller, which treats it differently from a failure.
    if (MDscAddEl(&one.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve(link_class, 0, key, one.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    *owner = gen::text_value(one.d, "ZZ_OWNER") == "1";
    return RC_OK;
}

// HIERARCHY: own options, else the invoking context's, else those of the
// context that opened the invoking context's frame.
bool hierarchy_option(const MethCtx *ctx)
{
    // Only the presence of the option counts. Its value is never looked at, so HIERARCHY=0 also
    // switches the step on.
    std::string value;
    if (gen::opt(ctx, "HIERARCHY", value) == RC_OK)
        return true;
    const MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr)
        return false;
    if (gen::opt(inv, "HIERARCHY", value) == RC_OK)
        return true;
    const MethCtx *up = inv->frame != nullptr ? inv->frame->invocation_ctx : nullptr;
    return up != nullptr && gen::opt(up, "HIERARCHY", value) == RC_OK;
}

// Keeps a copy of the link in the archive class unless it already holds one with the same key.
[[nodiscard]] Rc archive(const std::string &link_class, const std::string &archive_class, const MDscEl *key)
{
    MDscOwner where;
    if (MDscCreateIdentObj(&where.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, archive_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // The link's key values are carried over by name into the archive class's own identifier,
    // which then serves as the condition for the count.
    if (MDscCopyValues(where.d, key, 0) != RC_OK)
        return RC_FAILED;
    long count = 0;
    const Rc rc = META_GetCount(archive_class.c_str(), where.d, &count, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    if (count > 0)
        return RC_OK;
    // The copy does not end the transaction, so it is committed or rolled back together with the
    // deletion that follows.
    return DCOM_Gen_CopyDB(key, archive_class.c_str(), link_class.c_str(), TRANS_END_CALLER);
}

} // namespace

Rc METH_Lnk_Delete(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_Delete");
    FrmObject *list = ctx->target;
    std::string value;
    // A failed option read stops the call here, before anything is touched. The two reads below
    // can then take any result but RC_OK as "option absent".
    for (const char *name : {"NOQUEST", "NO_COMMIT"})
        if (gen::opt(ctx, name, value) == RC_FAILED)
            return RC_FAILED;
    const bool ask = gen::opt(ctx, "NOQUEST", value) != RC_OK;
    const bool no_commit = gen::opt(ctx, "NO_COMMIT", value) == RC_OK;
    std::string from_cls, to_cls;
    // An absent FROM or TO becomes an empty string, which later disables archiving. Upper case and
    // trimming make FROM comparable with link_class, which is normalised the same way.
    for (auto [name, out] : {std::pair<const char *, std::string *>{"FROM", &from_cls}, {"TO", &to_cls}}) {
        const Rc rc = gen::opt(ctx, name, *out);
        if (rc == RC_FAILED)
            return RC_FAILED;
        *out = rc == RC_OK ? str_uppered(str_rtrimmed(out->c_str())) : std::string();
    }
    const bool hierarchy = hierarchy_option(ctx);

    const std::vector<int32_t> ids = rows_of(ctx, group);
    if (ids.empty())
        return mess_report("E-0233-COMM-NO_CURR_ROW", kArea);

    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, nullptr, &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char src_cls[33] = "", trg_cls[33] = "";
    // TRG and SRC are aliases within the link description; the list, the current object and the
    // messages need the real class names behind them.
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, src, src_cls) != RC_OK ||
        DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, trg, trg_cls) != RC_OK)
        return RC_FAILED;

    const MDscEl *source = objsvc_current_object(ctx->frame, str_rtrimmed(src_cls).c_str(), false);
    if (source == nullptr)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, src_cls);
    MDscOwner src_side;
    // The source side of the key is the same for every row, so it is built once and merged into
    // each link key in the loop.
    if (LINK_List_CreateRefMDsc(link_class.c_str(), ld.ld, ld.count, src, source, &src_side.d, nullptr) != RC_OK)
        return RC_FAILED;
    const std::string src_text = store::designation(src_cls, source);

    // Without a reference mode for the link class no link is deleted and no
    // row leaves the list.
    short ref_mode = 0;
    if (STUP_GetValue("DELETE_SIGN", &ref_mode, KDT_SHORT_TYPE, 2, link_class.c_str()) != RC_OK)
        return mess_report("E-5005-NO-SETUP-PAR", kArea, 1, "DELETE_SIGN");

    Rc rc = RC_OK;
    std::vector<int32_t> deleted;
    for (int32_t id : ids) {
        // The descriptor copy below reads the list's current row, so the row must be made current
        // first.
        if (FRM_SetCurrRowByRowID(list, id) != RC_OK)
            continue; // gone from the list meanwhile
        MDscOwner fields, trg_side, key;
        rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, list, trg_cls, 0);
        if (rc == RC_OK)
            rc = LINK_List_CreateRefMDsc(link_class.c_str(), ld.ld, ld.count, trg, fields.d, &trg_side.d, nullptr);
        if (rc != RC_OK)
            break;
        const std::string trg_text = store::designation(trg_cls, fields.d);
        // The objects named by their keys and their classes' titles.
        if (ask &&
            display_question("Q-0008-COMM-DELETE_LINK", kArea, 4, src_text.c_str(), gen::class_title(src_cls).c_str(),
                             trg_text.c_str(), gen::class_title(trg_cls).c_str()) != RC_OK)
            continue;
        if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, link_class.c_str(), 0) !=
            RC_OK) {
            rc = RC_FAILED;
            break;
        }
        MDscSetEmptyAll(key.d);
        // Source and target references fill different members of the same link key, so the two
        // copies complement each other.
        if (MDscCopyValues(key.d, src_side.d, 0) != RC_OK || MDscCopyValues(key.d, trg_side.d, 0) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        bool owner = false;
        rc = owns_target(link_class.c_str(), key.d, &owner);
        if (rc == RC_NOT_FOUND) { // already gone: nothing to delete, the row goes
            rc = RC_OK;
            deleted.push_back(id);
            continue;
        }
        if (rc != RC_OK)
            break;
        // Leaving the loop here also triggers the rollback. Without NO_COMMIT that reaches only
        // the current link, since earlier ones were committed one by one; with NO_COMMIT it takes
        // back all of them.
        if (owner) {
            rc = mess_report("S-0525-COMM-DELETE_OWNER", kArea, 2, trg_text.c_str(), src_text.c_str());
            break;
        }
        // Archiving needs both options and a FROM equal to the class being deleted. It must come
        // before the deletion because the copy is made from the stored link.
        if (!from_cls.empty() && !to_cls.empty() && from_cls == link_class) {
            rc = archive(link_class, to_cls, key.d);
            if (rc != RC_OK)
                break;
        }
        // Runs while the link is still stored, as the routine is given nothing but the link's key
        // and class to find the structure.
        if (hierarchy) {
            rc = LINK_RemoveSubTreeFromProject(key.d, link_class.c_str());
            if (rc != RC_OK)
                break;
        }
        rc = ETRN_DeleteObj(link_class.c_str(), 1, key.d, ref_mode,
                            no_commit ? TRANS_END_NO_ROLLBACK : TRANS_END_COMMIT, 0);
        // A link that vanished between the owner check and this call counts as deleted.
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
        if (rc != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        deleted.push_back(id);
        // A committed deletion cannot be undone by a later failure, so its row may go at once.
        // Example: of three rows the third fails. Without NO_COMMIT the first two rows are gone;
        // with it all three stay.
        if (!no_commit)
            remove_row(list, id);
    }
    if (rc != RC_OK) {
        rollback_after_failure();
        // Under NO_COMMIT the rollback undid the earlier deletions too: their rows stay.
        rc = RC_FAILED;
    } else if (no_commit) {
        // Reached only when no row failed, so every id collected here belongs to a link that no
        // longer exists in the open transaction.
        for (int32_t id : deleted)
            remove_row(list, id);
    }
    MESS_GetFocus();
    return rc;
}
