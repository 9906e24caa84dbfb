// mbc/mbc_validate.cpp - rule validation (see mbc_validate.h).
#include "mbc/mbc_validate.h"

#include <algorithm>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_refs.h"
#include "mbc/mbc_rulelinks.h"
#include "mbc/mbc_state.h"

namespace {

constexpr const char *kValidArea = "MBC_RuleValidation";

Reported invalid()
{
    return mess_report("E-5005-MBC-RULE_IN_VALID", kValidArea, 1,
                       mbc::text(MBC_CurrentRule(), "POSITION_NUMBER").c_str());
}

// The first identifier value of a row of cls as a message names it ("" when
// the row has none).
std::string ident_text(const char *cls, const MDscEl *row)
{
    MDscOwner id;
    if (co::ident_of(cls, row, id) != RC_OK || id.d == nullptr || id.d[0].name == nullptr)
        return "";
    return mbc::text(id.d, id.d[0].name);
}

} // namespace

Rc MBC_CheckLink(Set *mbc_set, const std::string &rule_class_of_objects, const std::string &object_alias,
                 const char *link_class, short top_rulevalid, short end_mode)
{
    std::vector<co::MemberRef> members;
    if (co::link_members(link_class, members) != RC_OK)
        return RC_FAILED;
    for (const co::MemberRef &parent_end : members) {
        if (parent_end.alias == object_alias)
            continue;
        mbc::Rows parents;
        const Rc rc = MBC_SetRows(mbc_set, parent_end.cls.c_str(), parents);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        std::string real_class;
        mbc::Row real;
        const Rc found = MBC_GetCurrentRuleObject(real_class, real, 0, end_mode);
        if (found == RC_NOT_FOUND)
            continue;
        if (found != RC_OK || real_class != rule_class_of_objects)
            return RC_FAILED;
        // The two ends looked up by alias once for all parents (a comma in
        // the object's alias, or no such member, fails for each parent as the
        // lookup by alias does).
        const co::MemberRef *object_end =
            object_alias.find(',') == std::string::npos ? co::member_by_alias(members, object_alias.c_str()) : nullptr;
        const co::MemberRef *parent_ref = co::member_by_alias(members, parent_end.alias.c_str());
        for (const mbc::Row &p : parents) {
            const Rc exists =
                object_end != nullptr && parent_ref != nullptr
                    ? MBC_CheckLinkExsistance(p.get(), *parent_ref, real.get(), *object_end, link_class)
                    : MBC_CheckLinkExsistance(p.get(), parent_end.alias.c_str(), real.get(), object_alias.c_str(),
                                              link_class);
            if (exists == RC_OK)
                continue;
            if (exists != RC_NOT_FOUND)
                return exists;
            if (top_rulevalid == 0) {
                const std::string ptext = ident_text(parent_end.cls.c_str(), p.get());
                const std::string otext = ident_text(real_class.c_str(), real.get());
                mess_report("E-7000-LINK_NOT_EXIST", "TOP Perform", 2, ptext.c_str(), otext.c_str());
                return RC_FAILED;
            }
        }
    }
    return RC_OK;
}

Rc MBC_GetRuleOnRefsSign(const char *rule_class, const MDscEl *rule, short *sign, short reread, short end_mode)
{
    *sign = mbc::get_short(rule, "RULE_ON_REFS", 0);
    if (!reread)
        return RC_OK;
    MDscOwner ident;
    mbc::Rows stored;
    if (co::ident_of(rule_class, rule, ident) != RC_OK || mbc::select_rows(rule_class, ident.d, stored, end_mode) != RC_OK)
        return RC_FAILED;
    return mbc::get_short(stored.front().get(), "RULE_ON_REFS", 0) == *sign ? RC_OK : RC_FAILED;
}

Rc MBC_GetCurrentRuleObject(std::string &real_class, mbc::Row &real, short create, short end_mode)
{
    std::string logical_class;
    mbc::Row logical;
    const Rc rc = MBC_GetLogicalObject(mbc_state().change.get(), mbc::text(MBC_CurrentRule(), "OBJECT_ID"),
                                       logical_class, logical);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    return MBC_GetRealObjectClass(logical_class.c_str(), logical.get(), 4, real_class, real, create, end_mode);
}

Rc MBC_CheckRuleActionOnObjects(Set *mbc_set, const char *rule_class, short link_type, const char *link_class,
                                short has_quantity, short action, short op, short top_rulevalid, short *valid,
                                short end_mode)
{
    *valid = 1;
    if (action == 0) {
        *valid = !has_quantity || op == 4;
    } else if (action == 3 && !has_quantity) {
        *valid = 0;
    } else if (action >= 1 && action <= 3) {
        std::string alias;
        Rc rc = MBC_GetTrgClassAlias(rule_class, link_type, alias);
        if (rc == RC_OK)
            rc = MBC_CheckLink(mbc_set, rule_class, alias, link_class, top_rulevalid, end_mode);
        *valid = rc == RC_OK;
        return rc;
    }
    return RC_OK;
}

Rc MBC_CheckValidationOnObjects(Set *mbc_set, const char *, short top_rulevalid, short end_mode)
{
    const MDscEl *rule = MBC_CurrentRule();
    const short action = mbc::get_short(rule, "ACTION_TYPE", -1);
    const short op = mbc::get_short(rule, "OPERATOR_TYPE", -1);
    const short link_type = mbc::get_short(rule, "RULE_LINK_TYPE", 0);
    const std::string rule_class = mbc::text(rule, "RULE_CLASS");
    std::vector<std::string> links;
    if (MBC_GetRuleLinkClass(rule_class.c_str(), link_type, links) != RC_OK)
        return RC_FAILED;
    for (const std::string &link : links) {
        short qty = 0;
        (void)MBC_IsQuantityClass(link.c_str(), &qty);
        short valid = 1;
        const Rc rc = MBC_CheckRuleActionOnObjects(mbc_set, rule_class.c_str(), link_type, link.c_str(), qty, action,
                                                   op, top_rulevalid, &valid, end_mode);
        if (rc != RC_OK || !valid) {
            return invalid();
        }
    }
    return RC_OK;
}

Rc MBC_CheckRuleValidation(const char *rule_class, const MDscEl *change, Set *mbc_set, const MDscEl *rule,
                           short end_mode)
{
    TraceScope trace("MBC_CheckRuleValidation");
    // An operator outside 0 to 4, or a division by a rule quantity of 0,
    // would store a meaningless quantity: such a rule is never run.
    const short op = mbc::get_short(rule, "OPERATOR_TYPE", -1);
    const short action = mbc::get_short(rule, "ACTION_TYPE", -1);
    if (action >= 0 && action <= 3 && (op < 0 || op > 4 || (op == 3 && mbc::dbl(rule, "QUANTITY", 0) == 0)))
        return invalid();
    short sign = 0;
    if (MBC_GetRuleOnRefsSign(rule_class, rule, &sign, 0, end_mode) != RC_OK)
        return RC_FAILED;
    short valid_setup = 0;
    const Rc rc = MBC_GetSetupParameter(mbc_state().change_class.c_str(), "TOP_RULEVALID", &valid_setup);
    if (rc != RC_OK)
        return rc;
    (void)change;
    if (sign == 0)
        return MBC_CheckValidationOnObjects(mbc_set, rule_class, valid_setup, end_mode);
    if (sign == 1)
        return MBC_CheckValidationOnReferences(mbc_set, rule_class, valid_setup, end_mode);
    return RC_OK;
}
