// mbc/mbc_ruleobjs.cpp - rule objects and affected parents from the rule
// frames (see mbc_ruleobjs.h).
#include "mbc/mbc_ruleobjs.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_options.h"
#include "mbc/mbc_editor.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_realobj.h"
#include "vault/cocommon.h"

namespace {

// Stores, shows and deletes the objects and affected parents of the rule shown in a form, as
// methods that scripts call by name. Saving takes values from the panel record and from an array
// in the client data, finds or makes the logical objects, and writes rows to MBC_RULES_OBJS and
// RULE_AFFC_OBJS that name them by MBC_ID and OBJECT_ID. Deleting takes three steps that share the
// array: TOP_DeleteRuleAffectedObjects creates it, TOP_DeleteRuleObjects adds to it, and
// TOP_UpdateTOPObjects deletes the logical objects in it that no rule row names. That order
// matters, because usage is counted from the rule rows still stored.
constexpr const char *kRules = "MBC_RULES";
constexpr const char *kDesignators = "REF_DES_DEF";

// The rule's identifying values as a descriptor of the rule class.
[[nodiscard]] Rc rule_of(FrmObject *panel, const std::string &cls, MDscOwner &rule)
{
    return mbced::class_values(panel, cls.c_str(), 0, rule);
}

// An absent attribute, a null value, a value marked empty and blank text all count as empty. The
// test for absence must come first, as the others index the descriptor with the position found.
bool empty_field(const MDscEl *d, const char *name)
{
    const short at = mbc::index_of(d, name); // at < 0: absent
    return at < 0 || d[at].value == nullptr || MDscIfEmptyEl(d, at) == 1 || mbc::value_text(d[at]).empty();
}

// The keys of an object of cls: its first identifier with the key and the
// revision, or DESIGNATION_KEY alone for designators.
[[nodiscard]] Rc object_keys(const std::string &cls, const std::string &key, const std::string &revision,
                             MDscOwner &out)
{
    void *block = nullptr;
    MDscOwner ident;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, cls.c_str(), 0) != RC_OK || ident.d[0].name == nullptr)
        return RC_FAILED;
    MDscSetEmptyAll(ident.d);
    out.reset();
    if (cls == kDesignators) {
        // A designator is identified by its key alone, so the revision passed in is ignored for
        // it.
        if (!mbc::has(ident.d, "DESIGNATION_KEY") || mbc::add_from(out, ident.d, "DESIGNATION_KEY") != RC_OK)
            return RC_FAILED;
        return mbc::set_text(out.d, "DESIGNATION_KEY", key.c_str());
    }
    // The key goes into the first attribute of the identifier, whatever its name is. The revision
    // is set only where the identifier has a REVISION attribute, so classes without revisions pass
    // through here too.
    if (mbc::set_text(ident.d, ident.d[0].name, key.c_str()) != RC_OK ||
        (mbc::has(ident.d, "REVISION") && mbc::set_text(ident.d, "REVISION", revision.c_str()) != RC_OK))
        return RC_FAILED;
    out = std::move(ident);
    return RC_OK;
}

// Failures of the test itself are returned as they are; a count of 0 is reported with the key and
// the class. The area argument only names the place in that message.
[[nodiscard]] Rc exists(const std::string &cls, const MDscEl *keys, const std::string &key, const char *area)
{
    int32_t count = 0;
    const Rc rc = test_object(cls.c_str(), 0, keys, 1, &count, 2);
    if (rc != RC_OK)
        return rc;
    return count > 0 ? RC_OK : mess_report("E-6016-TOP-OBJECT_NOT_EXIST", area, 2, key.c_str(), cls.c_str());
}

// The replacement argument is 0 for the rule's object and 1 for the one replacing it. In new_old,
// 1 marks an object that exists already, while the callers pass 0 or 2 for the other cases.
[[nodiscard]] Rc insert_object_row(const MDscEl *rule, const MDscEl *logical, short replacement, short new_old)
{
    MDscOwner row, id;
    void *block = nullptr;
    if (MDscCreateDBObj(row.out(), 0, 1, &block, 0, "MBC_RULES_OBJS") != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(row.d);
    // Only MBC_ID and OBJECT_ID are taken from the logical object, by way of a small descriptor.
    // Copying the whole row could overwrite rule values in attributes of the same name.
    if (MDscCopyValues(row.d, rule, 0) != RC_OK || mbc::add_from(id, logical, "MBC_ID") != RC_OK ||
        mbc::add_from(id, logical, "OBJECT_ID") != RC_OK || MDscCopyValues(row.d, id.d, 0) != RC_OK ||
        mbc::set_short(row.d, "REPLACEMENT", replacement) != RC_OK ||
        mbc::set_short(row.d, "OBJ_NEW_OLD", new_old) != RC_OK)
        return RC_FAILED;
    return mbc::insert_row("MBC_RULES_OBJS", row.d, 2);
}

// A rule's rows of a table: the attributes the table shares with the rule
// class's first identifier.
[[nodiscard]] Rc rule_rows(const char *table, const std::string &cls, const MDscEl *rule, mbc::Rows &out)
{
    MDscOwner ident, where;
    if (mbced::ident_from(cls.c_str(), rule, ident) != RC_OK)
        return RC_FAILED;
    // Identifier attributes that the table lacks are left out, since the select could not name
    // them as columns.
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (mbc::class_has(table, ident.d[i].name) && mbc::add_from(where, ident.d, ident.d[i].name) != RC_OK)
            return RC_FAILED;
    return mbc::select_rows(table, where.d, out, 2);
}

// The rows of a table of the rule the method's frame object shows (CLASS
// names the rule class); 3 when the object shows no rule.
[[nodiscard]] Rc shown_rule_rows(MethCtx *ctx, const char *table, mbc::Rows &out)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    MDscOwner rule;
    if (rule_of(mbced::frame_object(ctx), cls, rule) != RC_OK)
        return RC_FAILED;
    return rule_rows(table, cls, rule.d, out);
}

[[nodiscard]] Rc delete_by_ident(const char *table, const MDscEl *row)
{
    MDscOwner key;
    // The row is reduced to the table's identifier, so its other values play no part in finding
    // the row to delete.
    if (co::ident_of(table, row, key) != RC_OK)
        return RC_FAILED;
    return mbc::delete_row(table, key.d, 2);
}

// Rule rows of the change that still name the logical object.
int32_t users(const std::string &change, const std::string &object_id)
{
    // Returns the rows of both tables added up, so 1 object row and 2 affected rows give 3. A
    // failed count gives -1, which callers must test before comparing with 0; otherwise a logical
    // object still in use could be taken for unused.
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK ||
        mbc::add_text(where, "OBJECT_ID", object_id, 31) != RC_OK)
        return -1;
    const int32_t objs = mbc::count_rows("MBC_RULES_OBJS", where.d);
    const int32_t affc = mbc::count_rows("RULE_AFFC_OBJS", where.d);
    return objs < 0 || affc < 0 ? -1 : objs + affc;
}

// The logical objects of the array that were chosen but not stored yet,
// made as the rule that uses them is saved: of the change (reusing one made
// meanwhile), or of the rule alone when the array has the affected-parent
// layout.
class PendingStore {
public:
    // made: the stored logical object's OBJECT_ID, or nothing when the row
    // names a stored one already.
    [[nodiscard]] Rc store(const MDscEl *rule, const MDscEl *chosen, MDscOwner &made)
    {
        made.reset();
        const std::string keys = mbc::text(chosen, kPendingKeysName);
        // Only a row with pending keys and no OBJECT_ID needs storing. For the others made stays
        // empty, and the caller tells the cases apart by made.d.
        if (keys.empty() || !mbc::text(chosen, "OBJECT_ID").empty())
            return RC_OK;
        const std::string real_class = mbc::text(chosen, "OBJECT_CLASS");
        MDscOwner ident, owner;
        if (TOP_PendingIdent(real_class.c_str(), keys, ident) != RC_OK)
            return RC_FAILED;
        // POSITION_NUMBER marks the affected-parent layout. Without it the search is by the
        // change's MBC_ID, so rules of the same change can share a logical object.
        const bool of_rule = mbc::has(chosen, "POSITION_NUMBER");
        if (!of_rule && mbc::add_text(owner, "MBC_ID", mbc::text(chosen, "MBC_ID"), 31) != RC_OK)
            return RC_FAILED;
        mbc::Row logical;
        const Rc rc = S_TOP_CheckForLogicalObj(of_rule ? "RULE_AFFC_OBJS" : "MBC_OBJECTS", of_rule ? rule : owner.d,
                                               real_class.c_str(), ident.d, logical, 1,
                                               of_rule ? &rule_index_ : &change_index_);
        if (rc != RC_OK)
            return rc;
        return mbc::add_from(made, logical.get(), "OBJECT_ID");
    }

private:
    // One index for each scope, kept as long as the store, so that lookups in the change and in
    // the rule do not mix.
    LogicalIndex change_index_, rule_index_;
};


// Handles the rule's object first and then, when a key is given, the replacing one. Each goes
// through the same steps: build the keys, check that an object said to exist does, find or make
// the logical object, insert the rule's row. The logical object must come before the row, which
// takes its OBJECT_ID from it.
Rc TOP_InsertRuleObjects(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    FrmObject *panel = mbced::frame_object(ctx);
    MDscEl *record = mbced::panel_record(panel);
    if (!mbced::shows(panel, {"RULE_OBJ_KEY", "RULE_OBJ_VER", "RULE_OBJ_NEW", "RULE_OBJ_CLASS"}))
        return RC_FAILED;
    std::string obj_class = mbc::text(record, "RULE_OBJ_CLASS");
    // The class name is also written back to the record, so the panel and the rows stored below
    // agree on REF_DES_DEF.
    if (obj_class == "REFERENCE_DESIGNATION") {
        obj_class = kDesignators;
        if (mbc::set_text(record, "RULE_OBJ_CLASS", kDesignators) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner rule, keys;
    if (rule_of(panel, cls, rule) != RC_OK)
        return RC_FAILED;
    const std::string key = mbc::text(record, "RULE_OBJ_KEY");
    if (object_keys(obj_class, key, mbc::text(record, "RULE_OBJ_VER"), keys) != RC_OK)
        return RC_FAILED;
    // A flag that is 0 or absent means that the object exists already.
    const bool existing = mbc::get_short(record, "RULE_OBJ_NEW", 0) == 0;
    Rc rc = RC_OK;
    // New objects cannot be found yet, and designators are not looked up here. When the check is
    // skipped, rc keeps RC_OK.
    if (obj_class != kDesignators && existing && (rc = exists(obj_class, keys.d, key, "TOP_OBJECTS")) != RC_OK)
        return rc;
    mbc::Row logical;
    if ((rc = S_TOP_CheckForLogicalObj("MBC_OBJECTS", rule.d, obj_class.c_str(), keys.d, logical, 1)) != RC_OK)
        return rc;
    if ((rc = insert_object_row(rule.d, logical.get(), 0, existing ? 1 : 0)) != RC_OK)
        return rc;
    if (!mbced::shows(panel, {"RULE_RPLC_KEY", "RULE_RPLC_VER", "RULE_RPLC_NEW"}))
        return RC_FAILED;
    const std::string replacing = mbc::text(record, "RULE_RPLC_KEY");
    // Only action type 2 needs a replacing object; for other types an empty key ends the work
    // here. An absent ACTION_TYPE reads as -1 and so asks for none.
    if (replacing.empty()) {
        if (mbc::get_short(rule.d, "ACTION_TYPE", -1) == 2)
            return mess_report("E-5004-MBC-RULE_PARAM_MISSING", "TOP_InsertRuleObjects", 1, "RULE_RPLC_KEY");
        return RC_OK;
    }
    MDscOwner rkeys;
    if (object_keys(obj_class, replacing, mbc::text(record, "RULE_RPLC_VER"), rkeys) != RC_OK)
        return RC_FAILED;
    // An empty flag counts as existing for the check below, yet is told apart from a filled 0 when
    // the row is stored.
    const bool rempty = empty_field(record, "RULE_RPLC_NEW");
    const bool rexisting = rempty || mbc::get_short(record, "RULE_RPLC_NEW", 0) == 0;
    if (rexisting && (rc = exists(obj_class, rkeys.d, replacing, "TOP_NewObjects")) != RC_OK)
        return rc;
    mbc::Row rlogical;
    // The replacing object is searched under RULE_AFFC_OBJS, the scope that PendingStore uses for
    // objects of one rule, while the rule's own object above uses MBC_OBJECTS.
    if ((rc = S_TOP_CheckForLogicalObj("RULE_AFFC_OBJS", rule.d, obj_class.c_str(), rkeys.d, rlogical, 1)) != RC_OK)
        return rc;
    // A filled flag of 0 stores 1; a flag of 1 or an empty flag stores 2.
    return insert_object_row(rule.d, rlogical.get(), 1, !rempty && rexisting ? 1 : 2);
}

// Writes one RULE_AFFC_OBJS row for each row of the array. The first failure ends the loop and is
// returned.
Rc TOP_InsertRuleAffected(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    DataObj *o = mbced::cld_find(ctx, mbced::opt_as_is(ctx, "OBJ_NAME", kLogicalObjectsName));
    // A rule without parents would change nothing when it runs.
    if (o == nullptr || o->kind != OBJ_ARRAY || static_cast<Array *>(o)->row_count == 0)
        return mess_report("E-7001-PARENTS_NOT_EXIST", "TOP_InsertRuleAffected");
    MDscOwner rule;
    if (rule_of(mbced::frame_object(ctx), cls, rule) != RC_OK)
        return RC_FAILED;
    mbc::Rows rows;
    if (mbc::rows_of(static_cast<Array *>(o), rows) != RC_OK)
        return RC_FAILED;
    // Declared outside the loop so that its indexes serve all rows of the array.
    PendingStore pending;
    for (const mbc::Row &r : rows) {
        MDscOwner row, made;
        void *block = nullptr;
        if (MDscCreateDBObj(row.out(), 0, 1, &block, 1, "RULE_AFFC_OBJS") != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(row.d);
        // Later copies win: the rule's values go in first, then those of the chosen parent, and
        // last the OBJECT_ID of a logical object made just now.
        if (MDscCopyValues(row.d, rule.d, 0) != RC_OK || MDscCopyValues(row.d, r.get(), 0) != RC_OK)
            return RC_FAILED;
        // Must run before the insert, since a parent that is still pending has no OBJECT_ID to
        // store.
        Rc rc = pending.store(rule.d, r.get(), made);
        if (rc != RC_OK)
            return rc;
        if (made.d != nullptr && MDscCopyValues(row.d, made.d, 0) != RC_OK)
            return RC_FAILED;
        if ((rc = mbc::insert_row("RULE_AFFC_OBJS", row.d, 2)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Fills the panel from the stored rule, the reverse of TOP_InsertRuleObjects. REPLACEMENT decides
// which of the two groups of fields a row goes to.
Rc TOP_LoadRuleObjsToFields(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", kRules);
    FrmObject *panel = mbced::frame_object(ctx);
    MDscEl *record = mbced::panel_record(panel);
    if (!mbced::shows(panel,
                      {"RULE_OBJ_KEY", "RULE_OBJ_VER", "RULE_OBJ_NEW", "RULE_RPLC_KEY", "RULE_RPLC_VER",
                       "RULE_RPLC_NEW", "RULE_CLASS", "RULE_OBJ_CLASS"}))
        return RC_FAILED;
    MDscOwner rule;
    if (rule_of(panel, cls, rule) != RC_OK)
        return RC_FAILED;
    mbc::Rows objects;
    // When no real objects can be read, the fields stay as they are and the method still succeeds.
    if (S_TOP_GetRuleRealObjects(mbc::text(record, "RULE_CLASS").c_str(), rule.d, objects) != RC_OK)
        return RC_OK;
    for (const mbc::Row &o : objects) {
        const MDscEl *row = o.get();
        if (row[0].name == nullptr)
            continue;
        // Stored and shown flags run opposite ways: a stored 1 (existing) shows as 0, while 0 and
        // 2 show as 1. An absent value counts as existing.
        const short new_flag = mbc::get_short(row, "OBJ_NEW_OLD", 1) == 1 ? 0 : 1;
        const bool replacing = mbc::get_short(row, "REPLACEMENT", 0) == 1;
        // Values are taken by position, the key first and the revision second. A row with a single
        // attribute gives an empty revision.
        const std::string revision = row[1].name != nullptr ? mbc::value_text(row[1]) : "";
        if (mbc::set_text(record, replacing ? "RULE_RPLC_KEY" : "RULE_OBJ_KEY", mbc::value_text(row[0]).c_str()) !=
                RC_OK ||
            mbc::set_text(record, replacing ? "RULE_RPLC_VER" : "RULE_OBJ_VER", revision.c_str()) != RC_OK ||
            mbc::set_short(record, replacing ? "RULE_RPLC_NEW" : "RULE_OBJ_NEW", new_flag) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Deletes the rule's affected rows and keeps the logical objects they named in the client data for
// the next two steps.
Rc TOP_DeleteRuleAffectedObjects(MethCtx *ctx, uint16_t)
{
    const std::string name = mbced::opt_as_is(ctx, "OBJ_NAME", kLogicalObjectsName);
    mbc::Rows rows;
    Rc rc = shown_rule_rows(ctx, "RULE_AFFC_OBJS", rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    // A rule whose parents are all gone still leaves an (empty) array, so
    // that the steps after it collect the rule's own logical objects and
    // the rule can be deleted.
    if (rc == RC_NOT_FOUND && mbced::cld_find(ctx, name) != nullptr)
        return RC_OK;
    // The array gets the layout of MBC_OBJECTS, because the later steps read its rows as logical
    // objects and not as affected parents.
    MDscOwner layout;
    void *block = nullptr;
    if (MDscCreateDBObj(layout.out(), 0, 1, &block, 0, "MBC_OBJECTS") != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(layout.d);
    mbc::Rows logical;
    for (const mbc::Row &r : rows) {
        // Deleted now so that the usage counts of the later steps no longer include this rule's
        // own parents.
        if ((rc = delete_by_ident("RULE_AFFC_OBJS", r.get())) != RC_OK)
            return rc;
        mbc::Row l = mbc::copy_of(layout.d);
        if (!l || MDscCopyValues(l.get(), r.get(), 0) != RC_OK)
            return RC_FAILED;
        logical.push_back(std::move(l));
    }
    ArrayOwner a;
    // Until the client data has accepted the array, ArrayOwner still owns it, so the release may
    // only follow a successful add.
    if (mbced::array_of(logical, layout.d, &a.a) != RC_OK || mbced::cld_add(ctx, a.a, name) != RC_OK)
        return RC_FAILED;
    a.release(); // the client data holds it now
    return RC_OK;
}

// Deletes the rule's object rows and adds to the array each logical object that nothing names any
// more and that the array does not hold yet.
Rc TOP_DeleteRuleObjects(MethCtx *ctx, uint16_t)
{
    mbc::Rows rows;
    Rc rc = shown_rule_rows(ctx, "MBC_RULES_OBJS", rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // The array must be there from the step before. A rule without object rows has already
    // returned and does not need it.
    DataObj *o = mbced::cld_find(ctx, mbced::opt_as_is(ctx, "OBJ_NAME", kLogicalObjectsName));
    if (o == nullptr || o->kind != OBJ_ARRAY)
        return RC_FAILED;
    Array *a = static_cast<Array *>(o);
    for (const mbc::Row &r : rows) {
        // The row goes before the count, or it would count itself as a user. If the object and its
        // replacement share an OBJECT_ID, the first pass finds 1 user left and skips it; the
        // second finds 0 and adds it once.
        if ((rc = delete_by_ident("MBC_RULES_OBJS", r.get())) != RC_OK)
            return rc;
        const std::string change = mbc::text(r.get(), "MBC_ID"), id = mbc::text(r.get(), "OBJECT_ID");
        const int32_t still = users(change, id);
        if (still < 0)
            return RC_FAILED;
        bool held = still > 0;
        // Read again on each pass, because an earlier pass may have added rows to the array.
        mbc::Rows current;
        if (mbc::rows_of(a, current) != RC_OK)
            return RC_FAILED;
        for (const mbc::Row &c : current)
            held = held || (mbc::text(c.get(), "MBC_ID") == change && mbc::text(c.get(), "OBJECT_ID") == id);
        if (held)
            continue;
        MDscOwner where;
        mbc::Rows logical;
        if (mbc::add_from(where, r.get(), "MBC_ID") != RC_OK || mbc::add_from(where, r.get(), "OBJECT_ID") != RC_OK)
            return RC_FAILED;
        rc = mbc::select_rows("MBC_OBJECTS", where.d, logical, 2);
        // A logical object that is already gone needs no entry, so this is no failure.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (const mbc::Row &l : logical)
            if (ArrayAddRow(a, l.get(), 0) != RC_OK)
                return RC_FAILED;
    }
    return RC_OK;
}

// The last step of deleting. It relies on the two steps before it having removed the rule's own
// rows; otherwise the count would still find them and the logical objects would stay.
Rc TOP_UpdateTOPObjects(MethCtx *ctx, uint16_t)
{
    const std::string cls = gen::option_or(ctx, "CLASS", "MBC_OBJECTS");
    const std::string name = mbced::opt_as_is(ctx, "OBJ_NAME", kLogicalObjectsName);
    DataObj *o = mbced::cld_find(ctx, name);
    if (o == nullptr || o->kind != OBJ_ARRAY)
        return RC_FAILED;
    mbc::Rows rows;
    Rc rc = mbc::rows_of(static_cast<Array *>(o), rows);
    // Failures leave the loop by break instead of returning, so that the FREE handling below still
    // runs. A failure of rows_of is caught by the first test in the loop.
    for (const mbc::Row &r : rows) {
        if (rc != RC_OK)
            break;
        // A logical object chosen but never stored leaves nothing to delete.
        if (mbc::text(r.get(), "OBJECT_ID").empty() && !mbc::text(r.get(), kPendingKeysName).empty())
            continue;
        MDscOwner ident;
        mbc::Rows found;
        if ((rc = mbced::ident_from(cls.c_str(), r.get(), ident)) != RC_OK)
            break;
        // Serves as an existence test: a logical object missing from the table ends the loop with
        // the select's result.
        if ((rc = mbc::select_rows(cls.c_str(), ident.d, found, 2)) != RC_OK)
            break;
        // A logical object that another rule still names stays.
        const int32_t still = users(mbc::text(r.get(), "MBC_ID"), mbc::text(r.get(), "OBJECT_ID"));
        if (still < 0) {
            rc = RC_FAILED;
            break;
        }
        if (still == 0)
            rc = mbc::delete_row(cls.c_str(), ident.d, 2);
    }
    // With FREE the array leaves the client data even after a failure. The first failure is the
    // one returned; that of the removal counts only when all else went well.
    if (mbced::present(ctx, "FREE")) {
        const Rc freed = mbced::cld_remove(ctx, name);
        if (rc == RC_OK && freed != RC_OK)
            rc = freed;
    }
    return rc;
}

// Scripts find a method by the string, which can differ from the function's name:
// "TOP_InserRuleObjs" runs TOP_InsertRuleObjects. Changing a string here breaks the scripts that
// use it.
const MethTable kRuleObjMethods[] = {
    {"TOP_InserRuleObjs", meth_address(&TOP_InsertRuleObjects)},
    {"TOP_InserRuleAffc", meth_address(&TOP_InsertRuleAffected)},
    {"TOP_LoadRuleObjs", meth_address(&TOP_LoadRuleObjsToFields)},
    {"TOP_DelRuleAffc", meth_address(&TOP_DeleteRuleAffectedObjects)},
    {"TOP_DelRuleObjs", meth_address(&TOP_DeleteRuleObjects)},
    {"TOP_UpdTOPObjs", meth_address(&TOP_UpdateTOPObjects)},
};

} // namespace

Rc TOP_RegisterRuleObjMethods()
{
    return meth_register_rows(kRuleObjMethods);
}
