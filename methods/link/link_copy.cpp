// methods/link/link_copy.cpp - CopyLinks (see link_copy.h).
#include "methods/link/link_copy.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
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
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "gui/frm_display.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/objects/classcopy.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_effnum.h"
#include "methods/link/link_files.h"
#include "methods/link/link_util.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Copy Links";
constexpr const char *kSavepoint = "vpdm_copy_link";

Rc add_text(MDscEl **dsc, const std::string &name, const std::string &text)
{
    return MDscAddEl(dsc, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str());
}

// The old (first half of the fields) and new (second half) object's values
// of the source class from the copy panel, each by its attribute name.
[[nodiscard]] Rc panel_keys(FrmObject *panel, const std::string &src_cls, MDscEl **old_obj, MDscEl **new_obj)
{
    const int32_t half = panel->field_count / 2;
    for (int32_t i = 0; i < 2 * half; ++i) {
        const FrmField &f = panel->fields[i];
        if (str_uppered(str_rtrimmed(f.cls)) != src_cls)
            continue;
        const void *value = FRM_Pnl_GetValueByID(f.id, panel);
        if (value == nullptr)
            return RC_FAILED;
        if (MDscAddEl(i < half ? old_obj : new_obj, 1, str_uppered(str_rtrimmed(f.name)).c_str(), to_stored(f.data_type),
                      f.data_length, 0, value) != RC_OK)
            return RC_FAILED;
    }
    return *old_obj != nullptr && *new_obj != nullptr ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc must_exist(const char *cls, const MDscEl *object)
{
    MDscOwner key, ids;
    if (objsvc_key_of(cls, object, &key.d) == RC_OK &&
        ETRN_MDscCreateObjID(&ids.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) == RC_OK &&
        db_retrieve(cls, 0, key.d, ids.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) == RC_OK)
        return RC_OK;
    const std::string name = store::designation(cls, object);
    return mess_report("E-0112-COMM-NOT_FOUND", kArea, 1, name.c_str());
}

// ADD_FLD "NAME=VALUE NAME=VALUE" into further selection values.
[[nodiscard]] Rc add_fields(const std::string &text, MDscEl **where)
{
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const std::size_t eq = pair.find('=');
        if (eq == 0 || eq == std::string::npos)
            return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "CopyLinks", "ADD_FLD");
        if (add_text(where, str_uppered(pair.substr(0, eq)), pair.substr(eq + 1)) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The files that follow one copied link: the dataset of a document's link into
// the pre-release area of the order locking the document; the comment dataset
// of an order into that order's area.
[[nodiscard]] Rc move_files(const std::string &link_class, const MDscEl *record, bool lnk_dset,
                            const std::string &comment_order, linkm::PreRelMoves &moves)
{
    if (lnk_dset) {
        MDscOwner doc_key, dset_key;
        std::string order;
        Rc rc = linkm::member_key("DOC", record, &doc_key.d);
        if (rc == RC_OK)
            rc = linkm::locking_order(doc_key.d, order);
        if (rc == RC_OK && link_class == "DOC_DATASET") {
            rc = linkm::member_key("DATASET", record, &dset_key.d);
            if (rc == RC_OK)
                rc = moves.move(dset_key.d, order);
        }
        if (rc != RC_OK)
            return rc;
    }
    if (!comment_order.empty()) {
        MDscOwner dset_key;
        if (linkm::member_key("DATASET", record, &dset_key.d) != RC_OK)
            return RC_FAILED;
        return moves.move(dset_key.d, comment_order);
    }
    return RC_OK;
}

} // namespace

Rc METH_Lnk_CopyLinks(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_CopyLinks");
    std::string obj_name, add_fld, return_code;
    if (gen::opt(ctx, "OBJ_NAME", obj_name) != RC_OK || gen::blank(obj_name.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "CopyLinks", "OBJ_NAME");
    FrmObject *panel = FRM_GetObjByID(str_rtrimmed(obj_name.c_str()).c_str(), ctx->frame);
    if (panel == nullptr)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "CopyLinks", "OBJ_NAME");
    if (gen::opt(ctx, "ADD_FLD", add_fld) == RC_FAILED)
        return RC_FAILED;
    if (gen::opt(ctx, "RETURN_CODE", return_code) != RC_OK || gen::blank(return_code.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "CopyLinks", "RETURN_CODE");
    const bool to_list = str_rtrimmed(return_code.c_str()) == "1";

    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    display_notification("N-0021-TRNS-COPY-LINKS", "TRNS", 1, link_class.c_str());
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, nullptr, &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char src_buf[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, src, src_buf) != RC_OK)
        return RC_FAILED;
    const std::string src_cls = str_uppered(str_rtrimmed(src_buf));
    // The first target alias names the member the list rows show.
    std::string first_trg = str_rtrimmed(trg);
    first_trg = first_trg.substr(0, first_trg.find(' '));

    MDscOwner old_obj, new_obj, old_side, new_side;
    if (panel_keys(panel, src_cls, &old_obj.d, &new_obj.d) != RC_OK)
        return RC_FAILED;
    if (must_exist(src_cls.c_str(), old_obj.d) != RC_OK || must_exist(src_cls.c_str(), new_obj.d) != RC_OK)
        return RC_FAILED;
    if (LINK_List_CreateRefMDsc(link_class.c_str(), ld.ld, ld.count, src, old_obj.d, &old_side.d, nullptr) != RC_OK ||
        LINK_List_CreateRefMDsc(link_class.c_str(), ld.ld, ld.count, src, new_obj.d, &new_side.d, nullptr) != RC_OK)
        return RC_FAILED;
    if (!add_fld.empty() && add_fields(add_fld, &old_side.d) != RC_OK)
        return RC_FAILED;

    const MethCtx *opener = gen::invoking_ctx(ctx);
    std::string value;
    const bool lnk_dset = opener != nullptr && gen::opt(opener, "LNK_DSET", value) == RC_OK;
    const bool eo_cmnt = opener != nullptr && gen::opt(opener, "EO_CMNT", value) == RC_OK;
    // Comments follow a new order only while its state allows it.
    std::string comment_order;
    if (eo_cmnt && src_cls == "EO") {
        short idx = -1;
        const void *eo = MDscFindValue(new_side.d, "EO_ID", &idx);
        if (idx >= 0 && eo != nullptr && new_side.d[idx].type == KDT_STR_TYPE)
            comment_order = str_rtrimmed(static_cast<const char *>(eo));
        if (!comment_order.empty() && !linkm::order_open_for_comments(comment_order))
            comment_order.clear();
    }
    const bool files = lnk_dset || eo_cmnt;
    linkm::PreRelMoves moves;
    const bool effectivity = opener != nullptr && opener->frame != nullptr && opener->frame->cld != nullptr &&
        SetGetAddressByName(opener->frame->cld, "EFFE_MODE") != nullptr;

    // Every source link first: the copies below never run under an open cursor.
    MDscOwner layout;
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, link_class.c_str()) != RC_OK)
        return RC_FAILED;
    short owner_idx = -1;
    MDscFindValue(layout.d, "ZZ_OWNER", &owner_idx);
    std::vector<MDscEl *> links;
    Rc rc = store::read_rows(SQL_KIND_SELECT, link_class.c_str(), old_side.d, layout.d, &links);
    std::vector<MDscEl *> list_rows;
    for (MDscEl *link : links) {
        if (rc != RC_OK)
            break;
        MDscOwner record;
        rc = MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, link_class.c_str());
        if (rc == RC_OK && MDscCopyValues(record.d, link, 0) != RC_OK)
            rc = RC_FAILED;
        if (rc == RC_OK && MDscCopyValues(record.d, new_side.d, 0) != RC_OK)
            rc = RC_FAILED;
        const short zero = 0;
        if (rc == RC_OK && owner_idx >= 0 && MDscSetValueTypeN(record.d, owner_idx, KDT_SHORT_TYPE, 0, &zero) != RC_OK)
            rc = RC_FAILED;
        // Effectivity mode: a position the new object already has gets the next number.
        if (rc == RC_OK && effectivity)
            rc = linkm::renumber_if_taken(link_class, first_trg.c_str(), new_side.d, record.d);
        if (rc != RC_OK)
            break;
        const bool nested = FSQL_GetTransState() == TRANS_CHANGES;
        if (nested && FSQL_Savepoint(ESQL_SAVEPOINT_SET, kSavepoint) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        rc = CLASS_CopyWithReferences(link_class.c_str(), link_class.c_str(), link, record.d, 1, 0, TRANS_END_CALLER);
        const bool copied = rc == RC_OK;
        if (rc == RC_DUPLICATE) { // already linked to the new object: only this copy is undone
            display_notification("N-0204-TRANS-NO_ADD", "TRNS");
            if (nested && FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, kSavepoint) != RC_OK)
                rc = RC_FAILED;
            else
                rc = RC_OK;
        } else if (rc == RC_OK && files) {
            rc = move_files(link_class, record.d, lnk_dset, comment_order, moves);
        }
        if (rc == RC_OK && to_list && copied) {
            MDscEl *row = nullptr;
            rc = linkm::list_row(link_class, ld, first_trg.c_str(), record.d, &row);
            if (row != nullptr)
                list_rows.push_back(row);
        }
        if (rc == RC_OK && nested && FSQL_GetTransState() == TRANS_CHANGES &&
            FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, kSavepoint) != RC_OK)
            rc = RC_FAILED;
        if (rc != RC_OK && rc != RC_FAILED) {
            FSQL_ReportResult(rc);
            rc = RC_FAILED;
        }
    }
    store::free_rows(&links);
    if (files) {
        // Commit, then the originals removed; or the copies in the
        // pre-release area removed and everything rolled back.
        rc = moves.end(rc == RC_OK);
    } else {
        if (rc == RC_OK)
            rc = trans_commit() == RC_OK ? RC_OK : RC_FAILED;
        if (rc != RC_OK)
            rollback_after_failure();
    }
    // Rows reach the list only for copies that were committed.
    MethCtx *inv = gen::invoking_ctx(ctx);
    for (MDscEl *row : list_rows) {
        if (rc == RC_OK && inv != nullptr && gen::is_list(inv->target))
            frm_append_row(inv->target, row);
        MDscFree(row, 1);
    }
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
