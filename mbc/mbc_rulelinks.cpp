// mbc/mbc_rulelinks.cpp - the links a rule acts on (see mbc_rulelinks.h).
#include "mbc/mbc_rulelinks.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_util.h"

// Answers questions about the links of a rule from catalogue rows and row counts, keeping no state
// between calls. Two of the lookups walk the classes that reference a rule class, and others read
// the class attributes or the copy-link setup. The existence check works in layers: aliases become
// members of the link class, the reference values of both ends become one key, and the rows under
// that key are counted. MBC_LinkKeyValues turns such a key into plain strings for callers that
// read many links with one select.
Rc MBC_GetRuleLinkClass(const char *cls, short link_type, std::vector<std::string> &out)
{
    out.clear();
    std::unique_ptr<ClassRefRec[]> list;
    int16_t count = 0;
    const Rc rc = mbc::referencing_rows(cls, list, count);
    // A class that nothing references is an ordinary case and gives RC_OK with an empty list;
    // other failures are folded into RC_FAILED.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
    // A rule on a structure member (100, 101) acts on links of identifier type 2.
    const short wanted = (link_type == 100 || link_type == 101) ? 2 : link_type;
    for (int16_t i = 0; i < count; ++i) {
        const std::string c = str_rtrimmed(list[i].CLASS_ID);
        // The catalogue may list a class more than once, so a name already taken is passed over.
        if (c.find("BASELINE") != std::string::npos || std::find(out.begin(), out.end(), c) != out.end())
            continue;
        if (MBC_HasLinkType(c, wanted))
            out.push_back(c);
    }
    return RC_OK;
}

// Both names are compared without trailing blanks, and *found is cleared first, so it is 0 after a
// failed lookup too.
Rc MBC_GetRuleReferncingClass(const char *rule_class, const char *link_class, short *found)
{
    *found = 0;
    std::unique_ptr<ClassRefRec[]> list;
    int16_t count = 0;
    const Rc rc = mbc::referencing_rows(rule_class, list, count);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    const std::string want = str_rtrimmed(link_class);
    for (int16_t i = 0; i < count && !*found; ++i)
        if (str_rtrimmed(list[i].CLASS_ID) == want)
            *found = 1;
    return RC_OK;
}

Rc MBC_IsQuantityClass(const char *cls, short *out)
{
    *out = mbc::class_has(cls, "QUANTITY") ? 1 : 0;
    return RC_OK;
}

Rc MBC_GetTrgClassAlias(const char *rule_class, short link_type, std::string &alias)
{
    alias.clear();
    MDscOwner key;
    if (mbc::add_text(key, "CLASS_ID", str_rtrimmed(rule_class), 33) != RC_OK)
        return RC_FAILED;
    mbc::Rows rows;
    if (mbc::select_rows("IDENT_LINKS", key.d, rows, 2) != RC_OK)
        return RC_FAILED;
    // The setup rows must exist even for 100 and 101, because the select above has to succeed
    // first. With several rows the last one read supplies the alias.
    alias = link_type == 100 ? "M1" : link_type == 101 ? "M2" : mbc::text(rows.back().get(), "ALIAS_IN_LINK");
    return RC_OK;
}

Rc MBC_CheckLinkExsistance(const MDscEl *parent, const char *parent_alias, const MDscEl *object,
                           const char *object_alias, const char *link_class)
{
    // One member is looked up per end, so an alias list such as "M1,M2" fails here.
    if (std::string(object_alias).find(',') != std::string::npos)
        return RC_FAILED;
    co::MemberRef pm, om;
    if (co::link_member(link_class, parent_alias, pm) != RC_OK || co::link_member(link_class, object_alias, om) != RC_OK)
        return RC_FAILED;
    return MBC_CheckLinkExsistance(parent, pm, object, om, link_class);
}

Rc MBC_LinkKey(const MDscEl *parent, const co::MemberRef &pm, const MDscEl *object, const co::MemberRef &om,
               const char *link_class, MDscOwner &key)
{
    if (!co::holds_ident(pm.cls.c_str(), parent) || !co::holds_ident(om.cls.c_str(), object))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC_CheckValidation", 1, link_class);
    MDscOwner pref, oref;
    // The union puts the values of both ends in one key, so only a link that matches parent and
    // object together is counted.
    if (co::ref_values(link_class, pm, parent, pref) != RC_OK ||
        co::ref_values(link_class, om, object, oref) != RC_OK || mbc::union_of_into(pref.d, oref.d, key) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// On false the vector may already hold the values of earlier attributes, so use it only after
// true.
bool MBC_LinkKeyValues(const MDscEl *key, std::vector<std::string> &values)
{
    values.clear();
    if (key == nullptr || key[0].name == nullptr)
        return false;
    for (short i = 0; key[i].name != nullptr; ++i) {
        // Fixed text, which the count binds without its trailing blanks: the
        // same letters in a select's text compare as the bound value.
        if (key[i].type != KDT_STR_TYPE || key[i].value == nullptr || !esql_valid_identifier(key[i].name))
            return false;
        const char *v = static_cast<const char *>(key[i].value);
        // A positive length bounds the scan, since such text may lack a terminator. "AB" padded to
        // length 5 gives n = 5, and the loop below cuts it to 2.
        std::size_t n = key[i].length > 0 ? strnlen(v, static_cast<std::size_t>(key[i].length)) : std::strlen(v);
        while (n > 0 && v[n - 1] == ' ')
            --n;
        // Letters, digits and a few signs, neither empty nor starting with
        // a blank.
        if (n == 0 || v[0] == ' ')
            return false;
        // strchr would also match a zero byte, but n stops before the first one, so none reaches
        // this test. Quotes are not in the set.
        for (std::size_t k = 0; k < n; ++k) {
            const char c = v[k];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  std::strchr(" _-.+/:#,@", c) != nullptr))
                return false;
        }
        values.emplace_back(v, n);
    }
    return true;
}

Rc MBC_CheckLinkExsistance(const MDscEl *parent, const co::MemberRef &pm, const MDscEl *object, const co::MemberRef &om,
                           const char *link_class)
{
    MDscOwner key;
    if (const Rc rc = MBC_LinkKey(parent, pm, object, om, link_class, key); rc != RC_OK)
        return rc;
    const int32_t n = mbc::count_rows(link_class, key.d);
    // A negative count is a failed count and must stay apart from 0, which means that no link
    // exists.
    if (n < 0)
        return RC_FAILED;
    return n > 0 ? RC_OK : RC_NOT_FOUND;
}
