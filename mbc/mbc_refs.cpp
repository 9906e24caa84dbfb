// mbc/mbc_refs.cpp - rules on references (see mbc_refs.h).
#include "mbc/mbc_refs.h"

#include <algorithm>
#include <memory>

#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_execute.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_state.h"
#include "mbc/mbc_rulelinks.h"

namespace {

constexpr const char *kValidArea = "TOP Rules Validation";

// Reports the current rule, by its position number, as not valid and passes on the message's
// result code, so that "return invalid()" both reports and ends a check.
Rc invalid()
{
    return mess_report("E-5005-MBC-RULE_IN_VALID", "MBC_RuleValidation", 1,
                       mbc::text(MBC_CurrentRule(), "POSITION_NUMBER").c_str());
}

// The parent's reference of the link (the link's attributes that name the
// parent member "M1") with the parent's values.
[[nodiscard]] Rc parent_ref_of(const char *link_class, const MDscEl *parent, MDscOwner &out)
{
    co::MemberRef m;
    if (co::link_member(link_class, "M1", m) != RC_OK)
        return RC_FAILED;
    return co::ref_values(link_class, m, parent, out);
}

[[nodiscard]] Rc select_designators(const char *ref_class, const MDscEl *parent_ref, const MDscEl *key, mbc::Rows &out)
{
    MDscOwner where;
    // The parent reference and the key are combined into one condition. With a null key the parent
    // alone would choose the rows, which is why callers check the key beforehand.
    if (mbc::union_of_into(parent_ref, key, where) != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::select_rows(ref_class, where.d, out, 2);
    // No matching designator is a normal outcome: out stays empty and the delete loop has nothing
    // to do.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Deletes one designator row by its identity.
[[nodiscard]] Rc delete_designator(const char *ref_class, const MDscEl *row, short end_mode)
{
    MDscOwner id;
    // The row's own identity is used instead of the designation key, so exactly the row that was
    // selected is addressed.
    if (mbc::add_from(id, row, "ZZ_ID") != RC_OK || mbc::add_from(id, row, "DB_ZZ_ID") != RC_OK)
        return RC_FAILED;
    return mbc::delete_row(ref_class, id.d, end_mode);
}

// Deletes each designator of the key under the parent, then hands its row to
// `after` (a step that goes on from the deleted row); the first failure ends it.
template <typename After>
[[nodiscard]] Rc delete_designators(const char *ref_class, const MDscEl *parent_ref, const MDscEl *key, short end_mode,
                                    After after)
{
    // The full list is read before the first delete. The step that follows a delete may insert
    // into the same class, and rows inserted that way do not enter this loop.
    mbc::Rows rows;
    Rc rc = select_designators(ref_class, parent_ref, key, rows);
    if (rc != RC_OK)
        return rc;
    for (const mbc::Row &r : rows) {
        rc = delete_designator(ref_class, r.get(), end_mode);
        // The row is still held in memory after its delete, so the step can read its values; it
        // runs only when the delete succeeded.
        if (rc == RC_OK)
            rc = after(r.get());
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

} // namespace

Rc TOP_GetReferencingClassByType(const char *cls, short link_type, std::string &out)
{
    out.clear();
    RoleRef role;
    const Rc rc = MBC_GetRefrClassByLinkType(cls, link_type, role);
    // On failure out stays empty, whatever the lookup left in role.
    if (rc == RC_OK)
        out = role.cls;
    return rc;
}

Rc TOP_GetRuleNonAffcObjs(const char *cls, const MDscEl *ref, mbc::Rows &out)
{
    out.clear();
    MDscOwner ident, where;
    void *block = nullptr;
    if (ref == nullptr || MDscCreateIdentObj(ident.out(), 0, 1, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // The condition takes its elements from the class's identifier, and only for attributes that
    // ref has too. At this point they are still empty; the values follow with the copy below.
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (mbc::has(ref, ident.d[i].name) && mbc::add_from(where, ident.d, ident.d[i].name) != RC_OK)
            return RC_FAILED;
    // Without one identifier value the select would take every row of the class.
    if (where.d == nullptr)
        return RC_FAILED;
    if (MDscCopyValues(where.d, ref, 0) != RC_OK)
        return RC_FAILED;
    // Finding nothing is a failure in this reader, as is a failed count. A caller that gets RC_OK
    // can rely on rows being there.
    if (mbc::count_rows(cls, where.d) <= 0)
        return RC_FAILED;
    const Rc rc = mbc::select_rows(cls, where.d, out, 2);
    return rc == RC_NOT_FOUND ? RC_FAILED : rc;
}

std::string TOP_RuleReferenceClass()
{
    const std::string c = mbc::text(MBC_CurrentRule(), "REFERENCE_CLASS");
    // Rules name designators REFERENCE_DESIGNATION while their rows are kept in REF_DES_DEF; any
    // other class name is passed through as it stands.
    return c == "REFERENCE_DESIGNATION" ? "REF_DES_DEF" : c;
}

// Finds the designation key that the current rule works on: selector 0 gives the old key, selector
// 1 the new one. It goes from the change to the rule's object rows, filters these by role, and
// follows the one left over to its logical object and key rows. RC_OK with a null key.d means that
// the rule has no such object, so callers must test key.d as well as the result.
Rc TOP_GetRuleReferenceObject(MDscOwner &key, short selector)
{
    key.reset();
    const MDscEl *rule = MBC_CurrentRule();
    MbcRunState &st = mbc_state();
    std::string rule_class;
    mbc::Rows rules;
    if (MBC_GetAffectedObjs(st.change_class.c_str(), 4, 0, st.change.get(), rule_class, rules) != RC_OK)
        return RC_FAILED;
    // The rule's object rows: the rule-object class's reference to the rule
    // class, with the current rule's values.
    std::string objs_class;
    RoleRef to_rule;
    MDscOwner rule_ref;
    if (TOP_GetReferencingClassByType(rule_class.c_str(), 4, objs_class) != RC_OK ||
        MBC_GetReferenceTo(objs_class.c_str(), rule_class.c_str(), to_rule) != RC_OK ||
        MBC_RoleKey(to_rule, rule, rule_ref) != RC_OK)
        return RC_FAILED;
    mbc::Rows rows;
    if (TOP_GetRuleNonAffcObjs(objs_class.c_str(), rule_ref.d, rows) != RC_OK)
        return RC_FAILED;
    // Removes the rows that do not play the wanted role. Selector 0 keeps a row with OBJ_NEW_OLD 1
    // and REPLACEMENT 0; selector 1 keeps one whose REPLACEMENT is not 0. The defaults matter: a
    // row with neither attribute reads as 1 and 0 and so counts as the old object.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const mbc::Row &r) {
                                  const short nno = mbc::get_short(r.get(), "OBJ_NEW_OLD", 1);
                                  const short repl = mbc::get_short(r.get(), "REPLACEMENT", 0);
                                  if (selector == 0)
                                      return nno == 0 || nno == 2 || repl == 1;
                                  if (selector == 1)
                                      return repl == 0;
                                  return false;
                              }),
               rows.end());
    // Two candidates for one role leave the key ambiguous, so the call fails instead of picking
    // one.
    if (rows.size() > 1)
        return RC_FAILED;
    if (rows.empty())
        return RC_OK;
    std::string logical_class;
    mbc::Row logical;
    if (MBC_GetLogicalObject(st.change.get(), mbc::text(rows.front().get(), "OBJECT_ID"), logical_class, logical) != RC_OK)
        return RC_FAILED;
    // Only a reference designation has a designation key, so a rule object of any other class is
    // reported and ends the call.
    if (mbc::text(logical.get(), "OBJECT_CLASS") != "REFERENCE_DESIGNATION")
        return mess_report("E-6103-TOP-REF_NOT_DESIGNATION", "TOP Rule Validation");
    RoleRef keys_role;
    mbc::Rows keys;
    if (MBC_GetRefrClassByRefType(logical_class.c_str(), 4, keys_role) != RC_OK ||
        MBC_ComposeRealObjectKeys(keys_role.cls.c_str(), logical.get(), keys) != RC_OK)
        return RC_FAILED;
    // The key holds DESIGNATION_KEY and nothing else. That lets it narrow a select next to a
    // parent reference, and lets a replace copy it over a designator without touching other
    // attributes.
    if (mbc::attrs_of("REF_DES_DEF", {"DESIGNATION_KEY"}, nullptr, key) != RC_OK)
        return RC_FAILED;
    // The designation key is read from the last composed key row; the rows before it are not
    // looked at.
    return mbc::set_text(key.d, "DESIGNATION_KEY", mbc::text(keys.back().get(), "CLASS_KEY").c_str());
}

Rc TOP_PerformRemoveRefAction(const char *ref_class, const char *link_class, const MDscEl *parent_ref,
                              const MDscEl *key, short end_mode)
{
    // Asked once for the whole call, since the answer depends on the link class and not on the
    // designator. Links without QUANTITY need no step after the delete.
    const bool qty = mbc::class_has(link_class, "QUANTITY");
    return delete_designators(ref_class, parent_ref, key, end_mode, [&](MDscEl *row) -> Rc {
        if (!qty)
            return RC_OK;
        // One designator fewer: the link's quantity goes down by one.
        MDscOwner link_ident;
        mbc::Rows links;
        // The deleted designator's values also identify the link it belonged to.
        if (co::ident_of(link_class, row, link_ident) != RC_OK)
            return RC_FAILED;
        const Rc rc = mbc::select_rows(link_class, link_ident.d, links, 2);
        // A designator whose link is not stored has no quantity to correct, and its removal still
        // counts as done.
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        // The quantity is read afresh for each designator, so that several removals add up. With
        // quantity 3 and two designators removed, the first pass writes 2, and the second reads 2
        // and writes 1.
        const double q = mbc::dbl(links.front().get(), "QUANTITY", 0);
        // A quantity of 1 or less is left alone, so this step never brings it down to zero; a
        // missing quantity reads as 0 and is not written either.
        if (q <= 1)
            return RC_OK;
        MDscOwner values;
        // Only QUANTITY goes into the update, so the link's other attributes are not written.
        if (mbc::attrs_of(link_class, {"QUANTITY"}, nullptr, values) != RC_OK ||
            mbc::set_dbl(values.d, "QUANTITY", q - 1) != RC_OK)
            return RC_FAILED;
        return mbc::update_row(link_class, link_ident.d, values.d, end_mode, 0);
    });
}

// The link class is not needed: one row goes and one row comes for each designator, so the link's
// quantity stays as it is.
Rc TOP_PerformReplaceRefAction(const char *ref_class, const char *, const MDscEl *parent_ref, const MDscEl *old_key,
                               const MDscEl *new_key, short end_mode)
{
    return delete_designators(ref_class, parent_ref, old_key, end_mode, [&](MDscEl *row) -> Rc {
        // The designator again under the new key, with an identity of its own.
        MDscOwner moved;
        // The order matters: the copy brings over the old designation key as well, and the new key
        // then replaces it. The other values, the parent's among them, carry over.
        if (mbc::copy_without_id(row, moved) != RC_OK || MDscCopyValues(moved.d, new_key, 0) != RC_OK)
            return RC_FAILED;
        return mbc::insert_row(ref_class, moved.d, end_mode);
    });
}

Rc TOP_IsValidReferenceClass(const char *ref_class, const char *link_class, short *valid)
{
    *valid = 0;
    std::unique_ptr<ClassRefRec[]> list;
    int16_t count = 0;
    const Rc rc = mbc::referencing_rows(link_class, list, count);
    // A link class without referencing classes is no failure; count stays 0 and the special case
    // below can still accept the pair.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (int16_t i = 0; i < count; ++i)
        if (str_rtrimmed(list[i].CLASS_ID) == str_rtrimmed(ref_class))
            *valid = 1;
    // A designator names its link by the parent's key and the link's own
    // key values rather than by a reference of the metadata.
    if (!*valid && str_rtrimmed(ref_class) == "REF_DES_DEF" && str_rtrimmed(link_class) == "ITEM_PS_DEF")
        *valid = 1;
    return RC_OK;
}

Rc TOP_CheckRefToLinkExsistance(const MDscEl *parent, const MDscEl *key, const char *link_class, const char *ref_class)
{
    co::MemberRef m;
    if (co::link_member(link_class, "M1", m) != RC_OK)
        return RC_FAILED;
    // The parent must carry the full identifier of the link's parent member before its values are
    // used in the condition, and a missing one is reported by class name.
    if (!co::holds_ident(m.cls.c_str(), parent))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC_CheckValidation", 1, m.cls.c_str());
    MDscOwner pref, where;
    if (co::ref_values(link_class, m, parent, pref) != RC_OK || mbc::union_of_into(pref.d, key, where) != RC_OK)
        return RC_FAILED;
    const int32_t n = mbc::count_rows(ref_class, where.d);
    // Three outcomes: a negative count is a database failure, zero means that the parent has no
    // such designator, and anything above zero is enough.
    return n < 0 ? RC_FAILED : n > 0 ? RC_OK : RC_NOT_FOUND;
}

Rc TOP_CheckReferenceToLink(Set *mbc_set, const char *link_class, const char *ref_class, const char *parent_alias)
{
    co::MemberRef m;
    if (co::link_member(link_class, parent_alias, m) != RC_OK)
        return RC_FAILED;
    mbc::Rows parents;
    Rc rc = MBC_SetRows(mbc_set, m.cls.c_str(), parents);
    // Without parents of this class in the set there is nothing to contradict the rule, so the
    // check passes.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    // Selector 0 asks for the old key, the designator that has to be there already for a rule to
    // remove or replace it.
    rc = TOP_GetRuleReferenceObject(key, 0);
    if (rc != RC_OK)
        return rc;
    if (key.d == nullptr)
        return RC_NOT_FOUND; // no old designation key: nothing may be selected by the parent alone
    for (const mbc::Row &p : parents) {
        // Every parent must have the designator. The first one without it is reported and ends the
        // check with RC_NOT_FOUND, even if other parents do have it.
        rc = TOP_CheckRefToLinkExsistance(p.get(), key.d, link_class, ref_class);
        if (rc == RC_NOT_FOUND)
            mess_report("E-6102-TOP-REFERENCE_NOT_EXIST", kValidArea, 1, link_class);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Answers in two ways: valid says whether the rule may act on this reference, while the return
// code reports only failures of the check itself. Most refusals therefore return RC_OK with valid
// 0, and callers have to look at both.
Rc MBC_CheckRuleActionOnReferences(Set *mbc_set, const char *link_class, short action, short op, short *valid)
{
    *valid = 0;
    const std::string ref_class = TOP_RuleReferenceClass();
    short ref_valid = 0;
    // A failed lookup is treated like a pair of classes that do not belong together: it is
    // reported, and the rule is refused.
    if (TOP_IsValidReferenceClass(ref_class.c_str(), link_class, &ref_valid) != RC_OK || !ref_valid) {
        mess_report("E-6101-TOP-REFERENCE_NOT_CORRECT", kValidArea, 2, ref_class.c_str(), link_class);
        return RC_OK;
    }
    if (action == 3) {
        mess_report("E-6100-TOP-REFERENCE_NO_QUANTITY", kValidArea);
        return RC_OK;
    }
    // Action 0 is accepted only together with operator type 4. Other operators are refused without
    // a message of their own; the caller reports the rule.
    if (action == 0 && op != 4)
        return RC_OK;
    // Action 3 was refused above, so this accepts 4 and higher without looking at the parents.
    if (action > 2) {
        *valid = 1;
        return RC_OK;
    }
    // Actions 1 and 2, and action 0 with operator type 4, depend on stored data: the old
    // designator has to exist under the parents in the set.
    const Rc rc = TOP_CheckReferenceToLink(mbc_set, link_class, ref_class.c_str(), "M1");
    if (rc == RC_OK)
        *valid = 1;
    // A missing designator has been reported or left the rule without an old key; here it becomes
    // RC_OK with valid still 0, which the caller turns into an invalid rule.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The link class, action and operator come from the current rule, not from the unnamed parameters.
// Each link class of the rule has to pass, and the first that does not ends the check.
Rc MBC_CheckValidationOnReferences(Set *mbc_set, const char *, short, short)
{
    const MDscEl *rule = MBC_CurrentRule();
    const short action = mbc::get_short(rule, "ACTION_TYPE", -1);
    const short op = mbc::get_short(rule, "OPERATOR_TYPE", -1);
    const std::string rule_class = mbc::text(rule, "RULE_CLASS");
    std::vector<std::string> links;
    if (MBC_GetRuleLinkClass(rule_class.c_str(), mbc::get_short(rule, "RULE_LINK_TYPE", 0), links) != RC_OK)
        return RC_FAILED;
    for (const std::string &link : links) {
        short refers = 0;
        if (MBC_GetRuleReferncingClass(rule_class.c_str(), link.c_str(), &refers) != RC_OK)
            return RC_FAILED;
        if (!refers)
            return invalid();
        short valid = 0;
        const Rc rc = MBC_CheckRuleActionOnReferences(mbc_set, link.c_str(), action, op, &valid);
        // The result code is tested together with valid because valid is also 0 after a failure; a
        // database failure must be passed on and not reported as an invalid rule.
        if (rc == RC_OK && !valid)
            return invalid();
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc TOP_ExecuteRuleOnRefs(Set *mbc_set, const char *rule_class, const mbc::Rows &parents, const MDscEl *old_key,
                         const MDscEl *new_key, short action, const char *link_class, const char *ref_class,
                         short end_mode)
{
    // Each step runs only while rc is still RC_OK, so the first failure skips the rest for this
    // parent and the test at the end stops the loop before the next one.
    for (const mbc::Row &p : parents) {
        mbc::Row new_parent;
        short checked_out = 0;
        Rc rc = MBC_NewRevisionOf(mbc_set, rule_class, p.get(), new_parent, &checked_out, end_mode);
        MDscOwner pref;
        // The reference is built from the new revision, not from the parent in the set, so the
        // designators of the new revision are changed and those of the old one stay.
        if (rc == RC_OK)
            rc = parent_ref_of(link_class, new_parent.get(), pref);
        // Action 1 removes and action 2 replaces. Any other action leaves the designators alone,
        // though the new revision has been obtained by then.
        if (rc == RC_OK && action == 1)
            rc = TOP_PerformRemoveRefAction(ref_class, link_class, pref.d, old_key, end_mode);
        else if (rc == RC_OK && action == 2)
            rc = TOP_PerformReplaceRefAction(ref_class, link_class, pref.d, old_key, new_key, end_mode);
        // Checked in only when MBC_NewRevisionOf set checked_out, and only after the designators
        // have been changed.
        if (rc == RC_OK && checked_out)
            rc = MBC_CheckInNewRevision(rule_class, p.get(), new_parent.get(), end_mode);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc TOP_InternalTOPRuleRefsPerform(Set *mbc_set, short end_mode)
{
    TraceScope trace("TOP_InternalTOPRuleRefsPerform");
    const MDscEl *rule = MBC_CurrentRule();
    const std::string rule_class = mbc::text(rule, "RULE_CLASS");
    // The authorisation of the set comes first, so a refusal ends the rule before any designator
    // or revision is touched.
    Rc rc = MBC_AuthSetToPerform(mbc_set, rule_class.c_str(), 108);
    if (rc != RC_OK)
        return rc;
    const short action = mbc::get_short(rule, "ACTION_TYPE", -1);
    std::vector<std::string> links;
    if (MBC_GetRuleLinkClass(rule_class.c_str(), mbc::get_short(rule, "RULE_LINK_TYPE", 0), links) != RC_OK)
        return RC_FAILED;
    const std::string ref_class = TOP_RuleReferenceClass();
    MDscOwner old_key, new_key;
    // Both keys are read whatever the action is. A remove rule has no new object, which gives
    // RC_OK and a null new_key, so it still passes here.
    if (TOP_GetRuleReferenceObject(old_key, 0) != RC_OK || TOP_GetRuleReferenceObject(new_key, 1) != RC_OK)
        return RC_FAILED;
    // Without an old key (or, for a replace, a new one) the designators
    // would be chosen by the parent alone: the rule fails instead.
    if (old_key.d == nullptr || (action == 2 && new_key.d == nullptr))
        return RC_FAILED;
    mbc::Rows parents;
    rc = MBC_SetRows(mbc_set, rule_class.c_str(), parents);
    // An empty set fails at this point, unlike in the validation, where having no parents is
    // accepted.
    if (rc != RC_OK)
        return RC_FAILED;
    // The same parents and keys are applied to each link class in turn, and a failure keeps the
    // remaining link classes from being processed.
    for (const std::string &link : links) {
        rc = TOP_ExecuteRuleOnRefs(mbc_set, rule_class.c_str(), parents, old_key.d, new_key.d, action, link.c_str(),
                                   ref_class.c_str(), end_mode);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
