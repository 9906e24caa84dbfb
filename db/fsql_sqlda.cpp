// db/fsql_sqlda.cpp - descriptor areas, decimal exchange, table descriptions.
//
// A table description is read from the engine's catalogue, not by preparing a
// select on the table: a probe for a missing table must neither log an error
// nor roll back the caller's open transaction.
#include "db/fsql_sqlda.h"
#include "db/fsql_describe.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/errlog.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/from_meta.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "db/fsql_print.h"
#include "platform/esql/esql_tables.h"

namespace {

// Described tables, keyed by the name as given, cut to 32 characters.
std::map<std::string, SQLDA *> g_descriptions;
// The DATETIME columns of the described tables (their descriptions show them
// as text), upper-case, keyed as g_descriptions.
std::map<std::string, std::vector<std::string>> g_datetime_columns;
// Names asked about that are no table (aliases, class names), so that the
// question costs no catalogue query the next time.
std::set<std::string> g_no_table;
SQLDA *g_dummy = nullptr;
long g_select_counter = 0;
char g_select_statement[19] = "";
// The text g_select_statement was prepared from and the description
// generation of then: after a transaction's end the statement is still
// prepared, so a select of the same text is described again without a
// prepare while no table description was dropped. Empty when none is
// known to be prepared (the connection's statements go with it).
std::string g_select_text;
unsigned long g_select_generation = 0;

std::string description_key(const char *table)
{
    std::string key = table != nullptr ? table : "";
    if (key.size() > 32)
        key.resize(32);
    return key;
}

void trim_upper(char *name)
{
    size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        name[--n] = '\0';
    for (size_t i = 0; i < n; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
}

bool same_trimmed(const char *a, const char *b)
{
    size_t la = std::strlen(a), lb = std::strlen(b);
    while (la > 0 && a[la - 1] == ' ')
        --la;
    while (lb > 0 && b[lb - 1] == ' ')
        --lb;
    return la == lb && std::memcmp(a, b, la) == 0;
}

// The engine's own codes turned into this layer's (before FSQL_AfterDescribe).
void recode_engine_column(EsqlVar &v)
{
    switch (v.sqltype) {
    case ESQL_SMINT:
        v.sqltype = FSQL_CODE_SHORT;
        v.sqllen = 2;
        break;
    case ESQL_INT:
    case ESQL_SERIAL:
    case ESQL_DATE:
        v.sqltype = FSQL_CODE_LONG;
        v.sqllen = 4;
        break;
    case ESQL_SMFLOAT:
        v.sqltype = FSQL_CODE_FLOAT;
        v.sqllen = 4;
        break;
    case ESQL_DATETIME:
        v.sqltype = FSQL_CODE_CHAR;
        v.sqllen = 19;
        break;
    default:
        break;
    }
}

SQLDA *copy_described(const std::vector<EsqlColumnInfo> &cols, int name_size)
{
    SQLDA *s = fsql_alloc_sqlda(static_cast<int>(cols.size()), name_size);
    if (s == nullptr)
        return nullptr;
    for (size_t i = 0; i < cols.size(); ++i) {
        EsqlVar &v = s->sqlvar[i];
        v.sqltype = cols[i].type;
        v.sqllen = cols[i].length;
        fsql_copy_name(v.sqlname, static_cast<size_t>(name_size), cols[i].name.c_str());
        recode_engine_column(v);
    }
    FSQL_AfterDescribe(s);
    return s;
}

// The description of a table kept under its key, with its DATETIME columns;
// nullptr when there is no room for it.
SQLDA *keep_description(const std::string &key, const std::vector<EsqlColumnInfo> &cols)
{
    SQLDA *s = copy_described(cols, 19);
    if (s == nullptr)
        return nullptr;
    g_descriptions[key] = s;
    std::vector<std::string> &datetimes = g_datetime_columns[key];
    datetimes.clear();
    for (const EsqlColumnInfo &c : cols)
        if (c.type == ESQL_DATETIME) {
            std::string upper = c.name;
            for (char &ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            datetimes.push_back(upper);
        }
    return s;
}

} // namespace

short FSQL_SqlTypeOfKdt(short kdt)
{
    switch (kdt) {
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        return FSQL_CODE_CHAR;
    case KDT_VARCHAR_TYPE:
        return FSQL_CODE_VARCHAR;
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return FSQL_CODE_SHORT;
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return FSQL_CODE_LONG;
    case KDT_FLOAT_TYPE:
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return FSQL_CODE_FLOAT;
    default:
        return -1;
    }
}

short FSQL_KdtTypeOfSql(short code, int32_t length)
{
    switch (code) {
    case FSQL_CODE_SHORT:
    case FSQL_CODE_LONG:
    case FSQL_CODE_DECIMAL:
        return length == 2 ? KDT_SHORT_TYPE : KDT_LONG_TYPE;
    case FSQL_CODE_FLOAT:
        return length == 4 ? KDT_FLOAT_TYPE : KDT_DOUBLE_TYPE;
    case FSQL_CODE_VARCHAR:
        return KDT_VARCHAR_TYPE;
    default:
        return KDT_STR_TYPE;
    }
}

void MDscTypeLenDB(short code, int32_t length, short *type, short *out_length)
{
    short t = FSQL_KdtTypeOfSql(code, length);
    if (t == KDT_VARCHAR_TYPE)
        t = KDT_STR_TYPE;
    *type = t;
    *out_length = static_cast<short>(length);
}

short fsql_column_alignment(short code, int32_t length)
{
    switch (code) {
    case FSQL_CODE_SHORT:
        return 2;
    case FSQL_CODE_LONG:
        return 4;
    case FSQL_CODE_FLOAT:
        return length == 4 ? 4 : 8;
    default:
        return 1;
    }
}

short FSQL_MaxAlignment(const SQLDA *d)
{
    short m = 1;
    for (int i = 0; d != nullptr && i < d->sqld; ++i) {
        short a = fsql_column_alignment(d->sqlvar[i].sqltype, d->sqlvar[i].sqllen);
        if (a > m)
            m = a;
    }
    return m;
}

void fsql_copy_name(char *dst, size_t size, const char *src)
{
    if (size == 0)
        return;
    size_t n = src != nullptr ? strnlen(src, size - 1) : 0;
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

SQLDA *fsql_alloc_sqlda(int n, int name_size)
{
    auto *s = static_cast<SQLDA *>(std::calloc(1, sizeof(SQLDA)));
    if (s == nullptr)
        return nullptr;
    s->sqld = static_cast<int16_t>(n);
    if (n > 0) {
        s->sqlvar = static_cast<EsqlVar *>(std::calloc(static_cast<size_t>(n), sizeof(EsqlVar)));
        if (s->sqlvar == nullptr) {
            std::free(s);
            return nullptr;
        }
        // The names lie in one block, the first column's name at its start.
        auto *names = static_cast<char *>(std::calloc(static_cast<size_t>(n), static_cast<size_t>(name_size)));
        if (names == nullptr) {
            std::free(s->sqlvar);
            std::free(s);
            return nullptr;
        }
        for (int i = 0; i < n; ++i)
            s->sqlvar[i].sqlname = names + static_cast<size_t>(i) * static_cast<size_t>(name_size);
    }
    return s;
}

void FSQL_FreeSQLDA(SQLDA *s)
{
    if (s == nullptr)
        return;
    if (s->sqlvar != nullptr) {
        if (s->sqld > 0) {
            std::free(s->sqlvar[0].sqldata);
            std::free(s->sqlvar[0].sqlname); // the block of every name
        }
        std::free(s->sqlvar);
    }
    std::free(s);
}

namespace {

// A number of `size` bytes; those of the usual sizes without a library call.
void copy_number(void *place, const void *value, int size)
{
    switch (size) {
    case 2:
        std::memcpy(place, value, 2);
        break;
    case 4:
        std::memcpy(place, value, 4);
        break;
    case 8:
        std::memcpy(place, value, 8);
        break;
    default:
        std::memcpy(place, value, static_cast<size_t>(size));
        break;
    }
}

// Points the column at a String of len bytes ended in its place: without "%"
// it is blank-padded to its width, which becomes the text's length.
void point_at_string(EsqlVar &v, char *place, size_t len, int width, bool percent)
{
    v.sqldata = place;
    if (len < static_cast<size_t>(width) && !percent) {
        std::memset(place + len, ' ', static_cast<size_t>(width) - len);
        place[width] = '\0';
        len = static_cast<size_t>(width);
    }
    v.sqllen = static_cast<int32_t>(len);
}

// A value of the element's own type copied into the element's place in the
// block as MDscSetValueN copies it: a text (other than a Varchar) up to its
// terminator or its length without cutting a UTF-8 character, then ended; a
// number by its size. The text's length, or -1 when MDscSetValueN has to do
// it (a Varchar, no place, the value already in place).
int copy_own_type(MDscEl &el, const void *value)
{
    if (el.value == nullptr || el.value == value || el.type == KDT_VARCHAR_TYPE)
        return -1;
    char *place = static_cast<char *>(el.value);
    if (type_is_text(el.type)) {
        const int n = utf8_fit(static_cast<const char *>(value), el.length);
        std::memcpy(place, value, static_cast<size_t>(n));
        place[n] = '\0';
        return n;
    }
    copy_number(place, value, mdsc_value_capacity(el));
    return 0;
}

// One column of fill_copied_values; r is the result so far.
void fill_copied_value(SQLDA *s, MDscEl *tmp, const MDscEl *types, short i, const void *value, Rc &r)
{
    MDscEl &el = tmp[i];
    int copied = -1; // the text's length when known
    if (r == RC_OK && value != nullptr) {
        const short type = types != nullptr ? types[i].type : el.type;
        if (type != el.type)
            r = MDscSetValueTypeN(tmp, i, type, 0, value);
        else if ((copied = copy_own_type(el, value)) < 0)
            r = MDscSetValueN(tmp, i, 0, value);
    }
    EsqlVar &v = s->sqlvar[i];
    v.sqldata = static_cast<char *>(el.value);
    v.sqllen = el.length;
    if (el.type != KDT_STR_TYPE)
        return;
    const size_t len = copied >= 0 ? static_cast<size_t>(copied) : std::strlen(v.sqldata);
    const bool percent = len < static_cast<size_t>(el.length) && std::memchr(v.sqldata, '%', len) != nullptr;
    point_at_string(v, v.sqldata, len, el.length, percent);
}

// Copies values into an SQLDA made with copy (tmp's values lie in its data
// block, zeroed): converted where the source type differs; a String value
// without "%" blank-padded to its length, which becomes the text's length.
// After a failed copy the later columns get no values.
[[nodiscard]] Rc fill_copied_values(SQLDA *s, MDscEl *tmp, const MDscEl *types, const void *const *values)
{
    short n = s->sqld;
    Rc r = RC_OK;
    for (short i = 0; i < n; ++i)
        fill_copied_value(s, tmp, types, i, values[i], r);
    return r;
}

// How the refill of a kept input copies a column's value: a number of 2, 4
// or 8 bytes and a String are copied straight (as copy_own_type copies them
// into a place of their own), any other as fill_copied_value copies it.
constexpr unsigned char kCopyOther = 0;
constexpr unsigned char kCopyString = 1;

unsigned char copy_kind(const MDscEl &el)
{
    if (el.type == KDT_STR_TYPE)
        return kCopyString;
    if (type_is_text(el.type))
        return kCopyOther;
    const int size = mdsc_value_capacity(el);
    return size == 2 || size == 4 || size == 8 ? static_cast<unsigned char>(size) : kCopyOther;
}

// The text a String value makes in its own place, as copy_own_type copies it
// (utf8_fit's cut included): its length, up to the place's length and never
// inside a UTF-8 character; *percent: whether it holds a "%".
int string_length(const MDscEl &el, const char *value, bool *percent)
{
    const int max = el.length;
    int n = max > 0 ? static_cast<int>(strnlen(value, static_cast<size_t>(max))) : 0;
    if (max > 0 && n == max && value[n] != '\0') {
        // Cut at max: back over continuation bytes to a character start.
        while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
            --n;
    }
    *percent = std::memchr(value, '%', static_cast<size_t>(n)) != nullptr;
    return n;
}

// A String value into its own place (zeroed), its text of the length and
// "%" string_length gives ended there and padded as fill_copied_value pads it.
void put_string(EsqlVar &v, const MDscEl &el, const char *value, int length, bool percent)
{
    char *place = static_cast<char *>(el.value);
    std::memcpy(place, value, static_cast<size_t>(length));
    place[length] = '\0';
    point_at_string(v, place, static_cast<size_t>(length), el.length, percent);
}

// FSQL_CreateSQLDAByMDsc; with keep (copy only) the values' descriptor is
// handed to the caller instead of freed, with names of its own.
[[nodiscard]] Rc create_sqlda(const MDscEl *dsc, SQLDA **out, short copy, short rows, MDscEl **keep)
{
    *out = nullptr;
    if (rows < 1)
        rows = 1;
    short n = MDscCount(dsc);
    MDscEl *tmp = nullptr;
    if (MDscCreateMDsc(&tmp, keep != nullptr ? 0 : 2, 0, nullptr, dsc) != RC_OK) {
        MDscFree(tmp, 1);
        return RC_FAILED;
    }
    short largest = 1;
    int32_t size = MDscValuesLayout(tmp, nullptr, &largest);
    if (largest < 2)
        largest = 2;
    size_t values = static_cast<size_t>(size) * (copy ? 1 : static_cast<size_t>(rows));
    values = (values + largest - 1) / largest * largest;
    size_t total = values + (copy ? 0 : 2u * static_cast<size_t>(rows) * static_cast<size_t>(n));
    SQLDA *s = fsql_alloc_sqlda(n, 33);
    char *block = static_cast<char *>(std::calloc(total > 0 ? total : 1, 1));
    if (s == nullptr || block == nullptr) {
        std::free(block);
        FSQL_FreeSQLDA(s);
        MDscFree(tmp, 1);
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    }
    MDscValuesLayout(tmp, block, nullptr);
    s->own_block = true;
    for (short i = 0; i < n; ++i) {
        EsqlVar &v = s->sqlvar[i];
        const MDscEl &el = tmp[i];
        int32_t offset = static_cast<int32_t>(static_cast<char *>(el.value) - block);
        v.sqldata = (copy || rows == 1) ? static_cast<char *>(el.value) : block + static_cast<size_t>(rows) * offset;
        v.sqllen = el.length;
        v.sqltype = FSQL_SqlTypeOfKdt(el.type);
        fsql_copy_name(v.sqlname, 33, el.name != nullptr ? el.name : "");
        if (!copy)
            v.sqlind = reinterpret_cast<int16_t *>(block + values + 2u * static_cast<size_t>(rows) * i);
    }
    Rc r = RC_OK;
    if (copy && n > 0) {
        // Values are copied element by element, converted where the types differ.
        std::vector<const void *> given(static_cast<size_t>(n));
        for (short i = 0; i < n; ++i)
            given[i] = dsc[i].value;
        r = fill_copied_values(s, tmp, dsc, given.data());
    }
    if (n == 0)
        std::free(block); // nowhere to keep it: a column-less area has no data
    if (r != RC_OK || keep == nullptr)
        MDscFree(tmp, 1);
    else
        *keep = tmp;
    if (r != RC_OK) {
        FSQL_FreeSQLDA(s);
        return RC_FAILED;
    }
    *out = s;
    return RC_OK;
}

unsigned long g_description_generation = 0;

// A filling of a kept input area not named before in the process.
uint64_t next_fill()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

Rc FSQL_CreateSQLDAByMDsc(const MDscEl *dsc, SQLDA **out, short copy, short rows)
{
    TraceScope trace("FSQL_CreateSQLDAByMDsc", TRACE_LEVEL_LIB);
    return create_sqlda(dsc, out, copy, rows, nullptr);
}

Rc fsql_keep_input(const MDscEl *dsc, FsqlKeptInput *kept)
{
    *kept = FsqlKeptInput{};
    Rc r = create_sqlda(dsc, &kept->sqlda, 1, 1, &kept->layout);
    if (r != RC_OK)
        return r;
    if (kept->sqlda->sqld > 0) {
        short largest = 1;
        int32_t size = MDscValuesLayout(kept->layout, nullptr, &largest);
        if (largest < 2)
            largest = 2;
        kept->block = kept->sqlda->sqlvar[0].sqldata;
        kept->block_size = (static_cast<size_t>(size) + largest - 1) / largest * largest;
        const auto n = static_cast<size_t>(kept->sqlda->sqld);
        kept->columns.assign(n, FsqlKeptInput::Column{});
        for (size_t i = 0; i < n; ++i)
            kept->columns[i].copy_kind = copy_kind(kept->layout[i]);
        // Each place reaches up to the next one in the block.
        std::vector<std::pair<size_t, size_t>> by_offset; // (offset, column)
        by_offset.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (kept->layout[i].value != nullptr)
                by_offset.emplace_back(static_cast<size_t>(static_cast<char *>(kept->layout[i].value) - kept->block),
                                       i);
        std::sort(by_offset.begin(), by_offset.end());
        for (size_t k = 0, next = 0; k < by_offset.size(); ++k) {
            while (next < by_offset.size() && by_offset[next].first <= by_offset[k].first)
                ++next;
            const size_t end = next < by_offset.size() ? by_offset[next].first : kept->block_size;
            kept->columns[by_offset[k].second].place_size = static_cast<uint32_t>(end - by_offset[k].first);
        }
        kept->changed.assign(n, 1);
    }
    // The marks start with the first refill, which points the area at them:
    // the holder may be copied in between (the copy refills).
    kept->sqlda->fill = next_fill();
    kept->sqlda->previous_fill = 0;
    kept->sqlda->changed = nullptr;
    kept->filled = kept->sqlda->fill;
    return RC_OK;
}

namespace {

// Whether a number of 2, 4 or 8 bytes is the one in place, each read as one
// integer of its width.
template <typename Word> bool same_word(const void *place, const void *value)
{
    Word a, b;
    std::memcpy(&a, place, sizeof a);
    std::memcpy(&b, value, sizeof b);
    return a == b;
}

// Whether a column's own place holds its value already as that value would
// be written there; c.held is known (not -1): the column is a String or a
// number of its kind with a place of its own.
bool held_already(const FsqlKeptInput::Column &c, const MDscEl &el, const void *value)
{
    const char *place = static_cast<const char *>(el.value);
    switch (c.copy_kind) {
    case kCopyString: {
        // The text of `held` bytes its place holds, ended there before the
        // place's end, makes the same text (with the same "%" or none) as a
        // value of those bytes ended there. The held text has no NUL: a
        // shorter value differs from it at its own end, so nothing past
        // that end is read. Short texts are compared by hand.
        const auto *text = static_cast<const char *>(value);
        const int held = c.held;
        if (held >= el.length)
            return false;
        if (held == 0)
            return *text == '\0'; // the empty text, the most frequent
        constexpr int kByHand = 16;
        if (held > kByHand) {
            if (std::strncmp(place, text, static_cast<size_t>(held)) != 0)
                return false;
        } else {
            for (int n = 0; n < held; ++n)
                if (place[n] != text[n])
                    return false;
        }
        return text[held] == '\0';
    }
    case 2:
        return same_word<uint16_t>(place, value);
    case 4:
        return same_word<uint32_t>(place, value);
    case 8:
        return same_word<uint64_t>(place, value);
    default:
        return false;
    }
}

// One column of a refill not known held already: written by its kind where
// its value has a place of its own and nothing failed before it, else as
// fill_copied_value writes it (r is the result so far). Whether it changed.
bool refill_column(SQLDA *s, MDscEl *layout, FsqlKeptInput::Column &c, short i, const void *value, Rc &r)
{
    MDscEl &el = layout[i];
    const unsigned char kind = c.copy_kind;
    if (kind == kCopyOther || r != RC_OK || value == nullptr || el.value == nullptr || el.value == value) {
        if (el.value != nullptr)
            std::memset(el.value, 0, c.place_size);
        fill_copied_value(s, layout, nullptr, i, value, r);
        c.held = -1;
        return true;
    }
    EsqlVar &v = s->sqlvar[i];
    if (kind == kCopyString) {
        const auto *text = static_cast<const char *>(value);
        bool percent = false;
        const int length = string_length(el, text, &percent);
        if (length == c.held && percent == c.held_percent &&
            std::memcmp(el.value, text, static_cast<size_t>(length)) == 0)
            return false;
        std::memset(el.value, 0, c.place_size);
        put_string(v, el, text, length, percent);
        c.held = length;
        c.held_percent = percent;
        return true;
    }
    if (c.held != 0)
        std::memset(el.value, 0, c.place_size);
    copy_number(el.value, value, kind);
    v.sqldata = static_cast<char *>(el.value);
    v.sqllen = el.length;
    c.held = 0;
    return true;
}

} // namespace

Rc fsql_refill_input(FsqlKeptInput *kept, const void *const *values)
{
    if (kept->sqlda == nullptr || kept->sqlda->sqld == 0)
        return RC_OK;
    // As fill_copied_values with the layout's own types into the emptied
    // block; a value with a place of its own is copied here by its kind,
    // and left as it is where its place holds it already (the place is
    // emptied before anything else is written into it).
    SQLDA *s = kept->sqlda;
    MDscEl *layout = kept->layout;
    FsqlKeptInput::Column *columns = kept->columns.data();
    unsigned char *changed = kept->changed.data();
    if (s->fill != kept->filled)
        for (FsqlKeptInput::Column &c : kept->columns)
            c.held = -1;
    Rc r = RC_OK;
    const int n = s->sqld;
    for (int i = 0; i < n; ++i) {
        const void *value = values[i];
        FsqlKeptInput::Column &c = columns[i];
        // What a place holds is known (held is not -1) only for a String or
        // a number with a place of its own; a value that is its place, or
        // any value after a failed column, is written as a new area's.
        const MDscEl &el = layout[i];
        if (c.held >= 0 && value != nullptr && value != el.value && r == RC_OK && held_already(c, el, value)) {
            changed[i] = 0;
            continue;
        }
        Rc column_rc = r;
        changed[i] = refill_column(s, layout, c, static_cast<short>(i), value, column_rc) ? 1 : 0;
        r = column_rc;
    }
    s->changed = changed;
    s->previous_fill = s->fill;
    s->fill = next_fill();
    kept->filled = s->fill;
    if (r != RC_OK) {
        // What a failed filling left is known no longer.
        for (FsqlKeptInput::Column &c : kept->columns)
            c.held = -1;
        s->previous_fill = 0;
    }
    return r;
}

void fsql_free_kept_input(FsqlKeptInput *kept)
{
    FSQL_FreeSQLDA(kept->sqlda);
    MDscFree(kept->layout, 1);
    *kept = FsqlKeptInput{};
}

unsigned long fsql_description_generation()
{
    return g_description_generation;
}

// ---- decimal exchange -------------------------------------------------------

namespace {

// The integer columns an area's filling had when it was last exchanged: a
// kept area refilled since, whose marks say which columns changed, has the
// same ones but where a marked column's code says otherwise. Per column the
// integer code it had (0 for any other), and the integers in column order.
struct ExchangedArea {
    const SQLDA *sqlda = nullptr;
    const EsqlVar *vars = nullptr;
    int columns = 0;
    uint64_t fill = 0;
    std::vector<int16_t> codes;
    std::vector<FsqlDecimalInput::Saved> integers;
};
constexpr size_t kExchangedAreas = 8;
thread_local ExchangedArea t_exchanged[kExchangedAreas];
thread_local size_t t_exchanged_next = 0;

int16_t integer_code(const EsqlVar &v)
{
    return v.sqltype == FSQL_CODE_SHORT || v.sqltype == FSQL_CODE_LONG ? v.sqltype : int16_t{0};
}

ExchangedArea *exchanged_area(const SQLDA *s)
{
    for (ExchangedArea &a : t_exchanged)
        if (a.sqlda == s)
            return &a;
    return nullptr;
}

// The kept list of a refilled area's integer columns, when it holds for
// this filling: the area was exchanged at the filling before this one and
// no column marked changed since turned into or out of an integer (or from
// one width to the other).
const ExchangedArea *still_exchanged(const SQLDA *s)
{
    if (s->fill == 0 || s->previous_fill == 0 || s->changed == nullptr)
        return nullptr;
    ExchangedArea *a = exchanged_area(s);
    if (a == nullptr || a->fill != s->previous_fill || a->vars != s->sqlvar || a->columns != s->sqld)
        return nullptr;
    const size_t n = s->sqld > 0 ? static_cast<size_t>(s->sqld) : 0;
    for (size_t i = esql_next_changed(s->changed, 0, n); i < n; i = esql_next_changed(s->changed, i + 1, n))
        if (integer_code(s->sqlvar[i]) != a->codes[i])
            return nullptr;
    a->fill = s->fill;
    return a;
}

// Notes the integer columns of a kept area's filling, as the scan found
// them (records of count columns), for the fillings after it.
void note_exchanged(const SQLDA *s, const FsqlDecimalInput::Saved *integers, int count)
{
    if (s->fill == 0)
        return;
    ExchangedArea *a = exchanged_area(s);
    if (a != nullptr && a->fill == s->fill)
        return; // this filling is noted (an exchange of it may be under way)
    if (a == nullptr) {
        a = &t_exchanged[t_exchanged_next];
        t_exchanged_next = (t_exchanged_next + 1) % kExchangedAreas;
    }
    a->sqlda = nullptr; // until the list is whole
    try {
        a->codes.assign(static_cast<size_t>(s->sqld), 0);
        a->integers.assign(integers, integers + count);
    } catch (const std::bad_alloc &) {
        return;
    }
    for (int k = 0; k < count; ++k)
        a->codes[static_cast<size_t>(integers[k].index)] = integers[k].code;
    a->sqlda = s;
    a->vars = s->sqlvar;
    a->columns = s->sqld;
    a->fill = s->fill;
}

} // namespace

FsqlDecimalInput::FsqlDecimalInput(SQLDA *s) : sqlda_(s)
{
    if (s == nullptr)
        return;
    EsqlVar *const vars = s->sqlvar;
    if (const ExchangedArea *a = still_exchanged(s); a != nullptr && a->integers.size() <= kInline) {
        // Only the known integer columns are visited: their codes are the
        // ones noted.
        const int count = static_cast<int>(a->integers.size());
        std::copy(a->integers.begin(), a->integers.end(), inline_);
        for (int k = 0; k < count; ++k)
            vars[inline_[k].index].sqltype = inline_[k].code == FSQL_CODE_SHORT ? ESQL_SMINT : ESQL_INT;
        count_ = count;
        return;
    }
    // The area's columns and the count of records are held here while the
    // columns are exchanged; count_ has every record made whenever the
    // constructor ends.
    const int n = s->sqld;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        EsqlVar &v = vars[i];
        if (v.sqltype != FSQL_CODE_SHORT && v.sqltype != FSQL_CODE_LONG)
            continue;
        if (count == kInline) {
            // More integers than the inline records hold: the others get
            // theirs at once.
            int integers = 0;
            for (int j = i; j < n; ++j)
                if (vars[j].sqltype == FSQL_CODE_SHORT || vars[j].sqltype == FSQL_CODE_LONG)
                    ++integers;
            try {
                more_.resize(static_cast<size_t>(integers));
            } catch (const std::bad_alloc &) {
                ok_ = false;
                count_ = count;
                return;
            }
        }
        Saved &kept = saved(count++);
        kept.index = i;
        kept.code = v.sqltype;
        // The integer is read where it lies, by its own width: a short's
        // two bytes, a long's four.
        v.sqltype = v.sqltype == FSQL_CODE_SHORT ? ESQL_SMINT : ESQL_INT;
    }
    count_ = count;
    if (s->fill != 0 && count <= kInline)
        note_exchanged(s, inline_, count);
}

FsqlDecimalInput::~FsqlDecimalInput()
{
    if (count_ == 0)
        return;
    EsqlVar *const vars = sqlda_->sqlvar;
    const int in_place = count_ < kInline ? count_ : kInline;
    for (int i = 0; i < in_place; ++i)
        vars[inline_[i].index].sqltype = inline_[i].code;
    for (int i = kInline; i < count_; ++i)
        vars[more_[static_cast<size_t>(i - kInline)].index].sqltype = more_[static_cast<size_t>(i - kInline)].code;
}

// ---- descriptions ------------------------------------------------------------

void FSQL_AfterDescribe(SQLDA *s)
{
    for (int i = 0; s != nullptr && i < s->sqld; ++i) {
        EsqlVar &v = s->sqlvar[i];
        if (v.sqlname != nullptr)
            trim_upper(v.sqlname);
        if (v.sqltype != FSQL_CODE_DECIMAL)
            continue;
        if (v.sqllen == 1280) {
            v.sqltype = FSQL_CODE_SHORT;
            v.sqllen = 2;
        } else if (v.sqllen == 2560) {
            v.sqltype = FSQL_CODE_LONG;
            v.sqllen = 4;
        } else {
            v.sqltype = FSQL_CODE_FLOAT;
            v.sqllen = 8;
        }
    }
}

SQLDA *FSQL_GetDescription_int(const char *table, short report)
{
    TraceScope trace("FSQL_GetDescription_int", TRACE_LEVEL_LIB);
    std::string key = description_key(table);
    auto it = g_descriptions.find(key);
    if (it != g_descriptions.end())
        return it->second;
    std::vector<EsqlColumnInfo> cols;
    std::string name = key;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    int32_t status = esql_valid_identifier(name) ? esql_table_columns(name.c_str(), &cols) : 100;
    if (status == -908 || status == -1012) {
        (void)FSQL_MapSqlStatus();
        return nullptr;
    }
    if (status != 0 || cols.empty()) {
        if (report)
            mess_report("S-0004-TRANS-TABNOTFOUND", "Dynamic_SQL", 1, key.c_str());
        return nullptr;
    }
    SQLDA *s = keep_description(key, cols);
    if (s == nullptr)
        mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    return s;
}

void FSQL_DescribeTables(const std::vector<std::string> &tables)
{
    TraceScope trace("FSQL_DescribeTables", TRACE_LEVEL_LIB);
    std::vector<std::string> wanted;
    for (const std::string &table : tables)
        if (g_descriptions.count(description_key(table.c_str())) == 0 && esql_valid_identifier(table))
            wanted.push_back(table);
    if (wanted.empty())
        return;
    EsqlTablesColumns found;
    // This layer keeps a serial as it keeps any integer (recode_engine_column):
    // the engine need not tell them apart.
    if (esql_tables_columns(wanted, &found, false) != 0)
        return; // each is described when first needed, as it would be without this
    for (const auto &[table, cols] : found)
        if (!cols.empty() && g_descriptions.count(description_key(table.c_str())) == 0)
            (void)keep_description(description_key(table.c_str()), cols);
}

bool FSQL_ReadsAhead()
{
    return esql_reads_ahead();
}

void FSQL_ReadAhead(const std::vector<std::string> &texts)
{
    TraceScope trace("FSQL_ReadAhead", TRACE_LEVEL_LIB);
    if (texts.empty() || !esql_reads_ahead())
        return;
    const int32_t status = esql_read_ahead(texts);
    if (status == -908 || status == -1012)
        (void)FSQL_MapSqlStatus(); // a lost connection, as any statement meets it
}

bool FSQL_IsDateTimeColumn(const char *table, const char *column)
{
    if (table == nullptr || column == nullptr || same_trimmed(table, FSQL_CONST_NAME))
        return false;
    const std::string key = description_key(table);
    if (g_no_table.count(key) != 0)
        return false;
    if (FSQL_GetDescription_int(table, 0) == nullptr) {
        if (esql_connected())
            g_no_table.insert(key);
        return false;
    }
    auto it = g_datetime_columns.find(key);
    if (it == g_datetime_columns.end() || it->second.empty())
        return false;
    std::string upper = column;
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    for (char &ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string &c : it->second)
        if (c == upper)
            return true;
    return false;
}

SQLDA *FSQL_GetDescription(const char *table)
{
    return FSQL_GetDescription_int(table, 1);
}

Rc FSQL_TableExists(const char *table)
{
    return FSQL_GetDescription_int(table, 0) != nullptr ? RC_OK : RC_DB_ERROR;
}

void FSQL_FreeDescription(const char *table)
{
    ++g_description_generation;
    g_no_table.erase(description_key(table));
    auto it = g_descriptions.find(description_key(table));
    if (it == g_descriptions.end())
        return;
    FSQL_FreeSQLDA(it->second);
    g_datetime_columns.erase(it->first);
    g_descriptions.erase(it);
}

void FSQL_FreeAllDescriptions()
{
    ++g_description_generation;
    for (auto &d : g_descriptions)
        FSQL_FreeSQLDA(d.second);
    g_descriptions.clear();
    g_datetime_columns.clear();
    g_no_table.clear();
}

void fsql_forget_described_select()
{
    g_select_text.clear();
}

Rc describe_select(const char *text, SQLDA **out)
{
    TraceScope trace("describe_select", TRACE_LEVEL_LIB);
    *out = nullptr;
    std::string copy = text != nullptr ? text : "";
    std::string upper = copy;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t where = upper.find(" WHERE ");
    if (where != std::string::npos) {
        size_t end = std::string::npos;
        for (const char *word : {" ORDER ", " GROUP ", " HAVING "}) {
            size_t p = upper.find(word, where + 1);
            if (p != std::string::npos && (end == std::string::npos || p < end))
                end = p;
        }
        copy = copy.substr(0, where) + (end == std::string::npos ? "" : copy.substr(end));
    }
    short reuse = 0;
    if (FSQL_SelectsCompare(7, copy.c_str(), &reuse) != RC_OK)
        return RC_FAILED;
    const bool prepared = g_select_statement[0] != '\0' && g_select_text == copy &&
        g_select_generation == fsql_description_generation();
    if ((!reuse || g_select_statement[0] == '\0') && !prepared) {
        if (g_select_statement[0] != '\0') {
            if (EsqlId *old = esql_lookup(g_select_statement, ESQL_FOR_FREE))
                esql_free(old);
        }
        g_select_text.clear();
        std::snprintf(g_select_statement, sizeof g_select_statement, "s8_%ld", g_select_counter++);
        EsqlId *id = esql_lookup(g_select_statement, ESQL_FOR_STATEMENT);
        esql_prepare(id, copy.c_str());
        Rc r = FSQL_MapSqlStatus();
        if (r != RC_OK) {
            errlog_write_sql(copy.c_str(), "");
            g_select_statement[0] = '\0';
            FSQL_FreeSavedSelects();
            return r;
        }
        g_select_text = copy;
        g_select_generation = fsql_description_generation();
    }
    EsqlId *id = esql_lookup(g_select_statement, ESQL_FOR_STATEMENT);
    EsqlSqlda *described = nullptr;
    esql_describe(id, &described);
    Rc r = FSQL_MapSqlStatus();
    if (r != RC_OK)
        return r;
    if (described == nullptr)
        return RC_DB_ERROR;
    if (described->sqld > 100)
        return mess_report("E-3042-COMM-TOO_LARGE_RECORD", "Dynamic_SQL");
    std::vector<EsqlColumnInfo> cols(static_cast<size_t>(described->sqld));
    for (int i = 0; i < described->sqld; ++i) {
        cols[i].name = described->sqlvar[i].sqlname != nullptr ? described->sqlvar[i].sqlname : "";
        cols[i].type = described->sqlvar[i].sqltype;
        cols[i].length = described->sqlvar[i].sqllen;
    }
    SQLDA *s = copy_described(cols, 33);
    if (s == nullptr)
        return RC_DB_ERROR;
    *out = s;
    return RC_OK;
}

Rc FSQL_find_attribute(const char *table, char *column, const SQLDA *d, short *position, short *code, int32_t *length)
{
    for (char *p = column; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    for (int i = 0; d != nullptr && i < d->sqld; ++i) {
        if (same_trimmed(d->sqlvar[i].sqlname, column)) {
            if (position)
                *position = static_cast<short>(i);
            if (code)
                *code = d->sqlvar[i].sqltype;
            if (length)
                *length = d->sqlvar[i].sqllen;
            return RC_OK;
        }
    }
    return mess_report("S-0003-TRANS-ATTNOTFOUND", "Dynamic_SQL", 2, column, table != nullptr ? table : "");
}

bool fsql_described_column_type(const char *table, const char *column, short *type, short *length)
{
    if (table == nullptr || column == nullptr)
        return false;
    const auto it = g_descriptions.find(description_key(table));
    if (it == g_descriptions.end() || it->second == nullptr)
        return false;
    const SQLDA *d = it->second;
    std::string col = column;
    for (char &c : col)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < d->sqld; ++i)
        if (same_trimmed(d->sqlvar[i].sqlname, col.c_str())) {
            *type = FSQL_KdtTypeOfSql(d->sqlvar[i].sqltype, d->sqlvar[i].sqllen);
            *length = static_cast<short>(d->sqlvar[i].sqllen);
            return true;
        }
    return false;
}

Rc get_db_attribute_type(const char *table, const char *column, short *type, short *length)
{
    TraceScope trace("get_db_attribute_type", TRACE_LEVEL_LIB);
    const char *t = table != nullptr ? table : "";
    if (!same_trimmed(t, FSQL_CONST_NAME)) {
        ClassAttr *attr = nullptr;
        if (get_class(t, nullptr) == RC_OK && get_attr_descriptor(t, column, &attr, 0) == RC_OK && attr != nullptr) {
            *type = attr->ATTR_TYPE;
            *length = attr->VALUE_LEN;
            return RC_OK;
        }
        SQLDA *d = FSQL_GetDescription_int(t, 0);
        if (d == nullptr)
            return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, t);
        char col[64];
        std::snprintf(col, sizeof col, "%s", column != nullptr ? column : "");
        short pos, code;
        int32_t len;
        if (FSQL_find_attribute(t, col, d, &pos, &code, &len) != RC_OK)
            return RC_FAILED;
        *type = FSQL_KdtTypeOfSql(code, len);
        *length = static_cast<short>(len);
        return RC_OK;
    }
    std::string c = column != nullptr ? column : "";
    if (!c.empty() && c[0] == 'C') {
        char *end = nullptr;
        long n = std::strtol(c.c_str() + 1, &end, 10);
        if (c.size() > 1 && *end == '\0' && n > 0 && n < 32767) {
            *type = KDT_STR_TYPE;
            *length = static_cast<short>(n);
            return RC_OK;
        }
    } else if (c == "I2") {
        *type = KDT_SHORT_TYPE;
        *length = 2;
        return RC_OK;
    } else if (c == "I4") {
        *type = KDT_LONG_TYPE;
        *length = 4;
        return RC_OK;
    } else if (c == "F4") {
        *type = KDT_FLOAT_TYPE;
        *length = 4;
        return RC_OK;
    } else if (c == "F8") {
        *type = KDT_DOUBLE_TYPE;
        *length = 8;
        return RC_OK;
    }
    return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, t);
}

SQLDA *FSQL_GetDummySQLDA()
{
    if (g_dummy == nullptr)
        g_dummy = fsql_alloc_sqlda(1, 33);
    return g_dummy;
}

void FSQL_FreeResources()
{
    FSQL_FreeSQLDA(g_dummy);
    g_dummy = nullptr;
    FSQL_FreeAllDescriptions();
    FSQL_FreeSavedSelects();
    fsql_free_kept_statements();
    fsql_forget_kept_opens();
}
