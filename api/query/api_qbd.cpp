// api/query/api_qbd.cpp - the query by data and the query by link over select
// sets, the database server's date and time, and the change test.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_ddl.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qauth.h"
#include "meta/query/qbuild.h"

using api::bad_param;
using api::kAreaQuery;
using api::QueryText;
using api::trimmed;

namespace {

// The same limit is applied separately to a set's selected fields and to its sort fields: 99 pass,
// 100 are refused.
constexpr short kMaxFields = 99;

// A select set's class, alias and checked attributes.
struct SetColumns {
    std::string cls;
    // Stands before every column of the set in the statement text. It is the class name when the
    // caller gave no alias, and "TRG" when check_set had to replace it.
    std::string alias;
    // Upper-cased and without trailing blanks, in the order of the caller's list, which is also
    // the order of the result columns.
    std::vector<std::string> attrs;
};

// Upper-cases the class (in the set), checks the class, the fields and the
// alias; a class with a query-authorisation condition stands under "TRG".
Rc check_set(QBLSelectSet *set, SetColumns &out)
{
    // Works in the caller's own buffer, so the set keeps the upper-cased name after the call. A
    // null name skips the loop, becomes an empty class name and is refused by known_class. The
    // cast matters because toupper is undefined for negative char values.
    for (char *c = set->tableNameStr; c != nullptr && *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    out.cls = trimmed(set->tableNameStr);
    // known_class has already reported the error, so only the code is passed on.
    if (api::known_class(out.cls) != RC_OK)
        return RC_FAILED;
    const short n = MDscCount(set->fieldsMdscAr);
    if (n > kMaxFields)
        return mess_report("E-0406-TOO-MANY-FIELDS", kAreaQuery);
    // The names go into the statement as plain text, not as bound values, so each one must be an
    // attribute of the class before it is stored.
    for (short i = 0; i < n; ++i) {
        const std::string attr = str_uppered(trimmed(set->fieldsMdscAr[i].name));
        if (api::class_attr(out.cls, attr) == nullptr)
            return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, set->fieldsMdscAr[i].name);
        out.attrs.push_back(attr);
    }
    out.alias = str_uppered(trimmed(set->tableAliasStr));
    if (out.alias.empty())
        out.alias = out.cls;
    // Like the field names, the alias becomes statement text, which is why it must have the form
    // of a name: a letter first, then letters, digits or underscores, at most 32 characters.
    if (!api::valid_name(out.alias))
        return mess_report("E-0125-COMM-WRONG_TABLE_ALIAS", kAreaQuery, 1, set->tableAliasStr);
    // Whether the condition is really added is decided later in auth_condition. The alias changes
    // here in either case, so everything built afterwards has to use out.alias and not the alias
    // the caller passed.
    QueryAuthRec auth{};
    if (DQUR_GetAccessQueryRsrc(out.cls.c_str(), &auth, 0) == RC_OK && !trimmed(auth.WHERE_CLAUSE).empty() &&
        out.alias != "TRG") {
        out.alias = "TRG";
        // The copy is made before the old alias is freed, so running out of memory leaves the set
        // with a valid alias. On success the set owns the new string and the caller sees "TRG" in
        // it after the call.
        char *copy = api::dup_text("TRG");
        if (copy == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", kAreaQuery);
        std::free(set->tableAliasStr);
        set->tableAliasStr = copy;
    }
    return RC_OK;
}

// "A.X,A.Y" of the sort fields. A sort field names a selected attribute of
// the set (under the set's alias) or, in a query by link, a selected
// attribute of the link class (under the link rows' alias "L").
Rc sort_text(const QBLSelectSet *set, const SetColumns &cols, std::string &out,
             const std::vector<std::string> &link_fields = {})
{
    out.clear();
    const short n = MDscCount(set->sortFieldsMdscAr);
    if (n == 0)
        return RC_OK;
    // A sort field has to be a selected one, so there cannot be more of them than selected fields.
    // With three attributes in the set and two from the link, a sixth sort field is refused before
    // any name is looked at.
    if (n > static_cast<short>(cols.attrs.size() + link_fields.size()))
        return mess_report("E-0403-API-TOO-MANY-SORT-FIELDS", kAreaQuery);
    if (n > kMaxFields)
        return mess_report("E-0406-TOO-MANY-FIELDS", kAreaQuery);
    // The statements are SELECT DISTINCT, and SQL lets such a query be ordered only by columns it
    // selects. That is why a name found in neither list is an error, even when the class has that
    // attribute.
    for (short i = 0; i < n; ++i) {
        const std::string name = str_uppered(trimmed(set->sortFieldsMdscAr[i].name));
        const auto selected = [&name](const std::vector<std::string> &attrs) {
            return std::find(attrs.begin(), attrs.end(), name) != attrs.end();
        };
        std::string alias;
        // The set is searched first, so a name selected from both the set and the link class sorts
        // by the set's column.
        if (selected(cols.attrs))
            alias = cols.alias;
        else if (selected(link_fields))
            alias = "L";
        else
            return mess_report("E-0405-INVALID-SORT-FIELD", kAreaQuery, 1, set->sortFieldsMdscAr[i].name);
        // With set alias A, the sort fields X and Q, and Q selected only from the link, the text
        // grows from "A.X" to "A.X,L.Q".
        out += (out.empty() ? "" : ",") + alias + "." + name;
    }
    return RC_OK;
}

// Every attribute of the class, ZZ_ID and DB_ZZ_ID first, as a field list.
Rc all_fields(const std::string &cls, MDscEl **fields)
{
    ClassStructure *s = nullptr;
    if (get_class_structure(cls.c_str(), &s) != RC_OK || s == nullptr)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kAreaQuery, 1, cls.c_str());
    // check_set reads only the names of these elements, so the string type and the length 1 do not
    // have to fit the real columns.
    Rc rc = MDscAddEl(fields, 1, "ZZ_ID", KDT_STR_TYPE, 1, 0, "");
    if (rc == RC_OK)
        rc = MDscAddEl(fields, 1, "DB_ZZ_ID", KDT_STR_TYPE, 1, 0, "");
    // The two ids are skipped because they already lead the list, and ZZ_COUNTER stays out of the
    // default selection. The first failed addition ends the loop.
    for (int16_t i = 0; rc == RC_OK && i < s->count; ++i) {
        const std::string a = trimmed(s->attrs[i].ATTR_NAME);
        if (a != "ZZ_ID" && a != "DB_ZZ_ID" && a != "ZZ_COUNTER")
            rc = MDscAddEl(fields, 1, a.c_str(), KDT_STR_TYPE, 1, 0, "");
    }
    // A list built only in part stays in *fields; the caller has to release it on failure as well.
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Gives a set without fields every attribute of its class for one call.
struct TemporaryFields {
    // Set only when fill attached a list of its own. While it is null the destructor does nothing,
    // so a field list supplied by the caller is never freed here.
    QBLSelectSet *set = nullptr;
    // Runs on every way out of the entry point, after the query has used the list, and gives the
    // set back with no fields, as it came.
    ~TemporaryFields()
    {
        if (set != nullptr) {
            MDscFree(set->fieldsMdscAr, 1);
            set->fieldsMdscAr = nullptr;
        }
    }
    Rc fill(QBLSelectSet *s)
    {
        if (s->fieldsMdscAr != nullptr)
            return RC_OK;
        // The class name is normalised in a copy, because check_set, which upper-cases the name
        // inside the set, runs only after this.
        std::string cls = str_uppered(trimmed(s->tableNameStr));
        if (api::known_class(cls) != RC_OK)
            return RC_FAILED;
        // Remembered before the list is built, so that the destructor also frees a list that
        // all_fields left incomplete.
        set = s;
        return all_fields(cls, &s->fieldsMdscAr);
    }
};

// " AND (" part " )" joined: the WHERE clause of the parts that are not empty.
std::string where_clause(const std::vector<std::string> &parts)
{
    // The parts "a", an empty one and "b" give " WHERE (a ) AND (b )". Each part stands in its own
    // brackets, so an OR inside one cannot reach into the next. With no part left the clause is
    // empty and the statement has no WHERE.
    return api::where_of_parts(parts, " AND (", " )");
}

// Returns 1 on success, also when there is nothing to add, and 3 on failure. Values the condition
// needs are appended to q.values, next to those bound by condition_text. ctl must not be null,
// since commit_sign_flg is read without a test; the entry points refuse a null control set.
int auth_condition(const std::string &cls, const std::string &alias, const QBLControlSet *ctl, QueryText &q,
                   std::string &from, std::string &where)
{
    from.clear();
    where.clear();
    if (api::authorisation_off(ctl) || !api::authorisation_added(ctl))
        return 1;
    // Both texts belong to this function once the call returns. They are copied if present and
    // freed whatever the result was.
    char *f = nullptr, *w = nullptr;
    const Rc rc = DQUR_CreateAuthConditions(cls.c_str(), alias.c_str(), nullptr, &f, &w, &q.values,
                                            ctl->commit_sign_flg != 0 ? 1 : 0);
    if (f != nullptr)
        from = f;
    if (w != nullptr)
        where = w;
    std::free(f);
    std::free(w);
    return rc == RC_OK ? 1 : 3;
}

// Checks everything first, then collects the condition texts and their bound values in q, and puts
// the statement together last. For alias A, attributes X and Y and no conditions, the text is
// "SELECT DISTINCT A.X,A.Y FROM &A A".
Rc query_by_data(QBLSelectSet *set, QBLControlSet *ctl, ApiQueryHandle *handle)
{
    SetColumns cols;
    if (check_set(set, cols) != RC_OK)
        return RC_FAILED;
    std::string sort;
    if (sort_text(set, cols, sort) != RC_OK)
        return RC_FAILED;
    // Must come before the two steps below, which have to see the expanded elements. It rewrites
    // the caller's condition array. A wildcard that fits no type value gives RC_NOT_FOUND, which
    // is returned as it is, without running a query.
    Rc rc = api::expand_type_wildcards(&set->condAr, cols.cls);
    if (rc != RC_OK)
        return rc;
    if (api::check_conditions(set->condAr, cols.cls) != RC_OK)
        return RC_FAILED;
    // Owns the bound values and the class list, and its destructor frees them on every return
    // below.
    QueryText q;
    std::string conds, revision, auth_from, auth_where;
    if (api::condition_text(set->condAr, cols.cls, cols.alias, ctl, q, conds) != RC_OK)
        return RC_FAILED;
    // Only RC_FAILED stops the query. After other codes the work goes on, and where_clause leaves
    // the revision part out if it is empty.
    rc = api::revision_condition(cols.cls, cols.alias, ctl, false, revision);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (auth_condition(cols.cls, cols.alias, ctl, q, auth_from, auth_where) != 1)
        return RC_FAILED;
    if (q.add_class(cols.alias, cols.cls) != 1)
        return RC_FAILED;
    q.text = "SELECT DISTINCT ";
    // The text and the column list in q are filled in the same pass, so the n-th column of the
    // statement is the n-th entry of the list.
    for (std::size_t i = 0; i < cols.attrs.size(); ++i) {
        q.text += (i ? "," : "") + cols.alias + "." + cols.attrs[i];
        q.add_column(cols.alias, cols.attrs[i]);
    }
    // The class is named by its alias behind "&", and add_class has entered the real class name
    // under that alias.
    q.text += " FROM &" + cols.alias + " " + cols.alias;
    if (!auth_from.empty())
        q.text += "," + auth_from;
    q.text += where_clause({conds, revision, auth_where});
    if (!sort.empty())
        q.text += " ORDER BY " + sort;
    return api::run_query(q, ctl, cols.cls, nullptr, handle, false);
}

// The join conditions between the link rows (alias L) and the members whose
// aliases the join set maps.
Rc link_joins(const QBLJoinSet *join, const std::string &link, std::string &out)
{
    LinkDescrOwner ld;
    // The link's own alias is added to a copy, so the caller's join set keeps the aliases it came
    // with.
    MDscEl *aliases = nullptr;
    Rc rc = api::copy_descriptor(&aliases, join->link_descr);
    if (rc == RC_OK)
        rc = MDscAddEl(&aliases, 1, "LNK", KDT_STR_TYPE, 32, 0, "L") == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK && DQUR_CreateLinkDescriptor(link.c_str(), aliases, "", &ld.ld, &ld.count) != RC_OK)
        rc = RC_FAILED;
    for (short i = 0; rc == RC_OK && i < ld.count; ++i) {
        // Entries with a negative member number take no part in the join.
        if (ld.ld[i].member_no < 0)
            continue;
        // Member numbers start at 0 while the alias names start at 1, so member_no 0 is looked up
        // as "M1". A member to which the join set gives no alias is not in the statement and gets
        // no condition.
        const std::string member = "M" + std::to_string(ld.ld[i].member_no + 1);
        if (MDscFindValue(join->link_descr, member.c_str(), nullptr) == nullptr)
            continue;
        // The groups are joined as they are added, so out has to be empty on entry; otherwise the
        // first group would start with " AND ".
        if (!out.empty())
            out += " AND ";
        rc = DQUR_AddJoinCondGroup(link.c_str(), ld.ld[i], "L", out) == RC_OK ? RC_OK : RC_FAILED;
    }
    // Reached after failures too: errors above only set rc, which skips the remaining steps, so
    // the copy is always released.
    MDscFree(aliases, 1);
    return rc;
}

// Selects columns of the result set and, unless unlinked objects are wanted, of the link class.
// The link rows have the fixed alias L. The other set contributes conditions but no columns, and
// may be null.
Rc query_by_link(QBLSelectSet *result, QBLJoinSet *join, QBLSelectSet *other, QBLControlSet *ctl,
                 ApiQueryHandle *handle)
{
    SetColumns cols, other_cols;
    if (check_set(result, cols) != RC_OK)
        return RC_FAILED;
    const std::string link = str_uppered(trimmed(join->link_class));
    if (api::known_class(link) != RC_OK)
        return RC_FAILED;
    // Checked against the link class for the same reason as the set's fields: the names become
    // statement text.
    std::vector<std::string> link_fields;
    for (short i = 0; i < MDscCount(join->fieldsDescr); ++i) {
        const std::string a = str_uppered(trimmed(join->fieldsDescr[i].name));
        if (api::class_attr(link, a) == nullptr)
            return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, join->fieldsDescr[i].name);
        link_fields.push_back(a);
    }
    if (other != nullptr && check_set(other, other_cols) != RC_OK)
        return RC_FAILED;
    // The join names the sets by the aliases it was built with.
    const std::string first = str_uppered(trimmed(join->first_alias));
    const std::string second = str_uppered(trimmed(join->second_alias));
    // An empty first alias is accepted without a check. The second is not compared here; it only
    // helps to decide below whether the other set becomes a table of the statement.
    if (!first.empty() && first != cols.alias && first != cols.cls)
        return mess_report("E-0125-COMM-WRONG_TABLE_ALIAS", kAreaQuery, 1, join->first_alias);
    // Link attributes are selected, and so may order the rows, unless the
    // query asks for objects without such a link.
    std::string sort;
    if (sort_text(result, cols, sort, ctl->not_link_flg != 0 ? std::vector<std::string>{} : link_fields) != RC_OK)
        return RC_FAILED;
    // The three arrays are expanded in turn until one does not return RC_OK. RC_NOT_FOUND is
    // passed on, and the handle then still holds the null that the entry point stored.
    Rc rc = api::expand_type_wildcards(&result->condAr, cols.cls);
    if (rc == RC_OK && other != nullptr)
        rc = api::expand_type_wildcards(&other->condAr, other_cols.cls);
    if (rc == RC_OK)
        rc = api::expand_type_wildcards(&join->Slct_cond, link);
    if (rc != RC_OK)
        return rc;
    // All arrays are checked before anything is bound, because condition_text relies on valid
    // dividers.
    if (api::check_conditions(result->condAr, cols.cls) != RC_OK ||
        (other != nullptr && api::check_conditions(other->condAr, other_cols.cls) != RC_OK) ||
        api::check_conditions(join->Slct_cond, link) != RC_OK)
        return RC_FAILED;
    // One q serves all the condition texts, so the marker numbers run on. Two simple comparisons
    // on the result set take &1 and &2, one on the other set &3 and one on the link &4. The link
    // text is placed before the other set's, so the numbers need not rise along the statement.
    QueryText q;
    std::string result_conds, other_conds, link_conds, joins, dates, auth_from, auth_where;
    if (api::condition_text(result->condAr, cols.cls, cols.alias, ctl, q, result_conds) != RC_OK)
        return RC_FAILED;
    if (other != nullptr &&
        api::condition_text(other->condAr, other_cols.cls, other_cols.alias, ctl, q, other_conds) != RC_OK)
        return RC_FAILED;
    if (api::condition_text(join->Slct_cond, link, "L", ctl, q, link_conds) != RC_OK)
        return RC_FAILED;
    if (link_joins(join, link, joins) != RC_OK)
        return RC_FAILED;
    // Applies only to classes that have DATE_EFF_FROM. The period includes its first day and
    // excludes its last: a version running from 10 to 20 is found for date 10 but not for 20. The
    // current date is used unless the control set names one.
    if (ctl->active_version_flg == 1 && api::class_attr(cols.cls, "DATE_EFF_FROM") != nullptr) {
        int32_t date = DATE_Current();
        if (ctl->version_date != nullptr && !trimmed(ctl->version_date).empty() &&
            DATE_ToInternal(ctl->version_date, &date) != RC_OK)
            return mess_report("E-0102-COMM-DATE_ERROR", kAreaQuery, 1, ctl->version_date);
        dates = cols.alias + ".DATE_EFF_FROM <= " + std::to_string(date) + " AND " + cols.alias + ".DATE_EFF_THRU > " +
            std::to_string(date);
    }
    if (auth_condition(cols.cls, cols.alias, ctl, q, auth_from, auth_where) != 1)
        return RC_FAILED;
    if (q.add_class(cols.alias, cols.cls) != 1 || q.add_class("L", link) != 1)
        return RC_FAILED;
    // When both sets have the same alias, the table is already in the FROM list and must not be
    // entered a second time.
    const bool with_other = other != nullptr && !second.empty() && other_cols.alias != cols.alias;
    if (with_other && q.add_class(other_cols.alias, other_cols.cls) != 1)
        return RC_FAILED;
    q.text = "SELECT DISTINCT ";
    bool first_col = true;
    for (const std::string &a : cols.attrs) {
        q.text += (first_col ? "" : ",") + cols.alias + "." + a;
        q.add_column(cols.alias, a);
        first_col = false;
    }
    const bool not_linked = ctl->not_link_flg != 0;
    // In a not-linked query L exists only inside the subquery, so its columns cannot be selected
    // outside.
    if (!not_linked)
        for (const std::string &a : link_fields) {
            q.text += (first_col ? "" : ",") + std::string("L.") + a;
            q.add_column("L", a);
            first_col = false;
        }
    // The link rows and the other side: joined, or inside a NOT EXISTS test.
    std::string linked = "&L L";
    if (with_other)
        linked += ", &" + other_cols.alias + " " + other_cols.alias;
    // The complete clause is used only by the subquery; a joined query adds the three texts to its
    // own parts instead.
    const std::string link_where = where_clause({joins, link_conds, other_conds});
    q.text += " FROM &" + cols.alias + " " + cols.alias;
    if (!auth_from.empty())
        q.text += "," + auth_from;
    std::vector<std::string> parts{result_conds, dates, auth_where};
    // The joins name the result set's alias, which ties the subquery to the outer row: a row stays
    // if no link row fits it. The result set's own conditions, the dates and the authorisation
    // remain outside, since they limit the objects and not the links.
    if (not_linked) {
        parts.push_back("NOT EXISTS (SELECT 1 FROM " + linked + link_where + ")");
    } else {
        q.text += ", " + linked;
        parts.push_back(joins);
        parts.push_back(link_conds);
        parts.push_back(other_conds);
    }
    q.text += where_clause(parts);
    if (!sort.empty())
        q.text += " ORDER BY " + sort;
    return api::run_query(q, ctl, cols.cls, nullptr, handle, true);
}

} // namespace

// Returns the number of the result code, and 3 without a session. The handle is set to null before
// any work that can fail, and is cleared again for every result but RC_OK, also when nothing was
// found.
VPDMAPI_EXPORT int DAPI_QueryQBD(QBLSelectSet *set, QBLControlSet *control, ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (set == nullptr || control == nullptr || handle == nullptr)
        return rc_number(bad_param("DAPI_QueryQBD"));
    *handle = nullptr;
    // Lives until the function returns, so a list it attaches is still there while the query is
    // built.
    TemporaryFields fields;
    if (fields.fill(set) != RC_OK)
        return 3;
    const Rc rc = query_by_data(set, control, handle);
    if (rc != RC_OK)
        *handle = nullptr;
    return rc_number(rc);
}

// The other set may be null, the remaining arguments may not. Only the result set is given default
// fields, because no columns of the other set are selected.
VPDMAPI_EXPORT int DAPI_QueryQBL(QBLSelectSet *result, QBLJoinSet *join, QBLSelectSet *other, QBLControlSet *control,
                                 ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (result == nullptr || join == nullptr || control == nullptr || handle == nullptr)
        return rc_number(bad_param("DAPI_QueryQBL"));
    *handle = nullptr;
    TemporaryFields fields;
    if (fields.fill(result) != RC_OK)
        return 3;
    const Rc rc = query_by_link(result, join, other, control, handle);
    // Unlike the query by data, RC_NOT_FOUND leaves the handle as query_by_link set it.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        *handle = nullptr;
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_QueryByData(QBLSelectSet *set, QBLControlSet *control, ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (set == nullptr || control == nullptr || handle == nullptr)
        return rc_number(bad_param("PRL_QueryByData"));
    *handle = nullptr;
    // Tested here so that a missing class name is reported as such, under this function's name,
    // before the class lookup would report an unknown class.
    if (trimmed(set->tableNameStr).empty())
        return rc_number(mess_report("S-0127-NO-CLASS-NAME", kAreaQuery, 1, "PRL_QueryByData"));
    return DAPI_QueryQBD(set, control, handle);
}

// The linked set comes before the result set here and the other way round in DAPI_QueryQBL, so the
// last call swaps them. The linked set is required in this entry point.
VPDMAPI_EXPORT int PRL_QueryByLink(QBLControlSet *control, QBLSelectSet *linked, QBLSelectSet *result, QBLJoinSet *join,
                                   ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (control == nullptr || linked == nullptr || result == nullptr || join == nullptr || handle == nullptr)
        return rc_number(bad_param("PRL_QueryByLink"));
    *handle = nullptr;
    if (trimmed(linked->tableNameStr).empty() || trimmed(result->tableNameStr).empty())
        return rc_number(mess_report("S-0127-NO-CLASS-NAME", kAreaQuery, 1, "PRL_QueryByLink"));
    return DAPI_QueryQBL(result, join, linked, control, handle);
}

namespace api {

std::string server_date(std::string *clock_out)
{
    char *d = nullptr, *t = nullptr;
    // The server's texts are read where they lie; the local clock's are
    // written here when the server gives none.
    char local_day[16], local_clock[16];
    const char *day = local_day, *clock = local_clock;
    // Both server texts must be present. If either is missing, day and clock both come from the
    // local time, so the two never mix sources.
    if (FSQL_GetServerDateTime(&d, &t) == RC_OK && d != nullptr && t != nullptr) {
        day = d;
        clock = t;
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(local_day, sizeof local_day, "%Y%m%d", &tm);
        std::strftime(local_clock, sizeof local_clock, "%H%M%S", &tm);
    }
    // An eight-digit day is read by hand (atoi gives the same); anything
    // else goes through atoi as it is.
    int number = 0;
    // "20240131" is built up digit by digit to 20240131. "2024-1-3" also has eight characters but
    // stops at the dash, and atoi then reads 2024 from it.
    bool digits = std::strlen(day) == 8;
    for (std::size_t i = 0; digits && i < 8; ++i) {
        digits = day[i] >= '0' && day[i] <= '9';
        if (digits)
            number = number * 10 + (day[i] - '0');
    }
    // Starts empty, so the function returns an empty text if the conversion writes nothing.
    char shown[32] = "";
    DATE_ToExternal(digits ? number : std::atoi(day), shown);
    if (clock_out != nullptr)
        *clock_out = clock;
    return trimmed(shown);
}

} // namespace api

VPDMAPI_EXPORT int PRL_Query_DateTime(char *date, int32_t date_length, int32_t *date_needed, char *time,
                                      int32_t time_length, int32_t *time_needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    std::string clock;
    // Date and time come from one call and so belong to the same reading of the clock.
    const std::string shown = api::server_date(&clock);
    api::copy_out(shown.c_str(), date, date_length, date_needed);
    api::copy_out(clock.c_str(), time, time_length, time_needed);
    return 1;
}

VPDMAPI_EXPORT int PRL_Query_ChangeInObj(int32_t date, int32_t time, const char *class_name, int32_t zz_id,
                                         int32_t db_zz_id)
{
    if (class_name == nullptr)
        return 0;
    // Any answer other than 1, errors included, counts as no change. The database id is narrowed
    // to 16 bits, the size its column has.
    return FSQL_COMM_Get_ChangeInObj(date, time, class_name, zz_id, static_cast<int16_t>(db_zz_id)) == 1 ? 1 : 0;
}
