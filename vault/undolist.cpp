// vault/undolist.cpp - building the undo list and verifying its links. See
// undolist.h for the invariants.
#include "vault/undolist.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/methods/meth_auth.h"
#include "product/revmech.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/copylinks.h"
#include "vault/newrevs.h"
#include "vault/undo.h"

namespace {

// Exact, case-sensitive match. same_object skips these columns, so two rows that differ only in
// them still count as one object.
bool service_column(const char *name)
{
    return !std::strcmp(name, "ZZ_UPDATE_ROW") || !std::strcmp(name, "ZZ_SEL_MARK") || !std::strcmp(name, "ZZ_ROW_ID");
}

// Whether the two rows name the same object: every non-service column but
// DESCR equal (texts compared without trailing blanks).
bool same_object(const MDscEl *a, const MDscEl *b)
{
    // The walk ends at the element whose name is null. Columns of b are looked up by name, which
    // works because list_row gives a new row the layout of the list it is compared with.
    for (short i = 0; a[i].name; ++i) {
        // A description may differ between two readings of one object, so it does not decide.
        // CLASS is compared: ITEM A1/02 and DOC A1/02 remain two entries.
        if (service_column(a[i].name) || !std::strcmp(a[i].name, "DESCR"))
            continue;
        if (co::text(a, a[i].name) != co::text(b, a[i].name))
            return false;
    }
    return true;
}

// Linear scan over copies of the rows. OBJECT_UndoList relies on it to end its recursion: an
// object already listed is not followed again, so links that form a circle come to a stop.
bool in_list(Array *list, const MDscEl *row)
{
    for (int32_t i = 0; i < list->row_count; ++i) {
        MDscOwner r;
        if (co::row_copy(list, i, r) != RC_OK)
            return false;
        if (same_object(r.d, row))
            return true;
    }
    return false;
}

// The list's row for the object (an empty row of the list's layout filled by
// the row mapping).
[[nodiscard]] Rc list_row(const char *cls, const MDscEl *object, Array *list, MDscOwner &row)
{
    // The new row borrows the list's layout so that it can be appended and compared column by
    // column.
    if (MDscCreateMDsc(row.out(), 0, 1, nullptr, ArrayGetMDsc(list)) != RC_OK)
        return RC_FAILED;
    MDscOwner obj;
    // OBJECT_ListRowMap takes a writable object because direction 0 fills it. Mapping from a
    // private copy leaves the caller's const record untouched.
    if (MDscCreateMDsc(obj.out(), 0, 1, nullptr, object) != RC_OK || MDscCopyValues(obj.d, object, 0) != RC_OK)
        return RC_FAILED;
    return OBJECT_ListRowMap(cls, obj.d, row.d, 1);
}

// The first two identifier values of the object, for messages.
void ident_texts(const char *cls, const MDscEl *object, std::string &v1, std::string &v2)
{
    // The column names come from the class's identifier descriptor, the values from the object.
    // Both texts are cleared first, so a failure gives blank message arguments instead of old
    // ones.
    MDscOwner ident;
    void *block = nullptr;
    v1.clear();
    v2.clear();
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, cls, 0) != RC_OK)
        return;
    if (ident.d[0].name)
        v1 = co::text(object, ident.d[0].name);
    // The first name is tested again because a null there ends the descriptor, and the element
    // after it must not be read.
    if (ident.d[0].name && ident.d[1].name)
        v2 = co::text(object, ident.d[1].name);
}

// The whole record of cls for the object (5 when it is not stored).
[[nodiscard]] Rc full_of(const char *cls, const MDscEl *object, MDscOwner &out)
{
    MDscOwner key;
    // Reduces the object to its key, so it may be a link target, a list object or a full record,
    // as long as it holds the identifier fields.
    if (co::ident_of(cls, object, key) != RC_OK)
        return RC_FAILED;
    if (co::full_record(cls, out) != RC_OK)
        return RC_FAILED;
    return db_retrieve(cls, 1, key.d, out.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
}

// The setup row of cls for (link class, alias), with the change authority
// the check-out uses when with_auth is set. 5 when there is none.
[[nodiscard]] Rc setup_value_of(const char *cls, const std::string &link_class, const std::string &alias,
                                bool with_auth, short *value)
{
    // Without a readable change authority the setup is looked up with authority 0, the same value
    // used when with_auth is false.
    short auth = 0;
    if (with_auth && CopyLinks_GetSetUpAuth(cls, &auth) != RC_OK)
        auth = 0;
    co::ArrayHold setup;
    Rc rc = Vault_SetUp_ObjectCopyLinks(cls, auth, 1, &setup.a, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < setup.rows(); ++i) {
        MDscOwner r;
        if (co::row_copy(setup.a, i, r) != RC_OK)
            return RC_FAILED;
        // Both names must match, since one class can sit on both sides of a link class, as ITEM
        // does in the product structure. The first match wins. A missing SETUP_VALUE reads as 0,
        // which callers treat as not followed; when no row matches, *value is left as it was.
        if (co::text(r.d, "LINK_CLASS") == link_class && co::text(r.d, "ALIAS_IN_LINK") == alias) {
            *value = co::get_short(r.d, "SETUP_VALUE", 0);
            return RC_OK;
        }
    }
    return RC_NOT_FOUND;
}

// The rows of link class L that point at the object through member m.
[[nodiscard]] Rc link_rows_of(const std::string &link_class, const co::MemberRef &m, const MDscEl *object,
                              co::ArrayHold &rows)
{
    MDscOwner where;
    // Turns the object's identifiers into a condition on the link columns of member m.
    // RC_NOT_FOUND from the select is passed up, and callers take it as no links.
    if (co::ref_values(link_class.c_str(), m, object, where) != RC_OK)
        return RC_FAILED;
    return co::select_equal(link_class.c_str(), where.d, nullptr, &rows.a, 0);
}

// A structure link is kept only while its parent item is in work.
[[nodiscard]] Rc parent_in_work(const MDscEl *link_row, bool *in_work)
{
    MDscOwner key, item;
    // The link row names its parent in PARENT_ITEM and PARENT_REVISION, so the ITEM key is put
    // together by hand under the item's own column names. *in_work is set only when RC_OK is
    // returned.
    if (MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
        MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 16, 0, nullptr) != RC_OK ||
        co::set_text(key.d, "ITEM_KEY", co::text(link_row, "PARENT_ITEM").c_str()) != RC_OK ||
        co::set_text(key.d, "REVISION", co::text(link_row, "PARENT_REVISION").c_str()) != RC_OK ||
        co::full_record("ITEM", item) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve("ITEM", 1, key.d, item.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    *in_work = GetStatusOfObject(item.d) == REV_IN_WORK;
    return RC_OK;
}

} // namespace

// Appends the source's objects to list and, when the mode asks for it, goes on through
// OBJECT_FindLinkClasses and OBJECT_LinkClassAddLinks, which calls back here with the linked
// objects. The walk is depth first. list, mode and ask are shared by all levels, so an answer
// given deep down also holds for the levels above.
Rc OBJECT_UndoList(const char *cls_in, DataObj *source, int *mode, short *ask, short use_marks, Array *list,
                   const char *eo)
{
    TraceScope trace("OBJECT_UndoList");
    if (!cls_in || !source || !list || !mode || !ask)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(cls_in);
    short has_mech = 0;
    Rc rc = DVRS_REV_IfRevMechClass(cls.c_str(), &has_mech);
    if (rc != RC_OK)
        return rc;
    if (!has_mech) {
        // Datasets are turned away without a message, so a link leading to one does not disturb
        // the user when the class has no revision mechanism.
        if (cls == "DATASET")
            return RC_FAILED;
        return mess_report("E-1020-VERS-NO_MECHANISEM", "UNDO_CHECK_OUT", 1, cls.c_str());
    }
    if (source->kind != OBJ_ARRAY && source->kind != OBJ_ENTITY)
        return RC_FAILED;
    // The kind test above is what makes the two casts valid.
    const bool is_array = source->kind == OBJ_ARRAY;
    Array *rows = is_array ? static_cast<Array *>(source) : nullptr;
    const MDscEl *layout = is_array ? ArrayGetMDsc(rows) : static_cast<Entity *>(source)->descr;
    // One test covers the whole array, as its rows share this layout.
    if (!co::holds_ident(cls.c_str(), layout))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "UNDO_CHECK_OUT", 2, "REVISION", cls.c_str());
    const int32_t count = is_array ? rows->row_count : 1;
    rc = RC_OK;
    for (int32_t i = 0; i < count && rc == RC_OK; ++i) {
        // Marks count only for an array whose caller asks for them. The recursive call passes 0,
        // because its rows were collected by the program and not picked by a user.
        if (is_array && use_marks && !co::row_selected(rows, i))
            continue;
        MDscOwner copy;
        const MDscEl *object = layout;
        if (is_array) {
            if (co::row_copy(rows, i, copy) != RC_OK)
                return RC_FAILED;
            object = copy.d;
        }
        std::string v1, v2;
        ident_texts(cls.c_str(), object, v1, v2);
        // A refused object is reported and left out, and its links are not followed from here. The
        // other rows go on.
        if (ECOM_AUTH_ObjChk(cls.c_str(), AUTH_ACTION_UNDO_CHECKOUT, 1, object, 1) != RC_OK) {
            mess_report("W-0111-AUTH-PROJ", "Authorization", 3, cls.c_str(), v1.c_str(), v2.c_str());
            continue;
        }
        MDscOwner row;
        // Duplicates drop out before the question, so an object already listed is not asked about
        // again.
        if (list_row(cls.c_str(), object, list, row) != RC_OK || in_list(list, row.d))
            continue;
        // *ask 0 means a question per object, anything else means none. An unattended run skips
        // the question as well and takes the object as accepted.
        if (*ask == 0 && !settings_get()->unattended) {
            int reply = MESS_REPLY_YES;
            (void)display_question_reply(nullptr, &reply, "Q-1041-UNDO-PROJ", "OBJECT_UndoList", 3, cls.c_str(),
                                         v1.c_str(), v2.c_str());
            // RC_REFUSED is not among the codes that the levels above turn into RC_OK, so one
            // Cancel ends the whole walk. Rows added before it stay in list, and the caller has to
            // deal with them.
            if (reply == MESS_REPLY_CANCEL)
                return RC_REFUSED;
            if (reply == MESS_REPLY_NO)
                continue;
            // Besides silencing later questions, this raises the mode, so links are followed from
            // this object on even if the walk began as UNDO_SIMPLE.
            if (reply == MESS_REPLY_ALL) {
                *ask = 1;
                *mode = UNDO_COMPLETE;
            }
        }
        // Must come before the links are followed: a linked object that points back here then
        // finds this one in the list and stops.
        if (ArrayAddRow(list, row.d, 0) != RC_OK)
            return RC_FAILED;
        // An array is followed only in the two complete modes, a single entity in any mode but
        // UNDO_SIMPLE.
        const bool follow = is_array ? (*mode == UNDO_COMPLETE || *mode == UNDO_COMPLETE_INT) : *mode != UNDO_SIMPLE;
        if (!follow)
            continue;
        MDscOwner full;
        // The source row may hold little more than the identifiers, so the stored record is read
        // for the link search.
        rc = full_of(cls.c_str(), object, full);
        if (rc == RC_OK)
            rc = OBJECT_FindLinkClasses(cls.c_str(), ask, list, mode, eo, full.d);
        // An object that is not stored or has no links to follow keeps its place in the list, and
        // the loop goes on to the next row. Other codes end it.
        if (rc == RC_FAILED || rc == RC_DUPLICATE || rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    return rc;
}

// Hands each setup row of the class to OBJECT_LinkClassAddLinks. RC_FAILED for a class without
// setup rows means nothing to follow, and OBJECT_UndoList takes it so.
Rc OBJECT_FindLinkClasses(const char *cls, short *ask, Array *list, int *mode, const char *eo, const MDscEl *object)
{
    TraceScope trace("OBJECT_FindLinkClasses");
    co::ArrayHold setup;
    Rc rc = Vault_SetUp_ObjectCopyLinks(cls, 0, 1, &setup.a, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK || setup.rows() == 0)
        return RC_FAILED;
    for (int32_t i = 0; i < setup.rows() && rc == RC_OK; ++i) {
        MDscOwner r;
        if (co::row_copy(setup.a, i, r) != RC_OK)
            return RC_FAILED;
        if (!co::has(r.d, "LINK_TYPE") || !co::has(r.d, "LINK_CLASS") || !co::has(r.d, "ALIAS_IN_LINK") ||
            !co::has(r.d, "SETUP_VALUE"))
            return RC_FAILED;
        const std::string link_class = co::text(r.d, "LINK_CLASS"), alias = co::text(r.d, "ALIAS_IN_LINK");
        const short value = co::get_short(r.d, "SETUP_VALUE", 0);
        co::ArrayHold types;
        short count = 0;
        char named[33] = "";
        // The product structure: each tree type's link class; the named one
        // takes the setup value, the others 1 (not followed). A site that
        // stores no tree types has the setup's link class alone.
        if (link_class.find("ITEM_PS") != std::string::npos && value != 0 &&
            VAULT_GetPIRLATreeTypes(nullptr, 1, &types.a, &count, named, TRANS_END_NO_ROLLBACK) == RC_OK && count > 0) {
            for (int32_t t = 0; t < types.rows() && rc == RC_OK; ++t) {
                MDscOwner tt;
                if (co::row_copy(types.a, t, tt) != RC_OK)
                    return RC_FAILED;
                const std::string tree_class = co::text(tt.d, "TREE_TYPES");
                // For tree types T1 and T2 with T2 named and a setup value of 3, T1 is called with
                // 1 and gives RC_FAILED before its links are read, while T2 is called with 3 and
                // can be followed.
                rc = OBJECT_LinkClassAddLinks(tree_class.c_str(), alias.c_str(), r.d, ask,
                                              tree_class == str_rtrimmed(named) ? value : 1, object, list, mode, eo);
                // One tree type that yields nothing must not keep the next from being tried. A
                // refusal still ends both loops.
                if (rc == RC_FAILED)
                    rc = RC_OK;
            }
            continue;
        }
        rc = OBJECT_LinkClassAddLinks(link_class.c_str(), alias.c_str(), r.d, ask, value, object, list, mode, eo);
        if (rc == RC_FAILED)
            rc = RC_OK;
    }
    return rc;
}

// Finds which side of the link class the object is on, collects the objects on the other side into
// one array and passes that to OBJECT_UndoList. RC_FAILED mostly means not followed, and
// OBJECT_FindLinkClasses goes on after it.
Rc OBJECT_LinkClassAddLinks(const char *link_class_in, const char *alias_in, const MDscEl *, short *ask,
                            short setup_value, const MDscEl *object, Array *list, int *mode, const char *eo)
{
    TraceScope trace("OBJECT_LinkClassAddLinks");
    const std::string link_class = str_rtrimmed(link_class_in), alias = str_rtrimmed(alias_in);
    std::vector<co::MemberRef> members;
    if (co::link_members(link_class.c_str(), members) != RC_OK)
        return RC_FAILED;
    const co::MemberRef *mine = nullptr, *other = nullptr;
    // The alias decides the side, not the class, since both members may be ITEM. Of the remaining
    // members the first is taken. The pointers refer into members, which must not change while
    // they are in use.
    for (const co::MemberRef &m : members) {
        if (m.alias == alias && !mine)
            mine = &m;
        else if (!other)
            other = &m;
    }
    if (!mine || !other)
        return RC_FAILED;
    if (!co::holds_ident(mine->cls.c_str(), object))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "REVISION", mine->cls.c_str());
    // Only 3 and 4 are followed. Testing here spares the database reads for the value 1 given to
    // tree types that are not the named one.
    if (setup_value != 3 && setup_value != 4)
        return RC_FAILED;
    co::ArrayHold rows;
    Rc rc = link_rows_of(link_class, *mine, object, rows);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    // The check-out reads the setup with the change authority: only a link it
    // cascaded along is followed back.
    short value = 0;
    if (setup_value_of(mine->cls.c_str(), link_class, alias, true, &value) != RC_OK || (value != 3 && value != 4))
        return RC_FAILED;
    // When both sides are ITEM the parent's status is checked whichever side the object is on,
    // because the link row itself names the parent.
    const bool structure = mine->cls == "ITEM" && other->cls == "ITEM";
    co::ArrayHold targets;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner link, key, full;
        if (co::row_copy(rows.a, i, link) != RC_OK)
            return RC_FAILED;
        if (structure) {
            bool in_work = false;
            if (parent_in_work(link.d, &in_work) != RC_OK)
                break;
            if (!in_work)
                continue;
        }
        if (co::member_key(link_class.c_str(), *other, link.d, key) != RC_OK)
            return RC_FAILED;
        if (co::has_revision_ident(other->cls.c_str()) && !co::has(key.d, "REVISION")) {
            // A link that names its target by key only (a structure link
            // names its child so) stands for the key's revision in work: the
            // one checked out along with this object.
            MDscOwner cond;
            const int16_t in_work = REV_IN_WORK;
            if (MDscCreateMDsc(cond.out(), 0, 1, nullptr, key.d) != RC_OK ||
                MDscCopyValues(cond.d, key.d, 0) != RC_OK ||
                MDscAddEl(cond.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &in_work) != RC_OK)
                return RC_FAILED;
            co::ArrayHold work;
            rc = co::select_equal(other->cls.c_str(), cond.d, nullptr, &work.a, TRANS_END_NO_ROLLBACK);
            // No revision of the target is in work, so this link contributes nothing.
            if (rc == RC_NOT_FOUND)
                continue;
            if (rc != RC_OK)
                return rc;
            for (int32_t w = 0; w < work.rows(); ++w) {
                MDscOwner one;
                if (co::row_copy(work.a, w, one) != RC_OK)
                    return RC_FAILED;
                // The array is created with the first target and takes its layout. Without targets
                // it stays null, which is tested after the loop.
                if (!targets.a && co::array_like(one.d, &targets.a) != RC_OK)
                    return RC_FAILED;
                if (ArrayAddRow(targets.a, one.d, 0) != RC_OK)
                    return RC_FAILED;
            }
            continue;
        }
        if (co::full_record(other->cls.c_str(), full) != RC_OK)
            return RC_FAILED;
        rc = db_retrieve(other->cls.c_str(), 1, key.d, full.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        // A link may name an object that is not stored; it is passed over.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        if (!targets.a && co::array_like(full.d, &targets.a) != RC_OK)
            return RC_FAILED;
        if (ArrayAddRow(targets.a, full.d, 0) != RC_OK)
            return RC_FAILED;
    }
    if (!targets.a)
        return RC_OK;
    // Targets already listed, including the object this walk came from, are dropped there.
    // RC_REFUSED passes through unchanged.
    rc = OBJECT_UndoList(other->cls.c_str(), targets.a, mode, ask, 0, list, eo);
    return rc == RC_FAILED || rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Moves from checked to other each object that cannot be undone alone: a linked object whose own
// setup follows the link to it has a previous revision but is not in checked.
Rc OBJECT_UndoVerifyLinks(Array *checked, Array *other, short *checked_refresh, short *other_refresh)
{
    TraceScope trace("OBJECT_UndoVerifyLinks");
    if (!checked || !other)
        return RC_FAILED;
    Rc rc = RC_OK;
    int32_t i = 0;
    // Ends because every restart follows the removal of one row. Example with A, B, C, where A
    // hangs on C and C on an object not in the list: A passes, C is moved at index 2, the walk
    // restarts at 0, and now A is moved too since C is gone.
    while (rc == RC_OK && i < checked->row_count) {
        MDscOwner x;
        if (co::row_copy(checked, i, x) != RC_OK)
            return RC_FAILED;
        const std::string cls = co::text(x.d, "CLASS");
        if (cls.empty())
            return mess_report("E-0314-DESC-FLD", "Method UNDO", 1, "CLASS");
        MDscOwner ident, full;
        void *block = nullptr;
        // Direction 0 fills the empty identifier object from the list row by position, giving
        // full_of the key it needs.
        if (MDscCreateIdentObj(ident.out(), 0, 1, &block, cls.c_str(), 0) != RC_OK ||
            OBJECT_ListRowMap(cls.c_str(), ident.d, x.d, 0) != RC_OK)
            return RC_FAILED;
        rc = full_of(cls.c_str(), ident.d, full);
        // An object that is no longer stored has no links to test and stays in checked.
        if (rc == RC_NOT_FOUND) {
            rc = RC_OK;
            ++i;
            continue;
        }
        if (rc != RC_OK)
            return rc;
        co::ArrayHold setup;
        rc = Vault_SetUp_ObjectCopyLinks(cls.c_str(), 0, 1, &setup.a, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        bool moved = false;
        for (int32_t s = 0; s < setup.rows() && rc == RC_OK && !moved; ++s) {
            MDscOwner r;
            if (co::row_copy(setup.a, s, r) != RC_OK)
                return RC_FAILED;
            for (const char *need : {"LINK_CLASS", "ALIAS_IN_LINK", "SETUP_VALUE", "CLASS_ID", "LINK_TYPE"})
                if (!co::has(r.d, need))
                    return mess_report("E-0314-DESC-FLD", "Method UNDO", 1, need);
            const std::string link_class = co::text(r.d, "LINK_CLASS"), alias = co::text(r.d, "ALIAS_IN_LINK");
            std::vector<co::MemberRef> members;
            if (co::link_members(link_class.c_str(), members) != RC_OK)
                continue;
            const co::MemberRef *mine = nullptr;
            for (const co::MemberRef &m : members)
                if (m.alias == alias)
                    mine = &m;
            if (!mine)
                continue;
            for (const co::MemberRef &m : members) {
                // Skips the object's own side and datasets, which do not hold an object back.
                if (&m == mine || m.cls == "DATASET" || moved)
                    continue;
                short value = 0;
                // The setup is read from the linked class's side: what counts is whether that
                // object carries the link along, not whether x does.
                if (setup_value_of(m.cls.c_str(), link_class, m.alias, false, &value) != RC_OK)
                    continue;
                if (value != 3 && value != 4)
                    continue;
                co::ArrayHold rows;
                const Rc lr = link_rows_of(link_class, *mine, full.d, rows);
                if (lr == RC_NOT_FOUND)
                    continue;
                if (lr != RC_OK)
                    return lr;
                for (int32_t k = 0; k < rows.rows() && !moved; ++k) {
                    MDscOwner link, key, linked, row;
                    if (co::row_copy(rows.a, k, link) != RC_OK || co::member_key(link_class.c_str(), m, link.d, key) != RC_OK ||
                        co::full_record(m.cls.c_str(), linked) != RC_OK)
                        return RC_FAILED;
                    const Rc got =
                        db_retrieve(m.cls.c_str(), 1, key.d, linked.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
                    if (got == RC_NOT_FOUND)
                        continue;
                    if (got != RC_OK)
                        return got;
                    // Without a previous revision the linked object has nothing to go back to, so
                    // it does not hold x back.
                    if (co::text(linked.d, "PREV_REVISION").empty())
                        continue;
                    // A linked object that is in checked too will be undone together with x, so it
                    // is no obstacle.
                    if (list_row(m.cls.c_str(), linked.d, checked, row) != RC_OK || in_list(checked, row.d))
                        continue;
                    // Append first, delete second: if the append fails, checked still holds the
                    // row. x is a copy and outlives the deletion.
                    if (ArrayAddRow(other, x.d, 0) != RC_OK || ArrayDeleteN(checked, i) != RC_OK)
                        return RC_FAILED;
                    // The flags are optional and are only ever set here, so the caller must clear
                    // them beforehand.
                    if (checked_refresh)
                        *checked_refresh = 1;
                    if (other_refresh)
                        *other_refresh = 1;
                    moved = true;
                }
            }
        }
        // A moved object can block others: the walk starts again.
        i = moved ? 0 : i + 1;
    }
    return rc;
}
