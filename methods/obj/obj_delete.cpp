// methods/obj/obj_delete.cpp - DeleteObjDB and the delete question walk (see
// obj_delete.h).
#include "methods/obj/obj_delete.h"

#include <cstdlib>
#include <cstring>
#include <string>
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
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/objsvc.h"
#include "methods/common/gen_key.h"
#include "methods/common/gen_util.h"

namespace {

// Deletes stored objects together with their link to the invoking object and takes their rows out
// of the lists that show them. METH_Obj_DeleteDB handles one object, while METH_Obj_DelObjQuestion
// and METH_Obj_DelObjGoNext share a walk whose position is kept in the invoking context: the first
// shows the text for the row at that position, the second deletes or skips it, moves on and asks
// for the next text. Both ways of deleting go through delete_one, which removes the link before
// the object. Rows leave a list only after the store has accepted the deletes, since a failure
// there rolls the transaction back.
constexpr const char *kDeleteArea = "Method DELETE";
// The longest question text in characters, without a terminating zero; question_text shortens
// values to stay within it.
constexpr std::size_t kQuestionMax = 511;

// The row id at the position of the walk (none: -1).
int32_t walk_row(const MethCtx *inv)
{
    return gen::current_row_id(inv);
}

// Moves the walk on by one selected row. With three rows the position goes 0, 1, 2 and then -1,
// which marks the end; from -1 it does not move again, so loops over the walk come to a stop.
void advance(MethCtx *inv)
{
    if (inv == nullptr)
        return;
    if (inv->position >= 0 && inv->position + 1 < inv->row_count)
        ++inv->position;
    else
        inv->position = -1;
}

// Deletes the LOC_LOC row placing the location under its parent, the current
// location up the frame chain.
[[nodiscard]] Rc delete_location_link(MethCtx *ctx, const char *cls, const MDscEl *object)
{
    DataObj *parent = FRM_CurrObjGet(ctx->frame, cls, 0);
    if (parent == nullptr || parent->kind != OBJ_ENTITY)
        return RC_FAILED;
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "LOC_LOC", 0) != RC_OK ||
        key.d == nullptr || key.d[0].name == nullptr || key.d[1].name == nullptr)
        return RC_FAILED;
    // Both ids are called LOCATION_ID in their own objects, so they are told apart in the link key
    // by position: element 0 takes the parent and element 1 the location being deleted. Each value
    // is set with the type of the description it was read from.
    const MDscEl *pd = static_cast<Entity *>(parent)->descr;
    short pi = -1, oi = -1;
    const void *pv = MDscFindValue(pd, "LOCATION_ID", &pi);
    const void *ov = MDscFindValue(object, "LOCATION_ID", &oi);
    if (pv == nullptr || ov == nullptr)
        return RC_FAILED;
    if (MDscSetValueTypeN(key.d, 0, pd[pi].type, 0, pv) != RC_OK ||
        MDscSetValueTypeN(key.d, 1, object[oi].type, 0, ov) != RC_OK)
        return RC_FAILED;
    // A location without a parent row is no failure, as there is simply no link to remove.
    const Rc rc = ETRN_DeleteObj("LOC_LOC", 1, key.d, 0, 0, 0);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Links to the invoking object, then the object itself (or all its revisions).
[[nodiscard]] Rc delete_one(MethCtx *ctx, MethCtx *inv, const char *cls, const MDscEl *object, const MDscEl *key,
                            bool all_rev, short ref_mode, bool ask, bool links)
{
    Rc rc = RC_OK;
    std::string link_cls;
    // The invoking context's LNK_CL wins and the method's own is the fallback. The link has to go
    // before the object, because its row still refers to that object.
    if (links &&
        (gen::opt(inv, "LNK_CL", link_cls) == RC_OK || (inv != ctx && gen::opt(ctx, "LNK_CL", link_cls) == RC_OK))) {
        link_cls = str_uppered(str_rtrimmed(link_cls.c_str()));
        rc = link_cls == "LOC_LOC" ? delete_location_link(ctx, cls, object)
                                   : DCOM_Obj_DeleteLink(ctx, ctx->frame, cls, link_cls.c_str(), object, nullptr, 0,
                                                         ref_mode, all_rev ? 1 : 0);
        if (rc != RC_OK)
            return rc;
    }
    if (all_rev) {
        rc = ETRN_DeleteGroup(cls, 0, key, ref_mode, 0, 0, 1);
        // A group delete that is refused ends here without a question, and the rollback also takes
        // back the link removed above.
        if (rc == RC_REFUSED) {
            rollback_after_failure();
            return RC_FAILED;
        }
    } else {
        rc = ETRN_DeleteObj(cls, 0, key, ref_mode, 0, 0);
        // For a single object the refusal is handed to DCOM_Obj_ExistReferences, and its result
        // becomes the result of the delete. ask is the flag that gen::reference_mode set for the
        // class.
        if (rc == RC_REFUSED)
            return DCOM_Obj_ExistReferences(cls, key, nullptr, ask ? 1 : 0);
    }
    // The rollback covers the whole open transaction, so it also undoes objects deleted earlier in
    // the same DelObjGoNext call. RC_NOT_FOUND is passed on unchanged, and METH_Obj_DeleteDB
    // relies on that to treat an object already gone as done.
    if (rc != RC_OK) {
        rollback_after_failure();
        FSQL_ReportResult(rc);
        return rc == RC_DB_ERROR ? RC_FAILED : rc;
    }
    return RC_OK;
}

// Removes the deleted object's rows from a list.
void remove_rows(FrmObject *list, const char *cls, const MDscEl *fields, int32_t row_id, bool all_rev)
{
    if (!gen::is_list(list))
        return;
    if (all_rev) {
        // The key is built without the revision, so one call removes the rows of all revisions and
        // row_id is not used.
        MDscOwner key;
        bool by_ids = false;
        if (gen::object_key(cls, fields, true, kDeleteArea, &key.d, &by_ids) == RC_OK)
            frm_remove_row_group(list, key.d, cls);
        return;
    }
    // Row ids stay with their rows while row numbers shift on each removal, so the number is
    // looked up just before use. An id the list no longer knows is passed over in silence.
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, row_id, &row) == RC_OK)
        frm_remove_row(list, row);
}

// The deleted user's preferences go with the user (by the object's USER_NAME, bound).
[[nodiscard]] Rc delete_preferences(const char *cls, const MDscEl *fields, const MDscEl *key)
{
    std::string user = gen::text_value(fields, "USER_NAME");
    // Without a user name there is nothing to search by, so no preference row is touched.
    if (user.empty())
        return RC_OK;
    MDscOwner where;
    // The length counts the terminating zero: a name of 5 characters is stored with length 6.
    if (MDscAddEl(&where.d, 1, "USER_NAME", KDT_STR_TYPE, static_cast<short>(user.size() + 1), 0, user.c_str()) != RC_OK)
        return RC_FAILED;
    (void)cls;
    (void)key;
    const Rc rc = META_DeleteRecord("BASE_CONFIG", where.d, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The user name of the object about to go, read from the store when the frame does not show it.
[[nodiscard]] Rc read_user_name(const char *cls, MDscEl **fields, const MDscEl *key)
{
    // Has to run before the delete, since the object cannot be read afterwards. If the class has
    // no such column or the read fails, the name stays empty, the result is still RC_OK and
    // delete_preferences then does nothing.
    if (!gen::text_value(*fields, "USER_NAME").empty())
        return RC_OK;
    MDscOwner rec;
    const char *cols[] = {"USER_NAME"};
    if (MDscCreateDBObj_Part(&rec.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 1, cols) != RC_OK)
        return RC_OK;
    if (db_retrieve(cls, 0, key, rec.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) != RC_OK)
        return RC_OK;
    return MDscMerge(fields, 1, 0, rec.d) == RC_OK ? RC_OK : RC_FAILED;
}

// The question for the object whose fields of the list's class are given.
std::string question_text(const char *cls, const MDscEl *fields, bool all_rev)
{
    // The class as people name it: its catalogue title, else its dictionary text.
    std::string cls_title = gen::class_title(cls);
    char title[64] = "";
    if (cls_title == str_rtrimmed(cls))
        cls_title = DICT_GetAccess(cls, title, sizeof title, 0) == RC_OK && !str_rtrimmed(title).empty()
            ? str_rtrimmed(title)
            : std::string(cls);
    MDscOwner ident;
    // The identifier alone is shown when the fields hold every element of it. If one is missing,
    // all the given fields are listed instead, under the word "attributes".
    bool whole_ident = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) == RC_OK;
    for (short i = 0; whole_ident && ident.d[i].name != nullptr; ++i)
        if (!gen::has_el(fields, ident.d[i].name))
            whole_ident = false;
    std::string text =
        "Object of the class \"" + cls_title + "\" with " + (whole_ident ? "identifier" : "attributes") + "  :\n";
    const MDscEl *names = whole_ident ? ident.d : fields;
    for (short i = 0; names != nullptr && names[i].name != nullptr; ++i) {
        if (all_rev && std::strcmp(names[i].name, "REVISION") == 0)
            continue;
        std::string value = gen::text_value(fields, names[i].name);
        const std::string tail = "will be deleted";
        // Leaves space for the line break and the closing words. With 100 characters written and
        // 15 in the tail, room is 511 - 100 - 15 - 1 = 395, so a longer value is cut and the
        // finished text is exactly 511 long.
        const std::size_t room =
            kQuestionMax > text.size() + tail.size() + 1 ? kQuestionMax - text.size() - tail.size() - 1 : 0;
        if (value.size() > room)
            value.resize(room);
        text += value + "\n";
    }
    text += "will be deleted";
    // Line breaks are added even when no room is left for a value, so a long list of attributes
    // can still pass the limit and is cut here.
    if (text.size() > kQuestionMax)
        text.resize(kQuestionMax);
    return text;
}

} // namespace

Rc S_Req_Field_Check(MethCtx *ctx, const MDscEl *object)
{
    std::string attr;
    if (gen::opt(ctx, "REQUIRED_FIELD", attr) != RC_OK)
        return RC_OK;
    if (!gen::text_value(object, str_uppered(str_rtrimmed(attr.c_str())).c_str()).empty())
        return RC_OK;
    return mess_report("W-0108-EMPTY_STORAGE_ID", "Storage", 1, "Storage");
}

Rc METH_Obj_DeleteDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_DeleteDB");
    const std::string cls =
        str_rtrimmed(!gen::blank(ctx->class_name) ? ctx->class_name : (ctx->target ? ctx->target->base_class : ""));
    bool ask = false;
    const short ref_mode = gen::reference_mode(cls.c_str(), &ask);
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    // Without an invoking context the method is its own; the later tests inv != ctx keep it from
    // reading options twice or treating its own list as the invoking one.
    if (inv == nullptr)
        inv = ctx;
    std::string value;
    // ALL_REV and LNK_CL come from the invoking context, else from the
    // method's own options (a tool hands them over in its frame's PARAM).
    const bool all_rev =
        gen::opt(inv, "ALL_REV", value) == RC_OK || (inv != ctx && gen::opt(ctx, "ALL_REV", value) == RC_OK);

    Rc rc = RC_OK;
    bool deleted = false;
    int32_t row_id = -1;
    MDscOwner fields, key;
    bool gone = false;
    if (gen::is_list(target)) {
        row_id = gen::current_row_id(ctx);
        if (row_id < 0)
            rc = mess_report("E-0233-COMM-NO_CURR_ROW", kDeleteArea);
        else if (FRM_SetCurrRowByRowID(target, row_id) != RC_OK)
            gone = true;
    }
    if (rc == RC_OK && !gone) {
        rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, target, cls.c_str(), 0);
        bool by_ids = false;
        if (rc == RC_OK)
            rc = gen::object_key(cls.c_str(), fields.d, all_rev, kDeleteArea, &key.d, &by_ids);
        std::string base_conf;
        const bool del_conf =
            gen::opt(ctx, "DEL_BASE_CONF", base_conf) == RC_OK && str_rtrimmed(base_conf.c_str()) != "0";
        // The name is fetched while the object still exists; the preferences themselves go only
        // after the delete has succeeded.
        if (rc == RC_OK && del_conf)
            rc = read_user_name(cls.c_str(), &fields.d, key.d);
        const bool links = gen::opt(ctx, "NO_LNK_CL", value) != RC_OK;
        if (rc == RC_OK)
            rc = delete_one(ctx, inv, cls.c_str(), fields.d, key.d, all_rev, ref_mode, ask, links);
        deleted = rc == RC_OK;
        // The invoking list is updated at its own current row, not at row_id, which belongs to the
        // target of this method.
        if (deleted && gen::on_unless_0(ctx, "DEL_PRNT") && inv != ctx) {
            const int32_t inv_row = gen::current_row_id(inv);
            if (gen::is_list(inv->target)) {
                if (inv_row < 0)
                    rc = mess_report("E-0233-COMM-NO_CURR_ROW", kDeleteArea);
                else
                    remove_rows(inv->target, cls.c_str(), fields.d, inv_row, all_rev);
            }
        }
        if (deleted && rc == RC_OK && del_conf)
            rc = delete_preferences(cls.c_str(), fields.d, key.d);
    }
    // An object that is already gone from the store counts as deleted for the caller, although
    // deleted stays false and no row is removed for it.
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    // Only a frame that stays open, by CLOSE=0, needs its own row removed.
    if (gen::on_unless_0(ctx, "CLOSE"))
        gen_close_frame(ctx->frame, 1);
    else if (deleted && gen::is_list(target))
        remove_rows(target, cls.c_str(), fields.d, row_id, all_rev);
    MESS_GetFocus();
    return rc;
}

namespace {

// The walk of the deletion question over the list of the frame it was opened
// from: the opening context, that list, its class and whether every revision
// goes; once the method's group may run.
struct QuestionWalk {
    MethCtx *inv = nullptr;
    FrmObject *list = nullptr;
    std::string cls;
    bool all_rev = false;
};

[[nodiscard]] Rc question_walk(MethCtx *ctx, uint16_t group, QuestionWalk &w)
{
    const Rc rc = DCOM_CheckGroupSign(ctx, 1, group);
    if (rc != RC_OK)
        return rc;
    w.inv = gen::invoking_ctx(ctx);
    if (w.inv == nullptr || !gen::is_list(w.inv->target))
        return RC_FAILED;
    w.list = w.inv->target;
    w.cls = str_rtrimmed(w.list->base_class);
    std::string value;
    w.all_rev = gen::opt(w.inv, "ALL_REV", value) == RC_OK;
    return RC_OK;
}

} // namespace

Rc METH_Obj_DelObjQuestion(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Obj_DelObjQuestion");
    QuestionWalk walk;
    Rc rc = question_walk(ctx, group, walk);
    if (rc != RC_OK)
        return rc;
    auto &[inv, list, cls, all_rev] = walk;
    // Rows that have left the list are skipped for good, because advance moves the shared
    // position. The loop ends at a row that exists or at -1, and the RC_FAILED returned then makes
    // DelObjGoNext close the frame.
    for (;;) {
        const int32_t id = walk_row(inv);
        if (id < 0)
            return RC_FAILED;
        if (FRM_SetCurrRowByRowID(list, id) == RC_OK)
            break;
        advance(inv);
    }
    MDscOwner fields, key;
    rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0);
    bool by_ids = false;
    if (rc == RC_OK)
        rc = gen::object_key(cls.c_str(), fields.d, all_rev, kDeleteArea, &key.d, &by_ids);
    if (rc != RC_OK)
        return rc;
    const std::string text = question_text(cls.c_str(), fields.d, all_rev);
    return FRM_Pnl_SetValueByID("DEL_MULTI_TEXT", ctx->target, text.c_str(), 0);
}

Rc METH_Obj_DelObjGoNext(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Obj_DelObjGoNext");
    QuestionWalk walk;
    Rc rc = question_walk(ctx, group, walk);
    if (rc != RC_OK)
        return rc;
    auto &[inv, list, cls, all_rev] = walk;
    bool ask = false;
    const short ref_mode = gen::reference_mode(cls.c_str(), &ask);
    if (walk_row(inv) < 0 || FRM_SetCurrRowByRowID(list, walk_row(inv)) != RC_OK) {
        mess_report("E-0233-COMM-NO_CURR_ROW", kDeleteArea);
        gen_close_frame(ctx->frame, 1);
        return RC_FAILED;
    }
    std::string value;
    int count = 0;
    // ALL takes everything from the current position on: with 5 selected rows at position 2 the
    // count is 3. A number takes that many rows, and a missing or non-numeric option leaves 0,
    // which means skip.
    if (gen::opt(ctx, "DELETE", value) == RC_OK) {
        const std::string v = str_uppered(str_rtrimmed(value.c_str()));
        if (v == "ALL")
            count = inv->row_count - inv->position;
        else
            count = std::atoi(v.c_str());
    }
    struct Done {
        int32_t row_id;
        MDscEl *fields;
    };
    // Each entry owns its fields, released from their owner in the loop, so they must be freed by
    // hand below whatever the result.
    std::vector<Done> done;
    for (int n = 0; n < count && rc == RC_OK; ++n) {
        const int32_t id = walk_row(inv);
        if (id < 0)
            break;
        // A row that is gone still uses up one of the count. With ALL_REV there is no message, as
        // an earlier step of the walk may have removed it along with its group.
        if (FRM_SetCurrRowByRowID(list, id) != RC_OK) {
            if (!all_rev)
                mess_report("W-0203-COMM-ALREADY_DEL_ROW", kDeleteArea);
            advance(inv);
            continue;
        }
        MDscOwner fields, key;
        rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0);
        bool by_ids = false;
        if (rc == RC_OK)
            rc = gen::object_key(cls.c_str(), fields.d, all_rev, kDeleteArea, &key.d, &by_ids);
        // The required field is tested before delete_one, so an object that fails the test keeps
        // its link as well.
        if (rc == RC_OK)
            rc = S_Req_Field_Check(ctx, fields.d);
        if (rc == RC_OK)
            rc = delete_one(ctx, inv, cls.c_str(), fields.d, key.d, all_rev, ref_mode, ask, true);
        if (rc == RC_OK)
            done.push_back({id, fields.release()});
        advance(inv);
    }
    // Rows are taken out only when the whole loop succeeded; after a failure the list keeps them
    // all, because a rollback in delete_one may have brought the earlier objects back.
    if (rc == RC_OK)
        for (const Done &d : done)
            remove_rows(list, cls.c_str(), d.fields, d.row_id, all_rev);
    for (const Done &d : done)
        MDscFree(d.fields, 1);
    // The loop moves the position itself for each row it handles, so the step for a skipped row is
    // made only when the loop did not run.
    if (count == 0)
        advance(inv);
    if (rc == RC_OK && walk_row(inv) >= 0) {
        if (METH_Obj_DelObjQuestion(ctx, group) == RC_FAILED)
            gen_close_frame(ctx->frame, 1);
    } else {
        gen_close_frame(ctx->frame, 1);
    }
    MESS_GetFocus();
    return rc;
}
