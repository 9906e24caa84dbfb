// api/masschange/api_top_perform.cpp - the mass-change perform and object exports: a
// change performed inside the calling program, a rule read with its
// objects, a change's rules, affected objects of a rule or a change, and one
// affected object taken out of a change.
#include <algorithm>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/api_query.h"
#include "api/masschange/api_top.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_marks.h"
#include "mbc/mbc_perform.h"
#include "mbc/mbc_realobj.h"
#include "mbc/mbc_trans.h"
#include "vault/cocommon.h"
#include "vault/rollback.h"
#include "vault/vaultset.h"

namespace {

// Offers mass-change work to client programs as C calls. Each export checks the session and its
// arguments, turns the client's descriptor or id into keys, runs the library's functions and
// returns the result code as a number. The reading calls meet in two helpers: top_rule_objects
// flattens a rule and its objects into one row, and top_register packs rows into a registered
// result for the caller. Two calls write, the perform and the removal of an affected object, and
// their mode argument decides how the transaction ends.
constexpr const char *kRules = "MBC_RULES";

// Owns a vault set and frees it on every way out of the call. Not copyable, since two holders
// would free the same set twice; null holds nothing.
struct SetHold {
    Set *s = nullptr;
    SetHold() = default;
    SetHold(const SetHold &) = delete;
    SetHold &operator=(const SetHold &) = delete;
    ~SetHold()
    {
        if (s != nullptr)
            SetFree(s, 1);
    }
};

// The inside-run flag stays 0 for the whole call and is cleared after it.
struct RunFlagOff {
    RunFlagOff() { MBC_Set_Trns(0); }
    ~RunFlagOff() { MBC_Set_Trns(0); }
};

// MBC_SET or NEW_MBC_SET as the run method builds them (their EO is added apart).
[[nodiscard]] Rc make_set(const char *name, SetHold &out)
{
    return VAULT_MakeDefaultSet(name, VaultSetMembers::WithoutDataset, &out.s);
}

// The EO element of a run's set: the change's order (the open order whose
// mass-change step names it; looked up for the workflow service only, as the
// run refuses such a change to everyone else), so that the history rows of
// the new revisions name it as the workflow tool's run does. None: the
// element stays empty.
[[nodiscard]] Rc add_related_eo(Set *set, const std::string &change_id)
{
    std::string eo;
    Rc rc = MBC_GetRelatedEo(change_id.c_str(), &eo, 0);
    // No related order is a normal case: a not-found result or a blank id ends here with success
    // and the set keeps its empty element. Other failures are passed on.
    if (rc != RC_OK || str_rtrimmed(eo.c_str()).empty())
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    MDscOwner key, record;
    void *kb = nullptr, *rb = nullptr;
    // The key holds just the identifier of EO, the record takes the whole stored row.
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, "EO", 0) != RC_OK ||
        MDscCreateDBObj(record.out(), 0, 1, &rb, 1, "EO") != RC_OK ||
        MDscSetValueType(key.d, "EO_ID", KDT_STR_TYPE, 0, str_rtrimmed(eo.c_str()).c_str()) != RC_OK)
        return RC_FAILED;
    // Unlike the lookup above, a not-found result is handed on as a failure here: the change names
    // an order, so its row has to be there.
    rc = db_retrieve("EO", 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    return VAULT_SET_Registration(set, "EO", record.d, -1);
}

// The type and length of an identifier attribute of ITEM (n: 0 key, 1 revision).
void item_ident_type(short n, short &type, short &length)
{
    MDscOwner ident;
    void *block = nullptr;
    // Fallback values, kept when the identifier descriptor cannot be made or has too few elements.
    type = KDT_STR_TYPE;
    length = n == 0 ? 38 : 6;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, "ITEM", 0) == RC_OK && MDscCount(ident.d) > n) {
        type = ident.d[n].type;
        length = ident.d[n].length;
    }
}

// Adds an element typed like the ITEM identifier at position n. With an empty value the element is
// added but not set, which PRL_TOP_GetTopRules uses to reserve columns.
[[nodiscard]] Rc add_typed(MDscOwner &d, const char *name, short n, const std::string &value)
{
    short type = KDT_STR_TYPE, length = 0;
    item_ident_type(n, type, length);
    if (MDscAddEl(d.out(), 1, name, type, length, 0, nullptr) != RC_OK)
        return RC_FAILED;
    return value.empty() ? RC_OK : mbc::set_text(d.d, name, value.c_str());
}

// The session is tested before the argument, so a call without a session fails the same way
// whatever it was given.
Rc session_and(const void *arg, const char *fn)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    return arg == nullptr ? api::bad_param(fn) : RC_OK;
}

// session_and for a call that hands a result out: the out must be given too.
Rc session_and_out(const void *arg, const void *out, const char *fn)
{
    const Rc rc = session_and(arg, fn);
    if (rc != RC_OK)
        return rc;
    return out == nullptr ? api::bad_param(fn) : RC_OK;
}

Rc rule_names(ApiDescrHandle h, const char *fn, std::string &change, std::string &rule_id)
{
    // The pointers found below lead into this vector, so it has to live until both values are
    // copied.
    const std::vector<api::NamedText> v = api::texts_of(api::as_mdsc(h));
    const api::NamedText *c = api::top_find(v, "MBC_ID");
    const api::NamedText *r = api::top_find(v, "RULE_ID");
    // Both names must be present; a blank value is not refused here. Trailing blanks are cut off.
    if (c == nullptr || r == nullptr)
        return api::bad_param(fn);
    change = str_rtrimmed(c->value);
    rule_id = str_rtrimmed(r->value);
    return RC_OK;
}

} // namespace

namespace api {

// Reads the rule, copies it without its row ids and then writes the identifiers of its objects
// into the same row, so that one flat descriptor describes rule, object and replacement.
Rc top_rule_objects(const std::string &change, const std::string &rule_id, MDscOwner &out)
{
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK || mbc::add_text(where, "RULE_ID", rule_id, 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows rules;
    Rc rc = mbc::select_rows(kRules, where.d, rules, 2);
    if (rc != RC_OK)
        return rc;
    const char *ids[] = {"ZZ_ID", "DB_ZZ_ID"};
    // The row is copied into a descriptor of its own, since the selected rows are freed at the
    // end. front() needs a selection that found nothing to come back as something other than
    // RC_OK.
    if (mbc::layout_of(rules.front().get(), out) != RC_OK || MDscCopyValues(out.d, rules.front().get(), 0) != RC_OK ||
        MDscDeleteEl(out.d, ids, 2) != RC_OK)
        return RC_FAILED;
    mbc::Rows objects;
    // The class decides which kind of real objects is read for the rule.
    const std::string cls = mbc::text(out.d, "RULE_CLASS");
    if ((rc = S_TOP_GetRuleRealObjects(cls.c_str(), out.d, objects)) != RC_OK)
        return rc;
    // The rule's object first, then the replacing object.
    std::stable_sort(objects.begin(), objects.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "REPLACEMENT", 0) < mbc::get_short(b.get(), "REPLACEMENT", 0);
    });
    for (const mbc::Row &o : objects) {
        const MDscEl *row = o.get();
        // A row without a first element has no key to take over.
        if (row[0].name == nullptr)
            continue;
        // The key is taken by position, as its name depends on the object's class; the revision is
        // taken by name.
        const std::string key = mbc::value_text(row[0]);
        const std::string revision = mbc::text(row, "REVISION");
        const bool replacing = mbc::get_short(row, "REPLACEMENT", 0) == 1;
        // An object with REPLACEMENT 0 keeps its own key name and REVISION; one with REPLACEMENT 1
        // is written as REPLACEMENT_ID and REPLACEMENT_REVISION, so the two do not overwrite each
        // other in the shared row.
        const std::string key_name = replacing ? "REPLACEMENT_ID" : row[0].name;
        const char *rev_name = replacing ? "REPLACEMENT_REVISION" : "REVISION";
        // Added only when the rule's row has no such element, as a name must not occur twice; the
        // values are set below in either case.
        if (!mbc::has(out.d, key_name.c_str()) && add_typed(out, key_name.c_str(), 0, key) != RC_OK)
            return RC_FAILED;
        if (!mbc::has(out.d, rev_name) && add_typed(out, rev_name, 1, revision) != RC_OK)
            return RC_FAILED;
        if (mbc::set_text(out.d, key_name.c_str(), key.c_str()) != RC_OK ||
            mbc::set_text(out.d, rev_name, revision.c_str()) != RC_OK)
            return RC_FAILED;
        // Whether the object exists, as the insertion reads it (0 exists,
        // 1 new), so that a rule read here is taken back as it is.
        const char *new_name = replacing ? "REPLACEMENT_NEW_OLD" : "OBJ_NEW_OLD";
        // The stored flag has the opposite sense: a stored 1 is handed out as "0" (exists), a
        // stored 0 as "1" (new). Copying it unchanged would turn existing objects into new ones on
        // insertion.
        const short stored_flag = mbc::get_short(row, "OBJ_NEW_OLD", 1);
        if (!mbc::has(out.d, new_name) && mbc::add_text(out, new_name, "0", 2) != RC_OK)
            return RC_FAILED;
        if (mbc::set_text(out.d, new_name, stored_flag == 1 ? "0" : "1") != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc top_register(mbc::Rows &rows, const char *cls, ApiQueryHandle *out)
{
    *out = nullptr;
    // No rows is a not-found result, not an empty array; the caller's handle stays null.
    if (rows.empty())
        return RC_NOT_FOUND;
    co::ArrayHold a;
    // The first row sets the columns of the whole result. What it lacks is missing for the later
    // rows too, so a caller with uneven rows must complete the first one.
    if (ArrayCreateAdv(&a.a, rows.front().get(), 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    for (const mbc::Row &r : rows) {
        MDscOwner row;
        // Each row is first brought into the layout of the first row, so that all rows added to
        // the array agree.
        if (mbc::layout_of(rows.front().get(), row) != RC_OK || MDscCopyValues(row.d, r.get(), 0) != RC_OK ||
            ArrayAddRow(a.a, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    if (DAPI_QueryHandleRegistr(a.a, cls, 0) != RC_OK)
        return RC_FAILED;
    *out = reinterpret_cast<ApiQueryHandle>(a.a);
    // The array now belongs to the registered handle, so the holder must let go of it. Until here
    // the holder keeps it, which covers the failing returns above.
    a.a = nullptr;
    return RC_OK;
}

} // namespace api

// Performs one change. Each step runs only while the result is still good, so that every failure
// after the argument check reaches the transaction end at the bottom instead of returning early.
VPDMAPI_EXPORT int PRL_TOP_Perform(const char *change_id, short mode)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (change_id == nullptr || str_rtrimmed(change_id).empty() || !api::valid_mode(mode))
        return rc_number(api::bad_param("PRL_TOP_Perform"));
    // Declared before the sets, so it is destroyed last and clears the flag after they are freed.
    RunFlagOff flag;
    SetHold mbc_set, new_set;
    Rc rc = make_set("MBC_SET", mbc_set);
    if (rc == RC_OK)
        rc = make_set("NEW_MBC_SET", new_set);
    // The sets may still be null here if making them failed; the test of the result keeps them
    // from being used.
    for (Set *set : {mbc_set.s, new_set.s})
        if (rc == RC_OK)
            rc = add_related_eo(set, str_rtrimmed(change_id));
    MDscOwner where;
    mbc::Rows found;
    if (rc == RC_OK)
        rc = mbc::add_text(where, "MBC_ID", str_rtrimmed(change_id), 31);
    if (rc == RC_OK)
        rc = mbc::select_rows("MBC", where.d, found, 2);
    co::ArrayHold changes;
    // The run takes an array of changes, so the one row found is wrapped in an array with its own
    // layout.
    if (rc == RC_OK && ArrayCreateAdv(&changes.a, found.front().get(), 0, 1, nullptr, 0, 0) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK && ArrayAddRow(changes.a, found.front().get(), 0) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK)
        rc = MBC_Perform(mbc_set.s, new_set.s, "MBC", changes.a, 0, 2);
    // The end of the call's transaction, with the vault's file journal.
    if (rc == RC_OK && (mode == 1 || mode == 3)) {
        // Mode 1 commits a success and ends the transaction after a failure, 3 only commits a
        // success, 0 only ends it after a failure, and 2 does neither and leaves the transaction
        // to the caller. A failed commit becomes the result of the call.
        const Rc c = FRB_EndTransaction(true);
        if (c != RC_OK)
            rc = c;
    } else if (rc != RC_OK && (mode == 0 || mode == 1)) {
        api::end_transaction_after_failure(); // the run's own failure is the result
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_TOP_GetRuleObjects(ApiDescrHandle rule, ApiDescrHandle *out)
{
    const char *fn = "PRL_TOP_GetRuleObjects";
    Rc rc = session_and_out(rule, out, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    std::string change, rule_id;
    if ((rc = rule_names(rule, fn, change, rule_id)) != RC_OK)
        return rc_number(rc);
    MDscOwner stored;
    if ((rc = api::top_rule_objects(change, rule_id, stored)) != RC_OK)
        return rc_number(rc);
    MDscEl *copy = nullptr;
    // The caller gets a copy of its own, as the stored descriptor is freed on return.
    if (api::copy_descriptor(&copy, stored.d) != RC_OK)
        return rc_number(RC_FAILED);
    *out = api::as_handle(copy);
    return rc_number(RC_OK);
}

VPDMAPI_EXPORT int PRL_TOP_GetTopRules(ApiDescrHandle change, ApiQueryHandle *out)
{
    const char *fn = "PRL_TOP_GetTopRules";
    Rc rc = session_and_out(change, out, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    *out = nullptr;
    const std::vector<api::NamedText> v = api::texts_of(api::as_mdsc(change));
    const api::NamedText *id = api::top_find(v, "MBC_ID");
    // MBC_ID is the one attribute needed; others in the descriptor are ignored.
    if (id == nullptr)
        return rc_number(api::bad_param(fn));
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", str_rtrimmed(id->value), 31) != RC_OK)
        return rc_number(RC_FAILED);
    mbc::Rows rules;
    if ((rc = mbc::select_rows(kRules, where.d, rules, 2)) != RC_OK)
        return rc_number(rc);
    // In the order of the rule numbers; the stable sort keeps rules with equal numbers in the
    // order they were read.
    std::stable_sort(rules.begin(), rules.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "RULE_ORDER_NO", 0) < mbc::get_short(b.get(), "RULE_ORDER_NO", 0);
    });
    mbc::Rows result;
    for (const mbc::Row &r : rules) {
        MDscOwner one;
        // One rule that cannot be read ends the whole call with its result; no partial list is
        // handed out.
        if ((rc = api::top_rule_objects(str_rtrimmed(id->value), mbc::text(r.get(), "RULE_ID"), one)) != RC_OK)
            return rc_number(rc);
        // Only the first row is completed, because top_register takes the columns from it. If rule
        // 1 has no replacing object and rule 2 has one, the replacement of rule 2 would be lost
        // without these empty elements.
        if (result.empty())
            for (short n = 0; n < 2; ++n) {
                const char *name = n == 0 ? "REPLACEMENT_ID" : "REPLACEMENT_REVISION";
                if (!mbc::has(one.d, name) && add_typed(one, name, n, "") != RC_OK)
                    return rc_number(RC_FAILED);
            }
        // The flag of the replacing object needs its column for the same reason as its key and
        // revision.
        if (result.empty() && !mbc::has(one.d, "REPLACEMENT_NEW_OLD") &&
            mbc::add_text(one, "REPLACEMENT_NEW_OLD", "", 2) != RC_OK)
            return rc_number(RC_FAILED);
        // The row takes over the descriptor, so it outlives this pass of the loop.
        result.emplace_back(one.release());
    }
    return rc_number(api::top_register(result, kRules, out));
}

VPDMAPI_EXPORT int PRL_TOP_GetExistingAffectedRuleObjects(ApiDescrHandle rule, ApiQueryHandle *out,
                                                          short with_positions)
{
    const char *fn = "PRL_TOP_GetExistingAffectedRuleObjects";
    Rc rc = session_and_out(rule, out, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    *out = nullptr;
    std::string change, rule_id;
    if ((rc = rule_names(rule, fn, change, rule_id)) != RC_OK)
        return rc_number(rc);
    MDscOwner key;
    // The affected objects are looked up by the rule's stored identifier, not by RULE_ID, so the
    // keys are read first. An unknown rule ends the call here.
    if ((rc = api::top_rule_keys(change, rule_id, {}, key)) != RC_OK)
        return rc_number(rc);
    mbc::Rows rows;
    // Only affected objects of class ITEM are asked for.
    if ((rc = S_TOP_GetAffectedObjsOfClass("ITEM", key.d, rows, with_positions)) != RC_OK)
        return rc_number(rc);
    // A rule without affected objects gives the not-found result and a null handle.
    return rc_number(api::top_register(rows, "RULE_AFFC_OBJS", out));
}

VPDMAPI_EXPORT int PRL_TOP_GetMBCAffectedObjects(const char *change_id, const char *cls, ApiQueryHandle *out,
                                                 short first_only)
{
    const char *fn = "PRL_TOP_GetMBCAffectedObjects";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    // The class must be given but may be blank; the change id may not.
    if (change_id == nullptr || str_rtrimmed(change_id).empty() || cls == nullptr || out == nullptr)
        return rc_number(api::bad_param(fn));
    *out = nullptr;
    mbc::Rows rows;
    Rc rc = S_TOP_GetMBCAffectedObjects(change_id, str_rtrimmed(cls).c_str(), rows, first_only);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(api::top_register(rows, "RULE_AFFC_OBJS", out));
}

// Works in two passes: first the affected rows that lead to the given object are deleted, then the
// logical objects behind them that nothing refers to any more. The result and the mode go to
// end_call, which closes the call.
VPDMAPI_EXPORT int PRL_TOP_DeleteAffectedObject(const char *cls, ApiDescrHandle object, short mode)
{
    const char *fn = "PRL_TOP_DeleteAffectedObject";
    Rc rc = session_and(object, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    if (cls == nullptr || str_rtrimmed(cls).empty() || !api::valid_mode(mode))
        return rc_number(api::bad_param(fn));
    const std::string c = str_rtrimmed(cls);
    const std::vector<api::NamedText> v = api::texts_of(api::as_mdsc(object));
    // The key attribute is named after the class: for class ITEM the descriptor must hold
    // ITEM_KEY, along with REVISION and MBC_ID.
    const api::NamedText *key = api::top_find(v, (c + "_KEY").c_str());
    const api::NamedText *revision = api::top_find(v, "REVISION");
    const api::NamedText *change = api::top_find(v, "MBC_ID");
    if (key == nullptr || revision == nullptr || change == nullptr)
        return rc_number(api::bad_param(fn));
    // Only the affected-parent rows of the change and their logical objects;
    // a logical object that a rule names as its object stays.
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", str_rtrimmed(change->value), 31) != RC_OK ||
        mbc::add_text(where, "OBJECT_CLASS", c, 33) != RC_OK)
        return rc_number(RC_FAILED);
    mbc::Rows affected;
    rc = mbc::select_rows("RULE_AFFC_OBJS", where.d, affected, 2);
    // A change without affected rows of this class is a failure here, just like one where no row
    // matches the object.
    if (rc == RC_NOT_FOUND)
        return rc_number(RC_FAILED);
    int removed = 0;
    std::vector<std::string> logical;
    for (const mbc::Row &a : affected) {
        // Catches other failures of the selection before the first row, and a failed deletion
        // before the next one.
        if (rc != RC_OK)
            break;
        mbc::Row real;
        std::string real_class;
        // An affected row names only a logical object, so the real one behind it has to be found
        // before key and revision can be compared.
        if ((rc = TOP_GetRealObj(a.get(), real, real_class, 0)) != RC_OK)
            break;
        if (real.get()[0].name == nullptr || mbc::value_text(real.get()[0]) != str_rtrimmed(key->value) ||
            mbc::text(real.get(), "REVISION") != str_rtrimmed(revision->value))
            continue;
        MDscOwner row_key;
        if ((rc = co::ident_of("RULE_AFFC_OBJS", a.get(), row_key)) == RC_OK)
            rc = mbc::delete_row("RULE_AFFC_OBJS", row_key.d, 2);
        // Remembered for the second pass; the same logical object can be listed more than once
        // when several rows refer to it.
        logical.push_back(mbc::text(a.get(), "OBJECT_ID"));
        ++removed;
    }
    if (rc == RC_OK && removed == 0)
        rc = RC_FAILED;
    // Runs after all matching rows are deleted, so that the counts below no longer include them.
    for (const std::string &id : logical) {
        if (rc != RC_OK)
            break;
        MDscOwner names;
        if (mbc::add_text(names, "MBC_ID", str_rtrimmed(change->value), 31) != RC_OK ||
            mbc::add_text(names, "OBJECT_ID", id, 31) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        const int32_t objs = mbc::count_rows("MBC_RULES_OBJS", names.d);
        const int32_t affc = mbc::count_rows("RULE_AFFC_OBJS", names.d);
        // A negative count is a failed count. Taken as a number it could hide a remaining
        // reference and let the object be deleted.
        if (objs < 0 || affc < 0) {
            rc = RC_FAILED;
            break;
        }
        // With one rule object and no affected row left the sum is 1 and the logical object stays;
        // only at 0 is it deleted.
        if (objs + affc > 0)
            continue;
        mbc::Rows rows;
        rc = mbc::select_rows("MBC_OBJECTS", names.d, rows, 2);
        // Already gone, for instance because the list held the same id twice: nothing is left to
        // do, so this is not a failure.
        if (rc == RC_NOT_FOUND) {
            rc = RC_OK;
            continue;
        }
        for (const mbc::Row &l : rows) {
            MDscOwner lk;
            // Once a deletion fails, the remaining rows are passed over and the failure is kept.
            if (rc == RC_OK && (rc = co::ident_of("MBC_OBJECTS", l.get(), lk)) == RC_OK)
                rc = mbc::delete_row("MBC_OBJECTS", lk.d, 2);
        }
    }
    if (rc == RC_OK) {
        MDscOwner item;
        if (mbc::add_text(item, (c + "_KEY").c_str(), str_rtrimmed(key->value)) != RC_OK ||
            mbc::add_text(item, "REVISION", str_rtrimmed(revision->value)) != RC_OK)
            rc = RC_FAILED;
        else if (c == "ITEM")
            rc = MBC_UpdateItemMBCId(item.d);
    }
    return rc_number(api::end_call(rc, mode));
}
