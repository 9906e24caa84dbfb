// mbc/mbc_validate.cpp - rule validation (see mbc_validate.h).
#include "mbc/mbc_validate.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_refs.h"
#include "mbc/mbc_rulelinks.h"
#include "mbc/mbc_state.h"
#include "platform/esql/esql.h"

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

// Parents whose links one select looks for, and the most characters its
// condition takes (a parent beyond it is counted alone).
constexpr std::size_t kLinkBlock = 100;
constexpr std::size_t kMaxLinkCondition = 16000;

// A link key's names and values as one text.
std::string key_text(const std::vector<std::string> &names, const std::vector<std::string> &values)
{
    std::string text;
    for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) {
        text += names[k];
        text += '\x1f';
        text += values[k];
        text += '\x1e';
    }
    return text;
}

// Which of the links of parents[first] and the block after it exist, by one
// select of the link class's own rows (as the count of each parent reads
// them; only for a class without subclasses, whose count is of its own
// table). A parent whose key cannot be read so is left to its own count,
// which also reports what is wrong with it. The check writes no rows, so
// what the select found is what the counts would have found.
void read_link_block(const mbc::Rows &parents, std::size_t first, const co::MemberRef &parent_end, const MDscEl *object,
                     const co::MemberRef &object_end, const char *link_class, MbcLinkKeysRead &read)
{
    read.first = first;
    read.answer.clear();
    const std::string cls = str_rtrimmed(link_class);
    if (!esql_valid_identifier(cls) || !co::holds_ident(object_end.cls.c_str(), object))
        return;
    char(*subs)[33] = nullptr;
    int16_t ns = 0;
    if (get_class_hierarchy(cls.c_str(), &subs, &ns, 1, 0) != RC_OK)
        return;
    delete[] subs;
    if (ns != 0)
        return;
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::size_t>> asked; // key text -> the parents holding it
    std::vector<std::vector<std::string>> keys;            // each asked key's values, in names' order
    std::size_t longest = 0;                               // the condition's length were each key a term of its own
    for (std::size_t i = first; i < parents.size() && i < first + kLinkBlock; ++i) {
        if (!co::holds_ident(parent_end.cls.c_str(), parents[i].get()))
            continue;
        MDscOwner key;
        std::vector<std::string> values;
        if (MBC_LinkKey(parents[i].get(), parent_end, object, object_end, link_class, key) != RC_OK ||
            !MBC_LinkKeyValues(key.d, values))
            continue;
        std::vector<std::string> these;
        for (short k = 0; key.d[k].name != nullptr; ++k)
            these.emplace_back(key.d[k].name);
        if (names.empty())
            names = these;
        if (these != names)
            continue;
        const std::string text = key_text(names, values);
        if (const auto at = asked.find(text); at != asked.end()) {
            at->second.push_back(i);
            continue;
        }
        std::size_t term = 8;
        for (std::size_t k = 0; k < names.size(); ++k)
            term += cls.size() + names[k].size() + values[k].size() + 10;
        if (longest + term > kMaxLinkCondition)
            break;
        longest += term;
        asked[text].push_back(i);
        keys.push_back(std::move(values));
    }
    if (asked.size() < 2)
        return; // a parent alone counts its own
    // Columns of one value for every key are one comparison each; the
    // others a list of values (one such column) or a term per key.
    std::vector<std::size_t> varying;
    std::string condition;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const bool same = std::all_of(keys.begin(), keys.end(), [&](const auto &v) { return v[k] == keys[0][k]; });
        if (!same) {
            varying.push_back(k);
            continue;
        }
        condition +=
            std::string(condition.empty() ? " WHERE " : " AND ") + cls + "." + names[k] + "='" + keys[0][k] + "'";
    }
    condition += condition.empty() ? " WHERE " : " AND ";
    if (varying.size() == 1) {
        condition += cls + "." + names[varying[0]] + " IN (";
        for (std::size_t j = 0; j < keys.size(); ++j)
            condition += (j ? ",'" : "'") + keys[j][varying[0]] + "'";
        condition += ")";
    } else {
        condition += "(";
        for (std::size_t j = 0; j < keys.size(); ++j) {
            condition += j ? " OR (" : "(";
            for (std::size_t v = 0; v < varying.size(); ++v)
                condition +=
                    std::string(v ? " AND " : "") + cls + "." + names[varying[v]] + "='" + keys[j][varying[v]] + "'";
            condition += ")";
        }
        condition += ")";
    }
    std::vector<const char *> list;
    for (const std::string &n : names)
        list.push_back(n.c_str());
    MDscOwner layout;
    void *block = nullptr;
    if (MDscCreateDBObj_Part(layout.out(), 0, 1, &block, cls.c_str(), static_cast<short>(list.size()), list.data()) !=
            RC_OK ||
        MDscCount(layout.d) != static_cast<short>(names.size()))
        return;
    co::ArrayHold rows;
    if (ETRN_SelectFromClassWithCond(cls.c_str(), nullptr, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr,
                                     0, nullptr, condition.c_str(), 2) != RC_OK)
        return;
    std::set<std::string> found;
    for (int32_t r = 0; rows.a != nullptr && r < rows.a->row_count; ++r) {
        MDscOwner row;
        if (co::row_copy(rows.a, r, row) != RC_OK)
            return;
        std::vector<std::string> values;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const MDscEl &e = row.d[k];
            if (e.name == nullptr || !type_is_text(e.type) || e.value == nullptr)
                return;
            const char *v = static_cast<const char *>(e.value);
            std::size_t n = e.length > 0 ? strnlen(v, static_cast<std::size_t>(e.length)) : std::strlen(v);
            while (n > 0 && v[n - 1] == ' ')
                --n;
            values.emplace_back(v, n);
        }
        std::string text = key_text(names, values);
        if (asked.count(text) != 0)
            found.insert(std::move(text));
    }
    read.answer.assign(std::min(kLinkBlock, parents.size() - first), -1);
    for (const auto &[text, holders] : asked)
        for (const std::size_t i : holders)
            read.answer[i - first] = found.count(text) != 0 ? 1 : 0;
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
        MbcLinkKeysRead read;
        for (std::size_t i = 0; i < parents.size(); ++i) {
            const mbc::Row &p = parents[i];
            if (object_end != nullptr && parent_ref != nullptr && i % kLinkBlock == 0)
                read_link_block(parents, i, *parent_ref, real.get(), *object_end, link_class, read);
            // A parent the block's select looked for has its answer (its
            // key was made as its own check makes it, without a message).
            const int known = read.of(i);
            Rc exists = known == 1 ? RC_OK : RC_NOT_FOUND;
            if (known < 0)
                exists = object_end != nullptr && parent_ref != nullptr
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
