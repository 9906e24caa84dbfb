// meth_auth.cpp - method and action authorisation rules and their check.
#include "meta/methods/meth_auth.h"

#include "core/calc.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/types.h"
#include "db/store_util.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

short g_auth_required = 1;

struct MethAuthRow {
    char METHOD_ID[16];
    char CLASS_ID[33];
    char ALIAS_LIST[128];
    char AUTH_COND[256];
};

struct ActAuthRow {
    int16_t ACTION;
    char CLASS_ID[33];
    char ALIAS_LIST[128];
    char AUTH_COND[256];
};

using Rule = std::pair<std::string, std::string>;

// A database without the rule tables has no rules: asked once per table.
std::map<std::string, short> &table_state()
{
    static std::map<std::string, short> state;
    return state;
}

short rule_table_exists(const char *table)
{
    auto it = table_state().find(table);
    if (it != table_state().end())
        return it->second;
    const short rc = meta_local_mode() ? 1 : meta_table_exists(table);
    if (rc != 3)
        table_state()[table] = rc;
    return rc;
}

std::map<std::string, Rule> &rules()
{
    static std::map<std::string, Rule> cache;
    return cache;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string class_key(const char *class_name)
{
    std::string cls = class_name ? class_name : "";
    if (cls.size() > 32)
        cls.resize(32);
    cls = meth_squeeze(cls);
    return cls.empty() ? "*" : cls;
}

// Reads one rule: 1 found, 5 none, 3 failure.
template <class Row, class Read>
short find_rule(const std::string &prefix, const std::string &cls, Read read, Rule &rule)
{
    const std::string key = prefix + "\x1f" + cls;
    const auto it = rules().find(key);
    if (it != rules().end()) {
        rule = it->second;
        return 1;
    }
    Row row{};
    short rc = read(cls, row);
    if (rc == 3)
        return 3;
    if (rc == 1) {
        rule = {meth_squeeze(row.ALIAS_LIST), meth_squeeze(row.AUTH_COND)};
    } else if (cls != "*") {
        rc = find_rule<Row>(prefix, "*", read, rule);
        if (rc == 3)
            return 3;
    } else {
        rule = {};
    }
    rules()[key] = rule;
    return 1;
}

// One name of the condition: NAME.FIELD of a named object, else a reference.
struct Names {
    std::map<std::string, const MDscEl *> objects; // alias -> descriptor
};

short add_value(MDscEl **vars, const char *name, const MDscEl &el)
{
    return MDscAddEl(vars, 1, name, el.type, el.length, 0, el.value) == 1
               ? 1
               : mess_report("S-0200-COMM-NOMEMORY", "Authorization");
}

} // namespace

short Chk_Auth_Req()
{
    return g_auth_required;
}

void Set_Auth_Req(short flag)
{
    g_auth_required = flag ? 1 : 0;
}

short METH_AUTH_GetAccess(const char *method_id, const char *class_name, std::string &alias_list,
                          std::string &condition)
{
    std::string id = method_id ? method_id : "";
    if (id.size() > 15)
        id.resize(15);
    id = meth_squeeze(id);
    Rule rule;
    const short rc = find_rule<MethAuthRow>("M" + id, class_key(class_name),
                                            [&](const std::string &cls, MethAuthRow &row) -> short {
                                                const short exists = rule_table_exists("ZZ_METHOD_AUTH");
                                                if (exists != 1)
                                                    return exists;
                                                return meta_read_one("ZZ_METHOD_AUTH",
                                                                     {{"ZZ_METHOD_AUTH", "METHOD_ID", id.c_str()},
                                                                      {"ZZ_METHOD_AUTH", "CLASS_ID", cls.c_str()}},
                                                                     sizeof row, &row);
                                            },
                                            rule);
    alias_list = rule.first;
    condition = rule.second;
    return rc;
}

short ACT_AUTH_GetAccess(short action, const char *class_name, std::string &alias_list, std::string &condition)
{
    Rule rule;
    const short rc = find_rule<ActAuthRow>("A" + std::to_string(action), class_key(class_name),
                                           [&](const std::string &cls, ActAuthRow &row) -> short {
                                               const short exists = rule_table_exists("ZZ_ACTION_AUTH");
                                               if (exists != 1)
                                                   return exists;
                                               return meta_read_one("ZZ_ACTION_AUTH",
                                                                    {{"ZZ_ACTION_AUTH", "ACTION", &action},
                                                                     {"ZZ_ACTION_AUTH", "CLASS_ID", cls.c_str()}},
                                                                    sizeof row, &row);
                                           },
                                           rule);
    alias_list = rule.first;
    condition = rule.second;
    return rc;
}

void METH_AUTH_FreeAll()
{
    rules().clear();
    table_state().clear();
}

short AUTH_CheckStr(MethCtx *ctx, const char *class_name, short /*complete*/, const MDscEl *object,
                    const std::string &alias_list, const std::string &condition)
{
    const std::string cls = upper(class_key(class_name));
    std::vector<MethOptField> aliases;
    if (meth_opt_parse(alias_list.c_str(), aliases) != 1)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Authorization", 1, alias_list.c_str());
    std::map<std::string, const MDscEl *> named;
    std::vector<std::pair<MDscEl, short>> owned_objects;
    std::size_t first = 0;
    std::string object_name = cls;
    if (!aliases.empty() && upper(aliases[0].value) == cls && aliases[0].separator) {
        object_name = upper(aliases[0].name);
        first = 1;
    }
    if (object)
        named[object_name] = object;
    for (std::size_t i = first; i < aliases.size(); ++i) {
        const std::string name = upper(aliases[i].name);
        if (!aliases[i].separator) {
            if (object)
                named[name] = object;
            continue;
        }
        if (aliases[i].value.empty() || aliases[i].value[0] != '&')
            // Chains of link classes are not resolved here.
            return mess_report("E-0109-COMM-INV_REFERENCE", "Authorization", 1, aliases[i].value.c_str());
    }
    if (condition.find_first_not_of(' ') == std::string::npos)
        return 300;
    const std::string expression = "RESULT=(" + condition + ")";
    MDscEl *reads = nullptr;
    MDscEl *work = nullptr;
    if (CALC_CreateMDsc(expression.c_str(), &reads, &work) != 1) {
        char error[128] = {};
        const short position = CALC_GetErr(error);
        const std::string at = std::to_string(position > 8 ? position - 8 : 0);
        return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", "Authorization", 3, at.c_str(), condition.c_str(), error);
    }
    struct Free {
        MDscEl *&a, *&b;
        ~Free() { MDscFree(a, 1), MDscFree(b, 1); }
    } free_lists{reads, work};
    MDscEl *vars = nullptr;
    if (MDscAlloc(&vars, 0) != 1)
        return mess_report("S-0200-COMM-NOMEMORY", "Authorization");
    struct FreeVars {
        MDscEl *&d;
        ~FreeVars() { MDscFree(d, 1); }
    } free_vars{vars};
    if (MDscAddEl(&vars, 1, "RESULT", KDT_DOUBLE_TYPE, 8, 0, nullptr) != 1)
        return mess_report("S-0200-COMM-NOMEMORY", "Authorization");
    for (short i = 0; reads && reads[i].name; ++i) {
        const std::string name = reads[i].name;
        if (name == "RESULT")
            continue;
        // NAME.FIELD of an object named by the alias list.
        const std::size_t dot = name.find('.');
        if (dot != std::string::npos) {
            const auto it = named.find(upper(name.substr(0, dot)));
            if (it != named.end()) {
                short index = -1;
                MDscFindValue(it->second, upper(name.substr(dot + 1)).c_str(), &index);
                if (index < 0) {
                    mess_report("W-0020-AUTH-NOT_RESOLVE", "Authorization", 1, name.c_str());
                    return 5;
                }
                if (add_value(&vars, name.c_str(), it->second[index]) != 1)
                    return 3;
                continue;
            }
        }
        // An alias NAME=&reference: the reference with the field appended.
        std::string reference = name;
        for (const MethOptField &alias : aliases)
            if (dot != std::string::npos && alias.separator && upper(alias.name) == upper(name.substr(0, dot)) &&
                !alias.value.empty() && alias.value[0] == '&')
                reference = alias.value.substr(1) + name.substr(dot);
        MDscEl el{};
        short owned = 0;
        const short rc = ECOM_Refr_FindValue(reference.c_str(), ctx, ctx ? ctx->frame : nullptr, nullptr, nullptr,
                                             nullptr, &el, &owned, 2);
        if (rc != 1) {
            if (rc == 5)
                mess_report("W-0020-AUTH-NOT_RESOLVE", "Authorization", 1, name.c_str());
            return rc;
        }
        const short added = add_value(&vars, name.c_str(), el);
        if (owned)
            std::free(el.value);
        if (added != 1)
            return 3;
    }
    for (short i = 0; work && work[i].name; ++i)
        if (std::strcmp(work[i].name, "RESULT") != 0)
            MDscAddEl(&vars, 1, work[i].name, work[i].type, work[i].length, 0, nullptr);
    if (CALC_Compute(expression.c_str(), vars) != 1) {
        char error[128] = {};
        const short position = CALC_GetErr(error);
        const std::string at = std::to_string(position > 8 ? position - 8 : 0);
        return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", "Authorization", 3, at.c_str(), condition.c_str(), error);
    }
    return meth_result_short(vars, 0) != 0 ? 1 : 3;
}

short Chk_MethAuth(MethCtx *ctx, const char *method_id, const char *class_name)
{
    std::string alias_list, condition;
    short rc = METH_AUTH_GetAccess(method_id, class_name, alias_list, condition);
    if (rc == 1)
        rc = AUTH_CheckStr(ctx, class_name, 1, nullptr, alias_list, condition);
    if (rc == 300)
        rc = 1;
    if (rc != 1 && rc != 5)
        mess_report("E-0033-AUTH-NOAUTH", "Method Authorization", 2, method_id, class_key(class_name).c_str());
    return rc == 1 || rc == 5 ? rc : 3;
}

short ECOM_AUTH_MethChk(MethCtx *ctx, const char *method_id, const char *class_name)
{
    return Chk_MethAuth(ctx, method_id, class_name);
}

short ECOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object, short report)
{
    CALC_SetErr(report);
    if (!g_auth_required)
        return 1;
    std::string cls = class_name ? class_name : "";
    while (!cls.empty() && cls.back() == ' ')
        cls.pop_back();
    std::string alias_list, condition;
    short rc = ACT_AUTH_GetAccess(action, cls.c_str(), alias_list, condition);
    if (rc == 1)
        rc = AUTH_CheckStr(nullptr, cls.c_str(), complete, object, alias_list, condition);
    if (rc == 300)
        rc = 1;
    if (rc != 1 && rc != 5 && report == 1) {
        const std::string number = std::to_string(action);
        mess_report("E-0033-AUTH-NOAUTH", "Object Authorization", 2, number.c_str(), cls.c_str());
    }
    CALC_FreeSet();
    return rc == 1 || rc == 5 ? rc : 3;
}
