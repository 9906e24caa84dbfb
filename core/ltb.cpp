// core/ltb.cpp - local table files: catalogue, queries, record reading, query log.
//
// Invariants kept here:
//  (1) An entry's record buffer is at least as long as the catalogue's record
//      length and as the layout of its columns, so a record read from the data
//      file never writes past it, whatever the catalogue claims.
//  (2) A query that fails half-way is closed before the call returns; the
//      caller never sees a half-built query.
#include "core/ltb.h"
#include "core/privfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"
#include "core/mdsc_builder.h"

namespace {

// Answers simple queries on tables kept as fixed-length records in flat files. LTB_connect reads
// the catalogue, giving each table a column layout and one record buffer. LTB_open_query builds
// the keys, opens the data file and places it by binary search on the first key; LTB_get_next_rec
// then reads onward through the table's buffer and filters. The counting and loading functions are
// built on these two. A query refers to its table by index into the catalogue, so it must be
// closed before the catalogue is dropped or read again.
constexpr int LTB_MAX_COLUMNS = 100;
constexpr size_t LTB_MAX_LINE = 4999;
constexpr size_t LTB_MAX_PATH = 260;

// One table of the catalogue. forget_catalogue frees columns, as there is no destructor for it;
// its value pointers lead into buffer, which must therefore keep its size once the layout is set.
struct LtbEntry {
    std::string table;
    std::string path;
    short record_length = 0;
    // Taken from the catalogue and not from the data file: it bounds the binary search and answers
    // a count without a condition list.
    short record_count = 0;
    MDscEl *columns = nullptr; // values lie in buffer (borrowed)
    std::vector<char> buffer;  // the table's record buffer
};

std::vector<std::unique_ptr<LtbEntry>> g_catalogue;
std::string g_log_path;

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Names are compared ignoring case and trailing blanks.
bool same_name(const char *a, const char *b)
{
    // "USERS  " and "users" are the same name; leading blanks do count.
    size_t la = std::strlen(a), lb = std::strlen(b);
    while (la > 0 && a[la - 1] == ' ')
        --la;
    while (lb > 0 && b[lb - 1] == ' ')
        --lb;
    if (la != lb)
        return false;
    for (size_t i = 0; i < la; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives the index that queries keep, or -1. When a name is listed twice, the first entry wins.
int find_table(const char *table)
{
    for (size_t i = 0; i < g_catalogue.size(); ++i)
        if (same_name(g_catalogue[i]->table.c_str(), table))
            return static_cast<int>(i);
    return -1;
}

bool parse_number(const std::string &s, long max, long &out)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number within 0 to max: "12x" fails on the end test, and "40000"
    // with a max of 32767 fails on the range. On failure out is left as it was.
    if (errno != 0 || *end != '\0' || v < 0 || v > max)
        return false;
    out = v;
    return true;
}

// Compares two values of the column el: -1, 0 or 1 (texts ignore trailing
// blanks). A Varchar's length prefix comes from the file: it is held to the
// column's room.
int compare_values(const MDscEl &el, const void *a, const void *b)
{
    // The two bytes taken off are the length prefix that stands before the text.
    if (el.type == KDT_VARCHAR_TYPE)
        return FieldCompareVarcharsWithin(a, b, mdsc_value_capacity(el) - 2);
    return FieldCompareSameType(a, b, el.type);
}

// A number of type T read from v, printed with format (as a long for the
// whole numbers, a double for the others).
template <class T, class Printed>
std::string number_text(const void *v, const char *format)
{
    T x;
    // Copying the bytes puts no demand on the alignment of v.
    std::memcpy(&x, v, sizeof x);
    char buf[64];
    std::snprintf(buf, sizeof buf, format, static_cast<Printed>(x));
    return buf;
}

// Serves the query log only. Dates, times and identifiers appear as their stored numbers; a type
// without a case of its own is read as a zero-terminated text.
std::string value_text(short type, const void *v)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return number_text<int16_t, long>(v, "%ld");
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return number_text<int32_t, long>(v, "%ld");
    case KDT_FLOAT_TYPE:
        return number_text<float, double>(v, "%g");
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return number_text<double, double>(v, "%g");
    case KDT_VARCHAR_TYPE: {
        short l = get_short_unaligned(v);
        // A negative length prefix counts as an empty text; passed on as it is, it would turn into
        // a huge size.
        std::string s(varchar_text(v), l > 0 ? l : 0);
        str_rtrim(s);
        return "'" + s + "'";
    }
    default: {
        std::string s(static_cast<const char *>(v));
        str_rtrim(s);
        return "'" + s + "'";
    }
    }
}

void log_query(const char *table, const LtbQuery &q)
{
    const char *debug = std::getenv("VPDM_DEBUG");
    if (debug == nullptr || (debug[0] != 'Y' && debug[0] != 'y'))
        return;
    std::string line = q.count_mode ? "SELECT COUNT(*) FROM " : "SELECT * FROM ";
    line += table;
    // Neighbouring keys of the same name are joined with OR, without brackets: "NO = 1 AND POS = 2
    // OR POS = 3" stands for NO = 1 together with either POS.
    for (short k = 0; k < q.key_count; ++k) {
        const MDscEl &el = q.keys[k];
        if (k == 0)
            line += " WHERE ";
        else if (std::strcmp(el.name, q.keys[k - 1].name) == 0)
            line += " OR ";
        else
            line += " AND ";
        line += el.name;
        line += " = ";
        line += value_text(el.type, el.value);
    }
    line += ";\n";
    // A log that cannot be opened is passed over, and the query goes on.
    FILE *f = private_fopen(g_log_path.c_str(), "a");
    if (f == nullptr)
        return;
    std::fputs(line.c_str(), f);
    std::fclose(f);
}

// Offset of column c in a record of the entry's layout.
long column_offset(const LtbEntry &e, short c)
{
    // The values were laid out from the start of the buffer, so the distance is also the column's
    // place in a file record. This holds only while the files use the layout of MDscValuesLayout.
    return static_cast<const char *>(e.columns[c].value) - e.buffer.data();
}

// The error exits of LTB_open_query after its allocation go through here. The zeros from calloc
// tell LTB_close_query that no file is open yet.
[[nodiscard]] Rc fail_open(LtbQuery *q, Rc result)
{
    LTB_close_query(q);
    return result;
}

} // namespace

// Walks an array that ends with a null name, and compares as same_name does. Gives the index, or
// -1 when the name or an argument is missing.
short MDscFindAttrSimple(const MDscEl *dsc, const char *name)
{
    if (dsc == nullptr || name == nullptr)
        return -1;
    for (short i = 0; dsc[i].name != nullptr; ++i)
        if (same_name(dsc[i].name, name))
            return i;
    return -1;
}

namespace {

// Forgets the catalogue read by LTB_connect; it cannot fail.
void forget_catalogue()
{
    TraceScope trace("LTB_disconnect", TRACE_LEVEL_LIB);
    // The descriptors must be freed before clear() drops the only pointers to them.
    for (auto &e : g_catalogue)
        MDscFree(e->columns, 1);
    g_catalogue.clear();
}

} // namespace

Rc LTB_disconnect()
{
    forget_catalogue();
    return RC_OK;
}

void ltb_disconnect_at_end()
{
    forget_catalogue();
}

Rc LTB_connect(const char *directory)
{
    TraceScope trace("LTB_connect", TRACE_LEVEL_LIB);
    // The old catalogue is gone even if the new one cannot be read. When a line fails, the entries
    // of the lines before it stay.
    forget_catalogue();
    std::string dir = directory != nullptr ? directory : "";
    // The directory is put in front as it stands and must bring its own separator: "data/" gives
    // "data/total.lst", but "data" gives "datatotal.lst".
    std::string list_path = dir + "total.lst";
    g_log_path = dir + "ltb.log";
    FILE *f = std::fopen(list_path.c_str(), "r");
    if (f == nullptr)
        return mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, list_path.c_str(), std::strerror(errno));
    std::unique_ptr<FILE, int (*)(FILE *)> closer(f, std::fclose);
    std::string line;
    int c;
    Rc result = RC_OK;
    // Handles one catalogue line: table, file, record length, record count and number of columns,
    // then name, type and length of each column. Blank lines are skipped.
    auto handle_line = [&](const std::string &text) -> Rc {
        if (trim(text).empty())
            return RC_OK;
        if (text.size() > LTB_MAX_LINE)
            return mess_report("S-0201-COMM-SYNTAX_ERROR", "Objects_Control", 1, list_path.c_str());
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t comma = text.find(',', start);
            fields.push_back(trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        long reclen, count, ncol;
        // The order of the tests matters: five fields must exist before they are parsed, and ncol
        // must be known before the total is checked. Two columns need 5 + 3 * 2 = 11 fields;
        // further ones are ignored. The bound of 32767 lets the numbers fit a short.
        if (fields.size() < 5 || !parse_number(fields[2], 32767, reclen) || !parse_number(fields[3], 32767, count) ||
            !parse_number(fields[4], LTB_MAX_COLUMNS, ncol) || fields.size() < static_cast<size_t>(5 + 3 * ncol) ||
            fields[0].empty() || fields[0].size() > 32 || (dir + fields[1]).size() > LTB_MAX_PATH)
            return mess_report("S-0201-COMM-SYNTAX_ERROR", "Objects_Control", 1, text.substr(0, 70).c_str());
        auto e = std::make_unique<LtbEntry>();
        e->table = fields[0];
        e->path = dir + fields[1];
        e->record_length = static_cast<short>(reclen);
        e->record_count = static_cast<short>(count);
        // Sized in advance, so the strings do not move while name_ptrs points into them.
        std::vector<std::string> names(ncol);
        std::vector<char *> name_ptrs(ncol);
        std::vector<short> types(ncol), lengths(ncol);
        for (long k = 0; k < ncol; ++k) {
            long type, len;
            names[k] = fields[5 + 3 * k];
            if (names[k].empty() || !parse_number(fields[6 + 3 * k], KDT_DATA_TYPES_NUM - 1, type) ||
                !parse_number(fields[7 + 3 * k], 32766, len))
                return mess_report("S-0201-COMM-SYNTAX_ERROR", "Objects_Control", 1, text.substr(0, 70).c_str());
            name_ptrs[k] = names[k].data();
            types[k] = static_cast<short>(type);
            lengths[k] = static_cast<short>(len);
        }
        MDscEl *dsc = nullptr;
        if (MDscCreate(&dsc, 1, 0, nullptr, static_cast<short>(ncol), name_ptrs.data(), types.data(), lengths.data()) !=
            RC_OK) {
            MDscFree(dsc, 1);
            return RC_FAILED;
        }
        // The first pass only measures, the second sets the value pointers into the finished
        // buffer. A layout of 44 bytes with a record length of 60 gives 60 + 8 = 68 bytes.
        int32_t size = MDscValuesLayout(dsc, nullptr, nullptr);
        e->buffer.assign(static_cast<size_t>(size > reclen ? size : reclen) + 8, 0);
        MDscValuesLayout(dsc, e->buffer.data(), nullptr);
        e->columns = dsc;
        g_catalogue.push_back(std::move(e));
        return RC_OK;
    };
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            if ((result = handle_line(line)) != RC_OK)
                return result;
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (std::ferror(f)) // a folder of that name, an I/O error: no empty catalogue
        return mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, list_path.c_str(), std::strerror(errno));
    // The last line may lack its line feed.
    if (!line.empty())
        result = handle_line(line);
    return result;
}

void LTB_close_query(LtbQuery *q)
{
    if (q == nullptr)
        return;
    if (q->file != nullptr)
        std::fclose(q->file);
    MDscFree(q->keys, 1);
    std::free(q);
}

// The list ends at an element with an empty column name; a null list selects the whole table. On
// success the caller owns the query and ends it with LTB_close_query.
Rc LTB_open_query(const char *table, const QueryDescrEl *list, LtbQuery **out)
{
    TraceScope trace("LTB_open_query", TRACE_LEVEL_LIB);
    *out = nullptr;
    auto *q = static_cast<LtbQuery *>(std::calloc(1, sizeof(LtbQuery)));
    if (q == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    q->table = find_table(table != nullptr ? table : "");
    if (q->table < 0) {
        mess_report("No table", "");
        return fail_open(q, RC_FAILED);
    }
    LtbEntry &e = *g_catalogue[q->table];
    std::vector<char *> names;
    std::vector<short> types, lengths;
    std::vector<const void *> values;
    for (const QueryDescrEl *el = list; el != nullptr && el->column[0] != '\0'; ++el) {
        // This is no column but a switch to counting, and it may stand anywhere in the list.
        if (same_name(el->column, "COUNT(*)")) {
            q->count_mode = 1;
            continue;
        }
        short col = MDscFindAttrSimple(e.columns, el->column);
        if (col < 0) {
            mess_report("S-0003-TRANS-ATTNOTFOUND", "Dynamic_SQL", 2, el->column, e.table.c_str());
            return fail_open(q, RC_FAILED);
        }
        // The data file must be sorted in ascending order by this column: the binary search below
        // and the early stop in LTB_get_next_rec both depend on it.
        if (names.empty())
            q->first_key_col = col;
        // Taking the catalogue's spelling gives two conditions on one column the same name,
        // however the caller wrote them, so that strcmp can group them later.
        names.push_back(e.columns[col].name);
        types.push_back(e.columns[col].type);
        lengths.push_back(e.columns[col].length);
        values.push_back(el->value);
    }
    if (!names.empty()) {
        if (MDscCreate(&q->keys, 0, 1, nullptr, static_cast<short>(names.size()), names.data(), types.data(),
                       lengths.data()) != RC_OK)
            return fail_open(q, RC_FAILED);
        q->key_count = static_cast<short>(names.size());
        for (short k = 0; k < q->key_count; ++k) {
            MDscEl &key = q->keys[k];
            if (values[k] == nullptr)
                continue;
            // Varchars and plain numbers are copied at the column's full capacity, so the caller's
            // value must have that many readable bytes.
            if (type_is_text(key.type) && key.type != KDT_VARCHAR_TYPE)
                DescrBuilder(q->keys).set_n(k, 0, values[k]);
            else
                std::memcpy(key.value, values[k], static_cast<size_t>(mdsc_value_capacity(key)));
        }
    }
    q->file = std::fopen(e.path.c_str(), "rb");
    if (q->file == nullptr) {
        mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, e.path.c_str(), std::strerror(errno));
        return fail_open(q, RC_FAILED);
    }
    log_query(table, *q);
    if (q->key_count > 0 && e.record_count > 0 && e.record_length > 0) {
        long off = column_offset(e, q->first_key_col);
        size_t width = static_cast<size_t>(mdsc_value_capacity(e.columns[q->first_key_col]));
        // The extra byte ends a text that fills its whole column.
        std::vector<char> field(width + 1, 0);
        long low = 0, high = e.record_count - 1;
        // Finds the first of several equal keys, because a hit keeps the search going to the left.
        // With keys 10, 20, 20, 30 and 20 wanted, middle 1 is a hit and sets high to 1, middle 0
        // is too small and sets low to 1, and the search ends at record 1.
        while (low < high) {
            long middle = (low + high) / 2;
            if (std::fseek(q->file, middle * e.record_length + off, SEEK_SET) != 0 ||
                std::fread(field.data(), 1, width, q->file) != width)
                break;
            field[width] = '\0';
            int c = compare_values(q->keys[0], field.data(), q->keys[0].value);
            if (c == 0)
                high = middle;
            else if (c < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        // high falls to -1 when the wanted key sorts before the first record.
        if (high < 0)
            high = 0;
        // The place is only a candidate. If the key does not occur, LTB_get_next_rec finds a
        // mismatch on the first record it reads and ends the query.
        std::fseek(q->file, high * e.record_length, SEEK_SET);
    }
    *out = q;
    return RC_OK;
}

short LTB_CompVal(const MDscEl *record, const MDscEl *keys, short key)
{
    // The keys have an order of their own, so the column is looked up by name. A missing column or
    // value counts as no match.
    short col = MDscFindAttrSimple(record, keys[key].name);
    if (col < 0 || record[col].value == nullptr || keys[key].value == nullptr)
        return 0;
    return compare_values(keys[key], record[col].value, keys[key].value) == 0 ? 1 : 0;
}

// Gives the next matching record, or the count once in count mode, and RC_NOT_FOUND when there is
// nothing more. The caller's record needs room for the table's record length, or for the count.
Rc LTB_get_next_rec(void *record, LtbQuery *q)
{
    TraceScope trace("LTB_get_next_rec", TRACE_LEVEL_LIB);
    if (q == nullptr || q->file == nullptr)
        return RC_NOT_FOUND;
    LtbEntry &e = *g_catalogue[q->table];
    size_t reclen = static_cast<size_t>(e.record_length);
    while (!q->at_end) {
        // The end of the file, a read error and an incomplete last record all end the query in the
        // same way; the catalogue's record count plays no part here.
        if (reclen == 0 || std::fread(e.buffer.data(), 1, reclen, q->file) != reclen) {
            q->at_end = true;
            break;
        }
        bool match = true;
        if (q->key_count > 0) {
            if (!LTB_CompVal(e.columns, q->keys, 0)) {
                q->at_end = true; // sorted by the first key: nothing further matches
                break;
            }
            // Neighbouring keys of one name are alternatives, and the groups must all match. With
            // keys NO, POS = 2, POS = 3, KIND, the first round covers both POS keys and sets k to
            // 3, the second tests KIND. Equal names that do not stand side by side form separate
            // groups.
            for (short k = 1; k < q->key_count && match;) {
                short end = k;
                bool group = false;
                while (end < q->key_count && std::strcmp(q->keys[end].name, q->keys[k].name) == 0) {
                    if (LTB_CompVal(e.columns, q->keys, end))
                        group = true;
                    ++end;
                }
                match = group;
                k = end;
            }
        }
        if (!match)
            continue;
        if (q->count_mode) {
            // Counting copies nothing and reads on to the end; the total is handed out after the
            // loop.
            ++q->count;
            continue;
        }
        std::memcpy(record, e.buffer.data(), reclen);
        return RC_OK;
    }
    if (q->count_mode && q->count > 0) {
        std::memcpy(record, &q->count, sizeof q->count);
        // Clearing the count makes the next call give RC_NOT_FOUND. A total of zero gives that
        // result at once.
        q->count = 0;
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

// Fills the buffer with at most max_count records, one directly after the other; further matches
// are left unread without a message. The buffer must have room for max_count records.
Rc LTB_select_to_buffer(const char *table, const QueryDescrEl *list, void *buffer, short *count, short max_count)
{
    TraceScope trace("LTB_select_to_buffer", TRACE_LEVEL_LIB);
    if (count != nullptr)
        *count = 0;
    if (buffer == nullptr)
        return mess_report("S-0425-TRNS-BUFFER_NOT_DEF", "Dynamic_SQL");
    LtbQuery *q = nullptr;
    Rc r = LTB_open_query(table, list, &q);
    if (r != RC_OK)
        return r;
    size_t reclen = static_cast<size_t>(g_catalogue[q->table]->record_length);
    short n = 0;
    while (n < max_count) {
        // In count mode there is a single result, the total itself, so *count becomes 1 and the
        // total lies in the buffer.
        r = LTB_get_next_rec(static_cast<char *>(buffer) + n * (q->count_mode ? 0 : reclen), q);
        if (r != RC_OK)
            break;
        ++n;
        if (q->count_mode)
            break;
    }
    // Running out of records after at least one is a success; RC_NOT_FOUND remains only for an
    // empty result.
    if (r == RC_NOT_FOUND && n > 0)
        r = RC_OK;
    if (count != nullptr)
        *count = n;
    LTB_close_query(q);
    return r;
}

Rc LTB_count(const char *table, const QueryDescrEl *list, int32_t *count)
{
    TraceScope trace("LTB_count", TRACE_LEVEL_LIB);
    *count = 0;
    // Without a list the catalogue answers and no file is opened. An unknown table counts as 0
    // here, while with a list it is an error.
    if (list == nullptr) {
        int t = find_table(table != nullptr ? table : "");
        *count = t < 0 ? 0 : g_catalogue[t]->record_count;
        return RC_OK;
    }
    // The caller's list is copied behind a "COUNT(*)" element and closed with an empty one; the
    // value pointers still lead to the caller's data.
    std::vector<QueryDescrEl> with_count;
    QueryDescrEl head{};
    std::strcpy(head.column, "COUNT(*)");
    with_count.push_back(head);
    for (const QueryDescrEl *el = list; el->column[0] != '\0'; ++el)
        with_count.push_back(*el);
    with_count.push_back(QueryDescrEl{});
    short n = 0;
    int32_t value = 0;
    Rc r = LTB_select_to_buffer(table, with_count.data(), &value, &n, 1);
    if (r == RC_OK)
        *count = value;
    // No match is a valid count of 0.
    return r == RC_NOT_FOUND ? RC_OK : r;
}

// Runs the query twice, first to size the buffer and then to fill it. On success the caller
// releases *buffer with free.
Rc LTB_load_table_into_buffer(const char *table, const QueryDescrEl *list, void **buffer, short *count, short required)
{
    TraceScope trace("LTB_load_table_into_buffer", TRACE_LEVEL_LIB);
    *buffer = nullptr;
    *count = 0;
    int32_t n = 0;
    Rc r = LTB_count(table, list, &n);
    if (r != RC_OK)
        return r;
    // An empty result is reported only when the caller requires rows; otherwise it is a silent
    // RC_NOT_FOUND.
    if (n == 0) {
        if (required)
            return mess_report("S-0410-TRANS-METATABLEEMPTY", "Dynamic_SQL", 1, table);
        return RC_NOT_FOUND;
    }
    short reclen = LTB_record_length(table);
    void *buf = std::calloc(static_cast<size_t>(n), static_cast<size_t>(reclen > 0 ? reclen : 1));
    if (buf == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    short got = 0;
    // With a null list n comes from the catalogue: a longer file is read up to n records, a
    // shorter one gives fewer, and *count takes the number really read.
    r = LTB_select_to_buffer(table, list, buf, &got, static_cast<short>(n));
    if (r != RC_OK) {
        std::free(buf);
        return r;
    }
    *buffer = buf;
    *count = got;
    return RC_OK;
}

// Appends the matches to the list at *head, which must be null or a valid list of calloc-made
// nodes. *count gets the length of the whole list, earlier nodes included. No match is a success
// and leaves the list as it was.
Rc LTB_load_into_linked_list(const char *table, const QueryDescrEl *list, LtbNode **head, short *count)
{
    TraceScope trace("LTB_load_into_linked_list", TRACE_LEVEL_LIB);
    // On failure the whole list goes, with the nodes the caller brought along, so no pointer into
    // it may be used afterwards.
    auto free_all = [&]() {
        for (LtbNode *n = *head; n != nullptr;) {
            LtbNode *next = n->next;
            std::free(n);
            n = next;
        }
        *head = nullptr;
        *count = 0;
    };
    short n = 0;
    LtbNode **tail = head;
    while (*tail != nullptr) {
        ++n;
        tail = &(*tail)->next;
    }
    LtbQuery *q = nullptr;
    Rc r = LTB_open_query(table, list, &q);
    if (r != RC_OK) {
        free_all();
        return r;
    }
    size_t reclen = static_cast<size_t>(g_catalogue[q->table]->record_length);
    for (;;) {
        // The node is made before the read, so that the record lands in it directly; the one left
        // over at the end is freed below.
        auto *node = static_cast<LtbNode *>(std::calloc(1, sizeof(LtbNode) + reclen + 3));
        if (node == nullptr) {
            mess_report("S-0200-COMM-NOMEMORY", "Frames_Control");
            LTB_close_query(q);
            free_all();
            return RC_FAILED;
        }
        r = LTB_get_next_rec(LTB_node_record(node), q);
        if (r != RC_OK) {
            std::free(node);
            break;
        }
        *tail = node;
        tail = &node->next;
        ++n;
    }
    LTB_close_query(q);
    *count = n;
    return RC_OK;
}

// Gives 0 for an unknown table, the same as for one listed with record length 0.
short LTB_record_length(const char *table)
{
    int t = find_table(table != nullptr ? table : "");
    return t < 0 ? 0 : g_catalogue[t]->record_length;
}
