// db/qtempl.cpp - rewriting a stored query's conditions into another select.
//
// Four steps (aliases, values, conditions, template) over one substitution
// list: a record per stored alias ("A" -> its new plain name), then a record
// per stored value marker ("1" -> "&3" when the new select has two values).
// Whatever a step made is released when a later step fails, so the result is
// either complete or empty.
//
// The tail of the new select (ORDER BY / GROUP BY / HAVING) is found on an
// upper-cased copy but copied from the original text, so literals and names
// in it keep their case.
#include "db/qtempl.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"

namespace {

constexpr const char *kArea = "Dynamic Transactions";
constexpr const char *kDefaultPattern = "[(&old) AND] (&new)";

void set_record(TemplateValue &rec, const char *name, const char *value)
{
    std::snprintf(rec.name, sizeof rec.name, "%s", name);
    rec.value = value;
}

char *dup_text(const std::string &s)
{
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

[[nodiscard]] Rc no_memory()
{
    return mess_report("S-0200-COMM-NOMEMORY", kArea);
}

} // namespace

void MSEL_FreeTemplate(QueryTemplate *tmpl)
{
    if (!tmpl)
        return;
    std::free(tmpl->text);
    std::free(tmpl->values);
    if (tmpl->aliases)
        MDscFree(tmpl->aliases, 1);
    *tmpl = QueryTemplate{};
}

short msel_value_count(const QueryDescrEl *values)
{
    short n = 0;
    while (values && values[n].table[0])
        ++n;
    return n;
}

Rc MSEL_ChangeFrom(const QueryTemplate *new_select, const QueryTemplate *stored, QueryTemplate *result,
                   const MDscEl *mapping, TemplateValue *subst, QueryDescrEl **renamed_values, char **from_additions)
{
    TraceScope trace("MSEL_ChangeFrom", TRACE_LEVEL_LIB);
    *renamed_values = nullptr;
    *from_additions = nullptr;
    short n_stored = MDscCount(stored->aliases);
    std::vector<short> carried;
    std::string additions;
    bool renamed = false;

    for (short i = 0; i < n_stored; ++i) {
        const MDscEl &al = stored->aliases[i];
        set_record(subst[i], al.name, al.name); // maps to itself unless renamed below
        short m = -1;
        void *target = MDscFindValue(mapping, al.name, &m);
        if (m < 0)
            continue;
        const char *to = target ? static_cast<const char *>(target) : "";
        if (*to) {
            std::string to_upper = str_uppered(to);
            short k = -1;
            MDscFindValue(new_select->aliases, to_upper.c_str(), &k);
            if (k < 0)
                return mess_report("S-0236-COMM-INV_ALIAS_RENAME", kArea, 1, to);
            if (std::strcmp(to_upper.c_str(), al.name) != 0) {
                set_record(subst[i], al.name, new_select->aliases[k].name);
                renamed = true;
            }
        } else {
            additions += ",&" + std::string(al.name) + " " + al.name;
            carried.push_back(i);
        }
    }

    // The result's aliases: the carried-over ones, then every alias of the new select.
    MDscEl *out = nullptr;
    for (short i : carried) {
        const MDscEl &al = stored->aliases[i];
        if (MDscAddEl(&out, 1, al.name, al.type, al.length, 0, al.value) != RC_OK) {
            if (out)
                MDscFree(out, 1);
            return RC_FAILED;
        }
    }
    short n_new = MDscCount(new_select->aliases);
    for (short i = 0; i < n_new; ++i) {
        const MDscEl &al = new_select->aliases[i];
        if (MDscAddEl(&out, 1, al.name, al.type, al.length, 0, al.value) != RC_OK) {
            if (out)
                MDscFree(out, 1);
            return RC_FAILED;
        }
    }
    result->aliases = out;

    if (!additions.empty()) {
        *from_additions = dup_text(additions);
        if (!*from_additions)
            return no_memory();
    }

    if (renamed) {
        short nv = msel_value_count(stored->values);
        auto *copy = static_cast<QueryDescrEl *>(std::calloc(static_cast<size_t>(nv) + 1, sizeof(QueryDescrEl)));
        if (!copy)
            return no_memory();
        for (short v = 0; v < nv; ++v) {
            copy[v] = stored->values[v];
            std::string table = str_uppered(copy[v].table);
            for (short i = 0; i < n_stored; ++i) {
                if (table == stored->aliases[i].name && std::strcmp(subst[i].value, subst[i].name) != 0) {
                    std::snprintf(copy[v].table, sizeof copy[v].table, "%s", subst[i].value);
                    break;
                }
            }
        }
        *renamed_values = copy;
    }
    return RC_OK;
}

Rc MSEL_ChangeQuery(const QueryDescrEl *new_values, const MDscEl *result_aliases, const QueryDescrEl *stored_values,
                    QueryDescrEl **result_values, TemplateValue *marker_records, char (*marker_texts)[12])
{
    TraceScope trace("MSEL_ChangeQuery", TRACE_LEVEL_LIB);
    *result_values = nullptr;
    short n_new = msel_value_count(new_values);
    short n_stored = msel_value_count(stored_values);
    for (short v = 0; v < n_stored; ++v) {
        const char *table = stored_values[v].table;
        // A constant value names no alias.
        if (std::strcmp(table, FSQL_CONST_NAME) == 0)
            continue;
        std::string t = str_uppered(table);
        short k = -1;
        MDscFindValue(result_aliases, t.c_str(), &k);
        if (k < 0)
            return mess_report("S-0235-COMM-INV_ALIAS", kArea, 1, table);
    }
    auto *out =
        static_cast<QueryDescrEl *>(std::calloc(static_cast<size_t>(n_new) + n_stored + 1, sizeof(QueryDescrEl)));
    if (!out)
        return no_memory();
    for (short v = 0; v < n_new; ++v)
        out[v] = new_values[v];
    for (short v = 0; v < n_stored; ++v)
        out[n_new + v] = stored_values[v];
    for (short v = 0; v < n_stored; ++v) {
        char name[12];
        std::snprintf(name, sizeof name, "%d", v + 1);
        std::snprintf(marker_texts[v], 12, "&%d", v + 1 + n_new);
        set_record(marker_records[v], name, marker_texts[v]);
    }
    *result_values = out;
    return RC_OK;
}

Rc MSEL_ChangeConditions(const char *conditions, TemplateValue *subst, char **result_text)
{
    TraceScope trace("MSEL_ChangeConditions", TRACE_LEVEL_LIB);
    *result_text = str_param_subst(conditions ? conditions : "", subst, PARAM_IGNORE_CASE);
    if (!*result_text)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, conditions);
    return RC_OK;
}

Rc MSEL_NewTemplate(const char *new_text, const char *conditions, const char *pattern, const char *from_additions,
                    QueryTemplate *result)
{
    TraceScope trace("MSEL_NewTemplate", TRACE_LEVEL_LIB);
    const std::string text = new_text ? new_text : "";
    const std::string up = str_uppered(text);
    const std::string adds = from_additions ? from_additions : "";
    size_t where = up.find(" WHERE ");
    size_t search_from = where == std::string::npos ? 0 : where + 7;
    size_t tail = std::string::npos;
    for (const char *word : {" ORDER ", " GROUP ", " HAVING "}) {
        size_t p = up.find(word, search_from);
        if (p != std::string::npos && (tail == std::string::npos || p < tail))
            tail = p;
    }
    if (tail == std::string::npos)
        tail = text.size();
    std::string out;
    if (where != std::string::npos) {
        std::string old = text.substr(where + 7, tail - (where + 7));
        TemplateValue vals[3] = {};
        set_record(vals[0], "old", old.c_str());
        set_record(vals[1], "new", conditions ? conditions : "");
        char *joined = str_param_subst(pattern && *pattern ? pattern : kDefaultPattern, vals, PARAM_IGNORE_CASE);
        if (!joined)
            return mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, pattern);
        out = text.substr(0, where) + adds + " WHERE " + joined + text.substr(tail);
        std::free(joined);
    } else {
        out = text.substr(0, tail) + adds + " WHERE " + (conditions ? conditions : "") + text.substr(tail);
    }
    result->text = dup_text(out);
    if (!result->text)
        return no_memory();
    return RC_OK;
}

Rc MSEL_ChangeSelect(const QueryTemplate *new_select, const QueryTemplate *stored, QueryTemplate *result,
                     const MDscEl *mapping, const char *pattern)
{
    TraceScope trace("MSEL_ChangeSelect", TRACE_LEVEL_LIB);
    *result = QueryTemplate{};
    short n_alias = MDscCount(stored->aliases);
    short n_values = msel_value_count(stored->values);
    std::vector<TemplateValue> subst(static_cast<size_t>(n_alias) + n_values + 1);
    std::vector<char[12]> marker_texts(static_cast<size_t>(n_values) + 1);
    QueryDescrEl *renamed = nullptr;
    char *from_adds = nullptr;
    char *conditions = nullptr;

    Rc rc = MSEL_ChangeFrom(new_select, stored, result, mapping, subst.data(), &renamed, &from_adds);
    if (rc == RC_OK)
        rc = MSEL_ChangeQuery(new_select->values, result->aliases, renamed ? renamed : stored->values, &result->values,
                              subst.data() + n_alias, marker_texts.data());
    if (rc == RC_OK)
        rc = MSEL_ChangeConditions(stored->text, subst.data(), &conditions);
    if (rc == RC_OK)
        rc = MSEL_NewTemplate(new_select->text, conditions, pattern, from_adds, result);
    std::free(renamed);
    std::free(from_adds);
    std::free(conditions);
    if (rc != RC_OK)
        MSEL_FreeTemplate(result);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
