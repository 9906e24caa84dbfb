// methods/rules/fldopt_rules.cpp - field rules of item frames (see fldopt_rules.h).
#include "methods/rules/fldopt_rules.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_arraysel.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

constexpr std::size_t kMaxRules = 100;
constexpr std::size_t kMaxValue = 127;

// The map is created at first use. Its entries keep their address when others are added, so the
// pointers handed out by FLDO_GetRules stay valid until FLDO_FreeRules.
std::map<std::string, std::vector<FldRule>> &cache()
{
    static std::map<std::string, std::vector<FldRule>> rules;
    return rules;
}

// An empty text reads as 0, which is how a rule without bounds gets the equal pair 0 and 0.
double number(const MDscEl *d, const char *name)
{
    return std::atof(gen::text_value(d, name).c_str());
}

} // namespace

Rc FLDO_GetRules(const std::string &cls, const std::vector<FldRule> **rules)
{
    static const std::vector<FldRule> none;
    *rules = &none;
    // Any other class gets the shared empty list and RC_OK without a query, so callers need no
    // special case for it.
    if (cls != "ITEM" && cls != "ITEM_PS_DEF")
        return RC_OK;
    auto it = cache().find(cls);
    if (it != cache().end()) {
        *rules = &it->second;
        return RC_OK;
    }
    TraceScope trace("FLDO_GetRules");
    // A writable copy of the class name, as the bound element takes a non-const pointer. It has to
    // live until the select has run.
    std::string value = cls;
    QueryDescrEl bound[2]{};
    sql_list_name(bound[0], "ZZ_MAPPING", "PIRLA_TABLE");
    bound[0].value = value.data();
    std::vector<FldRule> loaded;
    // Rows past the most a class keeps are read over.
    const auto take = [&](const MDscEl *d) {
        // RC_OK keeps the select going, so a class with more than 100 rows is cut to its first 100
        // instead of failing.
        if (loaded.size() >= kMaxRules)
            return RC_OK;
        FldRule r;
        // Upper-cased and trimmed, since callers search panel fields and compare attribute names
        // with this text exactly.
        r.field = str_uppered(str_rtrimmed(gen::text_value(d, "PIRLA_FIELD")));
        r.cls = str_rtrimmed(gen::text_value(d, "PIRLA_TABLE"));
        r.option = gen::text_value(d, "OPTION_STR");
        r.min_value = number(d, "MIN_VALUE");
        r.max_value = number(d, "MAX_VALUE");
        r.mandatory = static_cast<short>(std::atoi(gen::text_value(d, "MANDATORY").c_str()));
        loaded.push_back(std::move(r));
        return RC_OK;
    };
    const Rc rc =
        gen::each_selected_row("SELECT ZZ_MAPPING.PIRLA_FIELD, ZZ_MAPPING.PIRLA_TABLE, ZZ_MAPPING.OPTION_STR, "
                               "ZZ_MAPPING.MIN_VALUE, ZZ_MAPPING.MAX_VALUE, ZZ_CLASS_ATTR.MANDATORY FROM ZZ_MAPPING, "
                               "ZZ_CLASS_ATTR WHERE ZZ_MAPPING.PIRLA_TABLE = &1 AND ZZ_MAPPING.IS_USED = 1 AND "
                               "ZZ_CLASS_ATTR.CLASS_ID = ZZ_MAPPING.PIRLA_TABLE AND ZZ_CLASS_ATTR.ATTR_NAME = "
                               "ZZ_MAPPING.PIRLA_FIELD ORDER BY ZZ_MAPPING.PIRLA_FIELD",
                               bound, 1, take);
    // Nothing is cached after a failure: the caller still sees the empty list, and the next call
    // tries the select again.
    if (rc != RC_OK)
        return RC_FAILED;
    *rules = &(cache()[cls] = std::move(loaded));
    return RC_OK;
}

// Every rule list pointer obtained before this call is invalid afterwards.
void FLDO_FreeRules()
{
    cache().clear();
}

const FldRule *FLDO_FindRule(const std::vector<FldRule> &rules, const std::string &attr)
{
    // Depends on the list being in ascending order of field. Looking for B in A, C ends at C,
    // because nothing after it can match.
    for (const FldRule &r : rules) {
        const int c = std::strcmp(r.field.c_str(), attr.c_str());
        if (c == 0)
            return &r;
        if (c > 0)
            return nullptr;
    }
    return nullptr;
}

std::string FLDO_ValueAfter(const std::string &text, const char *keyword, bool *found)
{
    const std::size_t at = text.find(keyword);
    *found = at != std::string::npos;
    if (!*found)
        return "";
    std::size_t start = at + std::strlen(keyword);
    // Both "DEFAULT=5" and "DEFAULT = 5" give "5".
    while (start < text.size() && (text[start] == ' ' || text[start] == '='))
        ++start;
    std::size_t end = text.size();
    // Looking for THEN in "IF A=1 THEN B=2 COMBINATION=T", the search from "B=2" on finds no
    // DEFAULT, IF or THEN, but COMBINATION, so the value is "B=2".
    for (const char *k : {"DEFAULT", "IF", "THEN", "COMBINATION"}) {
        const std::size_t e = text.find(k, start);
        if (e != std::string::npos) {
            end = e;
            break;
        }
    }
    std::string v = text.substr(start, std::min(end - start, kMaxValue));
    return str_rtrimmed(v);
}

std::string FLDO_IfCondition(const std::string &text, bool *found)
{
    const std::size_t i = text.find("IF");
    // THEN is searched only behind the IF; a THEN that stands before it does not make a pair.
    const std::size_t t = i == std::string::npos ? std::string::npos : text.find("THEN", i + 2);
    *found = t != std::string::npos;
    if (!*found)
        return "";
    // For "IF A=1 THEN B=2" IF is at 0 and THEN at 7, so 5 characters from position 2 are taken: "
    // A=1 ", which ends as "A=1" once both sides are trimmed.
    std::string cond = str_rtrimmed(text.substr(i + 2, std::min(t - i - 2, kMaxValue)));
    // A condition of blanks only is erased completely and gives an empty string with found still
    // true.
    cond.erase(0, cond.find_first_not_of(' ') == std::string::npos ? cond.size() : cond.find_first_not_of(' '));
    return cond;
}
