// db/stmtbuild.cpp - statement texts from descriptors; identifier matching.
//
// The statement text carries names and "?" placeholders only. The values go
// into one SQLDA made from a descriptor that lists the bound elements in text
// order (its values point at the callers' values; FSQL_CreateSQLDAByMDsc
// copies them). A name that is not a plain identifier is refused with
// S-0002-TRNS-DYNSYNTAX before anything reaches the server.
#include "db/stmtbuild.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/noncopyable.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/row_shape.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Dynamic Transactions";
// The limit is the largest value a 16-bit short can hold, so the used and capacity counters of
// values_list_creation can represent every length it accepts.
constexpr int kMaxStatement = 32767;

// A descriptor is an array closed by an element with a null name. A null pointer and an array
// holding nothing but that closing element both count as absent, so the loops guarded by this test
// simply do nothing for them.
bool present(const MDscEl *dsc)
{
    return dsc && dsc[0].name;
}

[[nodiscard]] Rc bad_name(const std::string &name)
{
    return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, name.c_str());
}

// Checks every element name of a descriptor as a column.
[[nodiscard]] Rc check_columns(const MDscEl *dsc)
{
    for (short i = 0; present(dsc) && dsc[i].name; ++i) {
        // The part after the last colon is what reaches the statement, so that part is checked;
        // the report shows the element name as the caller gave it.
        std::string col = stmt_column_name(dsc[i].name);
        if (!esql_valid_identifier(col))
            return bad_name(dsc[i].name);
    }
    return RC_OK;
}

// Appends one list through values_list_creation onto the std::string text.
[[nodiscard]] Rc append_list(std::string &text, const MDscEl *dsc, const char *sep, short kind)
{
    char *buf = nullptr;
    short used = 0, capacity = 0;
    Rc rc = values_list_creation(&buf, dsc, sep, kind, &used, &capacity, 128);
    if (rc == RC_OK && buf)
        text.append(buf, static_cast<size_t>(used));
    // The list is built in a malloc'd buffer of its own and copied into the string, so it is
    // released here on success and on failure alike. It is still null when the descriptor was
    // null.
    std::free(buf);
    return rc;
}

// A descriptor whose elements borrow the values of the given ones, in order.
[[nodiscard]] Rc bound_values(MDscEl **out, const std::vector<const MDscEl *> &els)
{
    *out = nullptr;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const MDscEl *e : els) {
        names.push_back(e->name);
        types.push_back(e->type);
        lengths.push_back(e->length);
    }
    Rc rc = MDscCreate(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(els.size()),
                       names.data(), types.data(), lengths.data());
    if (rc != RC_OK)
        return rc;
    // Names, types and lengths were copied into the call above, but value pointers and precision
    // bits were not, so they are carried over here. The other flag bits stay as MDscCreate set
    // them: taking over an ownership bit would let MDscFree release values that belong to the
    // caller.
    for (size_t i = 0; i < els.size(); ++i) {
        (*out)[i].value = els[i]->value; // borrowed: no ownership bit
        (*out)[i].flags = ((*out)[i].flags & ~MDSC_PRECISION_MASK) | (els[i]->flags & MDSC_PRECISION_MASK);
    }
    return RC_OK;
}

// Keeps the element order, which must be the order of the question marks in the text, since values
// are matched to markers by position. An UPDATE therefore adds the record first and the condition
// second.
void add_all(std::vector<const MDscEl *> &out, const MDscEl *dsc)
{
    for (short i = 0; present(dsc) && dsc[i].name; ++i)
        out.push_back(&dsc[i]);
}

// Texts built before, by kind, table and element names: a text depends on
// nothing else, and the names in it passed the identifier check when it was
// built. Bounded; emptied when full.
constexpr std::size_t kMaxKeptTexts = 512;

std::unordered_map<std::string, std::string> &kept_texts()
{
    static std::unordered_map<std::string, std::string> texts;
    return texts;
}

// Closes each name with one separator and opens each list with another, so the same names split
// differently give different keys. Condition A with record B gives T, 1E, A, 1F, 1E, B, 1F;
// condition A and B without a record gives T, 1E, A, 1F, B, 1F, 1E. Anything new that changes the
// text must become part of this key, or a kept text would be returned for the wrong statement.
std::string text_key(short kind, const std::string &table, const MDscEl *where, const MDscEl *record)
{
    std::string key(1, static_cast<char>('0' + kind));
    key += table;
    for (const MDscEl *dsc : {where, record}) {
        key += '\x1e';
        for (short i = 0; present(dsc) && dsc[i].name; ++i) {
            key += dsc[i].name;
            key += '\x1f';
        }
    }
    return key;
}

Reported statement_too_long()
{
    return mess_report("S-0218-COMM-TOO_LONG_STRING", kArea, 2, "the statement",
                       (std::to_string(kMaxStatement) + " characters").c_str());
}

// Appends a built statement to *text and makes the SQLDA of its values.
[[nodiscard]] Rc finish(std::string *text, SQLDA **sqlda, const std::string &out,
                        const std::vector<const MDscEl *> &bound)
{
    // The limit covers what the caller already has in the text plus the new piece. Testing it
    // before the SQLDA is made leaves nothing to release on this return.
    if (text->size() + out.size() > static_cast<size_t>(kMaxStatement))
        return statement_too_long();
    // Without bound values, as for a delete of every row, no SQLDA is made and the pointer stays
    // null as sql_create set it.
    if (!bound.empty()) {
        MDscEl *values = nullptr;
        Rc rc = bound_values(&values, bound);
        if (rc == RC_OK)
            rc = FSQL_CreateSQLDAByMDsc(values, sqlda, 1, 1);
        // Releases the temporary descriptor only; the values it points at stay with the caller.
        if (values)
            MDscFree(values, 1);
        if (rc != RC_OK) {
            if (*sqlda)
                FSQL_FreeSQLDA(*sqlda);
            *sqlda = nullptr;
            return rc;
        }
    }
    // Appended last, so a failed call leaves the caller's text as it was.
    text->append(out);
    return RC_OK;
}

// A WHERE text and the input area kept for conditions of one shape (see
// SqlWhereLease). At most kMaxKeptWheres, emptied when full unless one is
// lent.
struct KeptWhere : NonCopyable {
    std::string table;
    RowShape shape;
    std::string text;
    FsqlKeptInput input;
    bool busy = false;

    KeptWhere() = default;
    ~KeptWhere() { fsql_free_kept_input(&input); }

    // The shape must agree as well as the table, because a kept input area is refilled in place
    // with values of the shape it was made for.
    bool fits(const std::string &tab, const MDscEl *where) const { return table == tab && shape.matches(where); }
};

constexpr std::size_t kMaxKeptWheres = 64;

struct KeptWheres {
    // Held by pointer so that an entry keeps its address when the vector grows; a lease points
    // into the entry's text and busy flag.
    std::vector<std::unique_ptr<KeptWhere>> all;
    // The number of entries whose busy flag is set. It must move together with the flags, because
    // the store is emptied only when it is zero.
    int busy = 0;
};

KeptWheres &kept_wheres()
{
    static KeptWheres k;
    return k;
}

} // namespace

SqlWhereLease::~SqlWhereLease()
{
    // A set busy_ means the area belongs to the store and is merely handed back. Otherwise the
    // lease was given an SQLDA of its own and frees it.
    if (busy_ != nullptr) {
        *busy_ = false;
        --kept_wheres().busy;
    } else {
        FSQL_FreeSQLDA(sqlda_);
    }
}

Rc sql_create_where_kept(const char *table, const MDscEl *where, SqlWhereLease *lease)
{
    TraceScope trace("sql_create_where_kept", TRACE_LEVEL_LIB);
    KeptWheres &kept = kept_wheres();
    const std::string tab = table ? table : "";
    for (const auto &k : kept.all) {
        // A lent entry is passed over even when it fits: refilling it would overwrite the values
        // of the lease that still uses it.
        if (k->busy || !k->fits(tab, where))
            continue;
        // The names passed when the text was built; the values go in as
        // the build put the first ones in.
        std::vector<const void *> values;
        values.reserve(k->shape.elements.size());
        for (short i = 0; present(where) && where[i].name; ++i)
            values.push_back(where[i].value);
        Rc rc = fsql_refill_input(&k->input, values.data());
        // Returning before the flag and the counter are touched leaves the entry free for a later
        // call.
        if (rc != RC_OK)
            return rc;
        k->busy = true;
        ++kept.busy;
        lease->text_ = &k->text;
        lease->sqlda_ = k->input.sqlda;
        lease->busy_ = &k->busy;
        return RC_OK;
    }
    // The first of its shape (or one of a shape lent already): built as
    // sql_create builds it, the area made from the same bound values.
    std::string text;
    SQLDA *made = nullptr;
    Rc rc = sql_create(SQL_KIND_WHERE, table, &text, &made, where, nullptr, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    bool shape_lent = false;
    for (const auto &k : kept.all)
        shape_lent = shape_lent || (k->busy && k->fits(tab, where));
    // Two cases go unkept: another lease holds this shape, or the store is full and cannot be
    // emptied because an entry is lent. The text and SQLDA then move into the lease itself.
    if (shape_lent || (kept.all.size() >= kMaxKeptWheres && kept.busy > 0)) {
        lease->own_text_ = std::move(text);
        lease->sqlda_ = made;
        return RC_OK;
    }
    // This SQLDA is not needed further: the entry gets an input area of its own from
    // fsql_keep_input, one that can be refilled.
    FSQL_FreeSQLDA(made);
    auto k = std::make_unique<KeptWhere>();
    k->table = tab;
    std::vector<const MDscEl *> bound;
    add_all(bound, where);
    k->shape = RowShape::of(where);
    MDscEl *values = nullptr;
    rc = bound_values(&values, bound);
    if (rc == RC_OK)
        rc = fsql_keep_input(values, &k->input);
    if (values)
        MDscFree(values, 1);
    // The new entry is not in the store yet, so returning here destroys it, and its destructor
    // releases the input area.
    if (rc != RC_OK)
        return rc;
    k->text = std::move(text);
    // No entry can be lent at this point, since a full store with a lent one returned above. With
    // 64 entries kept, all are dropped and the new one becomes the first.
    if (kept.all.size() >= kMaxKeptWheres)
        kept.all.clear();
    KeptWhere &stored = *kept.all.emplace_back(std::move(k));
    stored.busy = true;
    ++kept.busy;
    lease->text_ = &stored.text;
    lease->sqlda_ = stored.input.sqlda;
    lease->busy_ = &stored.busy;
    return RC_OK;
}

Rc sql_create_kept(short kind, const char *table, std::string *text, FsqlKeptInput *input, const MDscEl *where,
                   const MDscEl *record)
{
    TraceScope trace("sql_create_kept", TRACE_LEVEL_LIB);
    SQLDA *made = nullptr;
    // Run for the text and for the checks and reports of sql_create; the SQLDA it makes is
    // dropped, and the values are bound again below into the caller's input area.
    Rc rc = sql_create(kind, table, text, &made, where, record, nullptr, 0);
    FSQL_FreeSQLDA(made);
    if (rc != RC_OK)
        return rc;
    // The values in the order the build bound them.
    std::vector<const MDscEl *> bound;
    // Must stay in step with the binding order in sql_create. For UPDATE T SET A=? WHERE B=? the
    // list is A, then B.
    if (kind == SQL_KIND_UPDATE)
        add_all(bound, record);
    if (kind != SQL_KIND_DELETE_ALL)
        add_all(bound, where);
    MDscEl *values = nullptr;
    rc = bound_values(&values, bound);
    if (rc == RC_OK)
        rc = fsql_keep_input(values, input);
    if (values)
        MDscFree(values, 1);
    return rc;
}

// Cuts everything up to the last colon: X:Y:COL gives COL, a name without a colon is returned
// whole, and null gives an empty string.
std::string stmt_column_name(const char *element_name)
{
    std::string name = element_name ? element_name : "";
    size_t colon = name.rfind(':');
    if (colon != std::string::npos)
        name = name.substr(colon + 1);
    return name;
}

// Appends to *buffer at offset *used, growing it with realloc; the caller owns the buffer and
// frees it. *used leaves out the closing zero byte, while *capacity counts it. A null descriptor
// leaves all three unchanged, whereas one without elements still yields a buffer.
Rc values_list_creation(char **buffer, const MDscEl *dsc, const char *sep, short kind, short *used, short *capacity,
                        short step)
{
    TraceScope trace("values_list_creation", TRACE_LEVEL_LIB);
    if (!dsc)
        return RC_OK;
    std::string piece;
    for (short i = 0; dsc[i].name; ++i) {
        if (i > 0)
            piece += sep ? sep : "";
        std::string col = stmt_column_name(dsc[i].name);
        if (kind == VLIST_NAMES)
            piece += col;
        else if (kind == VLIST_MARKERS)
            piece += "?";
        else
            piece += col + "=?";
    }
    // Computed as int so that the sum is compared with the limit before it is narrowed to short.
    // The 1 is for the closing zero byte.
    int need = *used + static_cast<int>(piece.size()) + 1;
    if (need > kMaxStatement)
        return statement_too_long();
    if (!*buffer || need > *capacity) {
        // Grows by one step, or straight to the need when a step is too little. With capacity 128
        // and step 128, a need of 200 gives 256 and a need of 300 gives 300.
        int cap = (*buffer ? *capacity : 0) + (step > 0 ? step : 128);
        if (cap < need)
            cap = need;
        if (cap > kMaxStatement)
            cap = kMaxStatement;
        char *grown = static_cast<char *>(std::realloc(*buffer, static_cast<size_t>(cap)));
        // A failed realloc leaves the old block valid, and *buffer still points at it, so the
        // caller can free it as usual.
        if (!grown)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        if (!*buffer)
            grown[0] = '\0';
        *buffer = grown;
        *capacity = static_cast<short>(cap);
    }
    std::memcpy(*buffer + *used, piece.c_str(), piece.size() + 1);
    *used = static_cast<short>(*used + piece.size());
    return RC_OK;
}

Rc sql_create(short kind, const char *table, std::string *text, SQLDA **sqlda, const MDscEl *where,
              const MDscEl *record, const char *cls, short check)
{
    TraceScope trace("sql_create", TRACE_LEVEL_LIB);
    *sqlda = nullptr;
    // Looks the class up just to learn whether that succeeds; the structure itself is not used for
    // the text. It runs before the kept texts are searched, so a kept text does not bypass it.
    if (cls && *cls && check) {
        char key[33];
        obj_class_key(cls, key);
        ClassStructure *st = nullptr;
        Rc rc = get_class_structure(key, &st);
        if (rc != RC_OK)
            return rc;
    }
    std::string tab = table ? table : "";
    std::string key = text_key(kind, tab, where, record);
    std::string out;
    std::vector<const MDscEl *> bound;
    Rc rc = RC_OK;
    // A hit skips the identifier checks and the build, but the values are gathered anew on each
    // call because they are not part of the key.
    if (auto kept = kept_texts().find(key); kept != kept_texts().end()) {
        // The values as the build below lists them: the record's of an
        // UPDATE, then the condition's (none for a delete of every row).
        if (kind == SQL_KIND_UPDATE)
            add_all(bound, record);
        if (kind != SQL_KIND_DELETE_ALL)
            add_all(bound, where);
        return finish(text, sqlda, kept->second, bound);
    }
    if (!esql_valid_identifier(tab))
        return bad_name(tab);
    // The failing check has already reported the name, so the plain failure code is enough.
    if (check_columns(where) != RC_OK || check_columns(record) != RC_OK)
        return RC_FAILED;

    switch (kind) {
    case SQL_KIND_INSERT:
        // For an INSERT the where descriptor is the new row: it supplies both the column names and
        // the markers, and the record is not used in the text.
        if (!present(where))
            return mess_report("S-0424-TRANS-WHERE_IS_EMPTY", kArea);
        out = "INSERT INTO " + tab + " (";
        rc = append_list(out, where, ", ", VLIST_NAMES);
        out += ") VALUES (";
        if (rc == RC_OK)
            rc = append_list(out, where, ", ", VLIST_MARKERS);
        out += ")";
        add_all(bound, where);
        break;
    case SQL_KIND_UPDATE:
        if (!present(record))
            return mess_report("S-0412-TRANS-NECESSARY_ATTR", "Dynamic_SQL");
        out = "UPDATE " + tab + " SET ";
        rc = append_list(out, record, ", ", VLIST_ASSIGN);
        add_all(bound, record);
        // An absent condition is accepted here and gives an UPDATE of every row, unlike the DELETE
        // case below.
        if (rc == RC_OK && present(where)) {
            out += " WHERE ";
            rc = append_list(out, where, " AND ", VLIST_ASSIGN);
            add_all(bound, where);
        }
        break;
    case SQL_KIND_DELETE:
    case SQL_KIND_WHERE:
        // A delete or a condition without elements would reach every row.
        if (!present(where))
            return mess_report("S-0424-TRANS-WHERE_IS_EMPTY", kArea);
        // The bare condition starts with a blank so that it can be appended directly to a
        // statement the caller has already begun.
        out = kind == SQL_KIND_DELETE ? "DELETE FROM " + tab + " WHERE " : " WHERE ";
        rc = append_list(out, where, " AND ", VLIST_ASSIGN);
        add_all(bound, where);
        break;
    case SQL_KIND_DELETE_ALL:
        out = "DELETE FROM " + tab;
        break;
    case SQL_KIND_SELECT:
    case SQL_KIND_SELECT_DISTINCT:
        if (!present(record))
            return mess_report("S-0412-TRANS-NECESSARY_ATTR", "Dynamic_SQL");
        out = kind == SQL_KIND_SELECT ? "SELECT " : "SELECT DISTINCT ";
        rc = append_list(out, record, ", ", VLIST_NAMES);
        out += " FROM " + tab;
        if (rc == RC_OK && present(where)) {
            out += " WHERE ";
            rc = append_list(out, where, " AND ", VLIST_ASSIGN);
            add_all(bound, where);
        }
        break;
    default:
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "sql_create");
    }
    if (rc != RC_OK)
        return rc;
    if (kept_texts().size() >= kMaxKeptTexts)
        kept_texts().clear();
    // Stored before finish runs, so the text is kept even if finish fails; its length test is
    // repeated on each later use.
    kept_texts().emplace(std::move(key), out);
    return finish(text, sqlda, out, bound);
}

// Makes a descriptor with one element per key, in the order of the keys, and with room for the
// values in its own block.
Rc identifier_descr(MDscEl **out, const char *cls, const KeyInIdRec *keys, short count)
{
    TraceScope trace("identifier_descr", TRACE_LEVEL_LIB);
    std::vector<const char *> names;
    for (short i = 0; i < count; ++i)
        names.push_back(keys[i].ATTR_NAME);
    return MDscCreateDBObj_Part(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, count, names.data());
}

// Finds the identifier of the class that the descriptor's elements fit. *match is 0 when they are
// exactly its keys, 1 when there are others besides, and -1 when they are only some of the keys.
// With keys A and B, the elements A, B, C give 1 and A alone gives -1. *match is also 0 when
// nothing fits, so read it together with *ident, which then stays 0.
Rc is_identifier(const char *cls, const MDscEl *dsc, short *ident, short *match)
{
    TraceScope trace("is_identifier", TRACE_LEVEL_LIB);
    *ident = 0;
    *match = 0;
    if (!dsc)
        return RC_OK;
    char key[33];
    obj_class_key(cls, key);
    ClassIdentRec *ids = nullptr;
    int16_t count = 0;
    if (obj_class_identifiers(key, &ids, &count) != RC_OK)
        return RC_FAILED;
    if (count == 0)
        return RC_OK;

    short n = MDscCount(dsc);
    auto has = [&](const char *attr) {
        // Relies on the index staying -1 when the name is not found.
        short idx = -1;
        MDscFindValue(dsc, attr, &idx);
        return idx >= 0;
    };
    // The key names are copied into strings first, so both passes work without fetching the keys
    // again.
    std::vector<std::vector<std::string>> all(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
        KeyInIdRec *k = nullptr;
        int16_t kc = 0;
        if (get_keys_in_id(ids[i].IDENTIFIER_ID, &k, &kc) == RC_FAILED)
            return RC_FAILED;
        for (int16_t j = 0; j < kc; ++j)
            all[static_cast<size_t>(i)].emplace_back(k[j].ATTR_NAME);
    }
    auto is_key = [&](const std::vector<std::string> &keys, const char *name) {
        std::string col = stmt_column_name(name);
        for (const std::string &k : keys)
            if (k == col)
                return true;
        return false;
    };
    // First pass: every key of the identifier is in the descriptor.
    for (int16_t i = 0; i < count; ++i) {
        const auto &keys = all[static_cast<size_t>(i)];
        // An identifier without keys would otherwise pass the test below, as there is no key that
        // could be missing.
        if (keys.empty())
            continue;
        bool all_in = true;
        for (const std::string &k : keys)
            all_in = all_in && has(k.c_str());
        if (!all_in)
            continue;
        *ident = ids[i].IDENTIFIER_ID;
        bool only_keys = true;
        for (short e = 0; e < n; ++e)
            only_keys = only_keys && is_key(keys, dsc[e].name);
        *match = only_keys ? 0 : 1;
        return RC_OK;
    }
    // Second pass: every element of the descriptor is a key of the identifier.
    for (int16_t i = 0; i < count; ++i) {
        // Reached only when no identifier is fully covered, so a complete identifier wins over a
        // partial one even if it is listed later. Within a pass, the first fitting identifier in
        // list order is taken.
        const auto &keys = all[static_cast<size_t>(i)];
        bool only_keys = true;
        for (short e = 0; e < n; ++e)
            only_keys = only_keys && is_key(keys, dsc[e].name);
        if (!only_keys)
            continue;
        *ident = ids[i].IDENTIFIER_ID;
        *match = -1;
        return RC_OK;
    }
    return RC_OK;
}
