// api/query/api_qbc.cpp - the query by condition: a query structure (aliases of
// classes, selected columns under labels, links between aliases, sort
// fields, EXISTS and NOT EXISTS sub-queries and a condition array) turned
// into one select and run into a registered result.
//
// Every name of the statement is checked (aliases and labels are plain
// names, classes are known, attributes belong to their alias's class) and
// every condition value is bound; a value "~ALIAS.ATTR" compares with that
// column. An outer link is written as a LEFT OUTER JOIN of the FROM list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/mdsc.h"
#include "core/mdsc_builder.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_text.h"
#include "meta/query/qauth.h"
#include <algorithm>

using api::kAreaQuery;
using api::QueryText;
using api::trimmed;

namespace {

// Counts the elements after wildcard expansion, so a short array from the caller can still pass
// this limit once its type wildcards have been written out.
constexpr int kMaxElements = 99;
// Checked in build for each statement, so a sub-query is measured alone and then again as part of
// the query around it.
constexpr std::size_t kMaxText = 32766;

// An alias name and the class it stands for. own_aliases stores both in upper case, which is why
// the lookups can compare names exactly.
struct Alias {
    std::string name;
    std::string cls;
};

using AliasMap = std::vector<Alias>;

// The result points into the vector and is good only until the map is changed. Null means that the
// alias is unknown, and callers test it before using the class.
const Alias *find_alias(const AliasMap &map, const std::string &name)
{
    for (const Alias &a : map)
        if (a.name == name)
            return &a;
    return nullptr;
}

Rc bad_alias(const std::string &alias)
{
    return mess_report("E-0125-COMM-WRONG_TABLE_ALIAS", kAreaQuery, 1, alias.c_str());
}

Rc bad_attr(const std::string &attr)
{
    return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, attr.c_str());
}

// The aliases of a tables-and-aliases descriptor, checked.
Rc own_aliases(const MDscEl *tables, AliasMap &out)
{
    // Stops at the first bad entry with the earlier ones already in out, so the list is usable
    // only after RC_OK.
    for (short i = 0; i < MDscCount(tables); ++i) {
        const std::string alias = str_uppered(trimmed(tables[i].name));
        if (!api::valid_name(alias))
            return bad_alias(alias);
        const std::string cls = str_uppered(api::value_text(tables[i]));
        if (api::known_class(cls) != RC_OK)
            return RC_FAILED;
        out.push_back({alias, cls});
    }
    return RC_OK;
}

// "ALIAS.ATTR" split; attr is empty for "ALIAS.".
bool split_name(const char *name, std::string &alias, std::string &attr)
{
    const std::string n = str_uppered(trimmed(name));
    // Splits at the first dot: "trg.revision" gives TRG and REVISION. Links use the same split,
    // and there both halves are aliases.
    const std::size_t dot = n.find('.');
    if (dot == std::string::npos)
        return false;
    alias = n.substr(0, dot);
    attr = n.substr(dot + 1);
    return true;
}

// The columns of the n-th reference (from 1) between two classes: pairs of
// (column of the second class, column of the first class).
Rc reference_columns(const std::string &first, const std::string &second, int n,
                     std::vector<std::pair<std::string, std::string>> &pairs)
{
    auto collect = [](const std::string &from, const std::string &to,
                      std::vector<std::vector<const ClassRefRec *>> &refs) {
        ClassRefRec *rows = nullptr;
        short count = 0;
        // A failed lookup just leaves the list empty; the caller then finds no n-th reference and
        // reports that.
        if (referenced_classes(from.c_str(), &rows, &count) != RC_OK)
            return;
        for (short i = 0; i < count; ++i) {
            const ClassRefRec &r = rows[i];
            // Rows that lead to another class, and rows with reference type 2, take no number in
            // the count.
            if (trimmed(r.CLASS_REFERENCE) != to || r.ATTR_REF_TYPE == 2)
                continue;
            // Neighbouring rows with the same non-zero group form one reference of several
            // columns. Group 0 means a reference of its own, even when several such rows follow
            // each other. The lists hold pointers into rows, so the rows must stay valid after
            // this lambda returns.
            if (r.ATTR_REF_GROUP != 0 && !refs.empty() && refs.back().front()->ATTR_REF_GROUP == r.ATTR_REF_GROUP)
                refs.back().push_back(&r);
            else
                refs.push_back({&r});
        }
    };
    std::vector<std::vector<const ClassRefRec *>> from_second, from_first;
    collect(second, first, from_second);
    collect(first, second, from_first);
    auto column = [](const ClassRefRec &r, bool own) {
        // The own side is the attribute that holds the reference; the other side is the attribute
        // it names, or ZZ_ID when none is named.
        return own ? trimmed(r.ATTR_NAME) : (trimmed(r.ATTR_REFERENCE).empty() ? "ZZ_ID" : trimmed(r.ATTR_REFERENCE));
    };
    // References held by the second class are numbered first, those held by the first class
    // follow. With two of the former and one of the latter, n = 3 becomes 1 after the subtraction
    // below and picks the first entry of from_first. For two aliases of one class both lists are
    // equal, so the higher numbers give the opposite direction.
    if (n >= 1 && n <= static_cast<int>(from_second.size())) {
        for (const ClassRefRec *r : from_second[static_cast<std::size_t>(n - 1)])
            pairs.emplace_back(column(*r, true), column(*r, false));
        return RC_OK;
    }
    n -= static_cast<int>(from_second.size());
    if (n >= 1 && n <= static_cast<int>(from_first.size())) {
        // Here the first class holds the reference, so the roles are swapped to keep the order of
        // the pair: column of the second class, then column of the first.
        for (const ClassRefRec *r : from_first[static_cast<std::size_t>(n - 1)])
            pairs.emplace_back(column(*r, false), column(*r, true));
        return RC_OK;
    }
    return mess_report("E-0109-COMM-INV_REFERENCE", kAreaQuery, 2, first.c_str(), second.c_str());
}

// A value written with doubled quotes, back to its own text.
std::string undoubled(const char *value)
{
    std::string out;
    // Of two quotes in a row the second is skipped, so O''NEIL becomes O'NEIL, while a single
    // quote stays. The value is bound and not written into the statement, so doubled quotes would
    // otherwise be compared as two characters. A null pointer gives an empty text.
    for (const char *c = value; c != nullptr && *c; ++c) {
        out += *c;
        if (*c == '\'' && c[1] == '\'')
            ++c;
    }
    return out;
}

// Replaces a user-defined-type wildcard element at i by an element with its
// divider alone, "( ", one element per matching value and ") ". 1, 5 (no
// value matches) or 3.
Rc expand_element(SelectConditionArray *arr, uint16_t i, const std::string &type, const std::string &pattern)
{
    std::vector<std::string> matches;
    if (api::type_values_like(type, pattern, matches) != RC_OK)
        return RC_FAILED;
    if (matches.empty())
        return RC_NOT_FOUND;
    ConditionElement &old = arr->elems[i];
    // Copied before the element is removed: old is a reference to the slot, and after the memmove
    // that slot holds the next element.
    const std::string divider = old.divider, alias = old.alias, attr = old.attribute, op = old.oper;
    std::free(old.value);
    std::free(old.internal);
    std::memmove(arr->elems + i, arr->elems + i + 1, sizeof(ConditionElement) * (arr->count - i - 1));
    --arr->count;
    uint16_t at = i;
    // The original divider goes into an element of its own, so that the connector stays in front
    // of the new parenthesis. With "AND " and the matches A and B the array receives "AND ", "( ",
    // A, "OR " B, ") ": five elements for one, or in general the number of matches plus three.
    Rc rc = rc_from_number(PRL_AddConditionElement(&arr, at++, divider.c_str(), "", "", "", ""));
    if (rc == RC_OK)
        rc = rc_from_number(PRL_AddConditionElement(&arr, at++, "( ", "", "", "", ""));
    for (std::size_t m = 0; rc == RC_OK && m < matches.size(); ++m)
        rc = rc_from_number(PRL_AddConditionElement(&arr, at++, m == 0 ? "" : "OR ", alias.c_str(), attr.c_str(),
                                                    op.c_str(), matches[m].c_str()));
    if (rc == RC_OK)
        rc = rc_from_number(PRL_AddConditionElement(&arr, at++, ") ", "", "", "", ""));
    return rc;
}

// The condition text of a query structure's array.
Rc condition_text(SelectConditionArray *arr, const AliasMap &map, const QBLControlSet *ctl, QueryText &q,
                  std::string &out)
{
    out.clear();
    if (arr == nullptr)
        return RC_OK;
    int depth = 0;
    // True until a real comparison has been written. Elements that hold only a divider do not
    // clear it, so a connector after an opening parenthesis at the start is still dropped.
    bool first = true;
    for (uint16_t i = 0; i < arr->count; ++i) {
        if (i >= kMaxElements)
            return mess_report("S-0600-API-TOO_MANY_LINES", kAreaQuery);
        ConditionElement &el = arr->elems[i];
        const char *canon = api::canonical_divider(el.divider);
        if (canon == nullptr)
            return mess_report("S-0601-API-INVALID-DIVIDER", kAreaQuery, 1, el.divider);
        const std::string alias = str_uppered(trimmed(el.alias));
        const std::string attr = str_uppered(trimmed(el.attribute));
        if (alias.size() > 32)
            return bad_alias(alias);
        if (attr.size() > 32)
            return bad_attr(attr);
        // An empty operator passes here because elements with only a divider have none; an element
        // with an attribute is tested again further down.
        std::string op = trimmed(el.oper);
        if (!op.empty() && !api::valid_operator(op) && op != "LIKE" && op != "NOT LIKE")
            return mess_report("S-0602-API-INVALID-OPERATOR", kAreaQuery, 1, el.oper);
        if (!attr.empty() && el.value == nullptr)
            return mess_report("S-0603-API-INVALID-VALUE", kAreaQuery);
        // Ends the list early. The marker element has gone through the checks above, but its
        // divider is not written and the elements behind it are not read.
        if (std::strcmp(canon, api::kLastCond) == 0)
            break;
        std::string divider = canon;
        // The first comparison has nothing to connect to, so "AND ( " is cut to "( ". A divider
        // with a closing parenthesis is left as it is.
        if (first) {
            for (const char *word : {"AND ", "OR "})
                if (divider.find(word) != std::string::npos && divider.find(')') == std::string::npos)
                    divider.erase(divider.find(word), std::strlen(word));
        } else if (!attr.empty() && api::joins_next(out) && (divider.empty() || divider == "( ")) {
            divider = "AND " + divider;
        }
        // The balance is kept per element. A negative value means that a parenthesis is closed
        // before it is opened, which the test for zero after the loop could not tell from a
        // balanced text.
        depth += static_cast<int>(std::count(divider.begin(), divider.end(), '('));
        depth -= static_cast<int>(std::count(divider.begin(), divider.end(), ')'));
        if (depth < 0)
            return mess_report("S-0033-NO_PARENTH_BALANCE", kAreaQuery);
        if (attr.empty()) {
            out += " " + divider;
            continue;
        }
        const Alias *a = find_alias(map, alias);
        if (a == nullptr || !api::valid_name(alias))
            return bad_alias(alias);
        const ClassAttr *ca = api::class_attr(a->cls, attr);
        if (ca == nullptr)
            return bad_attr(attr);
        if (op.empty())
            return mess_report("S-0602-API-INVALID-OPERATOR", kAreaQuery, 1, el.oper);
        std::string value = undoubled(el.value);
        short type = 0, length = 0;
        api::column_type(a->cls, attr, &type, &length);
        // Written back into the caller's element, as are the operator and the converted value
        // below, so the array is changed by building the query.
        el.value_type = type;
        const std::string udt = trimmed(ca->UDTP_REFERENCE);
        // Columns of a user-defined type are not treated as text even when stored as characters;
        // their wildcards are expanded into the matching values instead of becoming a LIKE.
        const bool is_text = type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE && udt.empty();
        // A column comparison: "~ALIAS.ATTR" of a known alias and attribute.
        if (!value.empty() && value[0] == '~') {
            std::string other_alias, other_attr;
            const Alias *o = nullptr;
            // A value "~OLD.REVISION" compares with the column OLD.REVISION. It binds nothing, so
            // both names must be known here because they go straight into the statement.
            if (!split_name(value.c_str() + 1, other_alias, other_attr) ||
                (o = find_alias(map, other_alias)) == nullptr || other_attr.empty() ||
                api::class_attr(o->cls, other_attr) == nullptr)
                return mess_report("S-0603-API-INVALID-VALUE", kAreaQuery, 1, el.value);
            out += " " + divider + FSQL_GetColumnFunc() + "(" + alias + "." + attr + ") " + op + " " + other_alias +
                "." + other_attr;
            first = false;
            continue;
        }
        std::string pattern = value;
        bool wildcard = false;
        if (api::wildcard_text(pattern, wildcard) != RC_OK)
            return RC_FAILED;
        // The parentheses of this divider were already counted, and the new element at i carries
        // the same divider. Taking them back first keeps them from being counted twice.
        if (!udt.empty() && wildcard) {
            // Expanded in place; the loop goes on with the element that
            // now stands at i.
            depth -= static_cast<int>(std::count(divider.begin(), divider.end(), '('));
            depth += static_cast<int>(std::count(divider.begin(), divider.end(), ')'));
            const Rc rc = expand_element(arr, i, udt, pattern);
            if (rc != RC_OK)
                return rc;
            // Cancels the ++i of the loop, so the divider element now standing at i is handled
            // next. For i = 0 the unsigned value wraps to 65535 and the increment brings it back
            // to 0.
            --i;
            continue;
        }
        bool escape = false;
        if (is_text) {
            value = pattern;
            // Only = and <> change into their pattern forms; other operators keep their meaning.
            // The escape clause is added just for LIKE and NOT LIKE, and the operator really used
            // is stored back in the element.
            if (wildcard) {
                if (op == "=")
                    op = "LIKE";
                else if (op == "<>")
                    op = "NOT LIKE";
                escape = op == "LIKE" || op == "NOT LIKE";
                std::snprintf(el.oper, sizeof el.oper, "%s", op.c_str());
            }
        }
        // The value is put in upper case here and the column gets UPPER() in the text below. Both
        // halves are needed, or a mixed-case column value would never match.
        const bool blind = is_text && ctl->not_case_sensitive_flg != 0;
        if (blind)
            value = str_uppered(value);
        void *converted = nullptr;
        if (api::convert_value(a->cls, *ca, value.c_str(), ctl->resolve_UDtp, &converted) != RC_OK)
            return RC_FAILED;
        // Applies to types stored as numbers. Equality can compare the stored value directly, but
        // "<" or "<>" is handed to type_order_condition, which supplies the whole piece of text.
        // The converted value is not bound on this path and is freed here.
        if (!udt.empty() && !(type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE) && op != "=") {
            // Type values are ordered by their order numbers, not their ids.
            std::string piece;
            const Rc rc = api::type_order_condition(udt, alias + "." + attr, op, converted, type, q, piece);
            std::free(converted);
            if (rc != RC_OK)
                return rc;
            out += " " + divider + piece;
            first = false;
            continue;
        }
        // The element keeps its converted value (at most 8 bytes for numbers).
        const bool text_value = type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE;
        const std::size_t size = text_value ? std::strlen(static_cast<char *>(converted)) + 1 : 8;
        // An array may be built more than once, so the value of an earlier run is released first.
        // The element gets a copy of its own because converted itself goes to bind. The buffer has
        // at least 8 bytes, also for a short text.
        std::free(el.internal);
        el.internal = std::calloc(std::max<std::size_t>(size, 8), 1);
        if (el.internal != nullptr)
            std::memcpy(el.internal, converted, text_value ? size : std::min<std::size_t>(size, 8));
        const int marker = q.bind(a->cls.c_str(), attr.c_str(), converted);
        if (marker < 0)
            return RC_FAILED;
        char piece[200];
        // For alias TRG, attribute NAME and marker 3 this writes the divider, the column function
        // around TRG.NAME, the operator and &3. Alias and attribute were limited to 32 characters
        // each above, so the two with their dot take at most 65 of the 200 bytes.
        std::snprintf(piece, sizeof piece, blind ? " %sUPPER(%s(%s.%s)) %s &%d%s" : " %s%s(%s.%s) %s &%d%s",
                      divider.c_str(), FSQL_GetColumnFunc(), alias.c_str(), attr.c_str(), op.c_str(), marker,
                      escape ? " escape '/'" : "");
        out += piece;
        first = false;
    }
    // The loop tests each element it reaches, but a last-condition marker can end it early; this
    // also refuses an array that is too long behind the marker.
    if (arr->count > kMaxElements)
        return mess_report("S-0600-API-TOO_MANY_LINES", kAreaQuery);
    if (depth != 0)
        return mess_report("S-0033-NO_PARENTH_BALANCE", kAreaQuery);
    return RC_OK;
}

// Declared ahead because build and sub_query_text call each other: a sub-query is built like its
// outer query and may hold sub-queries of its own.
Rc build(QueryStructure *qs, const QBLControlSet *ctl, const AliasMap *outer, QueryText &q, MDscEl **layout,
         std::string &target_cls, std::string &statement);

// Opens each non-empty part with " WHERE (" or "AND (" and closes it.
std::string where_parts(const std::vector<std::string> &parts)
{
    return api::where_of_parts(parts, "AND (", " ) ");
}

// The aliases a query sees: the outer ones (for a sub-query), its own replacing those of the same name.
Rc query_aliases(const QueryStructure *qs, const AliasMap *outer, AliasMap &own, AliasMap &map)
{
    if (own_aliases(qs->tables, own) != RC_OK)
        return RC_FAILED;
    // Works on a copy, so a sub-query that redefines an alias does not disturb its outer query. If
    // the outer TRG is an ITEM and the sub-query's own TRG a DOC, TRG means DOC inside while the
    // other outer aliases stay visible.
    map = outer == nullptr ? AliasMap{} : *outer;
    for (const Alias &a : own) {
        bool replaced = false;
        for (Alias &m : map)
            if (m.name == a.name) {
                m.cls = a.cls;
                replaced = true;
            }
        if (!replaced)
            map.push_back(a);
    }
    return RC_OK;
}

// A top-level query without select fields selects every attribute of the target class.
Rc all_target_fields(const std::string &target_cls, MDscEl **all)
{
    ClassStructure *s = nullptr;
    if (get_class_structure(target_cls.c_str(), &s) != RC_OK || s == nullptr)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kAreaQuery, 1, target_cls.c_str());
    DescrBuilder fields(all);
    // The two identifiers are put first, and the loop below leaves them out so that they do not
    // appear twice. ZZ_COUNTER is not selected.
    for (const char *id : {"ZZ_ID", "DB_ZZ_ID"})
        fields.add((std::string("TRG.") + id).c_str(), KDT_STR_TYPE, 1, 0, "");
    for (int16_t i = 0; i < s->count; ++i) {
        const std::string a = trimmed(s->attrs[i].ATTR_NAME);
        if (a != "ZZ_ID" && a != "DB_ZZ_ID" && a != "ZZ_COUNTER")
            fields.add(("TRG." + a).c_str(), KDT_STR_TYPE, 1, 0, "");
    }
    return fields.result();
}

// The select list and the result's row.
struct SelectList {
    // Each column is appended with a trailing comma; select_list removes the last one.
    std::string list;
    std::vector<std::string> field_names; // select-field names, for the sort check
    // How the target's revision is called in this query. A labelled TRG.REVISION replaces it, and
    // revision_and_rights looks for it in the conditions.
    std::string revision_label = "TRG.REVISION";
};

// One select field "ALIAS.ATTR" (or "ALIAS." for all the alias's attributes) into the list
// and the result's row.
Rc select_field(const MDscEl &field, const AliasMap &map, QueryText &q, MDscEl **layout, SelectList &out)
{
    Rc rc = RC_OK;
    std::string alias, attr;
    if (!split_name(field.name, alias, attr))
        return bad_attr(field.name);
    const Alias *a = find_alias(map, alias);
    if (a == nullptr || !api::valid_name(alias))
        return bad_alias(alias);
    const std::string label = str_uppered(trimmed(api::value_text(field).c_str()));
    if (!label.empty() && !api::valid_name(label))
        return bad_alias(label);
    // Recorded as alias and attribute, not under the label, since sort fields are compared in that
    // form. A field "ALIAS." is recorded just so and not once per column.
    out.field_names.push_back(alias + "." + attr);
    std::vector<std::string> attrs;
    if (attr.empty()) {
        ClassStructure *s = nullptr;
        if (get_class_structure(a->cls.c_str(), &s) != RC_OK || s == nullptr)
            return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kAreaQuery, 1, a->cls.c_str());
        attrs = {"ZZ_ID", "DB_ZZ_ID"};
        for (int16_t k = 0; k < s->count; ++k) {
            const std::string n = trimmed(s->attrs[k].ATTR_NAME);
            if (n != "ZZ_ID" && n != "DB_ZZ_ID" && n != "ZZ_COUNTER")
                attrs.push_back(n);
        }
    } else {
        if (api::class_attr(a->cls, attr) == nullptr)
            return bad_attr(attr);
        attrs = {attr};
    }
    for (const std::string &col : attrs) {
        // A label can name just one column, so it is ignored when "ALIAS." stands for all
        // attributes. TRG.REVISION with label REV gives " TRG.REVISION REV," in the list and REV
        // in the row; without a label the row uses the attribute name.
        const std::string name = attr.empty() || label.empty() ? col : label;
        out.list += " " + alias + "." + col + (attr.empty() || label.empty() ? "" : " " + label) + ",";
        if (alias == "TRG" && col == "REVISION" && !label.empty())
            out.revision_label = label;
        // Sub-queries pass no layout, since their columns never reach the result. For a top-level
        // query the row element and the query column are added together, which keeps the two in
        // the same order.
        if (layout != nullptr) {
            short type = 0, length = 0;
            api::column_type(a->cls, col, &type, &length);
            if (MDscAddEl(layout, 1, name.c_str(), type, length, 0, nullptr) != RC_OK)
                rc = RC_FAILED;
            q.add_column(alias, col);
        }
    }
    return rc;
}

Rc select_list(const QueryStructure *qs, bool top, const AliasMap &map, const std::string &target_cls, QueryText &q,
               MDscEl **layout, SelectList &out)
{
    MDscEl *all = nullptr;
    const MDscEl *fields = qs->select_fields;
    // Only a top-level query gets the default fields. In a sub-query the list stays empty, and
    // build then writes SELECT 1.
    if (top && fields == nullptr) {
        const Rc rc = all_target_fields(target_cls, &all);
        if (rc != RC_OK) {
            MDscFree(all, 1);
            return rc;
        }
        fields = all;
    }
    Rc rc = RC_OK;
    for (short i = 0; rc == RC_OK && i < MDscCount(fields); ++i)
        rc = select_field(fields[i], map, q, layout, out);
    // The default descriptor belongs to this function and is released after the loop has read it,
    // on success and on failure. Fields from the caller are never freed here.
    MDscFree(all, 1);
    if (rc != RC_OK)
        return rc;
    if (!out.list.empty())
        out.list.pop_back();
    return RC_OK;
}

// The ORDER BY text of a top-level query; every sort field must be a select field.
Rc sort_text(const QueryStructure *qs, bool top, const std::vector<std::string> &field_names, std::string &sort)
{
    // A sub-query's sort fields are ignored, as order has no meaning inside EXISTS. At the top
    // level the statement is a SELECT DISTINCT, where SQL wants sort columns to be in the select
    // list.
    if (top)
        for (short i = 0; i < MDscCount(qs->order_by); ++i) {
            const std::string name = str_uppered(trimmed(qs->order_by[i].name));
            if (std::find(field_names.begin(), field_names.end(), name) == field_names.end())
                return mess_report("E-0405-INVALID-SORT-FIELD", kAreaQuery, 1, qs->order_by[i].name);
            // "trg.revision" with the value "desc" becomes "TRG.REVISION DESC"; any other value
            // leaves the ascending default.
            sort += (sort.empty() ? "" : ", ") + name +
                (str_uppered(trimmed(api::value_text(qs->order_by[i]).c_str())) == "DESC" ? " DESC" : "");
        }
    return RC_OK;
}

// Links: inner ones go to the WHERE clause, outer ones join their second
// alias to the first in the FROM list.
struct LinkText {
    std::string links;
    // Each pair holds the first alias, then the second alias and the ON text with "|" between
    // them. The link A.B may give "A" and "B|B.OWNER = A.ZZ_ID".
    std::vector<std::pair<std::string, std::string>> outer_joins; // second alias -> "first|ON text"
    // Second aliases already attached by an outer join. from_list gives them no item of their own,
    // and link_text uses the list to attach each alias only once.
    std::vector<std::string> joined_right;
};

Rc link_text(const QueryStructure *qs, const AliasMap &map, const AliasMap &own, LinkText &out)
{
    for (short i = 0; i < MDscCount(qs->links); ++i) {
        std::string a1, a2;
        if (!split_name(qs->links[i].name, a1, a2) || find_alias(map, a1) == nullptr || find_alias(map, a2) == nullptr)
            return mess_report("S-0200-COMM-LinksMDsc", kAreaQuery, 1, qs->links[i].name);
        std::string value = trimmed(api::value_text(qs->links[i]).c_str());
        // The value is the number of the reference with an optional star: "2*" means the second
        // reference, as an outer join. Text that is no number becomes 0, which reference_columns
        // refuses.
        const bool outer_join = !value.empty() && value.back() == '*';
        if (outer_join)
            value.pop_back();
        const int n = std::atoi(value.c_str());
        std::vector<std::pair<std::string, std::string>> pairs;
        if (reference_columns(find_alias(map, a1)->cls, find_alias(map, a2)->cls, n, pairs) != RC_OK)
            return RC_FAILED;
        std::string text;
        for (const auto &p : pairs)
            text += (text.empty() ? "" : " AND ") + a2 + "." + p.first + " = " + a1 + "." + p.second;
        // An outer join can only be written between tables of this query's own FROM list. A
        // starred link to an alias of the outer query, or to a second alias that is already
        // attached, becomes an ordinary condition in links.
        if (outer_join && find_alias(own, a2) != nullptr && find_alias(own, a1) != nullptr &&
            std::find(out.joined_right.begin(), out.joined_right.end(), a2) == out.joined_right.end()) {
            out.outer_joins.emplace_back(a1, a2 + "|" + text);
            out.joined_right.push_back(a2);
        } else {
            out.links += (out.links.empty() ? "" : " AND ") + text;
        }
    }
    return RC_OK;
}

// The EXISTS and NOT EXISTS clauses of the sub-queries.
Rc sub_query_text(const QueryStructure *qs, const QBLControlSet *ctl, const AliasMap &map, QueryText &q,
                  std::string &exists, std::string &not_exists)
{
    for (int k = 0; k < 2; ++k) {
        const uint16_t count = k == 0 ? qs->exists_count : qs->not_exists_count;
        QueryStructure *const *subs = k == 0 ? qs->exists : qs->not_exists;
        std::string &clause = k == 0 ? exists : not_exists;
        for (uint16_t s = 0; s < count && s < kMaxSubQueries; ++s) {
            std::string sub_cls, sub_text;
            // The sub-query sees all aliases of this query through map, which lets its conditions
            // refer to outer columns. It also shares q, so its values are bound along with those
            // of the whole statement.
            Rc rc = build(subs[s], ctl, &map, q, nullptr, sub_cls, sub_text);
            if (rc != RC_OK)
                return rc;
            clause += std::string(s == 0 ? "" : "AND ") + (k == 0 ? "EXISTS (" : "NOT EXISTS (") + sub_text + ") ";
        }
    }
    return RC_OK;
}

// The revision rule and the authorisation conditions of a top-level query.
Rc revision_and_rights(const std::string &target_cls, const QBLControlSet *ctl, const std::string &conds,
                       const std::string &revision_label, QueryText &q, std::string &revision, std::string &auth_where)
{
    // Found by searching the finished condition text, so the conditions must be built first. The
    // result tells revision_condition whether the caller already restricts the revision.
    const bool constrained =
        conds.find(revision_label) != std::string::npos || conds.find("TRG.REVISION") != std::string::npos;
    // Only RC_FAILED stops the query; other results that are not RC_OK are accepted.
    if (api::revision_condition(target_cls, "TRG", ctl, constrained, revision) == RC_FAILED)
        return RC_FAILED;
    if (api::authorisation_added(ctl) && !api::authorisation_off(ctl)) {
        char *f = nullptr, *w = nullptr;
        // Values of the authorisation conditions are added to the query's own list. Both texts are
        // released before the result is tested, so a failure does not leak them.
        Rc rc = DQUR_CreateAuthConditions(target_cls.c_str(), "TRG", nullptr, &f, &w, &q.values,
                                          ctl->commit_sign_flg != 0 ? 1 : 0);
        if (w != nullptr)
            auth_where = w;
        std::free(f);
        std::free(w);
        if (rc != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The FROM list: each own alias, outer joins attached to their first alias.
Rc from_list(const AliasMap &own, bool top, const LinkText &links, QueryText &q, std::string &from)
{
    // Only own aliases are listed. Those a sub-query takes from its outer query are already in the
    // outer FROM list, and repeating them would cut the connection between the two.
    for (const Alias &a : own) {
        if (top && q.add_class(a.name, a.cls) != 1)
            return RC_FAILED;
        if (std::find(links.joined_right.begin(), links.joined_right.end(), a.name) != links.joined_right.end())
            continue;
        // At the top level the table is written as "&TRG TRG", using the alias just registered
        // with add_class. A sub-query registers nothing and writes the class name itself.
        std::string item = top ? "&" + a.name + " " + a.name : a.cls + " " + a.name;
        for (const auto &[first, rest] : links.outer_joins) {
            if (first != a.name)
                continue;
            const std::string right = rest.substr(0, rest.find('|'));
            // Not null, because link_text records an outer join only when both aliases are the
            // query's own.
            const Alias *r = find_alias(own, right);
            item += " LEFT OUTER JOIN " + (top ? "&" + right : r->cls) + " " + right + " ON (" +
                rest.substr(rest.find('|') + 1) + ")";
        }
        from += (from.empty() ? " " : ", ") + item;
    }
    return RC_OK;
}

Rc build(QueryStructure *qs, const QBLControlSet *ctl, const AliasMap *outer, QueryText &q, MDscEl **layout,
         std::string &target_cls, std::string &statement)
{
    // A null outer map marks the top-level query. An empty map is still a sub-query: it gets no
    // default fields, sort, revision rule or rights.
    const bool top = outer == nullptr;
    AliasMap own, map;
    if (query_aliases(qs, outer, own, map) != RC_OK)
        return RC_FAILED;
    // Every query needs a target under the name TRG, but a sub-query may inherit it, because the
    // lookup includes the outer aliases.
    const Alias *trg = find_alias(map, "TRG");
    if (trg == nullptr)
        return RC_FAILED;
    target_cls = trg->cls;

    // The select list comes first: it gives sort_text the permitted fields and revision_and_rights
    // the label of the revision.
    SelectList select;
    Rc rc = select_list(qs, top, map, target_cls, q, layout, select);
    if (rc != RC_OK)
        return rc;

    std::string conds;
    rc = condition_text(qs->conds, map, ctl, q, conds);
    if (rc != RC_OK)
        return rc;

    std::string sort;
    rc = sort_text(qs, top, select.field_names, sort);
    if (rc != RC_OK)
        return rc;

    LinkText links;
    rc = link_text(qs, map, own, links);
    if (rc != RC_OK)
        return rc;

    // Built after the query's own conditions, so those are bound to q before the values of the
    // sub-queries.
    std::string exists, not_exists;
    rc = sub_query_text(qs, ctl, map, q, exists, not_exists);
    if (rc != RC_OK)
        return rc;

    std::string revision, auth_where;
    if (top && revision_and_rights(target_cls, ctl, conds, select.revision_label, q, revision, auth_where) != RC_OK)
        return RC_FAILED;

    std::string from;
    if (from_list(own, top, links, q, from) != RC_OK)
        return RC_FAILED;

    // A sub-query without select fields only has to show that a row exists, so a constant is
    // selected.
    statement = (top || !select.list.empty()) ? "SELECT DISTINCT " + select.list : "SELECT 1 ";
    statement += " FROM" + from;
    statement += where_parts({conds, revision, auth_where, links.links, exists, not_exists});
    if (top && !sort.empty())
        statement += " ORDER BY " + sort;
    if (statement.size() > kMaxText)
        return api::too_long("the statement", static_cast<long>(kMaxText), kAreaQuery);
    return RC_OK;
}

} // namespace

// A top-level query (text NULL) runs into the handle. With a text the
// structure is a sub-query under the outer aliases (alias -> class): only
// its statement is built and handed out (malloc'ed, the caller frees it).
// Condition values are bound, never written into a statement, so a
// sub-query text can stand on its own only when it binds nothing.
VPDMAPI_EXPORT int DAPI_QueryByCondition(QueryStructure *qs, QBLControlSet *control, ApiDescrHandle outer,
                                         ApiQueryHandle *handle, char **text)
{
    if (api::need_session() != RC_OK)
        return 3;
    // One of the two outputs is enough. When both are given the text wins, and the handle is not
    // touched.
    if (qs == nullptr || control == nullptr || (handle == nullptr && text == nullptr))
        return rc_number(api::bad_param("DAPI_QueryByCondition"));
    QueryText q;
    std::string cls;
    if (text != nullptr) {
        *text = nullptr;
        AliasMap outer_map;
        if (own_aliases(api::as_mdsc(outer), outer_map) != RC_OK)
            return 3;
        std::string statement;
        if (const Rc rc = build(qs, control, &outer_map, q, nullptr, cls, statement); rc != RC_OK)
            return rc_number(rc);
        // A bound value would be lost with q when this function returns, leaving a marker in the
        // text that refers to nothing.
        if (q.values != nullptr)
            return rc_number(mess_report("S-0249-COMM-PROGRAM_ERROR", "DAPI_QueryByCondition"));
        *text = api::dup_text(statement.c_str());
        return *text != nullptr ? 1 : rc_number(api::no_memory(kAreaQuery));
    }
    *handle = nullptr;
    MDscEl *layout = nullptr;
    // The statement goes straight into q.text, while the same call collects the values, columns
    // and classes in q. A partly built layout is freed here on failure; on success it is passed on
    // to run_query.
    Rc rc = build(qs, control, nullptr, q, &layout, cls, q.text);
    if (rc != RC_OK) {
        MDscFree(layout, 1);
        return rc_number(rc);
    }
    return rc_number(api::run_query(q, control, cls, layout, handle, true));
}

VPDMAPI_EXPORT int PRL_QueryByCondition1(QueryStructure *qs, QBLControlSet *control, ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    // Checked here as well so that the message names the function that was called. The common
    // function then runs without outer aliases and without a text, which makes it a top-level
    // query.
    if (qs == nullptr || control == nullptr || handle == nullptr)
        return rc_number(api::bad_param("PRL_QueryByCondition1"));
    return DAPI_QueryByCondition(qs, control, nullptr, handle, nullptr);
}

// The first form of the condition query, kept for callers bound to it: it
// takes seven arguments and does nothing.
VPDMAPI_EXPORT int PRL_QueryByCondition(void *, void *, void *, void *, void *, void *, void *)
{
    // 1 is the number for success, so old callers go on as if the call had worked; the arguments
    // are not looked at.
    return 1;
}
