// meta/query/kwquery.cpp - keyword conditions and the keyword-query
// statement.
//
// Each condition row becomes an EXISTS subquery over the keyword link class
// (alias "L") joined to the queried object (alias "TRG"), or an IN subquery
// when the link refers to the class through one attribute with an
// ATTR_REFERENCE. Rows are joined left to right by AND / OR without
// parentheses, so AND binds first.
#include "meta/query/kwquery.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/dictionary.h"
#include "meta/query/qauth.h"
#include "meta/query/qbuild.h"
#include "meta/query/qtext.h"
#include "meta/query/valuelist.h"

namespace {

constexpr const char *KW_AREA = "QUERY by KeyWords";

using dqur_text::dup_text;
using dqur_text::rtrimmed;

// Kept for the whole process once filled. Empty means not loaded yet, which works because the
// function below never stores an empty text.
std::string not_exist_text;

// Gives the operation text that marks a negated row, as the dictionary words it. When the lookup
// fails or yields blanks, the key KWNotExist itself is used and cached, so a later dictionary
// entry is not picked up.
const std::string &not_exist_operation()
{
    if (not_exist_text.empty()) {
        char text[256] = "";
        if (DICT_GetAccess("KWNotExist", text, sizeof text, 0) != RC_OK || rtrimmed(text).empty())
            std::snprintf(text, sizeof text, "%s", "KWNotExist");
        not_exist_text = rtrimmed(text);
    }
    return not_exist_text;
}

// Compares without regard to case or trailing blanks, so "or " counts as OR. Any other divider, an
// empty one included, is taken as AND by the callers.
bool is_or(const char *divider)
{
    std::string d = rtrimmed(divider);
    for (char &c : d)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return d == "OR";
}

// Holds a text that a function hands out through the address of p, and frees it on whichever path
// the scope is left; a text that was never set is null, which free accepts.
struct FreeText {
    char *p = nullptr;
    ~FreeText() { std::free(p); }
};

} // namespace

// Picks the first class that refers both to cls and to KEY_GLOSS. link_class and kw_attr must have
// room for 33 bytes. A caller that passes no join gets only these two names; RC_NOT_FOUND means
// that cls has no keyword link class. The texts handed out belong to the caller.
Rc DQUR_KwrdGetLinkClass(const char *cls, char *link_class, char *kw_attr, char **join, char **in_left, char **in_right)
{
    TraceScope trace("DQUR_KwrdGetLinkClass");
    if (join)
        *join = nullptr;
    if (in_left)
        *in_left = nullptr;
    if (in_right)
        *in_right = nullptr;
    ClassRefRec *rows = nullptr;
    short count = 0;
    const Rc rc = referencing_classes(cls, &rows, &count);
    if (rc == RC_FAILED)
        return RC_FAILED;
    std::unique_ptr<ClassRefRec[]> owned(rows);
    for (short i = 0; i < count; ++i) {
        // A class with several references to cls has several rows, one after the other; it is
        // examined at the first of them only.
        if (i > 0 && std::strcmp(rows[i].CLASS_ID, rows[i - 1].CLASS_ID) == 0)
            continue;
        ClassRefRec *own = nullptr;
        short own_count = 0;
        if (referenced_classes(rows[i].CLASS_ID, &own, &own_count) == RC_FAILED)
            return RC_FAILED;
        const ClassRefRec *kw = nullptr;
        for (short j = 0; j < own_count && !kw; ++j)
            if (rtrimmed(own[j].CLASS_REFERENCE) == "KEY_GLOSS")
                kw = &own[j];
        if (!kw)
            continue;
        std::snprintf(link_class, 33, "%s", rtrimmed(rows[i].CLASS_ID).c_str());
        std::snprintf(kw_attr, 33, "%s", rtrimmed(kw->ATTR_NAME).c_str());
        if (!join)
            return RC_OK;
        std::string text;
        short n = 0;
        // Every reference of the link class to cls becomes part of the join. An attribute KEY_A
        // that refers to ITEM_KEY gives L.KEY_A=TRG.ITEM_KEY; without an ATTR_REFERENCE it stands
        // for the object's id pair and gives L.KEY_A=TRG.ZZ_ID AND L.DB_KEY_A=TRG.DB_ZZ_ID.
        for (short j = i; j < count && std::strcmp(rows[j].CLASS_ID, rows[i].CLASS_ID) == 0; ++j, ++n) {
            const std::string a = rtrimmed(rows[j].ATTR_NAME);
            const std::string r = rtrimmed(rows[j].ATTR_REFERENCE);
            if (!text.empty())
                text += " AND ";
            if (r.empty())
                text += "L." + a + "=TRG.ZZ_ID AND L.DB_" + a + "=TRG.DB_ZZ_ID";
            else
                text += "L." + a + "=TRG." + r;
        }
        // An IN subquery compares a single column, so its two sides are given only when one named
        // attribute makes up the whole join. Otherwise they stay null, which tells the callers to
        // use EXISTS.
        if (n == 1 && !rtrimmed(rows[i].ATTR_REFERENCE).empty() && in_left && in_right) {
            *in_left = dup_text("TRG." + rtrimmed(rows[i].ATTR_REFERENCE));
            *in_right = dup_text("L." + rtrimmed(rows[i].ATTR_NAME));
        }
        *join = dup_text(text);
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

// Works on the current row of conds, so the caller selects the row first, and el must already name
// the link class and keyword attribute, whose length is looked up here. On success el->value holds
// the value to bind, and *op_index is 0 for equality or 2 for LIKE, an index into the callers' ops
// tables.
Rc DQUR_FieldAnalize(Array *conds, QueryDescrEl *el, short *op_index, short *negated)
{
    TraceScope trace("DQUR_FieldAnalize");
    short f1 = -1, f2 = -1;
    const char *operation = static_cast<const char *>(ArrayFindValueCurrRow(conds, "OPERATION", &f1));
    const char *keyword = static_cast<const char *>(ArrayFindValueCurrRow(conds, "KEYWORD", &f2));
    if (f1 < 0 || f2 < 0 || !operation || !keyword)
        return mess_report("E-2120-INV_QUERY_ARRAY", KW_AREA);
    *negated = rtrimmed(operation) == not_exist_operation() ? 1 : 0;
    // The wildcard check gets a writable copy, terminating zero included, so the keyword in the
    // array row is not touched.
    std::vector<char> text(keyword, keyword + std::strlen(keyword) + 1);
    char *like = nullptr;
    short wildcard = 0;
    if (FSQL_WildCard(text.data(), &like, &wildcard) != RC_OK)
        return RC_FAILED;
    short type = 0, length = 0;
    // An unknown attribute type is no error here; the value is then built with length 0.
    if (get_db_attribute_type(el->table, el->column, &type, &length) != RC_OK)
        length = 0;
    if (dqur_text::like_value(like, length, KW_AREA, &el->value) != RC_OK)
        return RC_FAILED;
    el->unused = wildcard ? 1 : 0;
    *op_index = wildcard ? 2 : 0;
    return RC_OK;
}

// Turns all rows into one condition text and appends their values to those already in *values. No
// rows is a success with *where left null. It has to run after the other conditions have added
// their values, because the marker numbers continue from there.
Rc DQUR_PrepKeywPart(const char *cls, Array *conds, char **where, QueryDescrEl **values)
{
    TraceScope trace("DQUR_PrepKeywPart");
    *where = nullptr;
    const int32_t n = conds ? conds->row_count : 0;
    if (n == 0)
        return RC_OK;
    short k = 0;
    if (DQUR_ReallocQueryDescr(values, static_cast<short>(n), &k) != RC_OK)
        return RC_FAILED;
    short dividers = -1;
    MDscFindValue(conds->descr, "SPEC_DIVIDERS", &dividers);
    if (dividers < 0)
        return mess_report("E-2120-INV_QUERY_ARRAY", KW_AREA);
    char link_class[33] = "", kw_attr[33] = "";
    FreeText join, in_left, in_right;
    const Rc rc = DQUR_KwrdGetLinkClass(cls, link_class, kw_attr, &join.p, &in_left.p, &in_right.p);
    if (rc != RC_OK)
        return rc;
    static const char *const ops[] = {"=", "", " LIKE "};
    std::string text;
    for (int32_t r = 0; r < n; ++r) {
        if (ArraySetCurrent(conds, r) != RC_OK)
            return RC_FAILED;
        // The divider of a row joins it to the row before, so that of the first row is never read.
        if (r > 0) {
            const char *d = static_cast<const char *>(ArrayFindValueCurrRow(conds, "SPEC_DIVIDERS", nullptr));
            text += is_or(d) ? " OR " : " AND ";
        }
        // With two values already in the list k is 2, so the first keyword goes to index 2 and its
        // marker is &3. The list is not enlarged inside the loop, which keeps this reference
        // valid.
        QueryDescrEl &el = (*values)[k + r];
        sql_list_name(el, link_class, kw_attr);
        short op = 0, negated = 0;
        if (DQUR_FieldAnalize(conds, &el, &op, &negated) != RC_OK)
            return RC_FAILED;
        const char *escape = op == 2 ? " escape '/'" : "";
        char cond[1024];
        // For a link class KWL with keyword attribute KW, joined over ITEM_KEY, the first row
        // reads TRG.ITEM_KEY IN (SELECT L.ITEM_KEY FROM KWL L WHERE L.KW = &1). The alias L can be
        // used again in each row because it is local to its subquery.
        if (in_left.p)
            std::snprintf(cond, sizeof cond, "%s IN (SELECT %s FROM %s %s WHERE %s.%s %s &%d%s)", in_left.p, in_right.p,
                          link_class, "L", "L", kw_attr, ops[op], k + r + 1, escape);
        else
            std::snprintf(cond, sizeof cond, "EXISTS (SELECT 1 FROM %s %s WHERE (%s) AND %s.%s %s &%d%s)", link_class,
                          "L", join.p ? join.p : "", "L", kw_attr, ops[op], k + r + 1, escape);
        // The NOT stands before the whole subquery, so the row asks for objects without any link
        // to the keyword, not for objects that have some other keyword.
        if (negated)
            text += "NOT ";
        text += cond;
    }
    *where = dup_text(text);
    if (!*where)
        return mess_report("S-0200-COMM-NOMEMORY", KW_AREA);
    return RC_OK;
}

// Builds one statement from the selected columns, the class's authorisation, the caller's
// additions and the keyword rows. Values are appended in the order authorisation, preset,
// keywords, and the markers are numbered to match, so these steps cannot be swapped freely. The
// aliases in the caller's sel are overwritten with TRG. A class without a keyword link class ends
// in RC_NOT_FOUND if there are keyword rows.
Rc DQUR_CreateSelectQBKW(const char *cls, SelColumn *sel, const char *add_from, const char *add_cond,
                         QueryDescrEl *preset, const char *special, MethCtx *ctx, char **statement,
                         QueryDescrEl **values, MDscEl **class_alias, Array *conds, short commit)
{
    TraceScope trace("DQUR_CreateSelectQBKW");
    *statement = nullptr;
    *values = nullptr;
    const std::string klass = rtrimmed(cls);
    if (!fsql::valid_identifier(klass))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", DQUR_AREA, 1, cls);
    std::string stmt = "SELECT DISTINCT ";
    bool first = true;
    for (SelColumn *s = sel; s && s->alias[0]; ++s) {
        const std::string attr = rtrimmed(s->attribute);
        if (attr != "*" && !fsql::valid_identifier(attr))
            return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, "TRG", attr.c_str());
        std::snprintf(s->alias, sizeof s->alias, "TRG");
        if (!first)
            stmt += ',';
        stmt += "TRG." + attr;
        first = false;
    }
    IdentRec *ident = nullptr;
    // The identifier is not used further on; the call makes sure that the class has one before
    // anything is built.
    if (get_main_ident(klass.c_str(), &ident) != RC_OK || !ident)
        return mess_report("S-0029-INV_LINK_CLASS", DQUR_AREA, 1, klass.c_str());
    std::array<char *, 5> from{}, where{};
    // Each pointer is set to null as it is freed, so running this twice does no harm. Slots that
    // were never filled are null too.
    auto free_all = [&] {
        for (char *&p : from)
            std::free(std::exchange(p, nullptr));
        for (char *&p : where)
            std::free(std::exchange(p, nullptr));
    };
    // Runs the clean-up at every return below. It is declared after the two arrays and therefore
    // destroyed before them, while the captured references are still valid.
    struct Guard {
        std::function<void()> f;
        ~Guard() { f(); }
    } guard{free_all};
    from[3] = dup_text(klass + " TRG");
    if (DQUR_CreateAuthConditions(klass.c_str(), "TRG", ctx, &from[2], &where[2], values, commit) != RC_OK)
        return RC_FAILED;
    from[1] = dup_text(add_from ? add_from : "");
    where[1] = dup_text(add_cond ? add_cond : "");
    if (DQUR_CreateAddConditions(preset, ctx, &where[1], values) != RC_OK)
        return RC_FAILED;
    FreeText from_text, where_text;
    if (DQUR_FromClauseMerge(from.data(), 3, nullptr, nullptr, nullptr, 0, &from_text.p, class_alias) != RC_OK)
        return RC_FAILED;
    // The keyword text takes the first slot although it is built last. The order of the texts does
    // not matter for binding, since each marker carries its own number.
    const Rc rc = DQUR_PrepKeywPart(klass.c_str(), conds, &where[0], values);
    if (rc != RC_OK)
        return rc;
    if (DQUR_WhereClauseMerge(where.data(), 4, &where_text.p, 0) != RC_OK)
        return RC_FAILED;
    stmt += " FROM " + std::string(from_text.p ? from_text.p : "");
    const std::string sp = rtrimmed(special);
    // The special condition comes last and needs its own WHERE only when the merged conditions are
    // empty.
    if (where_text.p && *where_text.p) {
        stmt += " WHERE " + std::string(where_text.p);
        if (!sp.empty())
            stmt += " AND " + sp;
    } else if (!sp.empty()) {
        stmt += " WHERE " + sp;
    }
    *statement = dup_text(stmt);
    if (!*statement)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    return RC_OK;
}

namespace {

// The keyword conditions of rows first..last joined by AND, their values
// appended to values (numbered from its current count).
[[nodiscard]] Rc group_conditions(const char *link_class, const char *kw_attr, const char *join, const char *in_left,
                                  const char *in_right, Array *conds, int32_t first, int32_t last,
                                  std::vector<QueryDescrEl> &values, std::string &text)
{
    static const char *const ops[] = {"=", "", " LIKE "};
    // The dividers are not read here: the rows of a group are always joined by AND, because the
    // caller has already cut the list at each OR.
    for (int32_t r = first; r <= last; ++r) {
        if (ArraySetCurrent(conds, r) != RC_OK)
            return RC_FAILED;
        QueryDescrEl el{};
        sql_list_name(el, link_class, kw_attr);
        short op = 0, negated = 0;
        const Rc rc = DQUR_FieldAnalize(conds, &el, &op, &negated);
        // The element has not reached values yet, so the clean-up in the caller would miss its
        // value.
        if (rc != RC_OK) {
            std::free(el.value);
            return rc;
        }
        // Markers count from 1, so the size after the append is the number of this value: behind
        // two base values the first keyword gets &3.
        values.push_back(el);
        const int marker = static_cast<int>(values.size());
        const char *escape = op == 2 ? " escape '/'" : "";
        char cond[1024];
        if (in_left)
            std::snprintf(cond, sizeof cond, "%s IN (SELECT %s FROM %s %s WHERE %s.%s %s &%d%s)", in_left, in_right,
                          link_class, "L", "L", kw_attr, ops[op], marker, escape);
        else
            std::snprintf(cond, sizeof cond, "EXISTS (SELECT 1 FROM %s %s WHERE (%s) AND %s.%s %s &%d%s)", link_class,
                          "L", join ? join : "", "L", kw_attr, ops[op], marker, escape);
        if (r > first)
            text += " AND ";
        if (negated)
            text += "NOT ";
        text += cond;
    }
    return RC_OK;
}

} // namespace

// Runs base once, narrowed by the keyword rows first to last. Whatever *target held before is
// freed. The conditions go at the very end of base, so base may not have an ORDER BY or anything
// else after its conditions.
Rc DQUR_KwrdArraySelect(const char *base, SelListEl *sel, const QueryDescrEl *base_values, const MDscEl *classes,
                        const char *link_class, const char *kw_attr, const char *join, Array *conds, int32_t first,
                        int32_t last, Array **target, const short *columns, const char *in_left, const char *in_right)
{
    TraceScope trace("DQUR_KwrdArraySelect");
    ArrayOwner previous(std::exchange(*target, nullptr));
    previous.reset(); // a group starts from an empty result
    // Only the records are copied; their value pointers still belong to base_values. own_from
    // marks where the values made here begin, so that the loop at the end frees these and no
    // others.
    std::vector<QueryDescrEl> values;
    for (short i = 0; i < dqur_value_count(base_values); ++i)
        values.push_back(base_values[i]);
    const std::size_t own_from = values.size();
    std::string text = base ? base : "";
    // This is a plain text search, so base has to write its WHERE in capitals with a blank on
    // either side to be recognised.
    text += text.find(" WHERE ") != std::string::npos ? " AND " : " WHERE ";
    Rc rc = group_conditions(link_class, kw_attr, join, in_left, in_right, conds, first, last, values, text);
    // The empty record ends the value list for the select; its null value passes through the
    // clean-up loop harmlessly.
    values.push_back(QueryDescrEl{});
    if (rc == RC_OK)
        rc = SelectToArray(text.c_str(), sel, values.data(), classes, 2, target, nullptr, 0, 25, 0, nullptr, 50,
                           columns);
    for (std::size_t i = own_from; i < values.size(); ++i)
        std::free(values[i].value);
    return rc;
}

// Cuts the rows into AND groups at each OR, runs one select per group and unites the results. If
// *result is null on entry it receives the new array, and RC_NOT_FOUND reports that it has no
// rows; otherwise the rows found are united into the existing array. A failed group leaves *result
// as it was.
Rc DQUR_PerformKeywQuery(const char *base, SelListEl *sel, const QueryDescrEl *base_values, const MDscEl *classes,
                         const char *cls, Array *conds, Array **result, const short *columns, short trans_flags)
{
    TraceScope trace("DQUR_PerformKeywQuery");
    short dividers = -1;
    if (conds)
        MDscFindValue(conds->descr, "SPEC_DIVIDERS", &dividers);
    // This also catches a null conds, for which dividers keeps its -1.
    if (dividers < 0)
        return mess_report("E-2120-INV_QUERY_ARRAY", KW_AREA);
    char link_class[33] = "", kw_attr[33] = "";
    FreeText join, in_left, in_right;
    Rc rc = DQUR_KwrdGetLinkClass(cls, link_class, kw_attr, &join.p, &in_left.p, &in_right.p);
    if (rc != RC_OK)
        return rc;
    ArrayOwner work, fresh;
    MDscOwner key;
    void *key_block = nullptr;
    int32_t first = 0;
    const int32_t n = conds->row_count;
    rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < n; ++r) {
        bool ends = r == n - 1;
        // Looks ahead, since an OR is stored in the row that follows it. For the rows A, AND B, OR
        // C the group 0 to 1 is run at r = 1 and the group 2 to 2 at r = 2.
        if (!ends) {
            if (ArraySetCurrent(conds, r + 1) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            ends = is_or(static_cast<const char *>(ArrayFindValueCurrRow(conds, "SPEC_DIVIDERS", nullptr)));
        }
        if (!ends)
            continue;
        // Results go straight into work until it holds an array; later groups are read into fresh
        // and then united with it.
        Array **into = work.a ? &fresh.a : &work.a;
        rc = DQUR_KwrdArraySelect(base, sel, base_values, classes, link_class, kw_attr, join.p, conds, first, r, into,
                                  columns, in_left.p, in_right.p);
        // A group that finds nothing does not end the query, because another side of the OR may
        // still match.
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
        if (rc == RC_OK && into == &fresh.a && fresh.a) {
            ArrayMDscToBase(work.a);
            ArrayMDscToBase(fresh.a);
            // The key is made from the row descriptor of the first fresh array and used again for
            // later groups, which select the same columns.
            if (!key.d && MDscCreateMDsc(&key.d, 0, 1, &key_block, fresh.a->descr) != RC_OK)
                rc = RC_FAILED;
            if (rc == RC_OK && ArrayUnion(work.a, fresh.a, key.d, 25, 0) != RC_OK)
                rc = RC_FAILED;
            fresh.reset();
        }
        // Bit 1 commits after each group. Bit 2 leaves the rollback after a failure, a failed
        // commit included, to the caller.
        if (rc == RC_OK && (trans_flags & 1))
            rc = trans_commit();
        if (rc != RC_OK && !(trans_flags & 2))
            rollback_after_failure();
        first = r + 1;
    }
    if (rc != RC_OK)
        return rc;
    if (!*result) {
        const bool any = work.a && work.a->row_count > 0;
        *result = work.release();
        return any ? RC_OK : RC_NOT_FOUND;
    }
    if (work.a) {
        MDscOwner all;
        void *block = nullptr;
        ArrayMDscToBase(*result);
        ArrayMDscToBase(work.a);
        rc = MDscCreateMDsc(&all.d, 0, 1, &block, work.a->descr) == RC_OK ? ArrayUnion(*result, work.a, all.d, 25, 0)
                                                                          : RC_FAILED;
    }
    return rc;
}

// Reads an object of cls that is linked to exactly this keyword; wildcards are not interpreted.
// *object is only a target, not a search key: it is created when null and emptied otherwise. After
// a failure an object created here is freed and reset to null, while the caller's own is left
// empty.
Rc DQUR_CheckKeywLink(const char *cls, MDscEl **object, const char *keyword)
{
    TraceScope trace("DQUR_CheckKeywLink");
    const std::string klass = rtrimmed(cls);
    char link_class[33] = "", kw_attr[33] = "";
    FreeText join;
    Rc rc = DQUR_KwrdGetLinkClass(klass.c_str(), link_class, kw_attr, &join.p, nullptr, nullptr);
    if (rc != RC_OK)
        return rc;
    // These names are written into the statement text and cannot be bound, so each must be a plain
    // identifier.
    if (!fsql::valid_identifier(klass) || !fsql::valid_identifier(link_class) || !fsql::valid_identifier(kw_attr))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", KW_AREA, 1, klass.c_str());

    const bool made_here = *object == nullptr;
    if (made_here) {
        rc = MDscCreateDBObj(object, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, klass.c_str());
        if (rc != RC_OK)
            return rc;
    } else {
        MDscSetEmptyAll(*object);
    }
    char text[1024];
    std::snprintf(text, sizeof text, "SELECT %s.* FROM %s %s, %s %s WHERE (%s) AND %s.%s = &1", "TRG", klass.c_str(),
                  "TRG", link_class, "L", join.p ? join.p : "", "L", kw_attr);
    // The keyword is bound, typed as the link's keyword column.
    QueryDescrEl values[2]{};
    sql_list_name(values[0], link_class, kw_attr);
    short type = 0, length = 0;
    if (get_db_attribute_type(link_class, kw_attr, &type, &length) != RC_OK)
        length = 0;
    const std::string word = keyword ? keyword : "";
    // The buffer covers the longer of word and column, plus a zero: a four-letter word for a
    // column of length 32 gets 33 bytes, the rest zeros. It stays in scope until the cursor is
    // closed, and values[0] only points to it.
    std::vector<char> bound(std::max<std::size_t>(word.size(), static_cast<std::size_t>(length)) + 1, '\0');
    std::memcpy(bound.data(), word.data(), word.size());
    values[0].value = bound.data();

    SelListEl sel[2]{};
    sql_list_name(sel[0], "TRG", "*");
    MDscEl *classes = nullptr;
    rc = MDscAddEl(&classes, 1, "TRG", KDT_STR_TYPE, 32, 0, klass.c_str()) == RC_OK ? RC_OK : RC_FAILED;
    DynSelect *ds = nullptr;
    if (rc == RC_OK)
        rc = OpenCursor(text, sel, values, classes, 1, OPEN_FLEXIBLE, &ds);
    if (rc == RC_OK) {
        // One fetch is enough, as a single linked object answers the question. The cursor is
        // closed whatever the fetch returns.
        rc = ExecFetch(*object, 0, 0, nullptr, &ds);
        ExecCloseCursor(&ds);
    }
    if (classes)
        MDscFree(classes, 1);
    if (rc != RC_OK) {
        if (made_here) {
            MDscFree(*object, 1);
            *object = nullptr;
        } else {
            MDscSetEmptyAll(*object);
        }
    }
    return rc;
}
