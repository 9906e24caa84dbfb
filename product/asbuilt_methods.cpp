// product/asbuilt_methods.cpp - the script methods of the as-built screens.
#include "core/result.h"
#include "product/asbuilt_meth_util.h"
#include "product/asbuilt_methods.h"
#include "product/asbuilt_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/classadm.h"
#include "product/asbuilt.h"
#include "product/asbuilt_rekey.h"
#include "product/revactive.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// Checks, builds, updates, deletes and tags trees of serialised units for the frame scripts.
// Handlers that start from the end-item panel fetch its entity with parent_entity, turn its
// elements into the class's secondary key and look rows up by that key; copying, re-keying and
// deleting descendants is left to the as-built engine. The order of the panel elements matters,
// because key_from_panel and BUILT_FillAsBuiltTbl read them by index. The handlers that insert,
// update or delete nodes hold their steps together in one transaction and end it themselves.
constexpr const char *kParentEntity = "AS_BUILT_PRNT";

// The AS_BUILT_PRNT entity: of the frame that opened the calling frame with
// up, else of the method's client data. Null when absent.
Entity *parent_entity(const MethCtx *ctx, bool up)
{
    Set *cld = ctx->cld;
    // With up there is no fall-back: a frame without an opener gives null even when the method's
    // own client data holds the entity. BUILT_LoadRootTag, which wants both places, therefore
    // calls this twice.
    if (up)
        cld = ctx->frame != nullptr && ctx->frame->parent != nullptr ? ctx->frame->parent->cld : nullptr;
    if (cld == nullptr)
        return nullptr;
    DataObj *obj = SetGetAddressByName(cld, kParentEntity);
    // The kind is tested before the cast, so an object of that name but of another kind counts as
    // absent. An entity without a descriptor does too, which lets callers use descr without a test
    // of their own.
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return nullptr;
    Entity *e = static_cast<Entity *>(obj);
    return e->descr != nullptr ? e : nullptr;
}

// A copy of the entity's elements without the named one.
[[nodiscard]] Rc entity_without(const Entity *entity, const char *name, MDscOwner &out)
{
    // The element is removed from a copy with its own values, so the panel's entity keeps it for
    // the frame and for later methods.
    if (MDscCreateMDsc(&out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, entity->descr) != RC_OK ||
        MDscCopyValues(out.d, entity->descr, 0) != RC_OK)
        return RC_FAILED;
    const char *names[] = {name};
    DescrBuilder(out.d).remove(names, 1);
    return RC_OK;
}

// The secondary key of cls filled from elements 1 to 4 of the panel values.
[[nodiscard]] Rc key_from_panel(const char *cls, const MDscEl *panel, MDscOwner &key)
{
    if (BUILT_get_secondary_key(&key.d, cls) != RC_OK)
        return RC_FAILED;
    // Panel element 0 is skipped: element 1 goes to key position 0 (CHILD_ITEM), 2 to 1
    // (CHILD_REVISION), 3 to 2 (SERIAL_NO) and 4 to 3 (LOT_NO or EFFECTIVE_DATE). A panel of three
    // elements fills only positions 0 and 1. The match is purely by position, so callers take
    // ITEM_NAME out first to bring the elements into this order.
    const short n = MDscCount(panel);
    for (short i = 0; i < 4 && i + 1 < n; ++i)
        if (tree_copy_element(key.d, i, panel[i + 1]) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

} // namespace

Rc BUILT_CheckSer(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_CheckSer");
    const char *cls = ctx->class_name != nullptr ? ctx->class_name : "";
    MDscOwner values;
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return mess_report("E-1030-COMM-NOTSERIALIZED", "As Built");
    // An array object supplies its selected row, any other object its own values. Either way only
    // the attributes of the method's class are asked for.
    Rc rc = frm_array_of(target) != nullptr
        ? FRM_MDscCopyClFromSelectedRow(&values.d, MDSC_NAMES_EACH, nullptr, target, cls, 0, 0)
        : FRM_MDscCreateClass(&values.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, target, cls, 0);
    if (rc == RC_OK)
        rc = BUILT_CheckStatus(values.d, cls, 1);
    // One message covers a failed read, an item that is not serialised and a missing ITEM row; the
    // returned code still tells 3 from 5.
    if (rc != RC_OK)
        mess_report("E-1030-COMM-NOTSERIALIZED", "As Built");
    return rc;
}

Rc BUILT_CheckSerExistMethod(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_CheckSerExist");
    std::string cls, up, del;
    if (built_option(ctx, "CLASS", cls) != RC_OK || cls.empty())
        return built_missing("CheckSerExist", "CLASS");
    // For UP and DELETE_SERIAL only the presence of the option counts; the text read with it is
    // not looked at.
    const bool with_up = built_option(ctx, "UP", up) == RC_OK;
    const bool delete_serial = built_option(ctx, "DELETE_SERIAL", del) == RC_OK;
    Entity *entity = parent_entity(ctx, with_up);
    if (entity == nullptr)
        return RC_NOT_FOUND;
    MDscOwner panel, key;
    if (entity_without(entity, "ITEM_NAME", panel) != RC_OK || key_from_panel(cls.c_str(), panel.d, key) != RC_OK)
        return RC_FAILED;
    // A serial number identifies the unit across revisions of its item, so the main look-up runs
    // without the revision; the full key is kept for the comparison below.
    MDscOwner norev;
    if (built_key_without_revision(key.d, norev) != RC_OK)
        return RC_FAILED;
    // The deletion has to come before the look-ups, or the rows it removes would still make the
    // serial number count as used. A class without MASK_ID has no mark to delete by, so the
    // request is passed over and only the look-ups run.
    if (delete_serial) {
        MDscOwner layout;
        if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, cls.c_str()) != RC_OK)
            return RC_FAILED;
        if (built_has(layout.d, "MASK_ID") && BUILT_DeleteMask(norev.d, cls.c_str()) != RC_OK)
            return RC_FAILED;
    }
    // Root mode 0 answers 3 for used and 1 for free. If the serial exists under revision A and the
    // panel shows B, the key without revision gives 3 and the full key 1: the warning says that
    // the revisions differ, and the result is 3, because the serial is taken whatever its
    // revision.
    const Rc first = BUILT_CheckSerExist(norev.d, cls.c_str(), 0);
    const Rc full = BUILT_CheckSerExist(key.d, cls.c_str(), 0);
    if (first != full)
        mess_report("W-4002-MISS-MATCH", "");
    return first;
}

Rc BUILT_FillAsBuiltTbl(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_FillAsBuiltTbl");
    const char *method = "FillAsBuiltTbl";
    std::string up, cls, lnk, ser, glob, local, suffix;
    const bool with_up = built_option(ctx, "UP", up) == RC_OK;
    Rc rc = RC_OK;
    bool suffix_only = false;
    for (auto [name, value] : {std::pair{"CLASS", &cls},
                               {"LNK_CL", &lnk},
                               {"SER_BASE", &ser},
                               {"ALT_GLOB", &glob},
                               {"LOCAL_BASE", &local}}) {
        // After the first missing option rc is no longer 1, so the remaining ones are neither read
        // nor reported.
        if (rc == RC_OK && (built_option(ctx, name, *value) != RC_OK || value->empty()))
            rc = built_missing(method, name);
    }
    // A missing suffix is kept apart from the other option errors: it ends in 5, while a missing
    // class option or a class name that cannot be built ends in 3.
    if (rc == RC_OK && (built_option(ctx, "TYPE_SUFFIX", suffix) != RC_OK || suffix.empty())) {
        rc = RC_NOT_FOUND;
        suffix_only = true;
    }
    suffix = str_uppered(suffix);
    BuiltClasses classes;
    // The as-built class and the global alternates class are used under the names given; the link,
    // serial and local classes get the tree type's suffix through built_class.
    classes.cls = str_uppered(cls);
    classes.global = glob;
    if (rc == RC_OK)
        rc = built_class(lnk, suffix, classes.link);
    if (rc == RC_OK)
        rc = built_class(ser, suffix, classes.serial);
    if (rc == RC_OK)
        rc = built_class(local, suffix, classes.local);
    if (rc != RC_OK) {
        mess_report("E-0129-COMM-WRONG_METH_OPTION", "AS_BUILT", 2, method, "TREE_TYPE");
        return suffix_only ? RC_NOT_FOUND : RC_FAILED;
    }

    // The walk reads the structure, serial-effectivity and alternates
    // classes through their metadata: without it the walk would find no
    // children and leave a root that looks complete.
    for (const std::string *walked : {&classes.link, &classes.serial, &classes.local, &classes.global})
        if (get_class(walked->c_str(), nullptr) != RC_OK)
            return mess_report("S-0238-COMM-INV_CLASS_ID", "AS_BUILT", 1, walked->c_str());

    Entity *entity = parent_entity(ctx, with_up);
    if (entity == nullptr)
        return RC_NOT_FOUND;
    // MAX_LVL steers the copy and is no value of a node, so it is taken out of the panel before
    // the root row is filled. Without it levels stays 0 and the whole depth is copied; a value of
    // 3 copies two levels.
    short levels = 0;
    short idx = -1;
    MDscFindValue(entity->descr, "MAX_LVL", &idx);
    if (idx >= 0) {
        levels = tree_value_short(entity->descr[idx]);
        const char *names[] = {"MAX_LVL"};
        DescrBuilder(entity->descr).remove(names, 1);
    }
    // Taken after the removal of MAX_LVL, since the steps below use the panel by index: the item
    // is element 1, the revision element 2.
    MDscEl *panel = entity->descr;
    int32_t date = static_cast<int32_t>(built_number(panel, "EFFECTIVE_DATE"));
    // A missing, zero or empty date means today. The same date then picks the active revision and
    // the structure that is copied.
    if (date == 0 || date == KDT_EMPTY_DATE)
        date = DATE_Current();
    if (MDscCount(panel) < 3)
        return built_missing(method, kParentEntity);
    const std::string item = tree_value_text(panel[1]);
    char *active_c = DVRS_REV_GetActiveRev("ITEM", item.c_str(), date, 1);
    if (active_c == nullptr)
        return mess_report("E-1031-COMM-NO-REVISION", "AS BUILT", 1, item.c_str());
    // The revision text returned belongs to the caller, so it is copied and freed at once; the
    // returns below then have nothing to release.
    const std::string active = active_c;
    std::free(active_c);
    const std::string entered = tree_value_text(panel[2]);
    // An empty revision takes the active one without a question. An entered revision that equals
    // the active one is left alone, and only a differing one leads to a dialogue.
    bool use_active = entered.empty();
    if (!entered.empty() && entered != active) {
        // For AS_BUILT the user has a choice: reply 3 stops the method, 2 switches to the active
        // revision and any other reply keeps the entered one. For other classes the only way on is
        // the active revision, and an answer other than 1 is returned as the method's result.
        if (classes.cls == "AS_BUILT") {
            int reply = 0;
            (void)display_question_reply(nullptr, &reply, "Q-1029-Version-NOT-Active", "As Built", 2, entered.c_str(),
                                         item.c_str());
            if (reply == 3)
                return RC_FAILED;
            use_active = reply == 2;
        } else {
            const Rc answer =
                display_question("Q-1038-Version-NOT-Active", "TRANSFER", 2, entered.c_str(), item.c_str());
            if (answer != RC_OK)
                return answer;
            use_active = true;
        }
    }
    // panel is the entity's own descriptor, so the revision put here shows up in the entity as
    // well as in the root row copied from it.
    if (use_active && MDscSetValueTypeN(panel, 2, KDT_STR_TYPE, 0, active.c_str()) != RC_OK)
        return RC_FAILED;

    // The root row: the panel by position (element i to attribute i + 2),
    // then by name.
    MDscOwner row;
    if (MDscCreateDBObj(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, classes.cls.c_str()) != RC_OK)
        return RC_FAILED;
    // Element 0 goes to attribute 2, element 1 to attribute 3 and so on, until either side runs
    // out. The pass by name runs second so that an attribute with the panel element's own name
    // gets that value, whatever the first pass put there. The link fields are set to 0 only after
    // both passes, because either of them could have filled these attributes.
    const short attrs = MDscCount(row.d), given = MDscCount(panel);
    for (short i = 0; i < given && i + 2 < attrs; ++i)
        if (tree_copy_element(row.d, static_cast<short>(i + 2), panel[i]) != RC_OK)
            return RC_FAILED;
    for (short i = 0; i < given; ++i) {
        short at = -1;
        MDscFindValue(row.d, panel[i].name, &at);
        if (at >= 0 && tree_copy_element(row.d, at, panel[i]) != RC_OK)
            return RC_FAILED;
    }
    // The root's place: no parent, the first (only) unit.
    for (const char *name : {"REF_TO_LINK", "DB_REF_TO_LINK", "ALT_QUANTITY"})
        if (built_set_number(row.d, name, 0) != RC_OK)
            return RC_FAILED;
    std::string mask;
    // Where the class has a MASK_ID, the root gets a fresh one and the same text is handed to the
    // copy for the nodes below. For a class without it, mask stays empty and the copy receives
    // null.
    if (built_has(row.d, "MASK_ID")) {
        char *key = nullptr, *mask_id = nullptr;
        rc = generate_new_id_mask(classes.cls.c_str(), "MASK_ID", &key, &mask_id, 1);
        if (rc == RC_OK && key != nullptr)
            mask = str_rtrimmed(key);
        std::free(key);
        std::free(mask_id);
        if (rc != RC_OK)
            return trans_end(RC_FAILED);
        if (built_set_text(row.d, "MASK_ID", mask) != RC_OK)
            return RC_FAILED;
    }
    // GENERIC is set only when the ITEM row says so; otherwise the attribute keeps what the copy
    // from the panel left in it.
    if (BUILT_CheckStatus(row.d, classes.cls.c_str(), 2) == RC_OK && built_set_number(row.d, "GENERIC", 1) != RC_OK)
        return RC_FAILED;
    // No built_has test is needed here: built_set_number skips an element that the class does not
    // have.
    if (built_set_number(row.d, "SERIALIZED", 1) != RC_OK)
        return RC_FAILED;

    ObjectId root{};
    rc = ETRN_InsertObj(classes.cls.c_str(), row.d, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0);
    // The children need the root's identity as their parent link, so it is looked up through the
    // class's first identifier once the row is stored.
    if (rc == RC_OK && built_id_by_ident(classes.cls.c_str(), row.d, root) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK) {
        // The copy expands PARENT_ITEM and PARENT_REVISION of the row it gets, so the root's own
        // item is put there. This happens after the insert and changes only the descriptor in
        // memory, not the stored root.
        if (built_set_text(row.d, "PARENT_ITEM", built_text(row.d, "CHILD_ITEM")) != RC_OK ||
            built_set_text(row.d, "PARENT_REVISION", built_text(row.d, "CHILD_REVISION")) != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = AsBuilt_CopyItmPsTree(row.d, root, classes, date, mask.empty() ? nullptr : mask.c_str(), levels);
    // The insert and the copy become permanent together here. If the copy fails, the rollback
    // below takes the root away too, so no root is left without its structure.
    if (rc == RC_OK)
        return trans_end(RC_OK);
    rollback_after_failure();
    mess_report("W-0103-COMM-TRANS_ROLLBACK", "AsBuilt", 2, method, "Ok");
    mess_report("N-0204-TRANS-NO_ADD", "AsBuilt");
    // 6 is passed on as it is; other failures, whatever their code, become 3.
    return rc == RC_LOCKED ? RC_LOCKED : RC_FAILED;
}

Rc BUILT_SnglUpd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_SnglUpd");
    FrmObject *target = ctx->target;
    const std::string cls = built_object_class(target, ctx);
    if (target == nullptr || cls.empty())
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method UPDATE");
    MDscOwner shown, values;
    // The descriptor from the frame shares its values with the fields. The re-keying works on a
    // second descriptor with its own values, so preparing the row cannot alter what the screen
    // shows.
    if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, target, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (MDscCreateMDsc(&values.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, shown.d) != RC_OK ||
        MDscCopyValues(values.d, shown.d, 0) != RC_OK)
        return RC_FAILED;

    ObjectId node{};
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // With both id attributes among the values the node is known directly. Otherwise the branch
    // below finds it through its first identifier, which must then be complete on the frame.
    if (built_has(values.d, "ZZ_ID") && built_has(values.d, "DB_ZZ_ID")) {
        node = built_id_of(values.d);
        // Identifier attributes are written only where the frame edits one.
        bool editable = false;
        for (const MDscEl *e = ident.d; e && e->name; ++e) {
            FrmLookupQuiet quiet;
            const FrmField *f = FRM_GetFldByID(e->name, target);
            if (f != nullptr && f->access == 1)
                editable = true;
        }
        // The ids name the row and are not written back, so they leave the values once node holds
        // them. The identifier attributes follow unless at least one has a field with access 1; a
        // single such field keeps them all.
        std::vector<const char *> drop = {"ZZ_ID", "DB_ZZ_ID"};
        if (!editable)
            for (const MDscEl *e = ident.d; e && e->name; ++e)
                drop.push_back(e->name);
        DescrBuilder(values.d).remove(drop.data(), static_cast<short>(drop.size()));
    } else {
        for (MDscEl *e = ident.d; e && e->name; ++e) {
            short idx = -1;
            MDscFindValue(values.d, e->name, &idx);
            if (idx < 0)
                return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method UPDATE");
            // The pointer difference is the attribute's position in ident, while idx is its
            // position among the frame's values; the two orders need not agree.
            if (tree_copy_element(ident.d, static_cast<short>(e - ident.d), values.d[idx]) != RC_OK)
                return RC_FAILED;
        }
        if (ETRN_Rtrv_GetObjectID(cls.c_str(), 1, ident.d, &node, nullptr, TRANS_END_NO_ROLLBACK) != RC_OK)
            return trans_end(RC_FAILED);
    }
    int32_t date = 0;
    char mask[16] = "";
    // The date and mask passed to the re-keying come from the node's tree, not from the frame. An
    // empty mask is handed on as null, as in the copy of a new tree.
    Rc rc = built_root_values(cls.c_str(), node, &date, mask);
    if (rc == RC_OK)
        rc = built_rekey_and_write(values.d, node, cls.c_str(), ctx, date, mask[0] ? mask : nullptr, 0);
    // A lock wait the user chose to skip counts as success, so trans_end receives 1 and not a
    // failure.
    if (rc == RC_LOCKED)
        rc = RC_OK;
    rc = trans_end(rc);
    MESS_GetFocus();
    return rc;
}

Rc BUILT_DelAsBuiltObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_DelAsBuiltObj");
    std::string cls, root_opt;
    // CLASS may be left out here, unlike in CheckSerExist and FillAsBuiltTbl: the method's own
    // class then stands in.
    if (built_option(ctx, "CLASS", cls) != RC_OK || cls.empty())
        cls = ctx->class_name != nullptr ? ctx->class_name : "";
    const bool root_only = built_option(ctx, "ROOT", root_opt) == RC_OK;
    Entity *entity = parent_entity(ctx, false);
    Rc rc = entity == nullptr ? RC_NOT_FOUND : RC_OK;
    ObjectId id{};
    if (rc == RC_OK) {
        MDscOwner panel, key;
        if (entity_without(entity, "ITEM_NAME", panel) != RC_OK || key_from_panel(cls.c_str(), panel.d, key) != RC_OK)
            return trans_end(RC_FAILED);
        // The unit is looked up without its revision, so it is found even when the panel shows
        // another revision than the stored one.
        const char *rev[] = {"CHILD_REVISION"};
        DescrBuilder(key.d).remove(rev, 1);
        MDscOwner layout;
        if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str()) != RC_OK)
            return trans_end(RC_FAILED);
        ArrayOwner found;
        rc = ETRN_SelectFromClass(cls.c_str(), key.d, layout.d, OPEN_FLEXIBLE, &found.a, nullptr, 0, 25, 0, nullptr, 0,
                                  nullptr, TRANS_END_NO_ROLLBACK);
        Array *rows = found.a;
        if (rc == RC_OK) {
            // Under ROOT the unit's root row is the one deleted, wherever
            // the database lists it.
            rc = root_only ? RC_FAILED : RC_OK;
            for (int32_t r = 0; r < rows->row_count; ++r) {
                MDscOwner row;
                if (tree_row_copy(rows, r, &row.d) != RC_OK) {
                    rc = RC_FAILED;
                    break;
                }
                // With row 0 a child node and row 1 a root, ROOT passes over row 0 and takes row
                // 1, while without ROOT the loop stops at row 0.
                if (!root_only || IfRootSer(row.d) == RC_OK) {
                    id = built_id_of(row.d);
                    rc = RC_OK;
                    if (root_only || r == 0)
                        break;
                }
            }
        }
    }
    if (rc != RC_OK) {
        mess_report("E-1024-COMM-NOT_ENDITM", "As Built");
    } else {
        MDscOwner key;
        // An id of 0 / 0 is refused before anything is deleted: root nodes carry 0 / 0 as their
        // parent link, so deleting the descendants of that id would reach every tree in the class.
        rc = built_id_empty(id) || built_id_key(&key.d, id) != RC_OK ? RC_FAILED : RC_OK;
        // The descendants go first, because they are found through their link to this node; the
        // node's own row follows in the same transaction.
        if (rc == RC_OK)
            rc = Delete_as_built_tree(id, cls.c_str());
        if (rc == RC_OK)
            rc = ETRN_DeleteObj(cls.c_str(), 1, key.d, 1, TRANS_END_NO_ROLLBACK, 0);
    }
    if (rc == RC_OK)
        return trans_end(RC_OK);
    rollback_after_failure();
    mess_report("N-0204-TRANS-NO_DELETE", "AsBuilt");
    return rc;
}

Rc BUILT_LoadRootTag(MethCtx *ctx, std::string &tag, const char *cls)
{
    TraceScope trace("BUILT_LoadRootTag");
    tag.clear();
    // The opener's panel has precedence; the method's own client data is tried only when there is
    // no opener or it holds no entity.
    Entity *entity = ctx->frame != nullptr && ctx->frame->parent != nullptr ? parent_entity(ctx, true) : nullptr;
    if (entity == nullptr)
        entity = parent_entity(ctx, false);
    if (entity == nullptr)
        return RC_NOT_FOUND;
    MDscOwner key;
    if (BUILT_get_secondary_key(&key.d, cls) != RC_OK)
        return RC_FAILED;
    // The first name is the key's, the second the panel's; only the item is called differently
    // (CHILD_ITEM and ITEM_KEY). A pair missing on either side is skipped, so a class whose key
    // has no EFFECTIVE_DATE is searched by item and serial number.
    for (auto [to, from] :
         {std::pair{"CHILD_ITEM", "ITEM_KEY"}, {"SERIAL_NO", "SERIAL_NO"}, {"EFFECTIVE_DATE", "EFFECTIVE_DATE"}}) {
        short at = -1, src = -1;
        MDscFindValue(key.d, to, &at);
        MDscFindValue(entity->descr, from, &src);
        if (at >= 0 && src >= 0 && tree_copy_element(key.d, at, entity->descr[src]) != RC_OK)
            return RC_FAILED;
    }
    const char *rev[] = {"CHILD_REVISION"};
    DescrBuilder(key.d).remove(rev, 1);
    MDscOwner layout;
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    Rc rc = ETRN_SelectFromClass(cls, key.d, layout.d, OPEN_FLEXIBLE, &found.a, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                                 TRANS_END_NO_ROLLBACK);
    Array *rows = found.a;
    if (rc == RC_OK) {
        // The tree's tag is on its root; another row of the unit is taken
        // only when none is a root.
        rc = RC_FAILED;
        for (int32_t r = 0; r < rows->row_count; ++r) {
            MDscOwner row;
            if (tree_row_copy(rows, r, &row.d) != RC_OK)
                break;
            // rc is still 3 only for the first row, whose tag is kept as a stand-by; a later row
            // replaces it only if it is a root. With a child tagged A before a root tagged B, tag
            // goes from A to B and the loop ends.
            if (rc == RC_FAILED || IfRootSer(row.d) == RC_OK)
                tag = built_text(row.d, "OPTION_TAG");
            rc = RC_OK;
            if (IfRootSer(row.d) == RC_OK)
                break;
        }
    } else if (rc == RC_NOT_FOUND) {
        // No matching row is reported as 3, so that 5 keeps its one meaning here: no panel entity
        // was found.
        rc = RC_FAILED;
    }
    return rc;
}

Rc BUILT_SetTag(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_SetTag");
    const char *method = "BuiltSetTag";
    std::string title_obj, cls, field, browser;
    const bool with_title_obj = built_option(ctx, "LVL_TITLE_OBJ", title_obj) == RC_OK && !title_obj.empty();
    Rc rc = built_required(ctx, method, "CLASS", cls);
    if (rc == RC_OK)
        rc = built_required(ctx, method, "TRGT_FLD", field);
    if (rc == RC_OK)
        rc = built_required(ctx, method, "BROWSER", browser);
    if (rc != RC_OK)
        return rc;
    FrmObject *panel = with_title_obj ? FRM_GetObjByID(title_obj.c_str(), ctx->frame) : ctx->target;
    if (panel != nullptr)
        FRM_GetFldByID(str_uppered(field).c_str(), panel);
    FRM_GetObjByID(browser.c_str(), ctx->frame);
    std::string tag;
    // A missing entity, a missing tree and an empty tag all end in "*", so the panel element
    // always receives a visible text.
    if (BUILT_LoadRootTag(ctx, tag, str_uppered(cls).c_str()) != RC_OK || tag.empty())
        tag.assign(1, '*');
    Entity *entity = panel != nullptr ? frm_entity_of(panel) : nullptr;
    if (entity == nullptr || entity->descr == nullptr)
        return RC_FAILED;
    short at = -1;
    MDscFindValue(entity->descr, str_uppered(field).c_str(), &at);
    if (at < 0)
        return RC_FAILED;
    // The tag goes into the entity behind the panel, not straight into a field; a title object
    // named by option is redrawn afterwards so that the new value appears.
    if (MDscSetValueTypeN(entity->descr, at, KDT_STR_TYPE, 0, tag.c_str()) != RC_OK)
        return RC_FAILED;
    panel->pending = 1;
    if (with_title_obj)
        frm_refresh_shown(panel);
    return RC_OK;
}

// The script names on the left are what frame definitions call, so renaming one breaks the scripts
// that use it. The last two handlers live with the option code.
const MethTable asbuilt_method_table[] = {
    {"CheckSer", meth_address(&BUILT_CheckSer)},
    {"CheckSerExist", meth_address(&BUILT_CheckSerExistMethod)},
    {"FillAsBuiltTbl", meth_address(&BUILT_FillAsBuiltTbl)},
    {"BuiltSnglUpd", meth_address(&BUILT_SnglUpd)},
    {"DelAsBuiltObj", meth_address(&BUILT_DelAsBuiltObj)},
    {"BuiltSetTag", meth_address(&BUILT_SetTag)},
    {"BuiltOption", meth_address(&BUILT_Option)},
    {"BuiltChangeTag", meth_address(&BUILT_ChangeTag)},
};

Rc BUILT_RegisterMethods()
{
    return meth_register_rows(asbuilt_method_table);
}
