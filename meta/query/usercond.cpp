// meta/query/usercond.cpp - condition text from query-frame rows.
//
// Each row gives "divider (alias.attribute) operator &k"; the value of row s
// becomes value-list element k+s. Text values are translated for LIKE ("*"
// and "?" wildcards); an ordering comparison on a user-defined type compares
// the order numbers of the type's values through ZZ_UDCDTYPE.
#include "meta/query/usercond.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qtext.h"
#include "meta/query/valuelist.h"

namespace {

using dqur_text::dup_text;
using dqur_text::rtrimmed;

// Runs of whitespace shrink to one blank, and blanks at either end vanish, because a blank is held
// back until the next visible character arrives and is dropped while the result is still empty. "
// a   b " becomes "a b".
std::string squeezed(const std::string &text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Matches the whole operator text, so a row cannot ask for LIKE itself; that operator only arises
// later, when a value turns out to hold wildcards.
bool comparison(const std::string &op)
{
    static const char *const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (const char *o : ops)
        if (op == o)
            return true;
    return false;
}

// Appends item to the comma-separated list unless it is already a whole item.
void add_from_item(std::string &items, const std::string &item)
{
    std::size_t at = 0;
    while (at <= items.size()) {
        std::size_t comma = items.find(',', at);
        // Whole items are compared, not substrings: "PART" is still added to "PARTS,ORDER P",
        // while a second "ORDER P" is dropped.
        if (items.substr(at, comma == std::string::npos ? std::string::npos : comma - at) == item)
            return;
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    if (!items.empty())
        items += ',';
    items += item;
}

// An alias equal to the class name adds nothing, so ("part", "part") gives "PART" and ("part",
// "p") gives "PART P". Uppercasing here lets add_from_item recognise duplicates by plain
// comparison.
std::string from_item(const std::string &cls, const std::string &alias)
{
    if (alias.empty() || alias == cls)
        return str_uppered(cls);
    return str_uppered(cls + " " + alias);
}

// Replaces the value id in el by the ORDER_NO of that value of the type.
[[nodiscard]] Rc order_number_of(const char *type_name, QueryDescrEl &el)
{
    MDscEl *dsc = nullptr;
    short pos = 0;
    // The value buffer is read as a 16-bit id and later overwritten in place with a 16-bit order
    // number, so the element keeps its buffer. A long ORDER_NO is narrowed to fit.
    const short id = *static_cast<const int16_t *>(el.value);
    Rc rc = UDTP_GetMDscById(type_name, "dummy", 0, id, &dsc, &pos);
    if (rc == RC_OK) {
        short idx = -1;
        const void *order = MDscFindValue(dsc, "ORDER_NO", &idx);
        if (idx >= 0 && order) {
            const int16_t value = dsc[idx].type == KDT_LONG_TYPE ? static_cast<int16_t>(unaligned_load<int32_t>(order))
                                                                 : unaligned_load<int16_t>(order);
            unaligned_store(el.value, value);
        }
        MDscFree(dsc, 1);
    }
    UDTP_FrameFree("dummy");
    // An id that is not found counts as success, and el.value then keeps what it held.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

// Checks one divider and carries the running parenthesis balance from call to call through
// *parentheses. A nonzero row means the divider stands before a condition and may hold logic
// words; zero means the ending record, where only blanks and parentheses of a single kind pass.
Rc DQUR_CheckDividers(const char *divider, short row, short first_row, short *parentheses)
{
    TraceScope trace("DQUR_CheckDividers");
    std::string text = str_uppered(std::string(divider ? divider : "").substr(0, 29));
    enum { none, opening, closing } first = none;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '(') {
            if (!row && first == closing)
                return mess_report("S-0032-COMM-UNEXPECTED_PARENTH", DQUR_AREA);
            if (first == none)
                first = opening;
            ++*parentheses;
            ++i;
            continue;
        }
        if (c == ')') {
            if (!row && first == opening)
                return mess_report("S-0032-UNEXPECTED_PARENTH", DQUR_AREA);
            if (first == none)
                first = closing;
            // The balance may not drop below zero at any point, so ") (" fails at its first
            // character when nothing is open, although its counts match.
            if (*parentheses <= 0)
                return mess_report("S-0033-NO_PARENTH_BALANCE", DQUR_AREA);
            --*parentheses;
            ++i;
            continue;
        }
        if (!row)
            return mess_report("S-0034-UNEXPECTED_TEXT", DQUR_AREA, 1, text.c_str() + i);
        // A word ends at a blank or a parenthesis, so "AND(" is read as "AND" followed by "(".
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '(' && text[j] != ')')
            ++j;
        const std::string word = text.substr(i, j - i);
        // NOT may precede any condition, but AND and OR need a condition to their left and are
        // refused on the first row.
        const bool ok = word == "NOT" || (!first_row && (word == "AND" || word == "OR"));
        if (!ok)
            return mess_report("S-0202-INV_LOGIC_OPER", DQUR_AREA, 1, word.c_str());
        i = j;
    }
    return RC_OK;
}

// Only a non-null value for a text column without a user-defined type is translated; anything else
// returns RC_OK untouched, as does a column whose type lookup fails. *wildcard tells the caller to
// switch to a LIKE operator.
Rc DQUR_ConditionValue(const char *el_class, const char *attr_name, const ClassAttr &attr, QueryDescrEl &el,
                        bool *wildcard)
{
    *wildcard = false;
    short col_type = 0, col_len = 0;
    const bool text_column = attr.UDTP_REFERENCE[0] == '\0' && el.value &&
        get_db_attribute_type(el_class, attr_name, &col_type, &col_len) == RC_OK &&
        col_type == KDT_STR_TYPE;
    if (!text_column)
        return RC_OK;
    char *like = nullptr;
    short has = 0;
    if (FSQL_WildCard(static_cast<char *>(el.value), &like, &has) != RC_OK)
        return RC_FAILED;
    if (dqur_text::like_value(like, col_len, DQUR_AREA, &el.value) != RC_OK)
        return RC_FAILED;
    if (has) {
        el.unused = 1;
        *wildcard = true;
    }
    return RC_OK;
}

// Builds the from and where texts and appends one value-list element per row. conds must end with
// a record whose table is blank, since that record stops the count and its divider is read too.
// With no rows the result is RC_OK with both texts null and the value list untouched.
Rc DQUR_CreateUDConditions(const char *cls, const char *alias, QueryCondRec *conds, const MDscEl *aliases,
                           const LinkDescr *ld, short count, char **from, char **where, QueryDescrEl **values,
                           short case_flag)
{
    TraceScope trace("DQUR_CreateUDConditions");
    *from = nullptr;
    *where = nullptr;
    short n = 0;
    while (conds && !rtrimmed(conds[n].element.table).empty())
        ++n;
    if (n == 0)
        return RC_OK;
    // k is the index of the first new element; elements already in the list stay in front of it.
    short k = 0;
    if (DQUR_ReallocQueryDescr(values, n, &k) != RC_OK)
        return RC_FAILED;
    std::string text, items;
    short parentheses = 0;
    Rc rc = RC_OK;
    for (short s = 0; s < n && rc == RC_OK; ++s) {
        QueryCondRec &row = conds[s];
        QueryDescrEl &el = (*values)[k + s];
        el = row.element;
        // The pointer moves rather than being shared. After an error in row s, the values of rows
        // 0 to s belong to the list and those of later rows still belong to conds.
        row.element.value = nullptr; // the list owns it now
        // A given alias overrides the table name of every row.
        std::string name = alias ? rtrimmed(alias) : rtrimmed(el.table);
        std::string a = name;
        short idx = -1;
        if (aliases)
            MDscFindValue(aliases, name.c_str(), &idx);
        // A name found in aliases stands for a class, so el.table is replaced by that class. The
        // alias value loses a leading "-" ("-C1" gives "C1"), and an empty one falls back to the
        // class name.
        if (aliases && idx >= 0) {
            char member_class[33] = "";
            if (DQUR_GetClassByBasicAlias(cls, ld, count, name.c_str(), member_class) != RC_OK)
                return RC_FAILED;
            str_copy_bounded(el.table, member_class, std::min<std::size_t>(32, sizeof el.table - 1));
            a = dqur_alias_value(aliases, name.c_str());
            if (!a.empty() && a[0] == '-')
                a.erase(0, 1);
            if (a.empty())
                a = rtrimmed(member_class);
        }
        a = squeezed(a);
        const std::string el_class = squeezed(rtrimmed(el.table));
        str_copy_bounded(el.table, el_class.c_str(), sizeof el.table - 1);
        std::string op = rtrimmed(row.op);
        if (!comparison(op))
            return mess_report("E-0215-COMM-QUERY-FORM", "Query Method", 1, op.c_str());

        const std::string attr_name = rtrimmed(el.column);
        ClassAttr *attr = nullptr;
        if (get_attr_descriptor(el_class.c_str(), attr_name.c_str(), &attr, 1) != RC_OK)
            return RC_FAILED;
        // Alias and attribute are written into the condition text itself, unlike the value, which
        // is only referred to by its marker, so both must be valid identifiers.
        if (!fsql::valid_identifier(a) || !fsql::valid_identifier(attr_name))
            return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, a.c_str());
        const bool udt = attr->UDTP_REFERENCE[0] != '\0';
        bool wildcard = false;
        if (DQUR_ConditionValue(el_class.c_str(), attr_name.c_str(), *attr, el, &wildcard) != RC_OK)
            return RC_FAILED;
        // A pattern can only be matched or not matched. "A*" with "=" becomes LIKE, but with "<"
        // it is rejected. The blanks in the new operators matter because the format strings below
        // put none around the operator.
        if (wildcard) {
            if (op == "=")
                op = " LIKE ";
            else if (op == "<>")
                op = " NOT LIKE ";
            else
                return mess_report("E-0215-COMM-QUERY-FORM", "Query Method", 1, op.c_str());
        }
        std::string d = row.divider;
        d = d.substr(0, 9);
        // A blank divider between two rows means AND; on the first row it stays blank.
        if (rtrimmed(d.c_str()).empty() && s > 0)
            d = " AND ";
        if (DQUR_CheckDividers(d.c_str(), 1, s == 0, &parentheses) != RC_OK)
            return RC_FAILED;
        // Keeps words from running together: "OR (" on a later row becomes " OR (", and "AND"
        // becomes " AND ".
        std::string piece = (s == 0 || d.empty() || d[0] == ')' || d[0] == ' ') ? d : " " + d;
        if (!piece.empty() && piece.back() != '(' && piece.back() != ' ')
            piece += ' ';
        const bool empty_short = udt && el.value && *static_cast<const int16_t *>(el.value) == -32767;
        char cond[512];
        // Markers count from one while elements count from zero: with k = 2, row 0 fills element 2
        // and is written as &3.
        const int marker = k + s + 1;
        // For a user-defined type "=" compares the stored value directly. Other operators, "<>"
        // included, go through the order numbers, except when the value is -32767.
        if (op == "=" || op == " LIKE " || op == " NOT LIKE " || !udt || empty_short) {
            // Without case_flag both sides are uppercased, the column in the condition text and
            // the value in its own buffer, so "Bolt" is compared as "BOLT".
            if (!case_flag && attr->ATTR_TYPE == KDT_STR_TYPE) {
                std::snprintf(cond, sizeof cond, "UPPER(%s(%s.%s))%s&%d", FSQL_GetColumnFunc(), a.c_str(),
                              attr_name.c_str(), op.c_str(), marker);
                for (char *c = static_cast<char *>(el.value); c && *c; ++c)
                    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            } else {
                std::snprintf(cond, sizeof cond, "%s(%s.%s)%s&%d", FSQL_GetColumnFunc(), a.c_str(), attr_name.c_str(),
                              op.c_str(), marker);
            }
            if (wildcard)
                std::strncat(cond, " escape '/'", sizeof cond - std::strlen(cond) - 1);
        } else {
            // The inner select finds the ids whose order number satisfies the operator, for
            // example "C.STATE in (select VALUE_ID ... and ORDER_NO < &4)".
            std::snprintf(cond, sizeof cond, "%s.%s in (select %s             from %s where %s = '%s' and %s %s &%d)",
                          a.c_str(), attr_name.c_str(), "VALUE_ID", "ZZ_UDCDTYPE", "TYPE_NAME",
                          rtrimmed(attr->UDTP_REFERENCE).c_str(), "ORDER_NO", op.c_str(), marker);
            if (!fsql::valid_identifier(rtrimmed(attr->UDTP_REFERENCE)))
                return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, attr->UDTP_REFERENCE);
            // The marker is now compared with ORDER_NO, so the element must carry the order number
            // instead of the value id.
            if (order_number_of(attr->UDTP_REFERENCE, el) != RC_OK)
                return RC_FAILED;
        }
        text += piece + cond;
        add_from_item(items, from_item(el_class, a));
    }
    // The ending record: a trailing divider (closing parentheses).
    const QueryCondRec &end = conds[n];
    if (!rtrimmed(end.divider).empty()) {
        if (DQUR_CheckDividers(end.divider, 0, 0, &parentheses) != RC_OK)
            return RC_FAILED;
        text += end.divider;
    }
    std::string a = alias ? rtrimmed(alias) : "";
    if (!alias && aliases) {
        a = dqur_alias_value(aliases, "LNK");
        if (!a.empty() && a[0] == '-')
            a.erase(0, 1);
    }
    // The class itself is always listed, even if no row names it. Its alias is the given one, or
    // else the "LNK" entry of aliases.
    add_from_item(items, from_item(squeezed(rtrimmed(cls)), squeezed(a)));
    *from = dup_text(items);
    *where = dup_text(text);
    if (!*from || !*where)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    // A parenthesis may open in one row and close in a later one or in the ending record, so the
    // balance can only be judged here. On this failure *from and *where are already set.
    if (parentheses != 0)
        return mess_report("S-0033-NO_PARENTH_BALANCE", DQUR_AREA);
    return RC_OK;
}
