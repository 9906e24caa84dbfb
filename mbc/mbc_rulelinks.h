// mbc/mbc_rulelinks.h - the links a rule acts on, read from the class
// metadata: the rule's link classes, whether a class counts quantities, the
// alias of the rule object's end of a link, and whether a link joins two
// objects. The validation, the run on one parent and the rules on references
// all read them; this file calls none of those.
//
// Results: 1, 3 (reported where a message exists), 5 not found.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "vault/cocommon.h"

struct MDscEl;

// The link classes of a rule: classes referencing the rule class with an
// identifier of the link type (of type 2 for 100 and 101), never a
// "BASELINE" class.
[[nodiscard]] Rc MBC_GetRuleLinkClass(const char *cls, short link_type, std::vector<std::string> &out);
Rc MBC_IsQuantityClass(const char *cls, short *out);
// *found 1 when the link class is one of the classes that reference the
// rule class, else 0 (also for a class nothing references). 1, or the
// catalogue's failure.
[[nodiscard]] Rc MBC_GetRuleReferncingClass(const char *rule_class, const char *link_class, short *found);
// The alias of the rule object's end of a link: "M1" for 100, "M2" for 101,
// else the copy-link setup's alias; 3 without copy-link setup rows.
[[nodiscard]] Rc MBC_GetTrgClassAlias(const char *rule_class, short link_type, std::string &alias);
// 1 when a link of the class joins the two objects, 5 when none does.
[[nodiscard]] Rc MBC_CheckLinkExsistance(const MDscEl *parent, const char *parent_alias, const MDscEl *object,
                                         const char *object_alias, const char *link_class);
// The same with the two members of the link class already found (a check
// over many parents looks them up once).
[[nodiscard]] Rc MBC_CheckLinkExsistance(const MDscEl *parent, const co::MemberRef &parent_end, const MDscEl *object,
                                         const co::MemberRef &object_end, const char *link_class);

// What one select found for the links of a block of parents (a check over
// many parents reads them a block at a time): for parents[first + k],
// answer[k] is 1 when its link exists, 0 when it does not, -1 when the
// select did not look for it (it is counted alone).
struct MbcLinkKeysRead {
    std::size_t first = 0;
    std::vector<signed char> answer;
    [[nodiscard]] int of(std::size_t i) const
    {
        return i >= first && i - first < answer.size() ? answer[i - first] : -1;
    }
};
// The key by which MBC_CheckLinkExsistance counts a link of the class
// joining the two objects (their ends' reference values).
[[nodiscard]] Rc MBC_LinkKey(const MDscEl *parent, const co::MemberRef &parent_end, const MDscEl *object,
                             const co::MemberRef &object_end, const char *link_class, MDscOwner &key);
// The key's values as the count binds them (fixed text without its
// trailing blanks); false when a name is not a plain identifier or a value
// is not fixed text of plain characters (such a key is counted alone).
[[nodiscard]] bool MBC_LinkKeyValues(const MDscEl *key, std::vector<std::string> &values);
