// db/clsel.cpp - the dynamic select over classes and their subclass tables.
//
// States of a DynSelect:
//   plain      one SQL cursor on the text (no class has subclasses)
//   chained    one SQL cursor at a time; at its end the next combination of
//              subclass tables is opened (no ORDER BY)
//   merged     no cursor; a reader over the merged work file (ORDER BY)
// ExecCloseCursor releases whatever the state holds, on every path; a failed
// open leaves the caller's handle empty.
#include "db/clsel.h"
#include "core/noncopyable.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/privfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/array.h"
#include "core/errlog.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/texthelp.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_stmt.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *kArea = "Dynamic Transactions";
constexpr const char *kSqlArea = "Dynamic_SQL";
constexpr short kWorkFileKind = 19;
constexpr short kArrayKind = 20;

std::string cut32(const char *s)
{
    std::string out = s ? s : "";
    if (out.size() > 32)
        out.resize(32);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return str_uppered(out);
}

// The class an alias stands for.
std::string class_of(const MDscEl *classes, const std::string &alias)
{
    short idx = -1;
    const void *v = classes ? MDscFindValue(classes, alias.c_str(), &idx) : nullptr;
    if (idx >= 0 && v && *static_cast<const char *>(v))
        return cut32(static_cast<const char *>(v));
    return alias;
}

[[nodiscard]] Rc no_memory()
{
    return mess_report("S-0200-COMM-NOMEMORY", kArea);
}

// Replaces every "&ALIAS" marker by its table.
[[nodiscard]] Rc substitute(const std::string &templ, const std::vector<std::pair<std::string, std::string>> &map,
                            std::string &out)
{
    std::vector<TemplateValue> list(map.size() + 1);
    for (size_t i = 0; i < map.size(); ++i) {
        std::snprintf(list[i].name, sizeof list[i].name, "%s", map[i].first.c_str());
        list[i].value = map[i].second.c_str();
    }
    char *text = str_param_subst(templ.c_str(), list.data(), PARAM_KEEP_UNRESOLVED | PARAM_IGNORE_CASE);
    if (!text)
        return no_memory();
    out = text;
    std::free(text);
    return RC_OK;
}

struct Expansion {
    short entry; // index in the select list
    short first; // first element in the descriptor
    short count;
};

// Builds the select-list descriptor (CreateSelListMDsc).
[[nodiscard]] Rc create_sel_list_mdsc(SelListEl *sel, const MDscEl *classes, MDscEl **out,
                                      std::vector<Expansion> &expansions)
{
    std::vector<std::string> names;
    std::vector<short> types, lengths, precisions;
    auto add = [&](const std::string &n, short t, short l, short p) {
        names.push_back(n);
        types.push_back(t);
        lengths.push_back(l);
        precisions.push_back(p);
    };
    for (short i = 0; sel && sel[i].column[0]; ++i) {
        str_upper(sel[i].table);
        str_upper(sel[i].column);
        std::string alias = sel[i].table;
        std::string col = sel[i].column;
        if (alias == FSQL_CONST_NAME) {
            short t = -1, l = 0;
            if (col[0] == 'C' && col.size() > 1 && std::all_of(col.begin() + 1, col.end(), ::isdigit)) {
                t = KDT_STR_TYPE;
                l = static_cast<short>(std::atoi(col.c_str() + 1));
            } else if (col == "F4") {
                t = KDT_FLOAT_TYPE, l = 4;
            } else if (col == "F8") {
                t = KDT_DOUBLE_TYPE, l = 8;
            } else if (col == "I2") {
                t = KDT_SHORT_TYPE, l = 2;
            } else if (col == "I4") {
                t = KDT_LONG_TYPE, l = 4;
            }
            if (t < 0) {
                errlog_write("Simple SELECT stmt");
                return mess_report("S-0430-TRANS-SYNTAXERRORINSELECT", kArea, 1, col.c_str());
            }
            add(col, t, l, 0);
        } else if (col == "ZZ_ID") {
            add(col, KDT_OBJECT_ID_TYPE, 4, 0);
        } else if (col == "DB_ZZ_ID") {
            add(col, KDT_DB_ID_TYPE, 2, 0);
        } else if (col == "COUNT") {
            add(col, KDT_LONG_TYPE, 4, 0);
        } else if (col == "*") {
            MDscOwner rec;
            Rc rc = MDscCreateDBObj(&rec.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1,
                                    class_of(classes, alias).c_str());
            if (rc != RC_OK)
                return rc;
            expansions.push_back({i, static_cast<short>(names.size()), MDscCount(rec.d)});
            for (short k = 0; rec.d[k].name; ++k)
                add(rec.d[k].name, rec.d[k].type, rec.d[k].length, mdsc_precision(rec.d[k]));
        } else {
            std::string cls = class_of(classes, alias);
            ClassStructure *st = nullptr;
            ClassAttr *a = nullptr;
            Rc rc = get_class_structure(cls.c_str(), &st);
            if (rc == RC_OK)
                rc = get_attr_descr_local(st, col.c_str(), &a, nullptr, 0);
            if (rc == RC_FAILED)
                return rc;
            if (rc != RC_OK || !a)
                return mess_report("S-0003-TRANS-ATTNOTFOUND", kArea, 2, col.c_str(), alias.c_str());
            short prec =
                (a->ATTR_TYPE >= KDT_FLOAT_TYPE && a->ATTR_TYPE <= KDT_DOUBLE_TYPE) ? (a->AFTER_POINT & 0xF) : 0;
            add(col, a->ATTR_TYPE, a->VALUE_LEN, prec);
        }
    }
    std::vector<const char *> ptrs;
    for (const std::string &n : names)
        ptrs.push_back(n.c_str());
    Rc rc = MDscCreate(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(names.size()),
                       ptrs.data(), types.data(), lengths.data());
    if (rc != RC_OK)
        return rc;
    for (size_t i = 0; i < names.size(); ++i)
        (*out)[i].flags =
            ((*out)[i].flags & ~MDSC_PRECISION_MASK) | (static_cast<uint32_t>(precisions[i]) << MDSC_PRECISION_SHIFT);
    return RC_OK;
}

// An "alias.*" of the select list names its columns explicitly in the
// statement: the rows are fetched by position into the descriptor made from
// the class metadata, whose columns need not be the table's (a table holds
// ZZ_COUNTER and may order its columns otherwise; a subclass table has more),
// so "*" left to the engine would put values into the wrong elements. Only
// the first occurrence before the first FROM is the select list's.
void name_star_columns(std::string &text, const SelListEl *sel, const MDscEl *dsc,
                       const std::vector<Expansion> &expansions)
{
    for (const Expansion &x : expansions) {
        const std::string star = str_uppered(sel[x.entry].table) + ".*";
        const std::string up = str_uppered(text);
        const size_t from = up.find(" FROM ");
        size_t at = up.find(star);
        while (at != std::string::npos && at > 0 &&
               (std::isalnum(static_cast<unsigned char>(up[at - 1])) || up[at - 1] == '_'))
            at = up.find(star, at + 1);
        if (at == std::string::npos || (from != std::string::npos && at > from))
            continue;
        std::string columns;
        for (short k = 0; k < x.count; ++k) {
            std::string name = dsc[x.first + k].name;
            if (size_t colon = name.rfind(':'); colon != std::string::npos)
                name.erase(0, colon + 1);
            if (k > 0)
                columns += ',';
            columns += sel[x.entry].table + std::string(".") + name;
        }
        text.replace(at, star.size(), columns);
    }
}

// ORDER BY analysis: the sort keys as positions in the select-list descriptor.
[[nodiscard]] Rc order_by_analysis(const std::string &templ, const SelListEl *sel, const MDscEl *dsc,
                                   const std::vector<Expansion> &expansions, std::vector<DynSelectSortKey> &keys)
{
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    str_squeeze_blanks(buf.data(), 0, 0);
    std::string text = str_uppered(buf.data());
    size_t at = text.find(" ORDER BY ");
    if (at == std::string::npos)
        return RC_OK;
    std::string list = text.substr(at + 10);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? list.size() + 1 : comma + 1;
        while (!item.empty() && item.front() == ' ')
            item.erase(item.begin());
        if (item.empty())
            continue;
        short desc = (" " + item).find(" DESC") != std::string::npos ? 1 : 0;
        std::string name = item.substr(0, item.find(' '));
        std::string qual, col = name;
        if (size_t dot = name.find('.'); dot != std::string::npos) {
            qual = name.substr(0, dot);
            col = name.substr(dot + 1);
        }
        short pos = -1;
        if (qual.empty()) {
            for (short i = 0; dsc && dsc[i].name; ++i)
                if (col == dsc[i].name) {
                    pos = i;
                    break;
                }
        } else {
            short shift = 0; // extra elements of "*" entries before the current one
            for (short e = 0; sel[e].column[0]; ++e) {
                const Expansion *ex = nullptr;
                for (const Expansion &x : expansions)
                    if (x.entry == e)
                        ex = &x;
                if (qual == sel[e].table) {
                    if (col == sel[e].column) {
                        pos = static_cast<short>(e + shift);
                        break;
                    }
                    if (ex) {
                        for (short k = 0; k < ex->count; ++k)
                            if (col == dsc[ex->first + k].name)
                                pos = static_cast<short>(ex->first + k);
                        if (pos >= 0)
                            break;
                    }
                }
                if (ex)
                    shift = static_cast<short>(shift + ex->count - 1);
            }
        }
        if (pos < 0)
            return mess_report("S-0428-TRANS-SYNTAXERRORINORDERBY", kArea, 1, col.c_str());
        keys.push_back({pos, desc});
    }
    return RC_OK;
}

// The next combination of subclass tables; 5 when all have been used.
[[nodiscard]] Rc next_sub_class(DynSelect *ds, std::string &text)
{
    bool carried_out = true;
    for (DynSelectClass &c : ds->classes) {
        if (c.descendants < 0) {
            char(*list)[33] = nullptr;
            int16_t n = 0;
            Rc rc = get_class_hierarchy(c.cls, &list, &n, 1, 0);
            if (rc != RC_OK)
                return rc;
            std::unique_ptr<char[][33]> own(list);
            for (int16_t k = 0; k < n; ++k)
                c.subs.emplace_back(cut32(list[k]));
            c.descendants = n;
        }
        if (c.position == c.descendants) {
            c.position = 0;
            std::snprintf(c.table, sizeof c.table, "%s", c.cls);
            continue;
        }
        std::snprintf(c.table, sizeof c.table, "%s", c.subs[static_cast<size_t>(c.position)].c_str());
        ++c.position;
        carried_out = false;
        break;
    }
    if (carried_out)
        return RC_NOT_FOUND;
    std::vector<std::pair<std::string, std::string>> map;
    for (const DynSelectClass &c : ds->classes)
        map.emplace_back(c.alias, c.table);
    return substitute(ds->semi_template, map, text);
}

void copy_row(MDscEl *dest, const MDscEl *row, short borrow, short copy_mode, const short *targets, Rc *rc)
{
    if (copy_mode == 0)
        *rc = MDscCopyValues(dest, row, borrow);
    else if (targets)
        *rc = MDscCopyValuesByTrgPos(dest, row, borrow, targets, MDscCount(row));
    else
        *rc = MDscCopyValuesByOrder(dest, row, borrow);
}

// A work-file row: the layout's values in one block the reader owns.
[[nodiscard]] Rc make_reader(const MDscEl *layout, WorkFileReader **reader)
{
    auto *r = new (std::nothrow) WorkFileReader;
    if (!r)
        return no_memory();
    Rc rc = MDscCreateMDsc(&r->row, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, layout);
    if (rc != RC_OK) {
        delete r;
        return rc;
    }
    short largest = 1;
    int32_t size = MDscValuesLayout(r->row, nullptr, &largest);
    if (largest < 1)
        largest = 1;
    size = (size + largest - 1) / largest * largest;
    r->block = static_cast<char *>(std::calloc(static_cast<size_t>(size > 0 ? size : 1), 1));
    if (!r->block) {
        MDscFree(r->row, 1);
        delete r;
        return no_memory();
    }
    MDscValuesLayout(r->row, r->block, nullptr);
    r->row_length = size;
    *reader = r;
    return RC_OK;
}

// One record of a work file read or written. A work file's stream is used
// by one thread only, so its records go without the stream's lock.
size_t read_record(void *to, size_t size, size_t count, FILE *f)
{
    return ::fread_unlocked(to, size, count, f);
}

size_t write_record(const void *from, size_t size, size_t count, FILE *f)
{
    return ::fwrite_unlocked(from, size, count, f);
}

// Opens one of the select's own work files (a name made for it, empty or
// holding an earlier round's rows) as a new file: the name is removed and
// made again exclusively (0600, never through a planted link). A file cut
// to nothing by truncation is written out to the disk when it is closed
// (the file system takes that for a file being replaced), and the blocks it
// got are freed again, waiting for the device, when it is cut or removed
// next; a new file's rows stay in memory for the short life of the select.
FILE *new_work_file(const std::string &path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return nullptr;
    FILE *f = ::fdopen(fd, "w");
    if (!f)
        ::close(fd);
    return f;
}

// Runs text and writes every row to the file at path ("wb"); own: path is a
// work file of the select's own (new_work_file), else the caller's file.
[[nodiscard]] Rc select_to_file(const char *text, SQLDA *in, const MDscEl *layout, short open_mode,
                                const std::string &path, bool own)
{
    WorkFileReader *w = nullptr;
    Rc rc = make_reader(layout, &w);
    if (rc != RC_OK)
        return rc;
    std::unique_ptr<WorkFileReader, void (*)(WorkFileReader *)> guard(w, [](WorkFileReader *p) { fetch_close(&p); });
    // rows: never through a planted link, 0600
    w->file = own ? new_work_file(path) : private_fopen(path.c_str(), "w");
    if (!w->file)
        return mess_report("S-0421-TRANS-TMPFILENOTOPENED", kArea, 1, path.c_str());
    SqlCursor *cur = nullptr;
    rc = SelectTransaction(text, in, layout, kWorkFileKind, open_mode, &cur);
    MDscEl *row = nullptr;
    while (rc == RC_OK && (rc = FetchDB(&row, cur)) == RC_OK) {
        rc = MDscCopyValuesByOrder(w->row, row, 0);
        if (rc == RC_OK &&
            write_record(w->block, 1, static_cast<size_t>(w->row_length), w->file) != static_cast<size_t>(w->row_length))
            rc = mess_report("S-0407-TRANS-IOERROR", kArea);
    }
    close_cursor(&cur);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    if (std::fclose(w->file) != 0 && rc == RC_OK)
        rc = mess_report("S-0407-TRANS-IOERROR", kArea);
    w->file = nullptr;
    return rc;
}

// Merges the sorted work files a and b into out.
[[nodiscard]] Rc merge_files(const MDscEl *layout, const std::vector<DynSelectSortKey> &keys, const std::string &a,
                             const std::string &b, const std::string &out)
{
    WorkFileReader *ra = nullptr, *rb = nullptr;
    Rc rc = make_reader(layout, &ra);
    if (rc == RC_OK)
        rc = make_reader(layout, &rb);
    auto closer = [](WorkFileReader *p) { fetch_close(&p); };
    std::unique_ptr<WorkFileReader, decltype(closer)> ga(ra, closer), gb(rb, closer);
    if (rc != RC_OK)
        return rc;
    ra->file = std::fopen(a.c_str(), "rb");
    rb->file = std::fopen(b.c_str(), "rb");
    FILE *o = new_work_file(out);
    std::unique_ptr<FILE, int (*)(FILE *)> go(o, [](FILE *f) { return f ? std::fclose(f) : 0; });
    if (!ra->file || !rb->file || !o)
        return mess_report("S-0416-TRANS-OPENWORKFILEERROR", kArea);
    size_t len = static_cast<size_t>(ra->row_length);
    bool has_a = read_record(ra->block, 1, len, ra->file) == len;
    bool has_b = read_record(rb->block, 1, len, rb->file) == len;
    while (has_a || has_b) {
        bool take_a = has_a;
        if (has_a && has_b) {
            for (const DynSelectSortKey &k : keys) {
                short c = FieldCompareSameType(ra->row[k.position].value, rb->row[k.position].value,
                                               ra->row[k.position].type);
                if (c == 0)
                    continue;
                take_a = k.descending ? c > 0 : c < 0;
                break;
            }
        }
        WorkFileReader *src = take_a ? ra : rb;
        if (write_record(src->block, 1, len, o) != len)
            return mess_report("S-0407-TRANS-IOERROR", kArea);
        if (take_a)
            has_a = read_record(ra->block, 1, len, ra->file) == len;
        else
            has_b = read_record(rb->block, 1, len, rb->file) == len;
    }
    FILE *f = go.release();
    if (std::fclose(f) != 0)
        return mess_report("S-0407-TRANS-IOERROR", kArea);
    return RC_OK;
}

std::string temp_name()
{
    char buf[TMPNAME_MAX + 1] = {};
    if (!FBAS_tmpnamProcUnique(buf))
        return "";
    return buf;
}

[[nodiscard]] Rc ordered_select(DynSelect *ds, const std::string &first_text)
{
    std::string a = temp_name(), b = temp_name(), c = temp_name();
    if (a.empty() || b.empty() || c.empty()) {
        for (const std::string *p : {&a, &b, &c})
            if (!p->empty())
                std::remove(p->c_str());
        return mess_report("S-0421-TRANS-TMPFILENOTOPENED", kArea, 1, "work file");
    }
    ds->work_path = a;
    Rc rc = select_to_file(first_text.c_str(), ds->in, ds->sel, ds->open_mode, a, true);
    std::string text;
    while (rc == RC_OK && (rc = next_sub_class(ds, text)) == RC_OK) {
        rc = select_to_file(text.c_str(), ds->in, ds->sel, ds->open_mode, b, true);
        if (rc == RC_OK)
            rc = merge_files(ds->sel, ds->keys, a, b, c);
        if (rc == RC_OK) {
            std::swap(a, c);
            ds->work_path = a;
        }
    }
    std::remove(b.c_str());
    std::remove(c.c_str());
    if (rc != RC_NOT_FOUND)
        return rc;
    WorkFileReader *r = nullptr;
    rc = make_reader(ds->sel, &r);
    if (rc != RC_OK)
        return rc;
    r->file = std::fopen(a.c_str(), "rb");
    if (!r->file) {
        fetch_close(&r);
        return mess_report("S-0416-TRANS-OPENWORKFILEERROR", kArea);
    }
    ds->reader = r;
    if (!ds->kept_sel)
        MDscFree(ds->sel, 1); // the reader's row now describes the rows
    ds->sel = nullptr;
    ds->kept_sel.reset();
    return RC_OK;
}

// The next row of the select; *row points at its values (cursor or reader).
[[nodiscard]] Rc next_row(DynSelect *ds, MDscEl **row)
{
    if (ds->reader) {
        size_t len = static_cast<size_t>(ds->reader->row_length);
        if (read_record(ds->reader->block, 1, len, ds->reader->file) != len)
            return RC_NOT_FOUND;
        *row = ds->reader->row;
        return RC_OK;
    }
    for (;;) {
        if (!ds->cursor)
            return RC_NOT_FOUND;
        Rc rc = FetchDB(row, ds->cursor);
        if (rc != RC_NOT_FOUND)
            return rc;
        if (ds->semi_template.empty())
            return RC_NOT_FOUND;
        close_cursor(&ds->cursor);
        std::string text;
        rc = next_sub_class(ds, text);
        if (rc != RC_OK)
            return rc;
        rc = SelectTransaction(text.c_str(), ds->in, ds->sel, ds->kind, ds->open_mode, &ds->cursor);
        if (rc != RC_OK)
            return rc;
    }
}

} // namespace

Rc ClassesSubstitution(const char *templ, char **result, const MDscEl *classes)
{
    TraceScope trace("ClassesSubstitution", TRACE_LEVEL_LIB);
    std::vector<std::pair<std::string, std::string>> map;
    for (short i = 0; classes && classes[i].name; ++i) {
        std::string alias = cut32(classes[i].name);
        map.emplace_back(alias, class_of(classes, alias));
    }
    std::string out;
    Rc rc = substitute(templ ? templ : "", map, out);
    if (rc != RC_OK)
        return rc;
    *result = static_cast<char *>(std::malloc(out.size() + 1));
    if (!*result)
        return no_memory();
    std::memcpy(*result, out.c_str(), out.size() + 1);
    return RC_OK;
}

// A kept select's text with the markers of a value list bound (see
// value_form) and its input area, refilled for each open with a value list
// of the same form; lent to one open select at a time.
struct KeptBinding : NonCopyable {
    std::string form;
    std::string text;
    FsqlInputPlan plan;
    bool busy = false;
    ~KeptBinding() { fsql_free_kept_input(&plan.input); }
};

namespace {

// What OpenCursor derives from a template, its select list and its classes
// alone, kept across calls: the row layout and the text with the "alias.*"
// columns named and the class markers replaced. Only a select over classes
// without subclasses and without optional sections is kept; the values are
// bound anew on every open. The entries hold while the table descriptions and
// the class metadata stay (a new description generation drops them all).
struct PreparedSelect : NonCopyable {
    // Shared with the cursors opened from it: an open cursor keeps it past
    // the entry's removal.
    std::shared_ptr<MDscEl> layout;
    std::string text;
    // The text with its values bound, for value lists of one form.
    std::shared_ptr<KeptBinding> binding;
};

struct PreparedSelects {
    unsigned long generation = 0;
    std::unordered_map<std::string, std::unique_ptr<PreparedSelect>> entries;
};

constexpr std::size_t kMaxPreparedSelects = 256;

PreparedSelects &prepared_selects()
{
    static PreparedSelects p;
    if (p.generation != fsql_description_generation()) {
        p.entries.clear();
        p.generation = fsql_description_generation();
    }
    return p;
}

// The key of a template with its (upper-cased) select list and classes.
std::string prepared_key(const char *templ, const SelListEl *sel, const MDscEl *classes)
{
    std::string key = templ ? templ : "";
    key += '\x1f';
    for (short i = 0; sel && sel[i].column[0]; ++i) {
        key += sel[i].table;
        key += '.';
        key += sel[i].column;
        key += ',';
    }
    key += '\x1f';
    for (short i = 0; classes && classes[i].name; ++i) {
        key += classes[i].name;
        key += '=';
        const std::string alias = cut32(classes[i].name);
        key += class_of(classes, alias);
        key += ',';
    }
    return key;
}

// A copy of a kept row layout, precisions included.
[[nodiscard]] Rc copy_layout(const MDscEl *layout, MDscEl **out)
{
    const Rc rc = MDscCreateMDsc(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, layout);
    if (rc != RC_OK)
        return rc;
    for (short i = 0; layout[i].name; ++i)
        (*out)[i].flags = layout[i].flags;
    return RC_OK;
}

// Keeps what an open derived from its template, when the kept text gives the
// same statement as the open made: the class markers are replaced before
// the values are bound, which a template without optional sections allows.
void keep_prepared(const std::string &key, const char *templ, const SelListEl *sel, const MDscEl *classes,
                   const std::vector<Expansion> &expansions, const MDscEl *layout, QueryDescrEl *values,
                   const char *made)
{
    std::string semi = templ;
    name_star_columns(semi, sel, layout, expansions);
    char *text = nullptr;
    if (ClassesSubstitution(semi.c_str(), &text, classes) != RC_OK)
        return;
    auto p = std::make_unique<PreparedSelect>();
    p->text = text;
    std::free(text);
    std::string check = p->text;
    SQLDA *in = nullptr;
    const Rc rc = values && values[0].table[0] ? FSQL_WhereChange(check, values, classes, &in) : RC_OK;
    FSQL_FreeSQLDA(in);
    MDscEl *kept_layout = nullptr;
    if (rc != RC_OK || check != made || copy_layout(layout, &kept_layout) != RC_OK) {
        MDscFree(kept_layout, 1);
        return;
    }
    p->layout = std::shared_ptr<MDscEl>(kept_layout, [](MDscEl *d) { MDscFree(d, 1); });
    PreparedSelects &kept = prepared_selects();
    if (kept.entries.size() >= kMaxPreparedSelects)
        kept.entries.clear();
    kept.entries.emplace(key, std::move(p));
}

// Binds the caller's values (their names upper-cased) into the markers of
// text; a select without values keeps its text.
[[nodiscard]] Rc bind_values(std::string &text, QueryDescrEl *values, const MDscEl *classes, SQLDA **in)
{
    if (!values || !values[0].table[0])
        return RC_OK;
    for (short i = 0; values[i].table[0]; ++i) {
        str_upper(values[i].table);
        str_upper(values[i].column);
    }
    return FSQL_WhereChange(text, values, classes, in);
}

// What binding a value list into a text follows from besides the text and
// the classes: per value its column, whether it is typed (and the typed
// value's type and length) and whether it has a value.
std::string value_form(const QueryDescrEl *values)
{
    std::string form;
    for (short i = 0; values && values[i].table[0]; ++i) {
        const QueryDescrEl &v = values[i];
        form += v.table;
        form += '.';
        form += v.column;
        const auto *typed = v.typed ? static_cast<const MDscEl *>(v.value) : nullptr;
        form += v.typed ? 'T' : 'V';
        form += fsql_input_value(v) != nullptr ? '+' : '-';
        if (typed != nullptr) {
            form += std::to_string(typed->type);
            form += ':';
            form += std::to_string(typed->length);
        }
        form += ',';
    }
    return form;
}

// Binds the values of a kept binding's form into its input area again,
// their DATETIME texts checked as the first binding checked them.
[[nodiscard]] Rc rebind(KeptBinding &b, const QueryDescrEl *values)
{
    std::vector<const void *> in;
    in.reserve(b.plan.sources.size());
    for (short s : b.plan.sources)
        in.push_back(fsql_input_value(values[s]));
    if (fsql_check_plan_datetimes(b.plan, in.data()) != RC_OK)
        return RC_FAILED;
    return fsql_refill_input(&b.plan.input, in.data());
}

// Opens the select of a kept entry: the values bound into its text, through
// the entry's kept binding when their form is the binding's and no open
// select holds it.
[[nodiscard]] Rc open_prepared(PreparedSelect &p, QueryDescrEl *values, const MDscEl *classes, short kind,
                               short open_mode, DynSelect *ds)
{
    // The cursor reads the kept layout itself: nothing changes a select's
    // layout once it is open.
    ds->kept_sel = p.layout;
    ds->sel = p.layout.get();
    ds->sel_count = MDscCount(ds->sel);
    for (short i = 0; values && values[i].table[0]; ++i) {
        str_upper(values[i].table);
        str_upper(values[i].column);
    }
    const std::string form = value_form(values);
    if (p.binding && !p.binding->busy && p.binding->form == form) {
        if (rebind(*p.binding, values) != RC_OK)
            return RC_FAILED;
        p.binding->busy = true;
        ds->kept_binding = p.binding;
        ds->in = p.binding->plan.input.sqlda;
        return SelectTransaction(p.binding->text.c_str(), ds->in, ds->sel, kind, open_mode, &ds->cursor);
    }
    if (!p.binding || !p.binding->busy) {
        auto b = std::make_shared<KeptBinding>();
        b->form = form;
        b->text = p.text;
        SQLDA *in = nullptr;
        const Rc r = values && values[0].table[0] ? fsql_where_change_kept(b->text, values, classes, &in, &b->plan)
                                                  : RC_OK;
        if (r != RC_OK)
            return r;
        p.binding = std::move(b);
        p.binding->busy = true;
        ds->kept_binding = p.binding;
        ds->in = in;
        return SelectTransaction(p.binding->text.c_str(), ds->in, ds->sel, kind, open_mode, &ds->cursor);
    }
    std::string text = p.text;
    const Rc r = bind_values(text, values, classes, &ds->in);
    if (r != RC_OK)
        return r;
    return SelectTransaction(text.c_str(), ds->in, ds->sel, kind, open_mode, &ds->cursor);
}

} // namespace

Rc OpenCursor(const char *templ, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes, short kind,
              short open_mode, DynSelect **handle)
{
    TraceScope trace("OpenCursor", TRACE_LEVEL_LIB);
    if (*handle)
        return mess_report("S-0005-TRANS-CURSORNOCLOSED", kArea);
    auto *ds = new (std::nothrow) DynSelect;
    if (!ds)
        return no_memory();
    ds->open_mode = open_mode;
    ds->kind = kind;
    for (short i = 0; sel && sel[i].column[0]; ++i) {
        str_upper(sel[i].table);
        str_upper(sel[i].column);
    }
    const bool keepable = templ != nullptr && std::strchr(templ, '[') == nullptr;
    const std::string key = keepable ? prepared_key(templ, sel, classes) : std::string();
    if (keepable) {
        PreparedSelects &kept = prepared_selects();
        if (auto it = kept.entries.find(key); it != kept.entries.end()) {
            const Rc rc = open_prepared(*it->second, values, classes, kind, open_mode, ds);
            if (rc != RC_OK) {
                ExecCloseCursor(&ds);
                return rc;
            }
            *handle = ds;
            return RC_OK;
        }
    }
    Rc rc = [&]() -> Rc {
        std::vector<Expansion> expansions;
        Rc r = create_sel_list_mdsc(sel, classes, &ds->sel, expansions);
        if (r != RC_OK)
            return r;
        ds->sel_count = MDscCount(ds->sel);
        std::string semi = templ ? templ : "";
        name_star_columns(semi, sel, ds->sel, expansions);
        r = bind_values(semi, values, classes, &ds->in);
        if (r != RC_OK)
            return r;
        bool any_sub = false;
        for (short i = 0; classes && classes[i].name && !any_sub; ++i)
            any_sub = test_class_hierarchy(class_of(classes, cut32(classes[i].name)).c_str(), 0) != 0;
        char *text = nullptr;
        r = ClassesSubstitution(semi.c_str(), &text, classes);
        if (r != RC_OK)
            return r;
        std::unique_ptr<char, decltype(&std::free)> own(text, &std::free);
        if (!any_sub) {
            if (keepable)
                keep_prepared(key, templ, sel, classes, expansions, ds->sel, values, text);
            return SelectTransaction(text, ds->in, ds->sel, kind, open_mode, &ds->cursor);
        }
        r = order_by_analysis(templ ? templ : "", sel, ds->sel, expansions, ds->keys);
        if (r != RC_OK)
            return r;
        ds->semi_template = semi;
        for (short i = 0; classes[i].name; ++i) {
            DynSelectClass c{};
            std::string alias = cut32(classes[i].name);
            std::snprintf(c.alias, sizeof c.alias, "%s", alias.c_str());
            std::snprintf(c.cls, sizeof c.cls, "%s", class_of(classes, alias).c_str());
            std::snprintf(c.table, sizeof c.table, "%s", c.cls);
            c.descendants = -1;
            ds->classes.push_back(std::move(c));
        }
        if (ds->keys.empty())
            return SelectTransaction(text, ds->in, ds->sel, kind, open_mode, &ds->cursor);
        return ordered_select(ds, text);
    }();
    if (rc != RC_OK) {
        ExecCloseCursor(&ds);
        return rc;
    }
    *handle = ds;
    return RC_OK;
}

Rc ExecFetch(MDscEl *dest, short borrow, short copy_mode, const short *targets, DynSelect **handle)
{
    TraceScope trace("ExecFetch", TRACE_LEVEL_LIB);
    if (!handle || !*handle)
        return mess_report("S-0006-TRANS-INVCURSOR", kArea, 1, "ExecFetch");
    MDscEl *row = nullptr;
    Rc rc = next_row(*handle, &row);
    if (rc != RC_OK)
        return rc;
    copy_row(dest, row, borrow, copy_mode, targets, &rc);
    return rc;
}

Rc ExecFetchPart(short borrow, DynSelect **handle, short n, MDscEl *const *parts)
{
    TraceScope trace("ExecFetchPart", TRACE_LEVEL_LIB);
    if (!handle || !*handle)
        return mess_report("S-0006-TRANS-INVCURSOR", kArea, 1, "ExecFetchPart");
    if (n > 8)
        return mess_report("S-0008-TRANS-TOOMANYPARTS", kArea);
    MDscEl *row = nullptr;
    Rc rc = next_row(*handle, &row);
    if (rc != RC_OK)
        return rc;
    short offset = 0;
    short columns = MDscCount(row);
    for (short p = 0; rc == RC_OK && p < n && offset < columns; ++p) {
        if (!parts[p])
            continue;
        short m = MDscCount(parts[p]);
        for (short k = 0; rc == RC_OK && k < m && row[offset + k].name; ++k) {
            const MDscEl &src = row[offset + k];
            rc = src.value ? MDscSetValueTypeN(parts[p], k, src.type, borrow, src.value) : MDscFreeValueN(parts[p], k);
        }
        offset = static_cast<short>(offset + m);
    }
    return rc;
}

void ExecCloseCursor(DynSelect **handle)
{
    TraceScope trace("ExecCloseCursor", TRACE_LEVEL_LIB);
    if (!handle || !*handle)
        return;
    DynSelect *ds = *handle;
    char owner[16] = "C#";
    *std::to_chars(owner + 2, owner + sizeof owner - 1, ds->cursor ? FSQL_CursorKind(ds->cursor) : 0).ptr = '\0';
    UDTP_FrameFree(owner);
    if (ds->sel && !ds->kept_sel)
        MDscFree(ds->sel, 1);
    close_cursor(&ds->cursor);
    fetch_close(&ds->reader);
    if (!ds->work_path.empty())
        std::remove(ds->work_path.c_str());
    if (ds->kept_binding)
        ds->kept_binding->busy = false;
    else
        FSQL_FreeSQLDA(ds->in);
    delete ds;
    *handle = nullptr;
}

void fetch_close(WorkFileReader **reader)
{
    if (!reader || !*reader)
        return;
    WorkFileReader *r = *reader;
    if (r->file)
        std::fclose(r->file);
    if (!r->temp_path.empty())
        std::remove(r->temp_path.c_str());
    if (r->row)
        MDscFree(r->row, 1);
    std::free(r->block);
    delete r;
    *reader = nullptr;
}

Rc fetch_file(const char *text, SQLDA *in, MDscEl *dest, WorkFileReader **reader, short open_mode, short borrow,
              short copy_mode, const char *path)
{
    TraceScope trace("fetch_file", TRACE_LEVEL_LIB);
    if (!*reader) {
        bool temporary = !path || !*path;
        std::string file = temporary ? temp_name() : std::string(path);
        if (file.empty())
            return mess_report("S-0421-TRANS-TMPFILENOTOPENED", kArea, 1, "work file");
        Rc rc = select_to_file(text, in, dest, open_mode, file, temporary);
        if (rc != RC_OK || !temporary) {
            if (temporary)
                std::remove(file.c_str());
            return rc;
        }
        rc = make_reader(dest, reader);
        if (rc != RC_OK) {
            std::remove(file.c_str());
            return rc;
        }
        (*reader)->temp_path = file;
        (*reader)->file = std::fopen(file.c_str(), "rb");
        if (!(*reader)->file) {
            fetch_close(reader);
            return mess_report("S-0416-TRANS-OPENWORKFILEERROR", kArea);
        }
    }
    WorkFileReader *r = *reader;
    size_t len = static_cast<size_t>(r->row_length);
    if (read_record(r->block, 1, len, r->file) != len) {
        fetch_close(reader);
        return RC_NOT_FOUND;
    }
    Rc rc = RC_OK;
    copy_row(dest, r->row, borrow, copy_mode, nullptr, &rc);
    if (rc != RC_OK)
        fetch_close(reader);
    return rc;
}

Rc SelectToArray(const char *text, SelListEl *sel, QueryDescrEl *values, const MDscEl *classes, short open_mode,
                 Array **array, const MDscEl *distinct, int32_t limit, int32_t step, short shrink, void *buffer,
                 int32_t rows, const short *targets)
{
    TraceScope trace("SelectToArray", TRACE_LEVEL_LIB);
    DynSelect *ds = nullptr;
    Rc rc = OpenCursor(text, sel, values, classes, kArrayKind, open_mode, &ds);
    if (rc != RC_OK)
        return rc;
    std::unique_ptr<DynSelect *, void (*)(DynSelect **)> closer(&ds, ExecCloseCursor);
    const MDscEl *layout = ds->reader ? ds->reader->row : ds->sel;

    bool grows = false;
    short by_order = 1;
    if (*array && ArrayGetMDsc(*array)) {
        grows = ArrayInternalType(*array) == 2;
        by_order = 0;
    } else {
        MDscEl *copy = nullptr;
        rc = MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, layout);
        if (rc != RC_OK)
            return rc;
        grows = !buffer && rows > 0;
        int32_t initial = rows;
        if (grows && limit > 0 && limit < rows && shrink)
            initial = limit;
        rc = ArrayCreateAdv(array, copy, 1, 1, buffer, initial, 0);
        if (rc != RC_OK)
            return rc;
    }
    Array *arr = *array;
    // A buffered Array without growth holds at most its free rows.
    int32_t cap = limit > 0 ? limit : INT32_MAX;
    short type = ArrayInternalType(arr);
    if (step == 0 && (type == 1 || type == 2))
        cap = std::min(cap, ArrayTotalCapacity(arr) - arr->row_count);
    if (cap < 0)
        cap = 0;

    // The row a distinct test copies each fetched row into (its key shares
    // the row's values); without one the fetched rows go straight in.
    MDscEl *row = nullptr;
    if (distinct)
        rc = MDscCreateMDsc(&row, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, layout);
    std::unique_ptr<MDscEl, void (*)(MDscEl *)> row_guard(row, [](MDscEl *d) {
        if (d)
            MDscFree(d, 1);
    });
    if (rc != RC_OK)
        return rc;
    MDscEl *key = nullptr;
    if (distinct) {
        std::vector<short> positions;
        for (short k = 0; distinct[k].name; ++k) {
            short idx = -1;
            MDscFindValue(row, distinct[k].name, &idx);
            if (idx >= 0)
                positions.push_back(idx);
        }
        rc = MDscCreateMDscPart(&key, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, row, positions.data(),
                                static_cast<short>(positions.size()));
        if (rc != RC_OK)
            return rc;
    }
    std::unique_ptr<MDscEl, void (*)(MDscEl *)> key_guard(key, [](MDscEl *d) {
        if (d)
            MDscFree(d, 1);
    });
    // Target positions that put every fetched value at its own position in a
    // row of as many values are a copy by order: the fetched row goes into the
    // Array as it is.
    bool in_place = targets != nullptr && MDscCount(ArrayGetMDsc(arr)) == MDscCount(layout);
    for (short i = 0; in_place && i < MDscCount(layout); ++i)
        in_place = targets[i] == i;
    MDscEl *placed = nullptr; // a row in the Array's layout, for copies by target positions
    if (targets && !in_place) {
        rc = MDscCreateMDsc(&placed, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(arr));
        if (rc != RC_OK)
            return rc;
    }
    std::unique_ptr<MDscEl, void (*)(MDscEl *)> placed_guard(placed, [](MDscEl *d) {
        if (d)
            MDscFree(d, 1);
    });

    int32_t n = 0;
    int32_t fetched = 0;
    rc = RC_OK;
    while (rc == RC_OK) {
        MDscEl *src = nullptr;
        rc = next_row(ds, &src);
        if (rc != RC_OK)
            break;
        ++fetched;
        // Only the distinct test needs the row copied out of the fetch: its
        // key shares the copy's values. Otherwise the fetched values go into
        // the Array directly (the copy into the Array cuts and converts them
        // as the copy into the row would).
        const MDscEl *source = src;
        if (key) {
            rc = MDscCopyValuesByOrder(row, src, 0);
            if (rc != RC_OK)
                break;
            if (MDscCount(key) > 0 && ArraySearch(arr, key) == RC_OK)
                continue;
            source = row;
        }
        if (n >= cap) {
            mess_report("E-0700-TRANS-ARRAY_SIZE", kSqlArea);
            break;
        }
        if (grows && step > 0 && arr->free_rows == nullptr) {
            rc = ArraySizeChange(arr, arr->row_count + step);
            if (rc != RC_OK)
                break;
        }
        // A fetched row laid out as the Array's fields goes in as one block
        // (its texts end within their room, as every fetch writes them).
        int32_t block_size = 0;
        const char *block = !placed && (in_place || by_order) ? ArrayFieldsBlock(arr, source, &block_size) : nullptr;
        if (block) {
            rc = ArrayAddRowFields(arr, block, block_size);
        } else if (placed) {
            MDscSetEmptyAll(placed);
            rc = MDscCopyValuesByTrgPos(placed, source, 0, targets, MDscCount(source));
            if (rc == RC_OK)
                rc = ArrayAddRow(arr, placed, 1);
        } else {
            rc = ArrayAddRow(arr, const_cast<MDscEl *>(source), in_place ? 1 : by_order);
        }
        ++n;
    }
    if (rc == RC_NOT_FOUND)
        rc = fetched > 0 ? RC_OK : RC_NOT_FOUND;
    if (rc == RC_OK && grows && shrink && arr->row_count > 0 && arr->row_count < ArrayTotalCapacity(arr))
        rc = ArraySizeChange(arr, arr->row_count);
    char count[16];
    *std::to_chars(count, count + sizeof count - 1, fetched).ptr = '\0';
    display_notification("N-0111-COMM-QUERY-PLURAL", "", 1, count);
    return rc;
}

namespace {

// End of transaction of the class selects: a select that found nothing is
// not a failure and keeps the caller's work. Answers rc, or 3 when the
// commit asked for fails.
[[nodiscard]] Rc end_select(Rc rc, short end_mode)
{
    if (rc == RC_OK || rc == RC_NOT_FOUND) {
        if ((end_mode & TRANS_END_COMMIT) && trans_commit() != RC_OK)
            return RC_FAILED;
    } else if (!(end_mode & TRANS_END_NO_ROLLBACK)) {
        rollback_after_failure();
    }
    return rc;
}

// A class select's template, select list and values, made from its class,
// key (its values bound typed; a text key of a select that ignores case is
// upper-cased in place) and row layout. alias_marker: "&ALIAS ALIAS" or
// "&CLS". classes receives the one class of the template's marker.
struct ClassSelectParts {
    std::string text;
    std::vector<SelListEl> sel;
    std::vector<QueryDescrEl> values;
    MDscOwner classes;
};

[[nodiscard]] Rc class_select_parts(const char *cls, MDscEl *key, const MDscEl *layout, short exact, bool own_alias,
                                    const char *condition, ClassSelectParts &parts)
{
    std::string klass = cut32(cls);
    if (!layout || !layout[0].name)
        return mess_report("S-0412-TRANS-NECESSARY_ATTR", kSqlArea);
    std::string alias = own_alias ? klass : "TRG";
    if (!esql_valid_identifier(klass))
        return mess_report("S-0002-TRNS-DYNSYNTAX", kSqlArea, 1, klass.c_str());

    std::string &text = parts.text;
    text = "SELECT ";
    std::vector<SelListEl> &sel = parts.sel;
    for (short i = 0; layout[i].name; ++i) {
        std::string col = stmt_column_name(layout[i].name);
        if (!esql_valid_identifier(col))
            return mess_report("S-0002-TRNS-DYNSYNTAX", kSqlArea, 1, layout[i].name);
        text += (i ? "," : "") + alias + "." + col;
        SelListEl e{};
        sql_list_name(e, alias.c_str(), col.c_str());
        sel.push_back(e);
    }
    sel.push_back(SelListEl{});
    // The table always carries the alias: with the class's own name as alias,
    // columns and a condition qualified by the class stay valid in the
    // selects over its subclass tables.
    text += " FROM &" + alias + " " + alias;

    std::vector<QueryDescrEl> &values = parts.values;
    for (short i = 0; key && key[i].name; ++i) {
        std::string col = stmt_column_name(key[i].name);
        if (!esql_valid_identifier(col))
            return mess_report("S-0002-TRNS-DYNSYNTAX", kSqlArea, 1, key[i].name);
        QueryDescrEl v{};
        // Under TRG the value names no table: its type is its own, and the
        // check for a DATETIME column has no table to ask the server about.
        sql_list_name(v, own_alias ? alias.c_str() : FSQL_CONST_NAME, col.c_str());
        v.typed = 1;
        v.value = &key[i];
        values.push_back(v);
        bool no_case = !exact && key[i].type == KDT_STR_TYPE;
        if (no_case && key[i].value)
            str_upper(static_cast<char *>(key[i].value));
        char piece[128];
        std::snprintf(piece, sizeof piece, no_case ? " %s UPPER(%s.%s)=&%d" : " %s %s.%s=&%d", i ? "AND" : "WHERE",
                      alias.c_str(), col.c_str(), i + 1);
        text += piece;
    }
    values.push_back(QueryDescrEl{});
    if (condition && *condition) {
        // The condition comes from metadata; a statement separator or a
        // comment would let it do more than restrict the rows.
        std::string c = condition;
        if (c.find(';') != std::string::npos || c.find("--") != std::string::npos || c.find("/*") != std::string::npos)
            return mess_report("S-0002-TRNS-DYNSYNTAX", kSqlArea, 1, condition);
        text += c;
    }
    return MDscAddEl(&parts.classes.d, 1, alias.c_str(), KDT_STR_TYPE, 32, 0, klass.c_str());
}

// Builds and runs a class select.
[[nodiscard]] Rc class_select(const char *cls, MDscEl *key, const MDscEl *select, short open_mode, Array **array,
                              const MDscEl *distinct, int32_t limit, int32_t step, short shrink, void *buffer,
                              int32_t rows, const short *targets, short exact, bool own_alias, const char *condition,
                              short end_mode)
{
    const MDscEl *layout = select ? select : (*array ? ArrayGetMDsc(*array) : nullptr);
    ClassSelectParts parts;
    Rc rc = class_select_parts(cls, key, layout, exact, own_alias, condition, parts);
    if (rc != RC_OK)
        return rc;
    rc = SelectToArray(parts.text.c_str(), parts.sel.data(), parts.values.size() > 1 ? parts.values.data() : nullptr,
                       parts.classes.d, open_mode, array, distinct, limit, step, shrink, buffer, rows, targets);
    rc = end_select(rc, end_mode);
    MESS_GetFocus();
    return rc;
}

// What a read-ahead of a class select keeps alive: its key's values and
// the value list that points at them.
struct ClassSelectAhead {
    MDscOwner key;
    std::vector<QueryDescrEl> values;
};

// The text and value list of a class select read ahead, as
// class_select_parts makes them from the class, the row layout's names and
// the key's names alone (an exact select under TRG, without a condition);
// the list's values left unset, each read-ahead pointing them at its own
// copy of the key. Kept by those names while no metadata entry is
// discarded; what the metadata decides (subclasses) is asked every time.
struct AheadText {
    std::string text;
    std::vector<QueryDescrEl> values;
};

struct AheadTexts {
    bool on = true;
    uint64_t discards = 0;
    std::unordered_map<std::string, AheadText> by_shape;
};

AheadTexts &ahead_texts()
{
    static AheadTexts texts;
    return texts;
}

constexpr size_t kMaxAheadTexts = 64;

// The class and the names, each name with its length before it.
std::string ahead_shape(const std::string &klass, const MDscEl *select, const MDscEl *key)
{
    std::string shape = klass;
    for (const MDscEl *d : {select, key}) {
        shape += '\n';
        for (short i = 0; d != nullptr && d[i].name != nullptr; ++i) {
            const size_t n = std::strlen(d[i].name);
            shape += std::to_string(n);
            shape += ':';
            shape.append(d[i].name, n);
        }
    }
    return shape;
}

// The text kept for the shape; null when none is (or none is kept).
const AheadText *kept_ahead_text(const std::string &shape)
{
    AheadTexts &kept = ahead_texts();
    if (!kept.on)
        return nullptr;
    if (kept.discards != RsrcDiscardCount()) {
        kept.by_shape.clear();
        kept.discards = RsrcDiscardCount();
        return nullptr;
    }
    const auto it = kept.by_shape.find(shape);
    return it != kept.by_shape.end() ? &it->second : nullptr;
}

void keep_ahead_text(const std::string &shape, const std::string &text, const std::vector<QueryDescrEl> &values)
{
    AheadTexts &kept = ahead_texts();
    if (!kept.on || kept.discards != RsrcDiscardCount())
        return;
    if (kept.by_shape.size() >= kMaxAheadTexts)
        kept.by_shape.clear();
    AheadText &t = kept.by_shape[shape];
    t.text = text;
    t.values = values;
    for (QueryDescrEl &v : t.values)
        v.value = nullptr;
}

} // namespace

void ETRN_SetKeepsClassSelectTexts(bool on)
{
    AheadTexts &kept = ahead_texts();
    kept.on = on;
    kept.by_shape.clear();
}

bool ETRN_ClassSelectAhead(const char *cls, const MDscEl *key, const MDscEl *select, FsqlReadAheadSelect &out)
{
    TraceScope trace("ETRN_ClassSelectAhead", TRACE_LEVEL_LIB);
    const std::string klass = cut32(cls);
    // What the builder would report is left to the open, which reports it.
    if (select == nullptr || select[0].name == nullptr || !esql_valid_identifier(klass))
        return false;
    const std::string shape = ahead_shape(klass, select, key);
    const AheadText *kept = kept_ahead_text(shape);
    if (kept == nullptr)
        for (const MDscEl *d : {select, key})
            for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
                if (!esql_valid_identifier(stmt_column_name(d[i].name)))
                    return false;
    // Over subclasses the open runs other statements, one per table.
    if (test_class_hierarchy(klass.c_str(), 0) != 0)
        return false;
    auto ahead = std::make_shared<ClassSelectAhead>();
    if (key != nullptr && key[0].name != nullptr &&
        (MDscCreateMDsc(ahead->key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, key) != RC_OK ||
         MDscCopyValues(ahead->key.d, key, 0) != RC_OK))
        return false;
    if (kept != nullptr) {
        out.text = kept->text;
        ahead->values = kept->values;
        for (size_t i = 0; i + 1 < ahead->values.size(); ++i)
            ahead->values[i].value = &ahead->key.d[i];
        out.values = ahead->values.size() > 1 ? ahead->values.data() : nullptr;
        out.owner = ahead;
        return true;
    }
    ClassSelectParts parts;
    if (class_select_parts(klass.c_str(), ahead->key.d, select, 1, false, nullptr, parts) != RC_OK)
        return false;
    // The text as the open makes it: the class marker replaced (a class
    // select names each of its columns, so the open has no "alias.*" to
    // write out); the read-ahead binds the values as the open does, their
    // names upper-cased as the open's are.
    for (QueryDescrEl &v : parts.values) {
        str_upper(v.table);
        str_upper(v.column);
    }
    char *text = nullptr;
    if (ClassesSubstitution(parts.text.c_str(), &text, parts.classes.d) != RC_OK)
        return false;
    out.text = text;
    std::free(text);
    ahead->values = std::move(parts.values);
    keep_ahead_text(shape, out.text, ahead->values);
    out.values = ahead->values.size() > 1 ? ahead->values.data() : nullptr;
    out.owner = ahead;
    return true;
}

namespace {

} // namespace

Rc ETRN_SelectFromClassSimple(const char *cls, MDscEl *key, const MDscEl *select, short open_mode, Array **array,
                              const MDscEl *distinct, int32_t limit, int32_t step, short shrink, void *buffer,
                              int32_t rows, const short *targets, short exact, short end_mode)
{
    TraceScope trace("ETRN_SelectFromClassSimple", TRACE_LEVEL_LIB);
    return class_select(cls, key, select, open_mode, array, distinct, limit, step, shrink, buffer, rows, targets, exact,
                        false, nullptr, end_mode);
}

Rc ETRN_SelectFromClass(const char *cls, MDscEl *key, const MDscEl *select, short open_mode, Array **array,
                        const MDscEl *distinct, int32_t limit, int32_t step, short shrink, void *buffer, int32_t rows,
                        const short *targets, short end_mode)
{
    return ETRN_SelectFromClassSimple(cls, key, select, open_mode, array, distinct, limit, step, shrink, buffer, rows,
                                      targets, 1, end_mode);
}

Rc ETRN_SelectFromClassNoCase(const char *cls, MDscEl *key, const MDscEl *select, short open_mode, Array **array,
                              const MDscEl *distinct, int32_t limit, int32_t step, short shrink, void *buffer,
                              int32_t rows, const short *targets, short end_mode)
{
    return ETRN_SelectFromClassSimple(cls, key, select, open_mode, array, distinct, limit, step, shrink, buffer, rows,
                                      targets, 0, end_mode);
}

Rc ETRN_SelectFromClassWithCond(const char *cls, const MDscEl *key, const MDscEl *select, short open_mode,
                                Array **array, const MDscEl *distinct, int32_t limit, int32_t step, short shrink,
                                void *buffer, int32_t rows, const short *targets, const char *condition, short end_mode)
{
    TraceScope trace("ETRN_SelectFromClassWithCond", TRACE_LEVEL_LIB);
    return class_select(cls, const_cast<MDscEl *>(key), select, open_mode, array, distinct, limit, step, shrink, buffer,
                        rows, targets, 1, true, condition, end_mode);
}
