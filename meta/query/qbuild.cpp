// meta/query/qbuild.cpp - assembling query-by-links and query-by-data
// statements from FROM and WHERE fragments.
//
// Slots (FROM / WHERE): 0 user conditions, 1 additional FROM / additional
// condition, 2 query authorisation, 3 select-list classes / the identity join
// of the not-linked subquery, 4 - / join conditions. A fragment is malloc'ed
// text or null; every builder frees its fragments on every way out.
#include "meta/query/qbuild.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_text.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qauth.h"
#include "meta/query/qtext.h"
#include "meta/query/usercond.h"
#include "meta/query/valuelist.h"

namespace {

// Assembles complete SELECT statements from separately built FROM and WHERE fragments: over a link
// class with its members, for targets that have no matching link, and over a single class. The
// builders fill numbered slots, merge the FROM slots into one list without duplicates, join the
// WHERE slots with AND and add the order. Merging FROM also marks in the link descriptor which
// members take part, and the join conditions are made from these marks, so the merge must run
// first. The value list grows across the steps, and the markers in the fragments depend on
// positions in it.
constexpr std::size_t MAX_TEXT = 32766;

using dqur_text::dup_text;
using dqur_text::rtrimmed;

[[nodiscard]] Rc too_long(const std::string &s)
{
    // A text of 32766 characters still passes; one of 32767 is reported.
    if (s.size() <= MAX_TEXT)
        return RC_OK;
    return mess_report("S-0218-COMM-TOO_LONG_STRING", "Common Functions", 2, "the query text",
                       (std::to_string(MAX_TEXT) + " characters").c_str());
}

// Merged FROM lists, WHERE texts and joins come through here as well as the finished statement, so
// a part that is too long by itself already stops the build.
[[nodiscard]] Rc hand_out(const std::string &s, char **out)
{
    if (too_long(s) != RC_OK)
        return RC_FAILED;
    *out = dup_text(s);
    if (!*out)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    return RC_OK;
}

// Five fragments that free themselves.
struct Fragments {
    std::array<char *, 5> slot{};
    ~Fragments() { clear(); }
    void clear()
    {
        for (char *&p : slot) {
            std::free(p);
            // Nulling the slot lets the same object be filled again after clear(), as the NOT
            // EXISTS builder does for its outer statement, and makes the later destructor call
            // harmless.
            p = nullptr;
        }
    }
    char **data() { return slot.data(); }
};

// Owner of a single malloc'ed text, for results taken through a char ** argument. Like Fragments
// it must not be copied.
struct FreeText {
    char *p = nullptr;
    ~FreeText() { std::free(p); }
};

// Upper-cased, runs of white space as one blank, no blanks at the ends or
// around commas.
std::string squeeze_upper(const char *text)
{
    std::string out;
    bool blank = false;
    for (const char *c = text; *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c))) {
            blank = true;
            continue;
        }
        // A blank is held back until the next character is known, so none is written at the start,
        // at the end or beside a comma: "  a  b , c " becomes "A B,C".
        if (blank && !out.empty() && *c != ',' && out.back() != ',')
            out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return out;
}

std::vector<std::string> split_commas(const std::string &text)
{
    std::vector<std::string> items;
    std::size_t at = 0;
    while (true) {
        // Empty items are kept: "A,,B" gives three items and an empty text gives one, so callers
        // have to deal with an empty item themselves.
        std::size_t comma = text.find(',', at);
        items.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return items;
}

bool valid_name(const std::string &name)
{
    return fsql::valid_identifier(name);
}

[[nodiscard]] Rc add_class_alias(MDscEl **class_alias, const std::string &alias, const std::string &table)
{
    short idx = -1;
    if (*class_alias)
        MDscFindValue(*class_alias, alias.c_str(), &idx);
    // An alias that is already listed keeps its table. This lets several merges share one list, as
    // the subquery and the outer statement of the NOT EXISTS builder do.
    if (idx >= 0)
        return RC_OK;
    return MDscAddEl(class_alias, 1, alias.c_str(), KDT_STR_TYPE, static_cast<short>(table.size()), 0, table.c_str());
}

// Marks the first member whose reference attribute refers to cls.
void mark_by_class(const char *link_class, LinkDescr *ld, short count, const std::string &cls)
{
    // If the structure of the link class cannot be read, nothing is marked and no error is
    // returned.
    ClassStructure *structure = nullptr;
    if (get_class_structure(link_class, &structure) != RC_OK)
        return;
    for (short i = 0; i < count; ++i) {
        // An entry with a negative member_no is the link itself, not a member, and an attribute
        // index beyond the structure is passed over.
        if (ld[i].member_no < 0 || ld[i].attr_index >= structure->count)
            continue;
        if (rtrimmed(structure->attrs[ld[i].attr_index].CLASS_REFERENCE) == cls) {
            // Stops after one member. When two members refer to the same class, a table given
            // without alias therefore joins the first; the second has to be addressed by its own
            // alias.
            ld[i].flags |= DQUR_EL_JOINED;
            return;
        }
    }
}

void mark_member(const char *link_class, const MDscEl *aliases, LinkDescr *ld, short count, const std::string &table,
                 const std::string &alias, bool has_alias)
{
    if (!has_alias) {
        mark_by_class(link_class, ld, count, table);
        return;
    }
    char cls[33] = "";
    char basic[33] = "";
    // An alias that names neither a member nor the link stands for a table of
    // its own and joins no member.
    if (DQUR_GetClassByExtAlias(alias.c_str(), link_class, aliases, ld, count, cls, basic) != RC_OK)
        return;
    // Basic aliases count members from 1 and member_no counts from 0, so "M2" marks the entry with
    // member_no 1. A number below 1, or one that matches no entry, falls through to the search by
    // class.
    if (basic[0] == 'M') {
        const int n = std::atoi(basic + 1);
        for (short i = 0; n >= 1 && i < count; ++i)
            if (ld[i].member_no == n - 1) {
                ld[i].flags |= DQUR_EL_JOINED;
                return;
            }
    }
    mark_by_class(link_class, ld, count, rtrimmed(cls));
}

// Appends the order attributes of cls that sel holds under alias.
[[nodiscard]] Rc default_order(const char *cls, const std::string &alias, const SelColumn *sel, std::string &text)
{
    MDscEl *order = nullptr;
    void *block = nullptr;
    Rc rc = MDscCreateOrderBy(&order, 0, 0, &block, cls);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // text already holds the statement, so whether this is the first item needs a flag of its own;
    // testing for an empty text would not do.
    bool first = true;
    for (const MDscEl *el = order; el && el->name; ++el) {
        bool held = false;
        for (const SelColumn *s = sel; s && s->alias[0]; ++s) {
            if (rtrimmed(s->alias) != alias)
                continue;
            const std::string attr = rtrimmed(s->attribute);
            // An attribute "*" selects every column of the alias and therefore covers any order
            // attribute.
            if (attr == "*" || attr == el->name)
                held = true;
        }
        // Stops at the first order attribute that is not selected instead of skipping it. With the
        // order A, B, C and a select of A and C, the result is sorted by A alone, since sorting by
        // A, C would be a different order.
        if (!held)
            break;
        text += first ? " ORDER BY " : ", ";
        text += alias + "." + el->name;
        first = false;
    }
    MDscFree(order, 1);
    return RC_OK;
}

// A text of "-" asks for no order at all, other text is taken over as written, and an empty one
// falls back to the default order of the class.
[[nodiscard]] Rc order_clause(const char *order_by, const char *cls, const std::string &alias, const SelColumn *sel,
                              std::string &text)
{
    const std::string ob = rtrimmed(order_by);
    if (ob == "-")
        return RC_OK;
    if (!ob.empty()) {
        text += " ORDER BY " + ob;
        return RC_OK;
    }
    return default_order(cls, alias, sel, text);
}

// " FROM ... WHERE ... [AND special]" behind the statement.
void append_from_where(std::string &stmt, const char *from, const char *where, const char *special)
{
    stmt += " FROM ";
    stmt += from ? from : "";
    const std::string sp = rtrimmed(special);
    // where comes bracketed from the merge, so special can follow with a plain AND; without a
    // where, special becomes the whole condition.
    if (where && *where) {
        stmt += " WHERE ";
        stmt += where;
        if (!sp.empty())
            stmt += " AND " + sp;
    } else if (!sp.empty()) {
        stmt += " WHERE " + sp;
    }
}

// Additional FROM into slot 1 of from, additional condition (references
// bound) into slot 1 of where.
[[nodiscard]] Rc additional_parts(const char *add_from, const char *add_cond, QueryDescrEl *preset, MethCtx *ctx,
                                  Fragments &from, Fragments &where, QueryDescrEl **values)
{
    // Null arguments become empty texts, which the merges skip. A null slot after these two lines
    // can thus only mean that memory ran out.
    from.slot[1] = dup_text(add_from ? add_from : "");
    where.slot[1] = dup_text(add_cond ? add_cond : "");
    if (!from.slot[1] || !where.slot[1])
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    // Works on the slot itself: the text there is exchanged for one whose references are markers,
    // and their values are added to the list.
    return DQUR_CreateAddConditions(preset, ctx, &where.slot[1], values);
}

[[nodiscard]] Rc check_select_list(const SelColumn *sel)
{
    for (const SelColumn *s = sel; s && s->alias[0]; ++s) {
        const std::string alias = rtrimmed(s->alias);
        const std::string attr = rtrimmed(s->attribute);
        // The names go into the statement as text, so they are checked before any of it is built;
        // "*" is accepted as an attribute only, not as an alias.
        if (!valid_name(alias) || (attr != "*" && !valid_name(attr)))
            return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, alias.c_str(), attr.c_str());
    }
    return RC_OK;
}

std::string target_alias(const MDscEl *aliases, const char *target, const char *cls)
{
    std::string a = dqur_alias_value(aliases, rtrimmed(target).c_str());
    // A leading "-" in the alias entry is not part of the name: "-P" gives "P". Without an entry
    // the class name serves as alias.
    if (!a.empty() && a[0] == '-')
        a.erase(0, 1);
    return a.empty() ? rtrimmed(cls) : a;
}

} // namespace

Rc dqur_default_order(const char *cls, const char *alias, const SelColumn *sel, std::string &text)
{
    return default_order(cls, rtrimmed(alias ? alias : cls), sel, text);
}

Rc DQUR_FromClauseMerge(char **fragments, short highest, const char *link_class, const MDscEl *aliases, LinkDescr *ld,
                        short count, char **from, MDscEl **class_alias)
{
    TraceScope trace("DQUR_FromClauseMerge");
    *from = nullptr;
    std::string out;
    std::vector<std::string> seen;
    // Slots are read from 0 to highest, highest included, and null or blank ones add nothing. An
    // entry keeps the place of its first occurrence, so the slot order fixes the order of the
    // tables.
    for (short f = 0; f <= highest; ++f) {
        if (!fragments[f])
            continue;
        std::string text = squeeze_upper(fragments[f]);
        if (text.empty())
            continue;
        std::vector<std::string> items = split_commas(text);
        for (std::string &item : items) {
            while (!item.empty() && item.front() == ' ')
                item.erase(0, 1);
            str_rtrim(item);
            const std::size_t blank = item.find(' ');
            const std::string table = item.substr(0, blank);
            const bool has_alias = blank != std::string::npos;
            // Without a blank the table is its own alias, which is also how it is entered in
            // class_alias.
            const std::string alias = has_alias ? item.substr(blank + 1) : table;
            if (!valid_name(table) || !valid_name(alias))
                return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, fragments[f]);
            // "PERSON PERSON" is reduced to "PERSON", so that the two spellings count as one entry
            // in the duplicate test.
            if (alias == table)
                item = table;
            bool dup = false;
            for (const std::string &s : seen)
                dup = dup || s == item;
            if (dup)
                continue;
            seen.push_back(item);
            if (!out.empty())
                out += ',';
            // The list names tables by marker, with the real table in class_alias: "person p,
            // person" becomes "&P P,&PERSON", with P and PERSON both standing for PERSON.
            out += "&" + alias;
            if (alias != table)
                out += " " + alias;
            if (add_class_alias(class_alias, alias, table) != RC_OK)
                return RC_FAILED;
            // Callers without a link descriptor pass null for ld and get the merged list without
            // any marking. An alias equal to its table is treated as no alias, which leads to the
            // search by class.
            if (ld)
                mark_member(link_class, aliases, ld, count, table, alias, has_alias && alias != table);
        }
    }
    if (out.empty())
        return RC_OK;
    return hand_out(out, from);
}

Rc DQUR_WhereClauseMerge(char **fragments, short highest, char **where, short not_linked)
{
    TraceScope trace("DQUR_WhereClauseMerge");
    *where = nullptr;
    std::string out;
    bool any = false;
    for (short f = 0; f <= highest; ++f) {
        if (!fragments[f] || rtrimmed(fragments[f]).empty())
            continue;
        // Slot 4 of a not-linked query is a subselect, not a condition. With a condition "a" in
        // front of it the text becomes "(a) AND NOT EXISTS ( SELECT ...)"; the opening bracket is
        // closed by the next slot or by the end.
        if (not_linked && f == 4)
            out += any ? ") AND NOT EXISTS (" : " NOT EXISTS(";
        else
            out += any ? ") AND (" : "(";
        out += fragments[f];
        any = true;
    }
    // Without any condition *where stays null, so that the caller writes no WHERE.
    if (!any)
        return RC_OK;
    out += ")";
    return hand_out(out, where);
}

void DQUR_AddJoinCondition(const ClassAttr &attr, const char *link_alias, const char *member_alias, std::string &text)
{
    char buf[300];
    // With a named reference attribute one comparison is enough. Without one the attribute refers
    // to the object's identity, which has two parts: attribute PART of link L and member P give
    // "L.PART=P.ZZ_ID AND L.DB_PART=P.DB_ZZ_ID".
    if (attr.ATTR_REFERENCE[0] != '\0')
        std::snprintf(buf, sizeof buf, "%s.%s=%s.%s", link_alias, attr.ATTR_NAME, member_alias, attr.ATTR_REFERENCE);
    else
        std::snprintf(buf, sizeof buf, "%s.%s=%s.%s AND %s.%s%s=%s.%s", link_alias, attr.ATTR_NAME, member_alias,
                      "ZZ_ID", link_alias, "DB_", attr.ATTR_NAME, member_alias, "DB_ZZ_ID");
    text += buf;
}

Rc DQUR_AddJoinCondGroup(const char *link_class, const LinkDescr &member, const char *link_alias, std::string &text)
{
    TraceScope trace("DQUR_AddJoinCondGroup");
    ClassStructure *structure = nullptr;
    IdentRec *ident = nullptr;
    if (get_class_structure(link_class, &structure) != RC_OK || get_main_ident(link_class, &ident) != RC_OK || !ident)
        return mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, link_class);
    const ClassAttr &attr = structure->attrs[member.attr_index];
    DQUR_AddJoinCondition(attr, link_alias, member.alias, text);
    // Group 0 means that the reference consists of this one attribute.
    if (attr.ATTR_REF_GROUP == 0)
        return RC_OK;
    KeyInIdRec *keys = nullptr;
    int16_t nkeys = 0;
    if (get_keys_in_id(ident->IDENTIFIER_ID, &keys, &nkeys) == RC_FAILED)
        return RC_FAILED;
    // A reference of several attributes shares a group number, and the search begins behind the
    // member's own key. With keys A, B, C in groups 1, 0, 1 and the member at A, the condition for
    // C is added and B is passed over.
    for (int k = member.key_index + 1; k < nkeys; ++k) {
        ClassAttr *other = nullptr;
        short pos = -1;
        if (get_attr_descr_local(structure, keys[k].ATTR_NAME, &other, &pos, 0) != RC_OK)
            continue;
        // Key attributes that refer to no class, or that belong to another reference, are no part
        // of this join.
        if (other->CLASS_REFERENCE[0] == '\0' || other->ATTR_REF_GROUP != attr.ATTR_REF_GROUP)
            continue;
        text += " AND ";
        DQUR_AddJoinCondition(*other, link_alias, member.alias, text);
    }
    return RC_OK;
}

Rc DQUR_CreateJoinConditions(const char *link_class, const LinkDescr *ld, short count, char **join)
{
    TraceScope trace("DQUR_CreateJoinConditions");
    *join = nullptr;
    IdentRec *ident = nullptr;
    if (get_main_ident(link_class, &ident) != RC_OK || !ident || ident->LINK_TYPE == 0)
        return mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, link_class);
    // The link's own entry, the one with a negative member_no, supplies the alias for the left
    // side of the comparisons.
    const char *link_alias = "";
    for (short i = 0; i < count; ++i)
        if (ld[i].member_no < 0) {
            link_alias = ld[i].alias;
            break;
        }
    std::string out;
    for (short i = 0; i < count; ++i) {
        // Members are joined only if DQUR_EL_JOINED is set, which FROM merging does for tables
        // that take part. Made before the merge, this text would lack their joins.
        if (ld[i].member_no < 0 || !(ld[i].flags & DQUR_EL_JOINED))
            continue;
        if (!out.empty())
            out += " AND ";
        if (DQUR_AddJoinCondGroup(link_class, ld[i], link_alias, out) != RC_OK)
            return RC_FAILED;
    }
    // With no member marked the result is an empty text rather than null, and the WHERE merge
    // leaves it out.
    return hand_out(out, join);
}

Rc DQUR_FromClauseForSelList(SelColumn *sel, const char *link_class, const MDscEl *aliases, const LinkDescr *ld,
                             short count, char **from, std::string &statement, const char *fixed_alias)
{
    TraceScope trace("DQUR_FromClauseForSelList");
    *from = nullptr;
    if (check_select_list(sel) != RC_OK)
        return RC_FAILED;
    statement = "SELECT DISTINCT ";
    std::string items;
    std::string columns;
    std::vector<std::string> seen;
    // An alias adds its FROM item when first met, while its columns are added for each element of
    // the list. The aliases in sel themselves are overwritten when fixed_alias is given, so later
    // steps see the new name.
    for (SelColumn *s = sel; s && s->alias[0]; ++s) {
        const std::string alias = rtrimmed(s->alias);
        bool met = false;
        for (const std::string &a : seen)
            met = met || a == alias;
        if (!met) {
            seen.push_back(alias);
            char cls[33] = "";
            const Rc rc = DQUR_GetClassByExtAlias(alias.c_str(), link_class, aliases, ld, count, cls, nullptr);
            if (rc == RC_FAILED)
                return RC_FAILED;
            if (fixed_alias)
                std::snprintf(s->alias, sizeof s->alias, "%s", rtrimmed(fixed_alias).c_str());
            const std::string now = rtrimmed(s->alias);
            std::string item;
            // An alias that the link descriptor does not know is no error: it is put into FROM as
            // a table of that name.
            if (rc == RC_OK)
                item = rtrimmed(cls) == now ? rtrimmed(cls) : rtrimmed(cls) + " " + now;
            else
                item = alias;
            if (!items.empty())
                items += ',';
            items += item;
        }
        if (!columns.empty())
            columns += ',';
        // The attribute name COUNT is a request for the number of rows and takes no alias in
        // front.
        if (rtrimmed(s->attribute) == "COUNT")
            columns += "COUNT(*)";
        else
            columns += rtrimmed(s->alias) + "." + rtrimmed(s->attribute);
    }
    statement += columns;
    // Without a fixed alias the link class itself is always added, since the joins run through it.
    // If the select list names it too, the FROM merge drops the repetition. With a fixed alias the
    // link belongs to the subquery and must stay out of this list.
    if (!fixed_alias) {
        const char *lnk = nullptr;
        if (DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &lnk) != RC_OK)
            return RC_FAILED;
        if (!items.empty())
            items += ',';
        items += rtrimmed(link_class) + " " + lnk;
    }
    return hand_out(items, from);
}

Rc DQUR_CreateSelectQBL(const char *link_class, const MDscEl *aliases, const char *target, SelColumn *sel,
                        QueryCondRec *conds, const char *add_from, const char *add_cond, QueryDescrEl *preset,
                        const char *special, const char *order_by, MethCtx *ctx, char **statement,
                        QueryDescrEl **values, MDscEl **class_alias, short flags, short case_flag)
{
    // The two outputs start out null because the condition builders extend *values from whatever
    // it holds. Values are added in the order user conditions, authorisation, additional
    // condition, and the markers in each fragment already carry the final numbers, so the slots
    // may be merged in any order without renumbering.
    TraceScope trace("DQUR_CreateSelectQBL");
    *statement = nullptr;
    *values = nullptr;
    LinkDescrOwner link;
    if (DQUR_CreateLinkDescriptor(link_class, aliases, target, &link.ld, &link.count) != RC_OK)
        return RC_FAILED;
    Fragments from, where;
    if (conds &&
        DQUR_CreateUDConditions(link_class, nullptr, conds, aliases, link.ld, link.count, &from.slot[0], &where.slot[0],
                                values, case_flag) != RC_OK)
        return RC_FAILED;
    char target_class[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class, link.ld, link.count, target, target_class) != RC_OK)
        return RC_FAILED;
    const std::string talias = target_alias(aliases, target, target_class);
    // The authorisation conditions are written for the target under the alias it has in this
    // statement, and DQUR_QBL_NO_AUTH leaves them out.
    if (!(flags & DQUR_QBL_NO_AUTH) &&
        DQUR_CreateAuthConditions(target_class, talias.c_str(), ctx, &from.slot[2], &where.slot[2], values,
                                  flags & DQUR_QBL_COMMIT) != RC_OK)
        return RC_FAILED;
    if (additional_parts(add_from, add_cond, preset, ctx, from, where, values) != RC_OK)
        return RC_FAILED;
    std::string stmt;
    if (DQUR_FromClauseForSelList(sel, link_class, aliases, link.ld, link.count, &from.slot[3], stmt, nullptr) != RC_OK)
        return RC_FAILED;
    FreeText from_text;
    // This call also sets the member marks in link.ld that the join conditions below are made
    // from.
    if (DQUR_FromClauseMerge(from.data(), 3, link_class, aliases, link.ld, link.count, &from_text.p, class_alias) != RC_OK)
        return RC_FAILED;
    from.clear();
    FreeText join;
    if (DQUR_CreateJoinConditions(link_class, link.ld, link.count, &join.p) != RC_OK)
        return RC_FAILED;
    std::string joins = join.p ? join.p : "";
    // An empty join text must stay empty: the merge then drops slot 4 and writes no NOT EXISTS
    // around nothing.
    if ((flags & DQUR_QBL_NOT_LINKED) && !joins.empty())
        joins = " SELECT 1 FROM " + rtrimmed(link_class) + " WHERE " + joins;
    where.slot[4] = dup_text(joins);
    FreeText where_text;
    if (DQUR_WhereClauseMerge(where.data(), 4, &where_text.p, flags & DQUR_QBL_NOT_LINKED) != RC_OK)
        return RC_FAILED;
    where.clear();
    append_from_where(stmt, from_text.p, where_text.p, special);
    // The order is written with the target's alias from the descriptor, and default order
    // attributes count only if the select list holds them under that alias.
    const char *sort_alias = nullptr;
    if (DQUR_GetExtAliasByBasicAlias(link.ld, link.count, target, &sort_alias) != RC_OK)
        return RC_FAILED;
    if (order_clause(order_by, target_class, rtrimmed(sort_alias), sel, stmt) != RC_OK)
        return RC_FAILED;
    return hand_out(stmt, statement);
}

Rc DQUR_CreateSelectQBLNotExist(const char *link_class, const MDscEl *aliases, const char *target, SelColumn *sel,
                                QueryCondRec *conds, const char *add_from, const char *add_cond, QueryDescrEl *preset,
                                const char *special, const char *order_by, MethCtx *ctx, char **statement,
                                QueryDescrEl **values, MDscEl **class_alias, short flags, short case_flag)
{
    TraceScope trace("DQUR_CreateSelectQBLNotExist");
    *statement = nullptr;
    *values = nullptr;
    LinkDescrOwner link;
    if (DQUR_CreateLinkDescriptor(link_class, aliases, target, &link.ld, &link.count) != RC_OK)
        return RC_FAILED;
    char target_class[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class, link.ld, link.count, target, target_class) != RC_OK)
        return RC_FAILED;
    const std::string talias = target_alias(aliases, target, target_class);
    // The outer statement reads the target alone, so a column under any other alias would have no
    // table to come from.
    for (const SelColumn *s = sel; s && s->alias[0]; ++s)
        if (rtrimmed(s->alias) != talias)
            return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, rtrimmed(s->alias).c_str(), s->attribute);

    FreeText user_from, user_where;
    if (conds &&
        DQUR_CreateUDConditions(link_class, nullptr, conds, aliases, link.ld, link.count, &user_from.p, &user_where.p,
                                values, case_flag) != RC_OK)
        return RC_FAILED;
    // The tables of the user conditions without the target. The target has to be missing from the
    // subquery's FROM, because naming it there would hide the outer row that the joins refer to.
    std::string others;
    if (user_from.p) {
        for (std::string item : split_commas(user_from.p)) {
            str_rtrim(item);
            if (item.empty())
                return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, user_from.p);
            // The alias is what follows the last blank: "PERSON P" gives P, and an item without a
            // blank is its own alias.
            const std::size_t blank = item.rfind(' ');
            const std::string alias = blank == std::string::npos ? item : item.substr(blank + 1);
            if (alias == talias)
                continue;
            if (!others.empty())
                others += ',';
            others += item;
        }
    }
    const char *lnk = nullptr;
    if (DQUR_GetExtAliasByBasicAlias(link.ld, link.count, "LNK", &lnk) != RC_OK)
        return RC_FAILED;

    // The subquery: link rows of the outer target row. Its joins name the
    // target's alias, so they correlate with the outer row directly; a second
    // copy of the target class would be run per subclass of its own and let
    // rows of the other subclasses through.
    Fragments from, where;
    from.slot[0] = dup_text(others);
    where.slot[0] = dup_text(user_where.p ? user_where.p : "");
    // The additional FROM and condition go into the subquery only; the outer statement does not
    // repeat them.
    if (additional_parts(add_from, add_cond, preset, ctx, from, where, values) != RC_OK)
        return RC_FAILED;
    from.slot[3] = dup_text(rtrimmed(link_class) + " " + lnk);
    FreeText sub_from;
    if (DQUR_FromClauseMerge(from.data(), 3, link_class, aliases, link.ld, link.count, &sub_from.p, class_alias) != RC_OK)
        return RC_FAILED;
    from.clear();
    // A target "M2" gives member 1. For a target of another form the value stays -1, which the
    // loop below cannot match.
    int target_member = -1;
    {
        const std::string t = rtrimmed(target);
        if (t.size() > 1 && t[0] == 'M')
            target_member = std::atoi(t.c_str() + 1) - 1;
    }
    // The target is absent from the subquery's FROM, so the merge has not marked it. Without this
    // mark its join would be missing and the subquery would no longer depend on the outer row.
    for (short i = 0; i < link.count; ++i)
        if (link.ld[i].member_no >= 0 && link.ld[i].member_no == target_member)
            link.ld[i].flags |= DQUR_EL_JOINED;
    if (DQUR_CreateJoinConditions(link_class, link.ld, link.count, &where.slot[4]) != RC_OK)
        return RC_FAILED;
    FreeText sub_where;
    // not_linked is 0 although this is the NOT EXISTS builder: slot 4 holds plain joins here, and
    // the NOT EXISTS is written around the whole subquery at the end.
    if (DQUR_WhereClauseMerge(where.data(), 4, &sub_where.p, 0) != RC_OK)
        return RC_FAILED;
    where.clear();
    std::string sub = " FROM " + std::string(sub_from.p ? sub_from.p : "");
    if (sub_where.p && *sub_where.p)
        sub += " WHERE " + std::string(sub_where.p);

    // The outer statement over the target.
    where.slot[0] = dup_text(user_where.p ? user_where.p : "");
    // The tables of the user conditions are needed again here, because the same conditions stand
    // in the outer WHERE. Both copies use the same markers, so their values are bound in the list
    // once.
    from.slot[0] = dup_text(others);
    if (DQUR_CreateAuthConditions(target_class, talias.c_str(), ctx, &from.slot[2], &where.slot[2], values,
                                  flags & DQUR_QBL_COMMIT) != RC_OK)
        return RC_FAILED;
    std::string stmt;
    // Passing the alias keeps the link class out of the outer FROM.
    if (DQUR_FromClauseForSelList(sel, link_class, aliases, link.ld, link.count, &from.slot[3], stmt, talias.c_str()) !=
        RC_OK)
        return RC_FAILED;
    FreeText outer_from, outer_where;
    // Null descriptor arguments: the joins are finished, so this merge needs no marks. It adds to
    // the class_alias that the subquery's merge began.
    if (DQUR_FromClauseMerge(from.data(), 3, nullptr, nullptr, nullptr, 0, &outer_from.p, class_alias) != RC_OK)
        return RC_FAILED;
    if (DQUR_WhereClauseMerge(where.data(), 3, &outer_where.p, 0) != RC_OK)
        return RC_FAILED;
    // WHERE can be written at once because the NOT EXISTS part always follows; the optional
    // conditions each bring their own AND behind them.
    stmt += " FROM " + std::string(outer_from.p ? outer_from.p : "") + " WHERE ";
    const std::string sp = rtrimmed(special);
    if (!sp.empty())
        stmt += sp + " AND ";
    if (outer_where.p && *outer_where.p)
        stmt += std::string(outer_where.p) + " AND ";
    // For target P and link L the statement has the form "SELECT DISTINCT P.NAME FROM &P P WHERE
    // (authorisation) AND NOT EXISTS (SELECT 1 FROM &L L WHERE (joins))".
    stmt += " NOT EXISTS (SELECT 1 " + sub + ")";
    if (order_clause(order_by, target_class, talias, sel, stmt) != RC_OK)
        return RC_FAILED;
    return hand_out(stmt, statement);
}

Rc DQUR_CreateSelectQBD(const char *cls, const char *alias, SelColumn *sel, QueryCondRec *conds, const char *add_from,
                        const char *add_cond, QueryDescrEl *preset, const char *special, const char *order_by,
                        MethCtx *ctx, char **statement, QueryDescrEl **values, MDscEl **class_alias, short commit,
                        short case_flag, short auth_switch)
{
    TraceScope trace("DQUR_CreateSelectQBD");
    *statement = nullptr;
    *values = nullptr;
    std::vector<char> squeezed(cls, cls + std::strlen(cls) + 1);
    const std::string klass = squeeze_upper(squeezed.data());
    const std::string a = rtrimmed(alias);
    // An empty alias is allowed and means that the class name is used; anything else has to be a
    // valid name, since both go into the statement as text.
    if (!valid_name(klass) || (!a.empty() && !valid_name(a)))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, cls);
    if (check_select_list(sel) != RC_OK)
        return RC_FAILED;
    std::string stmt = "SELECT DISTINCT ";
    bool first = true;
    for (const SelColumn *s = sel; s && s->alias[0]; ++s) {
        if (!first)
            stmt += ',';
        stmt += rtrimmed(s->alias) + "." + rtrimmed(s->attribute);
        first = false;
    }
    Fragments from, where;
    // The queried class takes the slot of the select-list classes, so it comes last in FROM unless
    // another fragment has named it already with the same alias.
    from.slot[3] = dup_text(a.empty() ? klass : klass + " " + a);
    if (conds &&
        DQUR_CreateUDConditions(klass.c_str(), a.empty() ? nullptr : a.c_str(), conds, nullptr, nullptr, 0,
                                &from.slot[0], &where.slot[0], values, case_flag) != RC_OK)
        return RC_FAILED;
    // The name by which the class is known in this statement, used for authorisation and order
    // alike.
    const std::string sort_alias = a.empty() ? klass : a;
    if (auth_switch &&
        DQUR_CreateAuthConditions(klass.c_str(), sort_alias.c_str(), ctx, &from.slot[2], &where.slot[2], values,
                                  commit) != RC_OK)
        return RC_FAILED;
    if (additional_parts(add_from, add_cond, preset, ctx, from, where, values) != RC_OK)
        return RC_FAILED;
    FreeText from_text, where_text;
    if (DQUR_FromClauseMerge(from.data(), 3, nullptr, nullptr, nullptr, 0, &from_text.p, class_alias) != RC_OK)
        return RC_FAILED;
    // Slot 4 stays null because a single class has no joins, and the merge passes it over.
    if (DQUR_WhereClauseMerge(where.data(), 4, &where_text.p, 0) != RC_OK)
        return RC_FAILED;
    append_from_where(stmt, from_text.p, where_text.p, special);
    if (order_clause(order_by, klass.c_str(), sort_alias, sel, stmt) != RC_OK)
        return RC_FAILED;
    return hand_out(stmt, statement);
}
