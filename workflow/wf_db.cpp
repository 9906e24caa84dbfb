// workflow/wf_db.cpp - descriptors, writes and bound selects of the route tables.
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/from_meta.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/methods/meth_auth.h"
#include "workflow/route.h"

namespace {

// Carries the route code's reads and writes to the database layer, choosing template or EO tables
// by whether an EO id is given. Field lists become records, which serve as keys or values for the
// insert, update, delete and class-select calls; the writes hold an AuthChecksOff while they run.
// Text selects take another path: their binds become a value list, and a plain one-column select
// gets its row layout from the table's description, with the server's describe as the fallback.
// Rows come back in owners, and RC_NOT_FOUND is kept apart from real errors throughout.
const WfTables kTemplate{"ROUTE",       "ROUTE_LINE",  "ROUTE_STEP",  "RT_USR_STP",     "RT_SYS_STP",
                         "RT_TRNS_STP", "RT_TOOL_STP", "RT_TOOL_PRM", "ROUTE_STEP_DOC", "ROUTE_STP_ITEM"};
// Filled by position, so the order must match kTemplate. The names cannot be derived by putting
// EO_ in front: RT_SYS_STP pairs with EO_RT_SYST_STP, and ROUTE_STEP_DOC with EO_RT_STP_DOC.
const WfTables kEo{"EO_ROUTE",       "EO_ROUTE_LINE",  "EO_ROUTE_STEP",  "EO_RT_USR_STP", "EO_RT_SYST_STP",
                   "EO_RT_TRNS_STP", "EO_RT_TOOL_STP", "EO_RT_TOOL_PRM", "EO_RT_STP_DOC", "EO_RT_STP_ITEM"};

} // namespace

// Null, empty and all-blank ids mean the template; one character other than a blank makes it an
// EO.
bool wf_is_eo(const char *eo)
{
    if (eo == nullptr)
        return false;
    for (const char *p = eo; *p != '\0'; ++p)
        if (*p != ' ')
            return true;
    return false;
}

const WfTables &wf_tables(const char *eo)
{
    return wf_is_eo(eo) ? kEo : kTemplate;
}

namespace wf {

// Strips the end only: "R1  " becomes "R1", while leading blanks stay. Null gives an empty string.
std::string trim(const char *s)
{
    std::string out = s != nullptr ? s : "";
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0'))
        out.pop_back();
    return out;
}

std::string eo_text(const char *eo)
{
    return wf_is_eo(eo) ? trim(eo) : std::string();
}

// With eo "E1" and route "R1" the key is EO_ID=E1, ROUTE_ID=R1, then the extra fields. A blank eo
// leaves EO_ID out altogether, which fits the tables wf_tables picks for the same eo.
Fields route_key(const char *route, const char *eo, const Fields &more)
{
    Fields key;
    if (wf_is_eo(eo))
        key.emplace_back("EO_ID", trim(eo));
    key.emplace_back("ROUTE_ID", trim(route));
    key.insert(key.end(), more.begin(), more.end());
    return key;
}

Rc empty_record(const char *cls, const std::vector<const char *> &names, MDscOwner &out)
{
    void *block = nullptr;
    const Rc rc = MDscCreateDBObj_Part(out.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls,
                                       static_cast<short>(names.size()), names.data());
    if (rc == RC_OK)
        MDscSetEmptyAll(out.d);
    return rc;
}

// The names are gathered first because the record is laid out for exactly these fields before a
// value can be set. If setting a value fails, out keeps a partly filled record, so callers must go
// by the return code.
Rc record(const char *cls, const Fields &fields, MDscOwner &out)
{
    out.reset();
    std::vector<const char *> names;
    for (const Field &f : fields)
        names.push_back(f.name);
    Rc rc = empty_record(cls, names, out);
    if (rc != RC_OK)
        return rc;
    for (const Field &f : fields) {
        if (f.is_text)
            rc = MDscSetValueType(out.d, f.name, KDT_STR_TYPE, 0, f.text.c_str());
        else
            rc = MDscSetValueType(out.d, f.name, KDT_LONG_TYPE, 0, &f.number);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc insert_record(const char *cls, MDscEl *rec, short report_duplicates)
{
    AuthChecksOff off;
    return ETRN_InsertObj(cls, rec, 0, TRANS_END_NO_ROLLBACK, report_duplicates, 0, 0);
}

Rc insert(const char *cls, const Fields &fields, short report_duplicates)
{
    MDscOwner rec;
    Rc rc = record(cls, fields, rec);
    return rc == RC_OK ? insert_record(cls, rec.d, report_duplicates) : rc;
}

namespace {

// The key's and the values' records of an update.
Rc key_and_values(const char *cls, const Fields &key, const Fields &values, MDscOwner &k, MDscOwner &v)
{
    Rc rc = record(cls, key, k);
    return rc == RC_OK ? record(cls, values, v) : rc;
}

} // namespace

// Both records are built before the checks go off, so a bad field list returns without a write.
Rc update(const char *cls, const Fields &key, const Fields &values)
{
    MDscOwner k, v;
    if (Rc rc = key_and_values(cls, key, values, k, v); rc != RC_OK)
        return rc;
    AuthChecksOff off;
    return ETRN_UpdateObj(cls, 1, k.d, v.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
}

// Works like update, but hands on the row the caller has already read as stored.
Rc update_read(const char *cls, const Fields &key, const MDscEl *stored, const Fields &values)
{
    MDscOwner k, v;
    if (Rc rc = key_and_values(cls, key, values, k, v); rc != RC_OK)
        return rc;
    AuthChecksOff off;
    return ETRN_UpdateReadObj(cls, k.d, stored, v.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
}

Rc remove(const char *cls, const Fields &key)
{
    MDscOwner k;
    Rc rc = record(cls, key, k);
    return rc == RC_OK ? remove_where(cls, k.d) : rc;
}

Rc remove_where(const char *cls, const MDscEl *key)
{
    // A key without fields would put no condition on the group delete, so it is refused with a
    // message before anything is deleted.
    if (MDscCount(key) == 0)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, cls);
    AuthChecksOff off;
    Rc rc = ETRN_DeleteGroup(cls, 1, key, DEL_REF_CASCADE, TRANS_END_NO_ROLLBACK, 0, 0);
    // Rows that are already gone count as removed, so a delete can be repeated.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

namespace {

// The Array the holder held, freed; the holder then holds none.
void drop(ArrayOwner &out)
{
    const ArrayOwner gone(out.release());
}

} // namespace

namespace {

// The word of identifier characters at text[at], upper-cased; at moves past it.
std::string word_at(const std::string &text, std::size_t &at)
{
    // Stays empty, with at unmoved, when the character at that place is no identifier character.
    // The casts are needed because isalnum and toupper are undefined for negative char values.
    std::string w;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_'))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++])));
    return w;
}

// Demands at least one blank and skips the whole run. Tabs and line breaks do not count, so a
// statement using them goes to the server.
bool blank_at(const std::string &text, std::size_t &at)
{
    const std::size_t from = at;
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at > from;
}

} // namespace

// The layout of a select of one column of one table from the table's
// description (wf_db.h).
bool select_layout(const std::string &text, MDscOwner &layout)
{
    // word_at upper-cases the names it reads, which would lose the spelling of an exact name.
    if (settings_get()->complex_names_exact != 0)
        return false;
    // Each call moves at onward, so the order of the checks is the grammar. For "SELECT STEP_ID
    // FROM ROUTE_STEP WHERE ..." at stands at 7 before the column, 20 before the table and 37
    // after WHERE.
    std::size_t at = 0;
    if (word_at(text, at) != "SELECT" || !blank_at(text, at))
        return false;
    const std::string column = word_at(text, at);
    // A name of 18 characters is still accepted; one of 19 is left to the server.
    if (column.empty() || column.size() > 18 || !blank_at(text, at) || word_at(text, at) != "FROM" ||
        !blank_at(text, at))
        return false;
    const std::string table = word_at(text, at);
    // Nothing behind WHERE is read, since conditions and sorting do not change the column's
    // layout. An alias is read in place of WHERE and ends the parse.
    if (table.empty() || !blank_at(text, at) || word_at(text, at) != "WHERE" || !blank_at(text, at))
        return false;
    const SQLDA *described = FSQL_GetDescription_int(table.c_str(), 0);
    if (described == nullptr)
        return false;
    for (int i = 0; i < described->sqld; ++i) {
        const EsqlVar &v = described->sqlvar[i];
        if (v.sqlname == nullptr || trim(v.sqlname) != column)
            continue;
        // A one-column description is built around a copy of the match, so the layout gets this
        // column and no other. If the conversion fails, the result is false and the caller falls
        // back to the server.
        EsqlVar one = v;
        EsqlSqlda single;
        single.sqld = 1;
        single.sqlvar = &one;
        return MDscCreateSQLDA(layout.out(), 0, 0, nullptr, &single, nullptr) == RC_OK;
    }
    return false;
}

namespace {

// The value list of a select's binds, with the values it points to.
struct BoundValues {
    std::vector<std::vector<char>> texts;
    // Has a slot for every bind, text ones included, and never grows, so the addresses put into q
    // stay good.
    std::vector<int16_t> numbers;
    // One element longer than the binds; the last one stays zeroed.
    std::vector<QueryDescrEl> q;

    explicit BoundValues(const std::vector<Bind> &binds) : numbers(binds.size()), q(binds.size() + 1, QueryDescrEl{})
    {
        // Text values get room for any width of their column.
        texts.reserve(binds.size());
        for (std::size_t i = 0; i < binds.size(); ++i) {
            std::snprintf(q[i].table, sizeof q[i].table, "%s", binds[i].table);
            std::snprintf(q[i].column, sizeof q[i].column, "%s", binds[i].column);
            if (binds[i].is_text) {
                texts.emplace_back(binds[i].text.begin(), binds[i].text.end());
                // The string grows by 256 zero bytes, so "R1" takes 258. The pointer is taken
                // after the resize, which may move the buffer.
                texts.back().resize(binds[i].text.size() + 256, '\0');
                q[i].value = texts.back().data();
            } else {
                numbers[i] = binds[i].number;
                q[i].value = &numbers[i];
            }
        }
    }
    // A copy's q would still point into the buffers of the object it was copied from.
    BoundValues(const BoundValues &) = delete;
    BoundValues &operator=(const BoundValues &) = delete;
};

} // namespace

FsqlReadAheadSelect read_ahead_select(const std::string &text, const std::vector<Bind> &binds)
{
    // The select returned points into these values, so they are shared with it rather than left on
    // this function's stack.
    auto bound = std::make_shared<const BoundValues>(binds);
    return {text, binds.empty() ? nullptr : bound->q.data(), bound};
}

Rc select(const std::string &text, const std::vector<Bind> &binds, ArrayOwner &out)
{
    drop(out);
    const BoundValues bound(binds);
    const QueryDescrEl *q = binds.empty() ? nullptr : bound.q.data();
    MDscOwner layout;
    Rc rc = RC_OK;
    // With a known layout the array is created first, taking over the layout, and the rows are
    // appended to it. Otherwise ArraySelect describes the statement and creates the array itself.
    if (select_layout(text, layout)) {
        rc = ArrayCreateAdv(&out.a, layout.release(), 1, 1, nullptr, 0, 0);
        if (rc == RC_OK)
            rc = ArraySelectAppend(text.c_str(), q, 2, out.a, 0, 25, 0, nullptr, 1);
    } else {
        rc = ArraySelect(text.c_str(), q, 2, &out.a, 0, 25, 0, nullptr, 0);
    }
    // RC_NOT_FOUND keeps the array, so a caller can still read the layout of an empty result.
    if (rc != RC_OK && rc != RC_NOT_FOUND) {
        drop(out);
        return rc;
    }
    // Callers may use out.a after RC_OK or RC_NOT_FOUND, so a missing array is turned into a
    // failure.
    return out.a != nullptr ? rc : RC_FAILED;
}

Rc exists(const std::string &text, const std::vector<Bind> &binds, bool *found)
{
    ArrayOwner rows;
    Rc rc = select(text, binds, rows);
    *found = rc == RC_OK && rows.a->row_count > 0;
    // An empty result is an answer here, told through found; what remains in the return code is a
    // real error, with found set to false.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc read_rows(const char *cls, const Fields &key, ArrayOwner &out)
{
    MDscOwner where;
    Rc rc = record(cls, key, where);
    return rc == RC_OK ? read_rows_where(cls, where.d, out) : rc;
}

namespace {

// The key and row layout of read_rows_where's class select.
[[nodiscard]] Rc rows_select(const char *cls, const MDscEl *key, MDscOwner &where, MDscOwner &layout)
{
    void *block = nullptr;
    // The key is copied, structure first and then values, so the select works on its own record.
    // The layout covers the class's attributes and carries no values.
    Rc rc = MDscCreateMDsc(where.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, key);
    if (rc == RC_OK)
        rc = MDscCopyValues(where.d, key, 0);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(layout.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, &block, 1, cls);
    return rc;
}

} // namespace

// False means no select was prepared, and the caller has to read the rows in the ordinary way.
bool read_rows_ahead(const char *cls, const Fields &key, FsqlReadAheadSelect &out)
{
    // A field the class lacks is left to the read, which reports it.
    for (const Field &f : key) {
        ClassAttr *attr = nullptr;
        if (get_attr_descriptor(cls, f.name, &attr, 0) != RC_OK || attr == nullptr)
            return false;
    }
    MDscOwner fields;
    return record(cls, key, fields) == RC_OK && read_rows_where_ahead(cls, fields.d, out);
}

bool read_rows_where_ahead(const char *cls, const MDscEl *key, FsqlReadAheadSelect &out)
{
    MDscOwner where, layout;
    // Shares rows_select with read_rows_where, so the select read ahead and the ordinary one start
    // from the same key and layout.
    return rows_select(cls, key, where, layout) == RC_OK && ETRN_ClassSelectAhead(cls, where.d, layout.d, out);
}

Rc read_rows_where(const char *cls, const MDscEl *key, ArrayOwner &out)
{
    drop(out);
    MDscOwner where, layout;
    Rc rc = rows_select(cls, key, where, layout);
    if (rc != RC_OK)
        return rc;
    rc = ETRN_SelectFromClass(cls, where.d, layout.d, OPEN_FLEXIBLE, &out.a, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                              TRANS_END_NO_ROLLBACK);
    // A successful select without rows is reported as RC_NOT_FOUND. Unlike select, out then holds
    // no array.
    if (rc == RC_OK && (out.a == nullptr || out.a->row_count == 0))
        rc = RC_NOT_FOUND;
    if (rc != RC_OK)
        drop(out);
    return rc;
}

Rc read_first(const char *cls, const Fields &key, MDscOwner &out)
{
    out.reset();
    ArrayOwner rows;
    Rc rc = read_rows(cls, key, rows);
    if (rc != RC_OK)
        return rc;
    // Row 0 is copied into a record of its own because the array is freed on return.
    return ArrayCopyFromRow(rows.a, 0, out.out(), 0, 1);
}

// Numbers follow the size of binds, so the condition can be added after others. With one bind
// present, alias "S", route "R1" and eo "E1" it gives "S.ROUTE_ID=&2 AND S.EO_ID=&3". The caller
// must pass the same binds, in this order, to the select.
std::string route_where(const char *table, const char *route, const char *eo, std::vector<Bind> &binds,
                        const char *alias)
{
    const std::string a = alias != nullptr ? std::string(alias) + "." : std::string();
    binds.emplace_back(table, "ROUTE_ID", trim(route));
    std::string w = a + "ROUTE_ID=&" + std::to_string(binds.size());
    if (wf_is_eo(eo)) {
        binds.emplace_back(table, "EO_ID", eo_text(eo));
        w += " AND " + a + "EO_ID=&" + std::to_string(binds.size());
    }
    return w;
}

Rc select_texts(const std::string &text, const std::vector<Bind> &binds, std::vector<std::string> &out)
{
    ArrayOwner rows;
    const Rc rc = select(text, binds, rows);
    return each_row(rc, rows, [&](int32_t r) {
        // Appends without clearing out first, so several selects can be gathered in one list.
        out.push_back(cell(rows.a, r, 0));
        return RC_OK;
    });
}

// Reads the value as a zero-terminated string whatever the column's type; a null value gives an
// empty string.
std::string cell(Array *a, int32_t row, short field)
{
    const void *v = ArrayGetValue(a, row, field);
    return v != nullptr ? trim(static_cast<const char *>(v)) : std::string();
}

// Converts by the column's own type. A null value gives 0 and cannot be told from a stored 0.
int32_t cell_number(Array *a, int32_t row, short field)
{
    const void *v = ArrayGetValue(a, row, field);
    return v != nullptr ? static_cast<int32_t>(number_of(a->descr[field].type, v)) : 0;
}

// The name must match in case too. A null array or an unknown name gives -1, which callers must
// check before using it as a field.
short field_index(Array *a, const char *name)
{
    for (short i = 0; a != nullptr && a->descr != nullptr && a->descr[i].name != nullptr; ++i)
        if (std::strcmp(a->descr[i].name, name) == 0)
            return i;
    return -1;
}

std::string value_text(const MDscEl *d, const char *name)
{
    // Starts at -1 so that a name not found can be told from field 0. Missing, null and non-text
    // values alike give an empty string.
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || v == nullptr || !type_is_text(d[idx].type))
        return std::string();
    return trim(static_cast<const char *>(v));
}

} // namespace wf
