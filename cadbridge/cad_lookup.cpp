// cadbridge/cad_lookup.cpp - the object query and attribute reads that the
// bridge's look-ups share (cad_lookup.h).
#include "cadbridge/cad_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cad {

// The earlier query is closed and its first row forgotten before the new query starts, so the
// object can be run again and first() never gives a row of the closed query.
int ObjectQuery::run(const char *class_name, const Values &values)
{
    PRL_QueryClose(&query_);
    first_ = nullptr;
    return objects_of_values(class_name, values, &query_, &first_);
}

int objects_of_values(const char *class_name, const Values &values, ApiQueryHandle *query, ApiDescrHandle *first)
{
    // The descriptor only carries the conditions and is freed on every return, while the query
    // stays open for the caller to close.
    OwnedDescr d;
    int rc = PRL_DescrAddAttr(&d.h, "QUERY_CLASS", class_name);
    if (rc == 1)
        rc = add_values(d, values);
    return rc == 1 ? PRL_get_objects(d.h, query, first) : rc;
}

int AreaQuery::run(const char *area_key)
{
    OwnedDescr d;
    const int rc = PRL_DescrAddAttr(&d.h, "AREA_KEY", area_key);
    return rc == 1 ? PRL_get_area(d.h, &query_, &row_) : rc;
}

int first_row_attr(const char *class_name, const Values &values, const char *name, std::string &out)
{
    // The query closes on return, so the text is copied to out before that. A failed query leaves
    // out as it was, a failed read empties it.
    ObjectQuery q;
    const int rc = q.run(class_name, values);
    return rc == 1 ? read_attr(q.first(), name, out, 257) : rc;
}

int insert_shown(const char *class_name, ApiDescrHandle &d, short mode)
{
    // Messages of earlier calls are dropped so that a failure shows only what this insertion
    // reported.
    PRL_MsgClearIntBuffer();
    const int rc = PRL_InsertObj(class_name, d, mode);
    PRL_DescrFree(&d);
    // The caller's handle is cleared so that an owner of it does not free the descriptor a second
    // time.
    d = nullptr;
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

// A failure leaves the attributes added so far in the descriptor, which its owner still frees. An
// empty list gives 1 and leaves the handle as it was.
int add_values(OwnedDescr &d, const Values &values)
{
    for (const auto &[name, value] : values)
        if (const int rc = PRL_DescrAddAttr(&d.h, name, value.c_str()); rc != 1)
            return rc;
    return 1;
}

int32_t ObjectQuery::count() const
{
    int32_t n = 0;
    // A missing query and a failed count both read as 0, so a loop over the rows does nothing.
    return query_ != nullptr && PRL_QueryGetCount(query_, &n) == 1 ? n : 0;
}

int read_attr(ApiDescrHandle row, const char *name, std::string &out, short size)
{
    // Most reads fit the stack buffer; longer fields get one on the heap.
    char local[kField + 1];
    std::vector<char> heap;
    // The size counts the terminating NUL; at least one byte is kept so that the empty text below
    // has a place.
    const std::size_t n = static_cast<std::size_t>(size > 0 ? size : 1);
    char *buf = local;
    if (n > sizeof local) {
        heap.resize(n);
        buf = heap.data();
    }
    buf[0] = '\0';
    short needed = 0;
    const int rc = PRL_DescrGetAttr(row, name, buf, size, &needed);
    if (rc == 1) {
        // "AB" with two blanks behind it goes from length 4 to 2; leading blanks stay.
        std::size_t len = std::strlen(buf); // trailing blanks removed, as rtrim does
        while (len > 0 && buf[len - 1] == ' ')
            --len;
        out.assign(buf, len);
    } else {
        // Emptied so that a caller reusing the string does not take the previous row's text for
        // this one's.
        out.clear();
    }
    return rc;
}

std::string attr_text(ApiDescrHandle row, const char *name, short size)
{
    std::string out;
    if (read_attr(row, name, out, size) != 1)
        return {};
    return out;
}

// Unlike read_attr, a failure leaves the caller's revision untouched. The descriptor is freed even
// when adding the key failed.
int effective_revision(const char *class_name, const char *key_name, const char *key, std::string &revision)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, key_name, key);
    char buf[kField] = "";
    int32_t needed = 0;
    if (rc == 1)
        rc = PRL_GetEffectiveRevision(class_name, d, buf, sizeof buf, &needed);
    if (d != nullptr)
        PRL_DescrFree(&d);
    if (rc == 1)
        revision = rtrim(buf);
    return rc;
}

namespace {

// A key as a condition value: the query takes "*" and "?" as wildcards and
// "\\" as the escape.
std::string literal(const std::string &key)
{
    // The key A*1 becomes A\*1 and so matches only itself.
    std::string out;
    for (const char c : key) {
        if (c == '*' || c == '?' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int rows_of_keys(const char *class_name, const char *key_name, const std::vector<std::string> &keys,
                 const std::vector<CadCondition> &more, const std::vector<const char *> &fields,
                 const std::vector<const char *> &sort,
                 const std::function<void(const std::vector<std::string> &)> &row, std::size_t per_query)
{
    const std::size_t keys_per_query = std::max<std::size_t>(per_query, 1);
    char none[] = "";
    std::vector<CadField> field_list, sort_list;
    for (const char *f : fields)
        field_list.push_back({f, none});
    field_list.push_back({nullptr, nullptr});
    for (const char *f : sort)
        sort_list.push_back({f, none});
    sort_list.push_back({nullptr, nullptr});
    // The keys stand in parentheses when further conditions follow, because AND binds tighter than
    // OR. Two keys and the two date conditions give: ( key = A OR key = B ) AND from <= date AND
    // thru > date. The closing parenthesis travels in the divider of the first further condition.
    const std::string close = std::string(") ") + (more.empty() ? "" : cstr(more.front().divider));
    // 200 keys at 90 per query make three queries, of 90, 90 and 20 keys. A key given twice can
    // deliver its rows twice when the two fall into different queries.
    for (std::size_t from = 0; from < keys.size(); from += keys_per_query) {
        const std::size_t to = std::min(keys.size(), from + keys_per_query);
        // The conditions hold pointers into these strings, so the list is complete before the
        // first pointer is taken and lives until the query has run.
        std::vector<std::string> values;
        values.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            values.push_back(literal(keys[i]));
        std::vector<CadCondition> conditions;
        for (std::size_t i = 0; i < values.size(); ++i)
            conditions.push_back({i == 0 ? (more.empty() ? "" : "( ") : "OR ", key_name, "=", values[i].c_str()});
        for (std::size_t i = 0; i < more.size(); ++i)
            conditions.push_back(i == 0 ? CadCondition{close.c_str(), more[i].attribute, more[i].oprt, more[i].value}
                                        : more[i]);
        conditions.push_back({nullptr, nullptr, nullptr, nullptr});
        CadControlRecord control{};
        control.ignore_authorization_flg = 1;
        ApiQueryHandle q = nullptr;
        int rc = CAD_ExecuteQueryByData(field_list.data(), class_name, nullptr, conditions.data(),
                                        sort.empty() ? nullptr : sort_list.data(), &control, &q);
        int32_t rows = 0;
        if (rc == 1 && PRL_QueryGetCount(q, &rows) != 1)
            rc = 0;
        // One set of texts serves all rows of the query; the callback must copy what it wants to
        // keep.
        std::vector<std::string> texts(fields.size());
        for (int32_t i = 0; rc == 1 && i < rows; ++i) {
            ApiDescrHandle r = PRL_GoNum(q, i);
            bool read = r != nullptr;
            for (std::size_t f = 0; read && f < fields.size(); ++f)
                read = read_attr(r, fields[f], texts[f], static_cast<short>(kField + 1)) == 1;
            // A row with a field that cannot be read is left out without failing the whole call.
            if (read)
                row(texts);
        }
        PRL_QueryClose(&q);
        // 5 means no rows and the next keys are tried. Rows delivered before a failure have
        // already reached the callback.
        if (rc != 1 && rc != 5)
            return 3;
    }
    return 1;
}

int effective_revisions(const char *class_name, const char *key_name, const std::vector<std::string> &keys,
                        const std::string &date, std::unordered_map<std::string, std::string> &out,
                        std::size_t per_query)
{
    // The newest stored revision of a key is the one of the latest
    // ZZ_SYSTIME (a fixed-width time text).
    std::unordered_map<std::string, std::string> newest; // key -> ZZ_SYSTIME of its revision in out
    return rows_of_keys(class_name, key_name, keys,
                        {{"AND ", "DATE_EFF_FROM", "<=", date.c_str()}, {"AND ", "DATE_EFF_THRU", ">", date.c_str()}},
                        {key_name, "REVISION", "ZZ_SYSTIME"}, {}, [&](const std::vector<std::string> &r) {
                            auto [at, added] = newest.try_emplace(r[0], r[2]);
                            // Rows may come in any order, since no sort is asked for. Each later
                            // time replaces the stored one, and of equal times the row read last
                            // wins; comparing as text works because the width is fixed.
                            if (added || r[2] >= at->second) {
                                at->second = r[2];
                                out[r[0]] = r[1];
                            }
                        },
                        per_query);
}

short leading_int(const std::string &text)
{
    // "12A" gives 12; leading white space and a sign are accepted.
    return static_cast<short>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace cad

namespace cad {

// The call is not made when a value cannot be added; the descriptor is freed here either way.
int object_of_values(int (*call)(const char *, ApiDescrHandle, short), const char *class_name, const Values &values,
                     short mode)
{
    OwnedDescr d;
    const int rc = add_values(d, values);
    return rc == 1 ? call(class_name, d.h, mode) : rc;
}

} // namespace cad

namespace cad {

int ItemSons::run(const char *item_key, const char *revision)
{
    PRL_QueryClose(&query_);
    OwnedDescr d;
    ApiDescrHandle first = nullptr;
    // The values are std::string, which cannot be built from a null pointer, hence cstr around
    // both arguments. The first row is not kept; rows are reached by index.
    const int rc = add_values(d, {{"ITEM_KEY", cstr(item_key)}, {"REVISION", cstr(revision)}});
    return rc == 1 ? PRL_get_item_sons(d.h, &query_, &first) : rc;
}

int32_t ItemSons::count() const
{
    int32_t n = 0;
    return query_ != nullptr && PRL_QueryGetCount(query_, &n) == 1 ? n : 0;
}

} // namespace cad
