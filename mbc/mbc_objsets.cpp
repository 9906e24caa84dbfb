// mbc/mbc_objsets.cpp - the object set of the rule frames (see mbc_objsets.h).
#include "mbc/mbc_objsets.h"

#include <string>
#include <string_view>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_options.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_editor.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_realobj.h"
#include "vault/cometh_util.h"
#include "vault/vault_util.h"
#include "vault/vaultset.h"

namespace {

// Fills, shows and empties a named set of parent objects held in the client data, and turns its
// content into an array of logical objects. One handler creates the set; the handlers that use it
// find it again through the same SET_NAME option, so a frame that gives its own name has to give
// it to each of them. Objects are registered as full stored rows, read by the identifier that a
// list row or a rule's object supplies. Frames reach the handlers through the method table at the
// end.
constexpr const char *kSetName = "TOP_OBJECTS_SET";

// Null when nothing has that name, and just as well when the name belongs to an object that is not
// a set.
Set *object_set(const MethCtx *ctx)
{
    DataObj *o = mbced::cld_find(ctx, mbced::opt_as_is(ctx, "SET_NAME", kSetName));
    return o != nullptr && o->kind == OBJ_SET ? static_cast<Set *>(o) : nullptr;
}

// The CLASS option of the method; false when it has none.
bool class_option(const MethCtx *ctx, std::string &cls)
{
    // Presence alone decides the result: a CLASS option without a value still gives true, with cls
    // empty.
    if (!mbced::present(ctx, "CLASS"))
        return false;
    cls = gen::option_or(ctx, "CLASS", "");
    return true;
}

// The stored object of cls named by the values (its full row): 5 when none.
[[nodiscard]] Rc stored_object(const std::string &cls, const MDscEl *values, mbc::Row &out)
{
    // Only the identifier of cls is taken from the values, so they may hold more attributes or
    // outdated ones; what comes back is the database row.
    MDscOwner ident;
    if (mbced::ident_from(cls.c_str(), values, ident) != RC_OK)
        return RC_FAILED;
    mbc::Rows found;
    const Rc rc = mbc::select_rows(cls.c_str(), ident.d, found, 2);
    if (rc != RC_OK)
        return rc;
    // Reading front() relies on RC_OK meaning at least one row; a search without a hit comes back
    // as another result and has left above.
    out = std::move(found.front());
    return RC_OK;
}

// Registers the stored object of cls named by the values in the set.
[[nodiscard]] Rc register_stored(Set *set, const std::string &cls, const MDscEl *values)
{
    mbc::Row object;
    const Rc rc = stored_object(cls, values, object);
    return rc == RC_OK ? VAULT_SET_Registration(set, cls.c_str(), object.get(), 0) : rc;
}

// Takes the content and keeps the element itself in the set: an Array loses its rows, an Entity
// its values but not its descriptor. An object of another kind is left alone and counts as done.
[[nodiscard]] Rc empty_element(DataObj *o)
{
    if (o->kind == OBJ_ARRAY) {
        Array *a = static_cast<Array *>(o);
        // Rows go from the last one down, so the index is valid on each pass: with three rows, 2,
        // 1 and 0.
        while (a->row_count > 0)
            if (ArrayDeleteN(a, a->row_count - 1) != RC_OK)
                return RC_FAILED;
        return RC_OK;
    }
    if (o->kind == OBJ_ENTITY)
        return MDscFreeValues(static_cast<Entity *>(o)->descr) == RC_OK ? RC_OK : RC_FAILED;
    return RC_OK;
}

// The row of the logical-object array: the table's attributes and the
// pending keys of a logical object not stored yet.
[[nodiscard]] Rc chosen_layout(const char *table, MDscOwner &out)
{
    void *block = nullptr;
    if (MDscCreateDBObj(out.out(), 0, 1, &block, 0, table) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    // The extra column lets one array hold both logical objects that are stored and those still to
    // be made.
    return mbc::add_text(out, kPendingKeysName, "", kPendingKeysLength);
}


// Builds a set of three elements with the default vault names and puts it into the client data.
// With ADD_TO_CLD "No" or "NO", or without client data, the set is built and freed again and the
// result is still 1.
Rc TOP_CreateObjectsSet(MethCtx *ctx, uint16_t)
{
    const std::string name = mbced::opt_as_is(ctx, "SET_NAME", kSetName);
    char **members = nullptr, **classes = nullptr;
    Rc rc = VAULT_SET_GetDefaultNames(&members, &classes, 3);
    if (rc != RC_OK)
        return rc;
    const short kinds[3] = {1, 1, 1}, key_only[3] = {0, 0, 0};
    Set *set = nullptr;
    rc = VAULT_InitProcess(name.c_str(), 3, kinds, key_only, members, classes, &set);
    // Freed before rc is looked at, so the names are released when the set could not be made as
    // well.
    VAULT_SET_FreeDefaultNames(members, classes);
    if (rc != RC_OK)
        return rc;
    const std::string add = gen::option_or(ctx, "ADD_TO_CLD", "");
    if (add == "No" || add == "NO" || ctx->cld == nullptr) {
        SetFree(set, 1);
        return RC_OK;
    }
    // The name has to be on the set before it is added, since object_set finds it in the client
    // data by this name.
    ObjSetName(set, name.c_str());
    // Until this call succeeds the set belongs to this method and is freed here; afterwards the
    // client data holds it.
    if (SetAddEl(ctx->cld, set, 1) != RC_OK) {
        SetFree(set, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc TOP_LoadObjectToSet(MethCtx *ctx, uint16_t)
{
    std::string cls;
    if (!class_option(ctx, cls))
        return RC_NOT_FOUND;
    Set *set = object_set(ctx);
    FrmObject *fo = mbced::frame_object(ctx);
    if (set == nullptr || fo == nullptr || fo->internal == nullptr)
        return RC_FAILED;
    // A frame object that is no list is read as the single row 0. A list without rows loads
    // nothing and still gives 1.
    int32_t rows = 1;
    if (mbced::is_list(fo))
        rows = frm_array_of(fo)->row_count;
    for (int32_t r = 0; r < rows; ++r) {
        MDscOwner values;
        if (mbced::class_values(fo, cls.c_str(), r, values) != RC_OK)
            return RC_FAILED;
        // The first row that fails ends the load; the rows registered before it stay in the set.
        const Rc rc = register_stored(set, cls, values.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc TOP_LoadSetObjects(MethCtx *ctx, uint16_t)
{
    std::string cls;
    if (!class_option(ctx, cls))
        return RC_NOT_FOUND;
    mbc::Rows rows;
    Rc rc = MBC_SetRows(object_set(ctx), cls.c_str(), rows);
    if (rc != RC_OK)
        return rc;
    // An element without rows is a failure here, so the caller can tell it from a list that was
    // filled.
    if (rows.empty())
        return RC_FAILED;
    FrmObject *fo = mbced::frame_object(ctx);
    if (!mbced::is_list(fo))
        return RC_FAILED;
    // Each object is read again by its identifier, so the list shows the stored values and not the
    // copy kept in the set. One that is no longer stored ends the method, with the rows added so
    // far left in the list.
    for (const mbc::Row &r : rows) {
        mbc::Row object;
        if ((rc = stored_object(cls, r.get(), object)) != RC_OK)
            return rc;
        if (FRM_Fro_AddEl(fo, object.get(), 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc TOP_CleanUpSetObject(MethCtx *ctx, uint16_t)
{
    Set *set = object_set(ctx);
    const std::string element = gen::option_or(ctx, "OBJECT_NAME", "");
    // A missing set, a missing OBJECT_NAME and an unknown element all end as null and give the
    // same failure.
    DataObj *o = set != nullptr && !element.empty() ? SetGetAddressByName(set, element.c_str()) : nullptr;
    if (o == nullptr)
        return RC_FAILED;
    return empty_element(o);
}

Rc TOP_ClearObjectOfSet(MethCtx *ctx, uint16_t)
{
    Set *set = object_set(ctx);
    // ALL wins over CLASS, which is not read then. A set without a first element is reported like
    // a missing one.
    if (mbced::present(ctx, "ALL")) {
        if (set == nullptr || SetGetAddressByNo(set, 0) == nullptr)
            return mess_report("E-5003-MBC-OBJECTS_MISMATCH", "MBC_Perform");
        return MBC_ClearMBCSet(set, 1);
    }
    const std::string cls = gen::option_or(ctx, "CLASS", "");
    // Unlike class_option, an empty CLASS counts as missing here.
    if (cls.empty())
        return RC_NOT_FOUND;
    DataObj *o = nullptr;
    const Rc rc = MBC_GetObjectOfSet(set, cls.c_str(), &o);
    if (rc != RC_OK)
        return rc;
    return empty_element(o);
}

Rc TOP_LoadExistObjects(MethCtx *ctx, uint16_t)
{
    const std::string rule_class = gen::option_or(ctx, "RULE_CLASS", "MBC_RULES");
    std::string cls;
    if (!class_option(ctx, cls))
        return RC_NOT_FOUND;
    // The rule by position: MBC_ID, POSITION_NUMBER, RULE_LINK_TYPE.
    MDscOwner rule;
    void *block = nullptr;
    if (MDscCreateIdentObj(rule.out(), 0, 1, &block, rule_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(rule.d);
    const char *options[] = {"MBC_ID", "POSITION_NUMBER", "RULE_LINK_TYPE"};
    // The options fill the rule's identifier by position, not by name, so the identifier of the
    // rule class must begin with these three in this order. A shorter identifier ends the loop
    // early, and an option without text leaves its element empty.
    for (short i = 0; i < 3 && rule.d[i].name != nullptr; ++i) {
        const std::string v = gen::option_or(ctx, options[i], "");
        if (!v.empty() && MDscSetValueTypeN(rule.d, i, KDT_STR_TYPE, 0, v.c_str()) != RC_OK)
            return RC_FAILED;
    }
    const bool retrieve = mbced::present(ctx, "RETRIEVE");
    Set *set = object_set(ctx);
    DataObj *element = nullptr;
    // Checks that the set has an element for the class before any rule data is read; the element
    // itself is not used further on.
    Rc rc = MBC_GetObjectOfSet(set, cls.c_str(), &element);
    if (rc != RC_OK)
        return rc;
    mbc::Rows affected;
    // A rule whose logical objects cannot be had is taken as one without objects, which is no
    // error.
    if (TOP_GetRuleLogObjs(rule.d, rule_class.c_str(), affected) != RC_OK)
        return RC_OK;
    // Without RETRIEVE the method ends here: the caller gets the result of the class filter and
    // the set stays as it was.
    if ((rc = TOP_RemoveLogicalNotOfClass(affected, cls.c_str())) != RC_OK || !retrieve)
        return rc;
    for (const mbc::Row &a : affected) {
        mbc::Row ident;
        std::string real_class;
        // An object is registered under the class it turned out to have, which need not be the
        // CLASS option.
        if ((rc = TOP_GetRealObj(a.get(), ident, real_class, 1)) != RC_OK ||
            (rc = register_stored(set, real_class, ident.get())) != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Takes out of the target list the rows whose identifier also stands in the opener's list. With A
// and B in the opener and A, B and C in the target, C remains.
Rc TOP_SelectDueToPrevObj(MethCtx *ctx, uint16_t)
{
    std::string cls;
    if (!class_option(ctx, cls))
        return RC_NOT_FOUND;
    FrmObject *target = ctx->target;
    MethCtx *from = mbced::opener(ctx);
    FrmObject *previous = from != nullptr ? from->target : nullptr;
    if (!mbced::is_list(target) || !mbced::is_list(previous))
        return RC_FAILED;
    Array *a = frm_array_of(target);
    // The mark column is asked for only when there are rows; an empty list passes here and fails
    // at the end.
    if (a->row_count > 0 && !vaultutil::has(ArrayGetMDsc(a), "ZZ_SEL_MARK"))
        return RC_FAILED; // the list has no marks
    // The opener's identifiers are gathered once as texts, so the comparison below needs no
    // descriptors and goes element by element in identifier order.
    std::vector<std::vector<std::string>> shown;
    for (int32_t r = 0; r < frm_array_of(previous)->row_count; ++r) {
        MDscOwner values;
        if (mbced::class_values(previous, cls.c_str(), r, values) != RC_OK)
            return RC_FAILED;
        shown.push_back(cometh::ident_texts(cls.c_str(), values.d));
    }
    for (int32_t r = 0; r < a->row_count; ++r) {
        MDscOwner values;
        if (mbced::class_values(target, cls.c_str(), r, values) != RC_OK)
            return RC_FAILED;
        const std::vector<std::string> key = cometh::ident_texts(cls.c_str(), values.d);
        for (const auto &s : shown)
            if (s == key) {
                if (FRM_SetRowMark(target, r, 1, 1) != RC_OK)
                    return RC_FAILED;
                break;
            }
    }
    // Deleting runs from the end because a deleted row moves the later ones up: going upwards with
    // rows 1 and 2 marked, old row 2 would become row 1 and be missed.
    for (int32_t r = a->row_count - 1; r >= 0; --r)
        if (FRM_GetRowMark(target, r, 1) == 1 && FRM_Fro_DeleteEl(target, r) != RC_OK)
            return RC_FAILED;
    target->pending = 1;
    // A list left without rows is reported as a failure, though its rows are gone and pending is
    // set.
    return a->row_count == 0 ? RC_FAILED : RC_OK;
}

// Makes one logical-object row for each parent in the set and hands them to the client data as an
// Array. Parents the change or rule already knows take over their stored row; the others get the
// owner's keys, their class and their pending keys.
Rc TOP_CreateLogicalObjects(MethCtx *ctx, uint16_t)
{
    Set *set = object_set(ctx);
    if (set == nullptr)
        return RC_FAILED;
    if (!mbced::present(ctx, "MBC_ID"))
        return RC_NOT_FOUND;
    const std::string change = gen::option_or(ctx, "MBC_ID", "");
    const std::string pos = gen::option_or(ctx, "POSITION_NUMBER", "");
    const std::string link = gen::option_or(ctx, "RULE_LINK_TYPE", "");
    // Both options are needed to work on a rule; with only one of them the objects are those of
    // the change and the other option is ignored.
    const bool rule_mode = !pos.empty() && !link.empty();
    const char *table = rule_mode ? "RULE_AFFC_OBJS" : "MBC_OBJECTS";
    MDscOwner owner;
    if (mbc::add_text(owner, "MBC_ID", change, 31) != RC_OK)
        return RC_FAILED;
    // The link type comes as text: "4" becomes 4, and text that is no number becomes 0.
    if (rule_mode &&
        (mbc::add_text(owner, "POSITION_NUMBER", pos, 4) != RC_OK ||
         mbc::add_short(owner, "RULE_LINK_TYPE", static_cast<short>(std::atoi(link.c_str()))) != RC_OK))
        return RC_FAILED;
    // A first pass counts the parents before anything is built. An element that is not an Array
    // counts as one, filled or not, so the message below appears only when all elements are Arrays
    // without rows.
    int32_t count = 0;
    bool any_element = false;
    for (int i = 0;; ++i) {
        DataObj *o = SetGetAddressByNo(set, i);
        if (o == nullptr)
            break;
        any_element = true;
        count += o->kind == OBJ_ARRAY ? static_cast<Array *>(o)->row_count : 1;
    }
    if (!any_element)
        return RC_FAILED;
    if (count == 0)
        return mess_report("E-7001-PARENTS_NOT_EXIST", "TOP_AddRule");
    LogicalIndex index;
    mbc::Rows logical;
    MDscOwner layout;
    if (chosen_layout(table, layout) != RC_OK)
        return RC_FAILED;
    for (int i = 0;; ++i) {
        DataObj *o = SetGetAddressByNo(set, i);
        if (o == nullptr)
            break;
        std::string cls;
        // The class is derived from the element's name, so an element without "VAULT_" in its name
        // fails the whole method.
        if (std::string_view(o->name).find("VAULT_") == std::string_view::npos ||
            MBC_GetClassOfObject("VAULT_", o->name, cls) != RC_OK)
            return RC_FAILED;
        mbc::Rows rows;
        if (o->kind == OBJ_ARRAY) {
            if (mbc::rows_of(static_cast<Array *>(o), rows) != RC_OK)
                return RC_FAILED;
        } else if (o->kind == OBJ_ENTITY) {
            rows.push_back(mbc::copy_of(static_cast<Entity *>(o)->descr));
        }
        for (const mbc::Row &r : rows) {
            MDscOwner ident;
            if (mbced::ident_from(cls.c_str(), r.get(), ident) != RC_OK)
                return RC_FAILED;
            int32_t stored = 0;
            Rc rc = test_object(cls.c_str(), 0, ident.d, 1, &stored, 2);
            if (rc != RC_OK)
                return rc;
            // A parent must be stored already; the first one that is not ends the method and
            // nothing is handed over.
            if (stored == 0)
                return RC_FAILED;
            // The change's logical object of the parent when it has one;
            // otherwise one to be made when the rule is saved.
            mbc::Row found;
            if ((rc = S_TOP_CheckForLogicalObj(table, owner.d, cls.c_str(), ident.d, found, 0, &index)) != RC_OK)
                return rc;
            // Starting from a copy of the layout gives all rows the same elements, whether found
            // or new, so they fit into one Array.
            mbc::Row row = mbc::copy_of(layout.d);
            if (!row)
                return RC_FAILED;
            if (found != nullptr) {
                if (MDscCopyValues(row.get(), found.get(), 0) != RC_OK)
                    return RC_FAILED;
            } else if (MDscCopyValues(row.get(), owner.d, 0) != RC_OK ||
                       mbc::set_text(row.get(), "OBJECT_CLASS", cls.c_str()) != RC_OK ||
                       mbc::set_text(row.get(), kPendingKeysName, TOP_PendingKeys(ident.d).c_str()) != RC_OK) {
                return RC_FAILED;
            }
            logical.push_back(std::move(row));
        }
    }
    ArrayOwner a;
    // The owner keeps the array until it has been added, so a failure in either call frees it on
    // return.
    if (mbced::array_of(logical, nullptr, &a.a) != RC_OK ||
        mbced::cld_add(ctx, a.a, mbced::opt_as_is(ctx, "OBJ_NAME", kLogicalObjectsName)) != RC_OK)
        return RC_FAILED;
    a.release(); // the client data holds it now
    return RC_OK;
}

// Frames call the methods by the strings on the left, which differ from the function names:
// "LoadSetObjs" runs TOP_LoadSetObjects. Renaming a function is harmless, changing a string is
// not.
const MethTable kObjSetMethods[] = {
    {"TOP_CreateSet", meth_address(&TOP_CreateObjectsSet)},
    {"TOP_LoadObjToSet", meth_address(&TOP_LoadObjectToSet)},
    {"LoadSetObjs", meth_address(&TOP_LoadSetObjects)},
    {"TOP_CleanSetObj", meth_address(&TOP_CleanUpSetObject)},
    {"TOP_ClearSetObject", meth_address(&TOP_ClearObjectOfSet)},
    {"RuleExistObjs", meth_address(&TOP_LoadExistObjects)},
    {"TOP_SelPrevObjs", meth_address(&TOP_SelectDueToPrevObj)},
    {"TOP_CreateLogicals", meth_address(&TOP_CreateLogicalObjects)},
};

} // namespace

Rc TOP_RegisterObjSetMethods()
{
    return meth_register_rows(kObjSetMethods);
}
