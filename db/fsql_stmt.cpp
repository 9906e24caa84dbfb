// db/fsql_stmt.cpp - marker rewriting, value binding, select-list columns.
#include "db/fsql_stmt.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_datetime.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"

namespace {

// Counts the elements before the first one with an empty table name. That element ends the array,
// so a list without it would be read past its end; a null pointer counts as zero.
[[nodiscard]] short count_values(const QueryDescrEl *values)
{
    short n = 0;
    for (const QueryDescrEl *el = values; el != nullptr && el->table[0] != '\0'; ++el)
        ++n;
    return n;
}

// Compares without regard to case and ignores trailing blanks, so a blank-padded table field still
// matches. The lengths must be equal, so a longer name that merely starts with the constant name
// is an ordinary table.
bool is_const(const char *table)
{
    size_t n = std::strlen(table);
    while (n > 0 && table[n - 1] == ' ')
        --n;
    return n == std::strlen(FSQL_CONST_NAME) && strncasecmp(table, FSQL_CONST_NAME, n) == 0;
}

// The constant type text of a descriptor element.
std::string const_type_text(short type, short length)
{
    // These texts are the ones entry_columns reads back for a constant in a select list. Every
    // type without a case of its own becomes "C" and its length, so a text of length 12 gives
    // "C12".
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return "I2";
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return "I4";
    case KDT_FLOAT_TYPE:
        return "F4";
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return "F8";
    default: {
        std::string text = "C";
        text += std::to_string(length);
        return text;
    }
    }
}

// One input column of the rewritten text.
struct InputColumn {
    std::string name;
    short type;
    short length;
    const void *value;
};

// Appends columns to the cursor's output SQLDA (a new area replaces the old).
[[nodiscard]] Rc append_columns(SqlCursor *cursor, const std::vector<EsqlVar> &cols,
                                const std::vector<std::string> &names)
{
    SQLDA *old = cursor->out;
    int old_n = old != nullptr ? old->sqld : 0;
    // The name buffers hold 32 characters and a terminator. With 3 columns present and 2 to add,
    // the new area has 5 and the additions take indexes 3 and 4.
    SQLDA *s = fsql_alloc_sqlda(old_n + static_cast<int>(cols.size()), 33);
    if (s == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    // Type, length and name are carried over, but no data places or indicators: the new area is a
    // pure description until modify_descriptor has run on the cursor.
    for (int i = 0; i < old_n; ++i) {
        s->sqlvar[i].sqltype = old->sqlvar[i].sqltype;
        s->sqlvar[i].sqllen = old->sqlvar[i].sqllen;
        fsql_copy_name(s->sqlvar[i].sqlname, 33, old->sqlvar[i].sqlname);
    }
    for (size_t k = 0; k < cols.size(); ++k) {
        EsqlVar &v = s->sqlvar[old_n + static_cast<int>(k)];
        v.sqltype = cols[k].sqltype;
        v.sqllen = cols[k].sqllen;
        fsql_copy_name(v.sqlname, 33, names[k].c_str());
    }
    // The old area is released only after its names have been copied. When the allocation above
    // fails, the cursor still has its old columns.
    FSQL_FreeSQLDA(old);
    cursor->out = s;
    return RC_OK;
}

} // namespace

// Makes a constant element: the constant name stands in the table field and the type text in the
// column field. With borrow the element points at the source's own value, which must then outlive
// it; otherwise it owns a calloc'd copy.
Rc FSQL_CreQueryDescrEl(QueryDescrEl *el, const MDscEl *source, short borrow)
{
    // Clearing the element also leaves typed unset, so value is later taken as the data itself and
    // not as a pointer to a descriptor element.
    std::memset(el, 0, sizeof *el);
    std::strcpy(el->table, FSQL_CONST_NAME);
    std::snprintf(el->column, sizeof el->column, "%s", const_type_text(source->type, source->length).c_str());
    if (borrow) {
        el->value = source->value;
        return RC_OK;
    }
    // A text gets one byte more than its length, for the terminator; a size of zero still
    // allocates one byte, so that a null result can only mean no memory.
    size_t size = static_cast<size_t>(source->length) + (type_is_text(source->type) ? 1 : 0);
    void *copy = std::calloc(size > 0 ? size : 1, 1);
    if (copy == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    // A null source value leaves the copy zeroed but not null, so the element still counts as
    // having a value when optional sections are decided. A borrowed null stays null and counts as
    // none.
    if (source->value != nullptr)
        std::memcpy(copy, source->value, size);
    el->value = copy;
    return RC_OK;
}

// For a typed element the data pointer is read through the descriptor element at the time of the
// call, so a value set there after the element was made is the one returned.
const void *fsql_input_value(const QueryDescrEl &el)
{
    if (!el.typed)
        return el.value;
    return el.value != nullptr ? static_cast<const MDscEl *>(el.value)->value : nullptr;
}

namespace {

// The optional "[...]" sections of a text kept where each of their markers
// has a value and dropped where one has none; a marker outside every section
// must have one. 1, or 3 after the report.
[[nodiscard]] Rc expand_optional_sections(std::string &text, const QueryDescrEl *values, short count,
                                          const MDscEl *dsc)
{
    // Marker numbers start at 1, so marker 2 looks at values[1]. Only the element's own pointer is
    // tested: a typed element counts as having a value even when the descriptor element it points
    // to holds a null one.
    auto numbered_has_value = [&](long n) { return n >= 1 && n <= count && values[n - 1].value != nullptr; };
    std::vector<fsql::Marker> markers;
    if (fsql::list_markers(text, markers) != fsql::SectionResult::ok)
        return mess_report("S-0217-COMM-SYNTAX_ERROR", "Common programs", 1, text.c_str());
    // This pass settles everything that must be reported, because the callback given to
    // expand_sections can only answer yes or no.
    for (const fsql::Marker &m : markers) {
        bool has;
        if (m.numbered) {
            has = numbered_has_value(m.number);
        } else {
            if (dsc == nullptr)
                return mess_report("S-0420-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
            short idx = -1;
            MDscFindValue(dsc, m.name.c_str(), &idx);
            // A named marker is decided by whether the name was found in the descriptor, not by
            // the value that comes back.
            has = idx >= 0;
        }
        if (m.outside && !has)
            return mess_report("S-0412-TRANS-NECESSARY_ATTR", "Dynamic_SQL");
    }
    std::string rebuilt;
    auto has_value = [&](const fsql::Marker &m) {
        if (m.numbered)
            return numbered_has_value(m.number);
        short idx = -1;
        if (dsc != nullptr)
            MDscFindValue(dsc, m.name.c_str(), &idx);
        return idx >= 0;
    };
    if (fsql::expand_sections(text, has_value, rebuilt) != fsql::SectionResult::ok)
        return RC_FAILED;
    text = rebuilt;
    return RC_OK;
}

// The input area of the bound columns, in text order: kept in *plan (with
// where each value comes from and the DATETIME columns to check again) when
// there is one, else made for the caller. 1 or 3.
[[nodiscard]] Rc make_input_area(const std::vector<InputColumn> &inputs, std::vector<short> &sources,
                                 std::vector<FsqlInputPlan::DateTimeCheck> &datetimes, SQLDA **in,
                                 FsqlInputPlan *plan)
{
    std::vector<char *> names;
    std::vector<short> types, lengths;
    std::vector<std::string> name_store;
    name_store.reserve(inputs.size());
    for (const InputColumn &c : inputs) {
        name_store.push_back(c.name.empty() ? std::string("COL") : c.name);
        types.push_back(c.type);
        lengths.push_back(c.length);
    }
    // The pointers are taken only once name_store is complete, since moving a short string moves
    // its characters too.
    for (std::string &s : name_store)
        names.push_back(s.data());
    MDscEl *tmp = nullptr;
    Rc r =
        MDscCreate(&tmp, 0, 0, nullptr, static_cast<short>(inputs.size()), names.data(), types.data(), lengths.data());
    if (r == RC_OK) {
        // A text value shorter than its column is copied up to its terminator;
        // numbers are copied by their size.
        for (size_t i = 0; i < inputs.size(); ++i)
            tmp[i].value = const_cast<void *>(inputs[i].value);
        if (plan != nullptr) {
            r = fsql_keep_input(tmp, &plan->input);
            // In the kept case *in only refers to the area held by plan->input. The sources and
            // DATETIME checks move into the plan only on success, so they describe the area that
            // was really built.
            if (r == RC_OK) {
                *in = plan->input.sqlda;
                plan->sources = std::move(sources);
                plan->datetimes = std::move(datetimes);
            }
        } else {
            r = FSQL_CreateSQLDAByMDsc(tmp, in, 1, 1);
        }
        // The values belong to the caller and were only lent to the temporary descriptor, so they
        // are detached before it is freed.
        for (size_t i = 0; i < inputs.size(); ++i)
            tmp[i].value = nullptr;
    }
    MDscFree(tmp, 1);
    return r;
}

// Replaces each numbered marker by the engine's parameter marker and collects one input column per
// marker in text order. Optional sections go first, because dropping one changes which markers
// remain and where they stand. text gets the rewritten statement only after all markers have been
// handled.
[[nodiscard]] Rc where_change(std::string &text, const QueryDescrEl *values, const MDscEl *dsc, SQLDA **in,
                              FsqlInputPlan *plan)
{
    *in = nullptr;
    // A text without a marker is returned as it stands, brackets included, and *in stays null.
    if (text.find('&') == std::string::npos)
        return RC_OK;
    const short count = count_values(values);
    if (text.find('[') != std::string::npos && expand_optional_sections(text, values, count, dsc) != RC_OK)
        return RC_FAILED;
    std::vector<fsql::Marker> markers;
    if (fsql::list_markers(text, markers) != fsql::SectionResult::ok)
        return mess_report("S-0217-COMM-SYNTAX_ERROR", "Common programs", 1, text.c_str());
    std::vector<InputColumn> inputs;
    std::vector<short> sources;
    std::vector<FsqlInputPlan::DateTimeCheck> datetimes;
    inputs.reserve(markers.size());
    sources.reserve(markers.size());
    std::string out;
    out.reserve(text.size());
    // The values of a list mostly share their table and column: the type of
    // the last pair looked up, and whether it is a DATETIME column, serve the
    // next value of the same pair.
    std::string table;
    struct {
        const char *given = nullptr; // the table field the table was found for
        std::string table;
        const char *column = nullptr;
        short type = 0;
        short length = 0;
        signed char datetime = -1; // not asked yet
    } last;
    auto same_pair = [&](const char *column) {
        return last.column != nullptr && std::strcmp(last.column, column) == 0 && last.table == table;
    };
    size_t done = 0;
    for (const fsql::Marker &m : markers) {
        // A named marker stays in the text: done does not move here, so the next append copies it
        // along with the text around it.
        if (!m.numbered)
            continue;
        if (m.number < 1 || m.number > count)
            return mess_report("S-0420-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
        const QueryDescrEl &el = values[m.number - 1];
        InputColumn col;
        col.name = el.column;
        table = el.table;
        // Set when type and length came from the table and column lookup. Only then may the
        // remembered DATETIME answer be used or stored, as typed elements bypass that lookup.
        bool by_pair = false;
        if (el.typed) {
            const auto *src = static_cast<const MDscEl *>(el.value);
            if (src == nullptr)
                return mess_report("S-0420-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
            col.type = src->type;
            col.length = src->length;
            col.value = src->value;
        } else {
            if (dsc != nullptr) {
                // The same table field as in the last lookup resolves to the same table, which
                // saves searching the descriptor again.
                if (last.given != nullptr && std::strcmp(last.given, el.table) == 0) {
                    table = last.table;
                } else {
                    short idx = -1;
                    // The table field may name a descriptor element that holds the real table
                    // name. If the field is "T" and element T holds the text "ORDERS", the column
                    // is looked up in ORDERS; if T is not found, empty or not a text, "T" itself
                    // is the table.
                    const void *v = MDscFindValue(dsc, el.table, &idx);
                    if (v != nullptr && idx >= 0 && type_is_text(dsc[idx].type) && !IfEmpty(dsc[idx].type, v))
                        table = static_cast<const char *>(v);
                }
            }
            if (same_pair(el.column)) {
                col.type = last.type;
                col.length = last.length;
            } else {
                if (get_db_attribute_type(table.c_str(), el.column, &col.type, &col.length) != RC_OK)
                    return RC_FAILED;
                last.given = el.table;
                last.table = table;
                last.column = el.column;
                last.type = col.type;
                last.length = col.length;
                // The DATETIME answer belongs to the previous pair and must be asked anew for this
                // one.
                last.datetime = -1;
            }
            by_pair = true;
            col.value = el.value;
        }
        // A text bound for a DATETIME column has one form on every engine.
        if (col.value != nullptr && type_is_text(col.type) && !is_const(table.c_str())) {
            bool datetime;
            if (by_pair && same_pair(el.column) && last.datetime >= 0) {
                datetime = last.datetime != 0;
            } else {
                datetime = FSQL_IsDateTimeColumn(table.c_str(), el.column);
                if (by_pair && same_pair(el.column))
                    last.datetime = datetime ? 1 : 0;
            }
            if (datetime) {
                const auto *text = static_cast<const char *>(col.value);
                // The length is bounded by the column's, so a text that fills its column needs no
                // terminator within it; a column length of zero or less falls back to 32767.
                if (FSQL_CheckDateTimeInput(el.column, text, strnlen(text, col.length > 0 ? col.length : 32767)) !=
                    RC_OK)
                    return RC_FAILED;
                // The column has not been added yet, so the present size is the index it is about
                // to get. The check has to stay ahead of the push_back below.
                datetimes.push_back({static_cast<short>(inputs.size()), el.column, col.length});
            }
        }
        inputs.push_back(std::move(col));
        // Sources hold indexes from 0, one per input column: marker 3 stores 2. A value used by
        // two markers makes two input columns with the same source.
        sources.push_back(static_cast<short>(m.number - 1));
        // Copies the stretch between the previous marker and this one. With markers of length 2 at
        // positions 10 and 20, the first round copies 0 to 9 and sets done to 12, the second
        // copies 12 to 19.
        out.append(text, done, m.pos - done);
        out += FSQL_GetParamMarker();
        done = m.pos + m.len;
    }
    // With no numbered marker left there is no input area, but text keeps the result of the
    // section expansion.
    if (inputs.empty())
        return RC_OK;
    out.append(text, done, std::string::npos);
    text = out;
    return make_input_area(inputs, sources, datetimes, in, plan);
}

} // namespace

// Repeats for a new set of values the DATETIME check that where_change made on the first ones.
// values holds one pointer per input column, in the order of the area, not one per marker number;
// null values are passed over.
Rc fsql_check_plan_datetimes(const FsqlInputPlan &plan, const void *const *values)
{
    for (const FsqlInputPlan::DateTimeCheck &c : plan.datetimes) {
        const auto *text = static_cast<const char *>(values[c.input]);
        if (text != nullptr &&
            FSQL_CheckDateTimeInput(c.column.c_str(), text, strnlen(text, c.length > 0 ? c.length : 32767)) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc FSQL_WhereChange(std::string &text, const QueryDescrEl *values, const MDscEl *dsc, SQLDA **in)
{
    TraceScope trace("FSQL_WhereChange", TRACE_LEVEL_LIB);
    return where_change(text, values, dsc, in, nullptr);
}

// Works as FSQL_WhereChange, but the input area and what is needed to refill it are kept in *plan.
// With a null plan the area is made for the caller instead.
Rc fsql_where_change_kept(std::string &text, const QueryDescrEl *values, const MDscEl *dsc, SQLDA **in,
                          FsqlInputPlan *plan)
{
    TraceScope trace("FSQL_WhereChange", TRACE_LEVEL_LIB);
    return where_change(text, values, dsc, in, plan);
}

namespace {

// The output columns one select-list entry stands for, added to cols and
// names; position is the place (from 1) its first column takes.
[[nodiscard]] Rc entry_columns(SelListEl *entry, int position, std::vector<EsqlVar> &cols,
                               std::vector<std::string> &names)
{
    // Changes the entry itself, so a caller that must keep its list unchanged has to pass a copy.
    for (char *p = entry->column; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // COUNT is taken as a 4-byte integer whatever table the entry names, so no description is
    // fetched for it.
    if (is_const(entry->table) || std::strcmp(entry->column, "COUNT") == 0) {
        std::string c = entry->column;
        EsqlVar v{};
        if (c == "COUNT" || c == "I4") {
            v.sqltype = FSQL_CODE_LONG;
            v.sqllen = 4;
        } else if (c == "I2") {
            v.sqltype = FSQL_CODE_SHORT;
            v.sqllen = 2;
        } else if (c == "F8") {
            v.sqltype = FSQL_CODE_FLOAT;
            v.sqllen = 8;
        } else if (c == "F4") {
            v.sqltype = FSQL_CODE_FLOAT;
            v.sqllen = 4;
        } else if (c.size() > 1 && c[0] == 'C') {
            char *end = nullptr;
            long n = std::strtol(c.c_str() + 1, &end, 10);
            // The whole rest must be a number from 1 to 32766: "C12" gives a text of 12, while
            // "C12X", "C0" and "C32767" are reported.
            if (*end != '\0' || n <= 0 || n > 32766)
                return mess_report("S-0007-TRANS-INVCONSTTYPE", "Dynamic_SQL", 1, entry->column);
            v.sqltype = FSQL_CODE_CHAR;
            v.sqllen = static_cast<int32_t>(n);
        } else {
            return mess_report("S-0007-TRANS-INVCONSTTYPE", "Dynamic_SQL", 1, entry->column);
        }
        cols.push_back(v);
        // Constants have no column name of their own and are named by their place in the output:
        // the fifth column becomes "COL5".
        names.push_back("COL" + std::to_string(position));
        return RC_OK;
    }
    SQLDA *d = FSQL_GetDescription(entry->table);
    if (d == nullptr)
        return RC_FAILED;
    if (std::strcmp(entry->column, "*") == 0) {
        for (int i = 0; i < d->sqld; ++i) {
            // The copied element still points at the description's name buffer. append_columns
            // therefore takes only type and length from it, and the name from the separate string.
            cols.push_back(d->sqlvar[i]);
            names.push_back(d->sqlvar[i].sqlname);
        }
        return RC_OK;
    }
    short pos = 0, code = 0;
    int32_t len = 0;
    if (FSQL_find_attribute(entry->table, entry->column, d, &pos, &code, &len) != RC_OK)
        return RC_FAILED;
    // pos is used as an index from 0 into the description.
    cols.push_back(d->sqlvar[pos]);
    names.push_back(d->sqlvar[pos].sqlname);
    return RC_OK;
}

} // namespace

// Adds one entry behind the columns the cursor already has; with 3 present its first column takes
// position 4. The entry's column name is left in upper case, and an entry that fails adds nothing.
Rc add_to_descriptor(SelListEl *entry, SqlCursor *cursor)
{
    TraceScope trace("add_to_descriptor", TRACE_LEVEL_LIB);
    std::vector<EsqlVar> cols;
    std::vector<std::string> names;
    const Rc r = entry_columns(entry, (cursor->out != nullptr ? cursor->out->sqld : 0) + 1, cols, names);
    return r == RC_OK ? append_columns(cursor, cols, names) : r;
}

Rc build_statement(const char *text, const SelListEl *sel, const QueryDescrEl *values, std::string *out, SQLDA **in,
                   SqlCursor *cursor, short rows)
{
    return fsql_build_statement_kept(text, sel, values, out, in, cursor, rows, nullptr);
}

// Rewrites the markers first, then, for a select list, records how the output columns divide into
// parts and appends them all to the cursor's output area. *in may already be set when a later step
// fails. With a plan, the input area is held there for later runs.
Rc fsql_build_statement_kept(const char *text, const SelListEl *sel, const QueryDescrEl *values, std::string *out,
                             SQLDA **in, SqlCursor *cursor, short rows, FsqlInputPlan *plan)
{
    TraceScope trace("build_statement", TRACE_LEVEL_LIB);
    *in = nullptr;
    *out = text != nullptr ? text : "";
    if (sel != nullptr && cursor == nullptr)
        return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL");
    Rc r;
    {
        // No descriptor is passed, so table fields are taken literally as table names, and a named
        // marker is an error as soon as the text has an optional section.
        TraceScope where("FSQL_WhereChange", TRACE_LEVEL_LIB);
        r = where_change(*out, values, nullptr, in, plan);
    }
    if (r != RC_OK)
        return r;
    if (sel == nullptr || cursor == nullptr)
        return RC_OK;
    short p = 0;
    for (const SelListEl *e = sel; e->table[0] != '\0'; ++e)
        ++p;
    cursor->parts = p;
    // The part table is made only for lists of more than one entry.
    if (p > 1) {
        cursor->part_table = static_cast<SqlCursorPart *>(std::calloc(static_cast<size_t>(p), sizeof(SqlCursorPart)));
        if (cursor->part_table == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
        short next = 0;
        for (short k = 0; k < p; ++k) {
            SqlCursorPart &part = cursor->part_table[k];
            short n = 1;
            // Only "*" of a real table stands for several columns; every other entry keeps the
            // count of 1 and the zero alignment calloc gave it.
            if (std::strcmp(sel[k].column, "*") == 0 && !is_const(sel[k].table)) {
                SQLDA *d = FSQL_GetDescription_int(sel[k].table, 0);
                if (d == nullptr)
                    return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, sel[k].table);
                n = d->sqld;
                part.alignment = FSQL_GetGroupAlignSign() ? FSQL_MaxAlignment(d) : 0;
            }
            part.columns = n;
            // first and last are inclusive indexes from 0. For a constant, a "*" over 5 columns
            // and one more column, the parts are 0 to 0, 1 to 5 and 6 to 6.
            part.first = next;
            part.last = static_cast<short>(next + n - 1);
            next = static_cast<short>(next + n);
        }
    }
    // The whole list's columns go into the output area at once.
    std::vector<EsqlVar> cols;
    std::vector<std::string> names;
    const int before = cursor->out != nullptr ? cursor->out->sqld : 0;
    for (short k = 0; k < p; ++k) {
        // Works on a copy because entry_columns turns the column name to upper case in place and
        // the caller's list is const.
        SelListEl entry = sel[k];
        // The position counts both the columns already in the area and those gathered so far: with
        // 2 before and 3 gathered, the next one is 6.
        r = entry_columns(&entry, before + static_cast<int>(cols.size()) + 1, cols, names);
        if (r != RC_OK)
            return r;
    }
    if (!cols.empty() && (r = append_columns(cursor, cols, names)) != RC_OK)
        return r;
    // Comes last because it needs the complete column list; a row count below 1 is raised to 1.
    return modify_descriptor(cursor, rows < 1 ? 1 : rows);
}
