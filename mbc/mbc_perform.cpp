// mbc/mbc_perform.cpp - the perform loop (see mbc_perform.h).
#include "mbc/mbc_perform.h"

#include <algorithm>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "vault/cocommon.h"
#include "vault/rollback.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_execute.h"
#include "mbc/mbc_linkattr.h"
#include "mbc/mbc_marks.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_positions.h"
#include "mbc/mbc_refs.h"
#include "mbc/mbc_rulelinks.h"
#include "mbc/mbc_settings.h"
#include "mbc/mbc_state.h"
#include "mbc/mbc_validate.h"

namespace {

// Performs changes rule by rule on the objects in a set and stores the progress as status
// attributes. MBC_Perform resets the run state and takes the changes in turn, MBC_PerformInternal
// walks a change's rules and their objects, MBC_RulePerform validates and sets the rule's status,
// and MBC_InternalMBCRulePerform applies the rule to each parent. The levels share mbc_state(),
// the current rule and the set, so the rule must be loaded and the set filled before a rule is
// performed. The setting TOP_COMMIT decides whether each rule object or the whole change is
// committed here.
constexpr const char *kArea = "MBC Perform";
constexpr const char *kParentSavepoint = "MBC_PARENT";

// Stores one status attribute of a row keyed by its class's identifier and
// copies the stored value back.
Rc store_status(const char *cls, MDscEl *row, const char *attr, short end_mode)
{
    // Writes only the one attribute, keyed by the identifier; other values changed in the row are
    // not stored by this. A row without the attribute or without a full identifier is refused.
    MDscOwner ident, values;
    if (!mbc::has(row, attr) || co::ident_of(cls, row, ident) != RC_OK || mbc::attrs_of(cls, {attr}, row, values) != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::update_row(cls, ident.d, values.d, end_mode, 0);
    if (rc != RC_OK)
        return rc;
    mbc::Rows stored;
    // A failed read after the update is let pass: the row then keeps the value just written. Only
    // failing to set the value in the row is an error.
    if (mbc::select_rows(cls, ident.d, stored, end_mode) == RC_OK &&
        mbc::set_short(row, attr, mbc::get_short(stored.front().get(), attr, -1)) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// A rule's RULE_STATUS set and stored.
[[nodiscard]] Rc store_rule_status(const char *rule_class, MDscEl *rule, short status, short end_mode)
{
    // The row is set first because store_status takes the value to write from the row.
    const Rc rc = MBC_SetMBCRuleStatus(rule, status);
    return rc == RC_OK ? store_status(rule_class, rule, "RULE_STATUS", end_mode) : rc;
}

// The same after the rule's run, whose own result is what the caller learns.
void record_rule_status(const char *rule_class, MDscEl *rule, short status, short end_mode)
{
    (void)store_rule_status(rule_class, rule, status, end_mode);
}

// A change's MBC_STATUS set and stored.
[[nodiscard]] Rc store_change_status(const char *change_class, MDscEl *change, short status, short end_mode)
{
    const Rc rc = MBC_SetMBCStatus(change, status);
    return rc == RC_OK ? store_status(change_class, change, "MBC_STATUS", end_mode) : rc;
}

[[nodiscard]] Rc commit_now()
{
    return FRB_EndTransaction(true);
}

std::string id_of(const MDscEl *change)
{
    return mbc::text(change, "MBC_ID");
}

} // namespace

// The question is asked only when the authorization check passes. A "no" is still RC_OK with
// *confirmed 0, so the caller has to look at both.
Rc MBC_DefineGroupMode(const char *change_class, short *confirmed)
{
    *confirmed = 0;
    const Rc rc = MBC_AuthCheck(change_class, 103, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    *confirmed = display_question("Q-1200-GROUPED_MBC_PROCESS", "MBC_Perform") == RC_OK ? 1 : 0;
    return RC_OK;
}

// Applies the current rule to each parent in the set, once per link class. The rule is taken from
// MBC_CurrentRule() and not from the unnamed parameter, so MBC_CurrentRuleLoad must have run for
// this rule object and mbc_set must hold its parents.
Rc MBC_InternalMBCRulePerform(const char *rule_class, const MDscEl *change, Set *mbc_set, const MDscEl *,
                              short end_mode)
{
    TraceScope trace("MBC_InternalMBCRulePerform");
    // Real objects found for the previous rule object must not be taken for this one's.
    mbc_state().real_objects.clear();
    const MDscEl *rule = MBC_CurrentRule();
    const std::string parent_class = mbc::text(rule, "RULE_CLASS");
    Rc rc = MBC_AuthSetToPerform(mbc_set, parent_class.c_str(), 108);
    if (rc != RC_OK)
        return rc;
    std::string logical_class;
    {
        mbc::Row none;
        // The empty object id asks for no single object; the call is made for the class name and
        // for the logical objects it leaves in the run state. Hence only RC_FAILED, or an empty
        // map, is an error.
        if (MBC_GetLogicalObject(change, "", logical_class, none) == RC_FAILED || mbc_state().logical.empty())
            return RC_FAILED;
    }
    // The rule's objects exist (made when new), replacing objects too.
    const short action = mbc::get_short(rule, "ACTION_TYPE", -1);
    std::string real_class;
    mbc::Row real;
    rc = MBC_GetCurrentRuleObject(real_class, real, 1, end_mode);
    // RC_NOT_FOUND is let through: real stays empty, and the marks for new objects are then left
    // out.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    RoleRef objs;
    if (MBC_GetRefrClassByLinkType(rule_class, 4, objs) != RC_OK)
        return RC_FAILED;
    mbc::Rows rule_objects;
    if (MBC_GetObjsArray(objs, rule, rule_objects) != RC_OK)
        return RC_FAILED;
    if (action == 2)
        for (const mbc::Row &o : rule_objects) {
            if (mbc::get_short(o.get(), "REPLACEMENT", 0) != 1)
                continue;
            std::string lc, rcls;
            mbc::Row lo, ro;
            if (MBC_GetLogicalObject(change, mbc::text(o.get(), "OBJECT_ID"), lc, lo) != RC_OK)
                return RC_FAILED;
            // Called for its effect: the replacing object has to exist before the first parent is
            // changed. The row it returns is not used here.
            rc = MBC_GetRealObjectClass(lc.c_str(), lo.get(), 4, rcls, ro, 1, end_mode);
            if (rc != RC_OK)
                return rc;
        }
    // New-object marks of a new object of an insert or replace rule.
    if ((action == 0 || action == 2) && mbc::get_short(rule, "OBJ_NEW_OLD", 1) != 1 && real) {
        RoleRef marks;
        // A class without a marks table is no error; the marks are just not written.
        if (MBC_GetRefrClassByRefType(logical_class.c_str(), 3, marks) == RC_OK)
            for (const auto &[id, lo] : mbc_state().logical) {
                std::string lrc;
                mbc::Row lreal;
                // Several logical objects can stand for the same real object, so all of them are
                // compared by class and key and each match gets its mark. One that cannot be
                // resolved is passed over.
                if (MBC_GetRealObjectClass(logical_class.c_str(), lo.get(), 4, lrc, lreal, 0, end_mode) != RC_OK ||
                    lrc != real_class ||
                    mbc_object_key(lrc.c_str(), lreal.get()) != mbc_object_key(real_class.c_str(), real.get()))
                    continue;
                MDscOwner mark;
                if (MBC_RoleKey(marks, lo.get(), mark) != RC_OK)
                    return RC_FAILED;
                rc = mbc::insert_row(marks.cls.c_str(), mark.d, end_mode, 0);
                // The mark may be there from an earlier rule, so a duplicate counts as written.
                if (rc != RC_OK && rc != RC_DUPLICATE)
                    return rc;
                rc = MBC_AuthObjectToCurrentProject(real_class.c_str(), real.get(), end_mode);
                if (rc != RC_OK)
                    return rc;
            }
    }
    const short op = mbc::get_short(rule, "OPERATOR_TYPE", -1);
    const short link_type = mbc::get_short(rule, "RULE_LINK_TYPE", 0);
    std::vector<std::string> links;
    if (MBC_GetRuleLinkClass(parent_class.c_str(), link_type, links) != RC_OK)
        return RC_FAILED;
    const short skip_failures = mbc_current_setting("TOP_RULEVALID");
    rc = RC_OK;
    for (const std::string &link : links) {
        // Only a link class that has a QUANTITY gets the rule's value: with 2.5 in the rule, a
        // class without the attribute is run with 0.
        const double qty = mbc::class_has(link.c_str(), "QUANTITY") ? mbc::dbl(rule, "QUANTITY", 0) : 0;
        mbc::Rows parents;
        // The parents are read anew for each link class, so this pass starts from what the
        // previous one left in the set.
        if (MBC_SetRows(mbc_set, parent_class.c_str(), parents) != RC_OK || parents.empty())
            return RC_FAILED;
        for (std::size_t i = 0; i < parents.size(); ++i) {
            const mbc::Row &p = parents[i];
            // A parent passed over leaves nothing behind: its work since the
            // savepoint goes, and it has no new revision of this run.
            const std::string key = mbc_object_key(parent_class.c_str(), p.get());
            // Noted before the run, because a revision made by an earlier rule or link class must
            // survive when this parent is passed over.
            const bool had_revision = mbc_state().new_revisions.count(key) != 0;
            // A savepoint is set only inside a transaction that already has changes, which the
            // rule status stored by MBC_RulePerform normally provides. A failing parent can be
            // passed over only when it has one; otherwise its failure ends the rule.
            const bool nested = skip_failures == 1 && FSQL_GetTransState() == TRANS_CHANGES;
            if (nested && FSQL_Savepoint(ESQL_SAVEPOINT_SET, kParentSavepoint) != RC_OK)
                return RC_FAILED;
            // Without a savepoint of its own, nothing is written between
            // this parent's check-in and the next parent's check-out.
            mbc_state().next_parent = skip_failures != 1 && i + 1 < parents.size() ? parents[i + 1].get() : nullptr;
            rc = MBC_ExecuteRule(mbc_set, parent_class.c_str(), p.get(), objs.cls.c_str(), rule_objects, action, op,
                                 link_type, link.c_str(), qty, end_mode);
            // The pointer leads into the local parents, so it is taken back as soon as the rule
            // has run and cannot outlive them.
            mbc_state().next_parent = nullptr;
            // Has to come before the next test, which turns a refusal into success: a refused
            // parent clears the key as well.
            if (rc != RC_OK)
                mbc_state().check_out_read_key.clear();
            // A refused parent counts as dealt with. It is not rolled back, and its savepoint is
            // released below like that of a performed one.
            if (rc == RC_REFUSED)
                rc = RC_OK;
            if (rc != RC_OK && skip_failures == 1 && nested) {
                if (FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, kParentSavepoint) != RC_OK)
                    return RC_FAILED;
                // The rollback covers the database only, so the revision noted in memory and the
                // status in the set are taken back by hand. Otherwise a later rule would work on a
                // revision that no longer exists.
                if (!had_revision) {
                    mbc_state().new_revisions.erase(key);
                    (void)MBC_SetVaultStatus(mbc_set, parent_class.c_str(), p.get(), 0);
                }
                // Without this reset a failure of the last parent would be returned for the whole
                // rule. A rule whose parents were all passed over thus gives RC_OK.
                rc = RC_OK;
                continue;
            }
            if (rc != RC_OK)
                return rc;
            // When the transaction was ended during the rule, its savepoints ended with it and
            // there is nothing to release.
            if (nested && FSQL_GetTransState() == TRANS_CHANGES &&
                FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, kParentSavepoint) != RC_OK)
                return RC_FAILED;
        }
    }
    return rc;
}

// Validates and performs one rule, with its status at 2 while it runs and then 4 for success or 3
// for failure. A rule that fails validation or lacks its identifier never gets 2 but still ends
// with 3.
Rc MBC_RulePerform(const char *rule_class, const MDscEl *change, Set *mbc_set, MDscEl *rule, short end_mode)
{
    TraceScope trace("MBC_RulePerform");
    // Without the attribute no outcome could be recorded, so the rule is refused before anything
    // is done.
    if (!mbc::has(rule, "RULE_STATUS"))
        return RC_FAILED;
    Rc rc = MBC_CheckRuleValidation(rule_class, change, mbc_set, rule, end_mode);
    if (rc == RC_OK) {
        if (!co::holds_ident(rule_class, rule))
            rc = mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea, 1, rule_class);
        if (rc == RC_OK) {
            rc = store_rule_status(rule_class, rule, 2, end_mode);
        }
    }
    if (rc == RC_OK) {
        const short refs = mbc::get_short(rule, "RULE_ON_REFS", 0);
        if (refs == 0)
            rc = MBC_InternalMBCRulePerform(rule_class, change, mbc_set, rule, end_mode);
        else if (refs == 1)
            rc = TOP_InternalTOPRuleRefsPerform(mbc_set, end_mode);
    }
    record_rule_status(rule_class, rule, rc == RC_OK ? 4 : 3, end_mode);
    return rc;
}

// Performs the rules of one change in order, loading each rule object as the current rule, filling
// the set with its parents, performing it and emptying the set again. TOP_COMMIT 0 and 1 close
// each rule object with a commit, 2 commits once after the last rule, and with another value the
// transaction is left to the caller.
Rc MBC_PerformInternal(Set *mbc_set, const char *change_class, MDscEl *change_row, short interaction, short end_mode)
{
    TraceScope trace("MBC_PerformInternal");
    MbcRunState &st = mbc_state();
    mbc::Row change;
    Rc rc = MBC_GetCurrentMBC(change_class, change_row, change, end_mode);
    if (rc != RC_OK) {
        mess_report("E-5006-MBC-NOT_EFFECTIVE", "TOP");
        return rc;
    }
    // The run state gets a copy of its own, since the local row ends with this method.
    st.change = mbc::copy_of(change.get());
    st.logical.clear();
    st.real_objects.clear();
    std::string rule_class;
    mbc::Rows rules;
    if (MBC_GetAffectedObjs(change_class, 4, 0, change.get(), rule_class, rules) != RC_OK || rules.empty())
        return mess_report("E-7003-TOP_HAS_NO_RULES", "TOP_Perform");
    // Rules with the same number keep the order they were read in, and one without a number sorts
    // as 0. Numbers 20, 10, 10 run as the first 10, the second 10, then 20.
    std::stable_sort(rules.begin(), rules.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "RULE_ORDER_NO", 0) < mbc::get_short(b.get(), "RULE_ORDER_NO", 0);
    });
    std::string rule_obj_class;
    // A failure is not returned here: the loop's first test catches it, so the current rule is
    // still destroyed at the end.
    rc = MBC_CurrentRuleInit(rule_class.c_str(), 4, rules.front().get(), rule_obj_class);
    const short commit_mode = mbc_current_setting("TOP_COMMIT");
    for (mbc::Row &rule : rules) {
        if (rc != RC_OK)
            break;
        mbc::Rows objects;
        // A rule without objects fails the change; it is not passed over.
        if (MBC_GetRuleObjects(rule_class.c_str(), rule.get(), rule_obj_class.c_str(), objects) != RC_OK ||
            objects.empty()) {
            rc = RC_FAILED;
            break;
        }
        for (const mbc::Row &object : objects) {
            if (rc != RC_OK)
                break;
            // The replacing objects of a replace rule get no run of their own;
            // MBC_InternalMBCRulePerform picks them up while it performs the replaced object.
            if (mbc::get_short(object.get(), "REPLACEMENT", 0) == 1 &&
                mbc::get_short(rule.get(), "ACTION_TYPE", -1) == 2)
                continue;
            // What this rule object may leave behind when it fails under a
            // commit per rule: the new revisions it made.
            const bool per_rule = commit_mode == 0 || commit_mode == 1;
            std::map<std::string, mbc::Row> kept;
            // The rows are copied one by one because the map owns them. The copy is needed only
            // with a commit per rule, where a failed rule object is undone alone.
            if (per_rule)
                for (const auto &[k, v] : st.new_revisions)
                    kept[k] = mbc::copy_of(v.get());
            // Has to come first: filling the set and performing the rule both work on the current
            // rule.
            rc = MBC_CurrentRuleLoad(rule_class.c_str(), rule.get(), rule_obj_class.c_str(), object.get());
            if (rc == RC_OK)
                rc = MBC_GetRuleSourceObjectsToSet(rule_class.c_str(), mbc_set, interaction, end_mode);
            const MDscEl *cur = MBC_CurrentRule();
            // An object with OBJ_NEW_OLD 2 that is not a replacement is not performed, yet rc
            // stays RC_OK and the loop goes on to the next one.
            const bool passed_over =
                rc == RC_OK && mbc::get_short(cur, "OBJ_NEW_OLD", 1) == 2 && mbc::get_short(cur, "REPLACEMENT", 0) != 1;
            if (rc == RC_OK && !passed_over)
                rc = MBC_RulePerform(rule_class.c_str(), change.get(), mbc_set, rule.get(), end_mode);
            if (per_rule) {
                if (rc != RC_OK) {
                    // The failed rule object's own work goes; its status stays failed.
                    frb_abandon_transaction();
                    // Revisions made by the failed rule object are gone from the database, so the
                    // map returns to its state before this object. Those of rule objects committed
                    // earlier are part of the copy and remain.
                    st.new_revisions = std::move(kept);
                    MBC_ForgetPositionKeys();
                }
                Rc closed = store_rule_status(rule_class.c_str(), rule.get(), 5, end_mode);
                if (closed == RC_OK)
                    closed = commit_now();
                // Mode 0 replaces the rule's failure by the result of closing it, so the next
                // object is tried. In mode 1 the failure stays in rc and ends both loops.
                if (commit_mode == 0)
                    rc = closed;
            }
            (void)MBC_ClearMBCSet(mbc_set, 1);
        }
    }
    // In mode 2 nothing is committed before this point, so the first failing rule leaves the whole
    // change uncommitted.
    if (rc == RC_OK && commit_mode == 2) {
        for (mbc::Row &rule : rules) {
            rc = store_rule_status(rule_class.c_str(), rule.get(), 5, end_mode);
            if (rc != RC_OK)
                break;
        }
        if (rc == RC_OK)
            rc = commit_now();
    }
    // Reached from each way out of the loops, which is why they use break and not return.
    MBC_CurrentRuleDestroy();
    MBC_ForgetPositionKeys();
    return rc;
}

// Performs the changes, an Array or a single Entity, one after the other and writes the performed
// rows back into it. The first failure ends the run; the changes after it are not tried.
Rc MBC_Perform(Set *mbc_set, Set *new_set, const char *change_class, DataObj *changes, short interactive,
               short end_mode)
{
    TraceScope trace("MBC_Perform");
    MbcRunState &st = mbc_state();
    // The run state outlives a run, and the early returns below skip the clearing at the end.
    // Whatever an earlier run left must therefore go here, or it would be taken for this run's.
    st.change_class = str_rtrimmed(change_class);
    st.new_set = new_set;
    st.new_revisions.clear();
    st.stored_previous_key.clear();
    st.stored_previous.reset();
    st.logical.clear();
    st.real_objects.clear();
    st.set_rows.clear();
    st.target_aliases.clear();
    st.link_classes.clear();
    st.position_tables.clear();
    // The key rows of logical objects are kept for this run only, however it ends.
    struct KeyRowsOfRun {
        MbcRunState &st;
        explicit KeyRowsOfRun(MbcRunState &s) : st(s)
        {
            st.key_rows.clear();
            st.keep_key_rows = true;
        }
        ~KeyRowsOfRun()
        {
            st.keep_key_rows = false;
            st.key_rows.clear();
        }
    } key_rows_of_run(st);
    // The link classes' members likewise: the check-outs' link copies ask
    // for them per parent.
    const co::LinkMembersKept link_members_of_run;
    short interaction = 0, group_top = 0, authsetup = 0;
    Rc rc = MBC_GetSetupParameter(change_class, "TOP_INTERACTION", &interaction);
    if (rc == RC_OK)
        rc = MBC_GetSetupParameter(change_class, "GROUP_TOP", &group_top);
    // Read only for an interactive run. Otherwise authsetup stays 0, so neither the group question
    // nor the settings dialog can come up.
    if (rc == RC_OK && interactive)
        rc = MBC_GetSetupParameter(change_class, "TOP_AUTHSETUP", &authsetup);
    if (rc != RC_OK)
        return rc;
    mbc::Rows rows;
    if (changes != nullptr && changes->kind == OBJ_ARRAY) {
        // The rows share the array's descriptor, so one check covers them all.
        if (!co::holds_ident(change_class, ArrayGetMDsc(static_cast<Array *>(changes))))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea, 1, change_class);
        if (mbc::rows_of(static_cast<Array *>(changes), rows) != RC_OK)
            return RC_FAILED;
    } else if (changes != nullptr && changes->kind == OBJ_ENTITY) {
        if (!co::holds_ident(change_class, static_cast<Entity *>(changes)->descr))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea, 1, change_class);
        // Work is done on copies; the caller's object is changed only when its change has been
        // performed.
        rows.push_back(mbc::copy_of(static_cast<Entity *>(changes)->descr));
    } else {
        return RC_FAILED;
    }
    // Several changes at once need a user at the screen; a run without one takes a single change.
    if (rows.size() > 1 && !interactive)
        return RC_FAILED;
    if (rows.size() > 1 && authsetup == 2) {
        short confirmed = 0;
        rc = MBC_DefineGroupMode(change_class, &confirmed);
        if (rc != RC_OK)
            return rc;
        // A declined question ends the run before anything is written.
        if (!confirmed)
            return RC_FAILED;
    }
    for (mbc::Row &row : rows) {
        if (rc != RC_OK)
            break;
        const std::string id = id_of(row.get());
        {
            // The whole stored row of the change.
            mbc::Row full;
            // The caller's row may hold only part of the attributes or outdated values; its
            // identifier serves to fetch the stored row, which takes its place.
            rc = MBC_GetCurrentMBC(change_class, row.get(), full, end_mode);
            if (rc != RC_OK) {
                mess_report("E-5006-MBC-NOT_EFFECTIVE", "TOP");
                break;
            }
            row = std::move(full);
        }
        rc = MBC_AuthCheck(change_class, 100, row.get(), 0);
        // The two cases differ in the message only; both end the loop and return the check's own
        // result.
        if (rc == RC_FAILED) {
            mess_report("E-5000-MBC-CAN_NOT_PERFORM", kArea, 1, id.c_str());
            break;
        }
        if (rc != RC_OK) {
            mess_report("E-5001-MBC-NO_STATUS", kArea, 1, id.c_str());
            break;
        }
        rc = MBC_AuthCheckTopInEO(id.c_str(), nullptr);
        if (rc == RC_OK && interactive && authsetup > 0)
            rc = MBC_DecideOnInternalMBCSettings(change_class, row.get(), end_mode);
        if (rc != RC_OK)
            break;
        // Status 4 is stored before the first rule runs, and 5 only after all of them succeeded.
        rc = store_change_status(change_class, row.get(), 4, end_mode);
        if (rc == RC_OK)
            rc = MBC_PerformInternal(mbc_set, change_class, row.get(), interaction, end_mode);
        if (rc == RC_OK)
            rc = store_change_status(change_class, row.get(), 5, end_mode);
        if (rc == RC_OK)
            rc = MBC_SetCompletedDate(row.get());
        // The Entity is the only row, so it can be written back at once; an Array waits until all
        // its changes have succeeded.
        if (rc == RC_OK && changes->kind == OBJ_ENTITY)
            rc = MDscCopyValues(static_cast<Entity *>(changes)->descr, row.get(), 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    // The performed rows back into the caller's Array (by position).
    if (rc == RC_OK && changes->kind == OBJ_ARRAY)
        for (size_t i = 0; rc == RC_OK && i < rows.size(); ++i)
            if (ArrayCopyToRow(static_cast<Array *>(changes), static_cast<int32_t>(i), rows[i].get(), 0) != RC_OK)
                rc = RC_FAILED;
    // Reached after success and after a failure in the loop alike. The new revisions are not
    // cleared here; the next run does that.
    st.change.reset();
    st.logical.clear();
    st.real_objects.clear();
    st.target_aliases.clear();
    st.link_classes.clear();
    st.position_tables.clear();
    // The run state owns this set, so it is freed here, and the pointer is nulled so that the next
    // run does not use it.
    if (st.copy_set != nullptr)
        SetFree(st.copy_set, 1);
    st.copy_set = nullptr;
    return rc;
}
