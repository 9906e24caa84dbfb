// programs/readdb/readdb_format.cpp - record formats N, S and F, the field
// tables that tie the record descriptor to the file's columns, and the
// per-field conversions (modifiers, coding tables, defaults, dates).
//
// Direction: in a LOAD run values go from the file value of a FileFieldDesc
// through the modifiers into the descriptor; in an UNLOAD run from the
// descriptor into text, through the modifiers, into the file value. Line
// breaks travel as the bytes 0x02 (line feed) and 0x03 (carriage return), so
// every record stays on one line.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/calc.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/types.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

namespace {

// What a report or log shows for the value of a password column.
const std::string kSecretShown = "********";

} // namespace

namespace {

void map_breaks_in(std::string &v)
{
    // Most values hold neither byte: two fast scans spare the loop.
    if (std::memchr(v.data(), '\x02', v.size()) == nullptr && std::memchr(v.data(), '\x03', v.size()) == nullptr)
        return;
    for (char &c : v) {
        if (c == '\x02')
            c = '\n';
        else if (c == '\x03')
            c = '\r';
    }
}

void map_breaks_out(std::string &v)
{
    for (char &c : v) {
        if (c == '\n')
            c = '\x02';
        else if (c == '\r')
            c = '\x03';
    }
}

// What ldr_trim cuts from both ends.
constexpr const char *kTrimmed = " \t\r\n";

// target = line[from, to) without the blanks ldr_trim cuts.
void assign_trimmed(std::string &target, const std::string &line, size_t from, size_t to)
{
    size_t b = line.find_first_not_of(kTrimmed, from);
    if (b == std::string::npos || b >= to) {
        target.clear();
        return;
    }
    size_t e = line.find_last_not_of(kTrimmed, to - 1);
    target.assign(line, b, e - b + 1);
}

// Whether v, without the blanks ldr_trim cuts, is empty or reads whole as a
// number (is_number on the trimmed text), without making the trimmed copy.
bool empty_or_number(const std::string &v)
{
    size_t b = v.find_first_not_of(kTrimmed);
    if (b == std::string::npos)
        return true;
    size_t e = v.find_last_not_of(kTrimmed);
    // The reading stops where the trimmed copy would end (v goes on only
    // with blanks, which no number takes in) or at a NUL inside it.
    const char *end_of_copy = v.c_str() + e + 1;
    char *stop = nullptr;
    std::strtod(v.c_str() + b, &stop);
    return stop == end_of_copy || *stop == '\0';
}

bool is_number(const std::string &v, double &d)
{
    std::string t = ldr_trim(v);
    if (t.empty())
        return false;
    char *end = nullptr;
    d = std::strtod(t.c_str(), &end);
    return end != nullptr && *end == '\0';
}

std::string fixed(double d, int decimals)
{
    return ldr_fmt("%.*f", decimals, d);
}

// The coded value of v; a value the table lacks is reported (when the run
// reports) and becomes the table's default, if it has one, else stays.
void coding_lookup(const CodeTable &table, std::string &v)
{
    for (const auto &[key, mapped] : table.entries)
        if (key == v) {
            v = mapped;
            return;
        }
    RunState &rs = ldr_state();
    bool reporting = rs.prn_mes || rs.prn_err;
    if (reporting)
        put_message(LDR_CODEMSG,
                    ldr_fmt("\nThe Coding file '%s' doesn't contain the value # %s #", table.file.c_str(), v.c_str()));
    if (table.has_default) {
        v = table.default_value;
        if (reporting)
            put_message(LDR_CODEMSG, ldr_fmt("\nand it was changed to default value # %s #", v.c_str()));
    }
    if (reporting)
        rs.message_pending = true;
}

void date_error()
{
    RunState &rs = ldr_state();
    for (LoadTableEntry &t : rs.tables)
        t.errors++;
    if (rs.prn_mes || rs.prn_err) {
        put_message(LDR_REPORT, "\nDate conversion error :");
        rs.message_pending = true;
    }
}

// Applies one modifier in the run's direction; false when the value is refused.
bool apply_modifier(const ModifierEl &m, std::string &v, bool load, const MDscEl &el)
{
    switch (m.code) {
    case MOD_CODING:
        coding_lookup(*m.coding, v);
        return true;
    case MOD_REVERSE:
        std::reverse(v.begin(), v.end());
        return true;
    case MOD_HEX:
        if (load) {
            std::string out;
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                int hi = std::isxdigit(static_cast<unsigned char>(v[i])) ? std::stoi(v.substr(i, 1), nullptr, 16) : -1;
                int lo = std::isxdigit(static_cast<unsigned char>(v[i + 1]))
                    ? std::stoi(v.substr(i + 1, 1), nullptr, 16)
                    : -1;
                if (hi < 0 || lo < 0)
                    return false;
                out += static_cast<char>(hi * 16 + lo);
            }
            v = out;
        } else {
            std::string out;
            for (unsigned char c : v)
                out += ldr_fmt("%02X", c);
            v = out;
        }
        return true;
    case MOD_CODED: {
        if (load) {
            std::vector<char> buf(v.begin(), v.end());
            buf.push_back('\0');
            if (!pswd_unscramble(buf.data(), static_cast<int>(buf.size())))
                return false;
            v = str_rtrimmed(buf.data());
        } else {
            int size = 2 * std::max<int>(el.length, static_cast<int>(v.size())) + 1;
            std::vector<char> buf(static_cast<size_t>(size), '\0');
            std::memcpy(buf.data(), v.data(), v.size());
            if (!pswd_scramble(buf.data(), size))
                return false;
            v = buf.data();
        }
        return true;
    }
    case MOD_DATE: {
        if (m.arg.empty() || v.empty())
            return true;
        int32_t date = 0;
        char out[64] = {};
        if (load) {
            if (DATE_ToInternal_int(v.c_str(), &date, m.arg.c_str()) != RC_OK) {
                date_error();
                return true;
            }
            DATE_ToExternal_int(date, out, "YYYYMMDD");
        } else {
            if (DATE_ToInternal_int(v.c_str(), &date, "YYYYMMDD") != RC_OK) {
                date_error();
                return true;
            }
            DATE_ToExternal_int(date, out, m.arg.c_str());
        }
        v = out;
        return true;
    }
    case MOD_FLOAT: {
        if (m.arg.empty())
            return true;
        double d = 0;
        if (!is_number(v, d))
            return !load && ldr_trim(v).empty();
        short word = reserved(str_uppered(m.arg).c_str());
        if (load) {
            if (word == 40)
                v = fixed(std::trunc(d), 0);
            else if (word == 41)
                v = fixed(d, 0);
        } else {
            int decimals = (word == 40 || word == 41) ? 0 : std::atoi(m.arg.c_str());
            v = fixed(d, decimals);
        }
        return true;
    }
    case MOD_CASE: {
        short word = reserved(str_uppered(m.arg).c_str());
        for (char &c : v) {
            if (word == 130)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (word == 131)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return true;
    }
    case MOD_HEB: {
        std::vector<char> buf(v.begin(), v.end());
        buf.push_back('\0');
        FBAS_ConvHeb(buf.data());
        v = buf.data();
        return true;
    }
    default:
        return true;
    }
}

bool has_action(const ModifierEl &m)
{
    return m.code != MOD_NONPRINT;
}

// Runs the field's modifiers with the line-break mapping before each one
// that acts, and once when there are none.
bool run_modifiers(const TransFieldDesc &tr, std::string &v, bool load, const MDscEl &el)
{
    if (tr.modifiers.empty()) {
        load ? map_breaks_in(v) : map_breaks_out(v);
        return true;
    }
    for (const ModifierEl &m : tr.modifiers) {
        if (!has_action(m))
            continue;
        load ? map_breaks_in(v) : map_breaks_out(v);
        if (!apply_modifier(m, v, load, el))
            return false;
    }
    return true;
}

// The text of a field's value for a file (unload).
std::string value_text(const Statement &st, const MDscEl &el)
{
    if (el.value == nullptr)
        return "";
    switch (el.type) {
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        return str_rtrimmed(static_cast<const char *>(el.value)); // CHAR padding is no part of the value
    case KDT_VARCHAR_TYPE: {
        const char *t = varchar_text(el.value);
        return std::string(t, static_cast<size_t>(get_short_unaligned(el.value)));
    }
    case KDT_FLOAT_TYPE:
    case KDT_DOUBLE_TYPE: {
        if (IfEmpty(el.type, el.value))
            return "";
        double d =
            el.type == KDT_FLOAT_TYPE ? *static_cast<const float *>(el.value) : *static_cast<const double *>(el.value);
        int precision = mdsc_precision(el);
        if (precision > 0)
            return fixed(d, precision);
        char buf[64];
        auto res = el.type == KDT_FLOAT_TYPE ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                                             : std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, res.ptr);
    }
    case KDT_DATE_TYPE:
        if (*static_cast<const int32_t *>(el.value) == KDT_DATE_FOREVER)
            return st.str_dates ? "2147483647" : "99999999";
        [[fallthrough]];
    default: {
        if (IfEmpty(el.type, el.value))
            return "";
        char buf[2500] = {};
        short status = 0;
        if (FBAS_Conv_Value(el.value, el.type, el.length, static_cast<short>(mdsc_precision(el)), buf, KDT_STR_TYPE,
                            2499, &status) != RC_OK)
            return "";
        return buf;
    }
    }
}

long sequence_value(const Statement &st, long field, const std::string &text)
{
    long n = text.size() > 1 ? std::atol(text.c_str() + 1) : 1;
    RunState &rs = ldr_state();
    if (rs.run_mode == RUN_LOAD) {
        long c = -1;
        std::string table;
        const char *name = st.rec[field].name;
        if (const char *colon = std::strchr(name, ':'))
            table.assign(name, static_cast<size_t>(colon - name));
        for (const LoadTableEntry &t : rs.tables)
            if (t.name == table)
                c = t.inserted;
        return n + c;
    }
    return n + rs.sequence++;
}

// Sets the default of a field (or the empty text) into the descriptor.
[[nodiscard]] short set_default(Statement &st, long field)
{
    TransFieldDesc &tr = st.tr[static_cast<size_t>(field)];
    Rc r;
    if (!tr.default_text.empty() && tr.default_text[0] == '#') {
        int32_t n = static_cast<int32_t>(sequence_value(st, field, tr.default_text));
        r = MDscSetValueTypeN(st.rec, static_cast<short>(field), KDT_LONG_TYPE, 0, &n);
    } else {
        r = MDscSetValueTypeN(st.rec, static_cast<short>(field), KDT_STR_TYPE, 0, tr.default_text.c_str());
    }
    if (r != RC_OK) {
        put_message(LDR_MAJOR,
                    ldr_fmt("Error in setting value to table descriptor field : %s\nwith default value : %s\n",
                            st.rec[field].name, tr.default_text.c_str()));
        return LDR_MAJOR;
    }
    return LDR_OK;
}

// Splits a record line into file field values (rec_to_file_desc).
[[nodiscard]] short rec_to_file_desc(const std::string &line, Statement &st)
{
    mark_fields(st, 2);
    const bool named = st.format == 'N';
    std::vector<std::pair<std::string, std::string>> &pairs = st.split_items;
    if (st.format != 'F' && !ldr_split_line(line, named, pairs)) {
        put_message(LDR_MAJOR,
                    ldr_fmt("File: %s,  Line: %ld,      Unsuccessful parsing\n", st.file.c_str(), ldr_state().line_no));
        return LDR_MAJOR;
    }
    auto by_name = [&](const std::string &col, std::string &out) {
        for (const auto &[n, v] : pairs)
            if (str_icmp(n.c_str(), col.c_str()) == 0 && n.size() == col.size()) {
                out = v;
                return true;
            }
        return false;
    };
    auto by_number = [&](long number, std::string &out) {
        if (number < 1 || number > static_cast<long>(pairs.size()))
            return false;
        out = pairs[static_cast<size_t>(number - 1)].second;
        return true;
    };
    auto by_position = [&](long pos, long len, std::string &out) {
        if (pos < 1 || static_cast<size_t>(pos) > line.size())
            return false;
        out.assign(line, static_cast<size_t>(pos - 1), static_cast<size_t>(len));
        return true;
    };

    if (st.has_oper_column) {
        FileFieldDesc &op = st.ff.back();
        bool found = named     ? by_name(op.column_name, op.value)
            : st.format == 'S' ? by_number(op.column_number, op.value)
                               : by_position(op.position, op.length, op.value);
        if (!found) {
            op.value.clear();
            if (st.format == 'N')
                put_message(LDR_WARN,
                            ldr_fmt("Operation mode column : %s \t\t\tnot found in file\n", op.column_name.c_str()));
            else if (st.format == 'S')
                put_message(
                    LDR_WARN,
                    ldr_fmt("Column of operation definition , number : %ld not found in file\n", op.column_number));
            else {
                put_message(LDR_ERR,
                            ldr_fmt("Operation mode column , in position : %ldnot found in file\n", op.position));
                return LDR_ERR;
            }
        }
    }
    st.current_oper = get_oper(st);
    if (st.current_oper == -1)
        return LDR_REJECT;

    for (long i = 0; i < st.n_fields; ++i) {
        TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        if (tr.file_index == FILE_NOT_READ || tr.file_index == FILE_LEFT_OUT)
            continue;
        FileFieldDesc &ff = st.ff[static_cast<size_t>(tr.file_index)];
        bool found = named     ? by_name(ff.column_name, ff.value)
            : st.format == 'S' ? by_number(ff.column_number, ff.value)
                               : by_position(ff.position, ff.length, ff.value);
        if (found)
            continue;
        if (st.check) {
            if (named)
                put_message(LDR_MAJOR, ldr_fmt("Column name : %s not found in file\n", ff.column_name.c_str()));
            else if (st.format == 'S')
                put_message(LDR_MAJOR, ldr_fmt("Column number : %ld not found in file\n", ff.column_number));
            else
                put_message(
                    LDR_MAJOR,
                    ldr_fmt("Column in position : %ld not found in file for field %s\n", ff.position, st.rec[i].name));
            return LDR_MAJOR;
        }
        tr.missing = 1;
        tr.file_index = FILE_NOT_READ;
    }
    return LDR_OK;
}

} // namespace

bool ldr_split_line(const std::string &line, bool named, std::vector<std::pair<std::string, std::string>> &out)
{
    // The items are written over the ones of the previous line, so that a
    // file of like records reuses their strings instead of allocating anew.
    size_t used = 0;
    size_t i = 0;
    const size_t n = line.size();
    auto finish = [&](bool ok) {
        out.resize(used);
        return ok;
    };
    while (true) {
        if (used == out.size())
            out.emplace_back();
        std::string &name = out[used].first;
        std::string &value = out[used].second;
        name.clear();
        value.clear();
        while (i < n && line[i] == ' ')
            ++i;
        if (named) {
            size_t eq = line.find('=', i);
            size_t comma = line.find(',', i);
            if (eq == std::string::npos || (comma != std::string::npos && comma < eq)) {
                // An item without "=": only an empty last item is allowed.
                if (comma == std::string::npos && line.find_first_not_of(kTrimmed, i) == std::string::npos)
                    return finish(true);
                return finish(false);
            }
            assign_trimmed(name, line, i, eq);
            i = eq + 1;
            while (i < n && line[i] == ' ')
                ++i;
        }
        if (i < n && line[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                size_t quote = line.find('\'', i);
                if (quote == std::string::npos) {
                    i = n;
                    break;
                }
                value.append(line, i, quote - i);
                i = quote;
                if (i + 1 < n && line[i + 1] == '\'') {
                    value += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            if (!closed)
                return finish(false);
            while (i < n && line[i] == ' ')
                ++i;
            if (i < n && line[i] != ',')
                return finish(false);
        } else {
            size_t comma = line.find(',', i);
            size_t stop = comma == std::string::npos ? n : comma;
            value.assign(line, i, stop - i);
            // Normalised in place: squeezing never lengthens the text.
            str_squeeze_blanks(value.data(), 0, 0);
            value.resize(std::strlen(value.c_str()));
            i = stop;
        }
        ++used;
        if (i >= n)
            return finish(true);
        ++i; // the ","
    }
}

void init_trans_file_desc(Statement &st)
{
    st.tr.assign(static_cast<size_t>(st.n_fields) + 1, TransFieldDesc{});
    st.ff.assign(static_cast<size_t>(st.n_fields) + 1, FileFieldDesc{});
    long position = 1;
    for (long i = 0; i < st.n_fields; ++i) {
        TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        tr.field_index = i;
        tr.file_index = st.mode_only ? FILE_NOT_READ : i;
        FileFieldDesc &ff = st.ff[static_cast<size_t>(i)];
        ff.column_name = ldr_field_part(st.rec[i].name);
        ff.column_number = i + 1;
        ff.position = position;
        ff.length = st.rec[i].length;
        position += ff.length + 1;
    }
}

void mark_fields(Statement &st, int mode)
{
    for (long i = 0; i < st.n_fields; ++i) {
        TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        if (mode == 0 && tr.file_index == FILE_NOT_READ && !tr.has_default)
            tr.file_index = FILE_LEFT_OUT;
        else if (mode == 1 && tr.file_index == FILE_LEFT_OUT)
            tr.file_index = FILE_NOT_READ;
        else if (mode == 2 && tr.missing) {
            tr.missing = 0;
            tr.file_index = i;
        }
    }
}

short LoadCodeTable(const std::string &file, const std::string &key_col, const std::string &value_col,
                    std::shared_ptr<CodeTable> &out)
{
    FILE *f = ldr_open_input(file);
    if (f == nullptr) {
        put_message(
            LDR_ERR,
            ldr_fmt("Coding file \"%s\" is not found\nSystem message: %s\n", file.c_str(), std::strerror(errno)));
        return LDR_ERR;
    }
    auto table = std::make_shared<CodeTable>();
    table->file = file;
    char buf[512];
    bool default_seen = false;
    while (std::fgets(buf, 511, f) != nullptr) {
        std::string line = buf;
        while (!line.empty() && static_cast<unsigned char>(line.back()) < 32)
            line.pop_back();
        std::vector<std::pair<std::string, std::string>> items;
        if (!ldr_split_line(line, true, items))
            continue;
        std::string key, value;
        bool has_key = false;
        for (const auto &[n, v] : items) {
            if (str_icmp(n.c_str(), key_col.c_str()) == 0 && n.size() == key_col.size() && !has_key) {
                key = v;
                has_key = true;
            } else if (str_icmp(n.c_str(), value_col.c_str()) == 0 && n.size() == value_col.size()) {
                value = v;
            }
        }
        if (!has_key || key.empty())
            continue;
        if (key == "DEFAULT_VALUE" || key == "DEFAULT_COD") {
            if (!default_seen) {
                table->has_default = true;
                table->default_value = value;
                default_seen = true;
            }
            continue;
        }
        table->entries.insert(table->entries.begin(), {key, value});
    }
    std::fclose(f);
    out = table;
    return LDR_OK;
}

namespace {

// Reports a value that does not fit the field's column, naming the record
// (file and line) and the field; the caller refuses the record.
[[nodiscard]] short refuse_unfit(const Statement &st, const MDscEl &el, const char *what, long limit)
{
    put_message(LDR_REJECT,
                ldr_fmt("\nFile: %s, Line: %ld, field %s: the value does not fit its column "
                        "(%s at most: %ld)\n",
                        st.file.c_str(), ldr_state().line_no, el.name, what, limit));
    return LDR_ERR;
}

// An integer column takes whole numbers in its range only: 3.7 is not 3.
[[nodiscard]] short check_integer_fits(const Statement &st, const MDscEl &el, const std::string &v)
{
    double lo, hi;
    switch (el.type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
        lo = INT16_MIN;
        hi = INT16_MAX;
        break;
    case KDT_LONG_TYPE:
    case KDT_OBJECT_ID_TYPE:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    default:
        return LDR_OK;
    }
    double d = 0;
    if (!is_number(v, d))
        return LDR_OK; // empty: the column's empty value
    if (d != std::trunc(d))
        return refuse_unfit(st, el, "decimals", 0);
    if (d < lo || d > hi)
        return refuse_unfit(st, el, "value", static_cast<long>(hi));
    return LDR_OK;
}

} // namespace

bool ldr_secret_field(const char *name)
{
    if (name == nullptr)
        return false;
    const char *column = std::strrchr(name, ':'); // "TABLE:COLUMN"
    return str_icmp_trimmed(column != nullptr ? column + 1 : name, "PASSWORD") == 0;
}

short do_modify(Statement &st, long field)
{
    TransFieldDesc &tr = st.tr[static_cast<size_t>(field)];
    MDscEl &el = st.rec[field];
    if (ldr_state().run_mode == RUN_LOAD) {
        // The scratch text keeps its room from field to field and record to record.
        std::string &v = st.field_text;
        v.assign(st.ff[static_cast<size_t>(tr.file_index)].value);
        if (!run_modifiers(tr, v, true, el))
            return LDR_ERR;
        if (el.type == KDT_DATE_TYPE && (v == "2147483647" || (!st.str_dates && v == "99999999"))) {
            int32_t forever = KDT_DATE_FOREVER;
            return MDscSetValueN(st.rec, field, 0, &forever) == RC_OK ? LDR_OK : LDR_ERR;
        }
        // A value that does not fit is refused for a stored column only; a
        // virtual field stores nothing and takes the value converted into its
        // type as any field does.
        const bool stored = field < st.n_table_fields;
        if (stored && type_is_text(el.type) && static_cast<long>(v.size()) > el.length) {
            // Only blanks may be cut: anything else would be lost without a word.
            size_t fit = static_cast<size_t>(utf8_fit(v.c_str(), el.length));
            if (v.find_first_not_of(' ', fit) != std::string::npos)
                return refuse_unfit(st, el, "characters", el.length);
            v.resize(fit);
        }
        if (!type_is_text(el.type) && el.type != KDT_DATE_TYPE && !empty_or_number(v))
            return LDR_ERR;
        if (short r = stored ? check_integer_fits(st, el, v) : LDR_OK; r != LDR_OK)
            return r;
        return MDscSetValueTypeN(st.rec, field, KDT_STR_TYPE, 0, v.c_str()) == RC_OK ? LDR_OK : LDR_ERR;
    }
    std::string v = value_text(st, el);
    if (!run_modifiers(tr, v, false, el))
        return LDR_ERR;
    long index = tr.file_index >= 0 && tr.file_index < static_cast<long>(st.ff.size()) ? tr.file_index : field;
    st.ff[static_cast<size_t>(index)].value = v;
    return LDR_OK;
}

short fill_table_desc(Statement &st)
{
    RunState &rs = ldr_state();
    short r = LDR_OK;
    for (long i = 0; i < st.n_fields && r == LDR_OK; ++i) {
        TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        bool from_file = tr.file_index != FILE_NOT_READ && tr.file_index != FILE_LEFT_OUT;
        if (rs.run_mode == RUN_LOAD && from_file) {
            if (do_modify(st, i) != LDR_OK) {
                const std::string &value =
                    ldr_secret_field(st.rec[i].name) ? kSecretShown : st.ff[static_cast<size_t>(tr.file_index)].value;
                put_message(LDR_REJECT,
                            ldr_fmt("\nError in setting value # %s # to table descriptor field : %s\n", value.c_str(),
                                    st.rec[i].name));
                pr_rec(LDR_REJECT, "", st);
                r = LDR_REJECT;
                break;
            }
        }
        if (tr.has_default || (rs.run_mode == RUN_LOAD && !from_file))
            r = set_default(st, i);
    }
    if (rs.abort_flag)
        ldr_abort_run();
    return r;
}

short calculate(Statement &st)
{
    int16_t holds = 1;
    // The filter's text is settled at the statement's first record.
    if (!st.filter_ready) {
        std::string expr = ldr_trim(st.expr);
        st.filter_text = expr == "1" ? std::string() : "zresult = " + expr;
        st.filter_ready = true;
    }
    if (st.filter_text.empty())
        return MDscSetValueN(st.rec, st.zresult, 0, &holds) == RC_OK ? LDR_OK : LDR_ERR;
    const std::string &text = st.filter_text;
    if (CALC_Compute(text.c_str(), st.rec) != 1) {
        put_message(LDR_ERR, "Error in computing expression : " + text + "\n");
        return LDR_ERR;
    }
    return LDR_OK;
}

short file_to_tab_desc(FILE *data, Statement &st)
{
    RunState &rs = ldr_state();
    // The line buffer lives as long as the process: one allocation, not one per record.
    static char *buf = nullptr;
    static size_t cap = 0;
    std::string &line = st.line;
    while (true) {
        ssize_t n = getline(&buf, &cap, data);
        if (n < 0) {
            put_message(LDR_END, "\n No more records in file\n");
            return LDR_END;
        }
        rs.line_no++;
        line.assign(buf, static_cast<size_t>(n));
        while (!line.empty() && static_cast<unsigned char>(line.back()) < 32)
            line.pop_back();
        if (!line.empty())
            break;
    }
    short r = rec_to_file_desc(line, st);
    if (r == LDR_OK)
        r = fill_table_desc(st);
    if (r == LDR_OK)
        r = calculate(st);
    return r;
}

short fill_file_desc(Statement &st)
{
    RunState &rs = ldr_state();
    for (long i = 0; i < st.n_fields; ++i) {
        TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        if (tr.has_default) {
            // A default replaces whatever the row holds.
            const std::string &text = tr.default_text;
            std::string v = (!text.empty() && text[0] == '#') ? ldr_fmt("%ld", sequence_value(st, i, text)) : text;
            long index = tr.file_index >= 0 && tr.file_index != FILE_NOT_READ ? tr.file_index : i;
            st.ff[static_cast<size_t>(index)].value = v;
            continue;
        }
        if (tr.file_index == FILE_LEFT_OUT || tr.file_index == FILE_NOT_READ)
            continue;
        short r = do_modify(st, i);
        if (r != LDR_OK) {
            put_message(LDR_MAJOR, "Modify error\n");
            return r == LDR_ERR ? LDR_MAJOR : r;
        }
    }
    (void)rs;
    return LDR_OK;
}

short write_to_file(FILE *data, Statement &st)
{
    std::string line;
    auto quoted = [](const std::string &v) {
        std::string out = "'";
        for (char c : v) {
            if (c == '\'')
                out += '\'';
            out += c;
        }
        return out + "'";
    };
    auto written = [&](long i) {
        const TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        return tr.has_default || (tr.file_index != FILE_LEFT_OUT && tr.file_index != FILE_NOT_READ);
    };
    auto value_of = [&](long i) -> const std::string & {
        const TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        long index = tr.file_index >= 0 && tr.file_index != FILE_NOT_READ ? tr.file_index : i;
        return st.ff[static_cast<size_t>(index)].value;
    };
    if (st.format == 'N') {
        for (long i = 0; i < st.n_fields; ++i) {
            if (!written(i))
                continue;
            long index = st.tr[static_cast<size_t>(i)].file_index;
            const std::string &col =
                st.ff[static_cast<size_t>(index >= 0 && index != FILE_NOT_READ ? index : i)].column_name;
            line += col + "=" + quoted(str_rtrimmed(value_of(i))) + ",";
        }
    } else if (st.format == 'S') {
        std::vector<std::pair<long, long>> order; // column number, field
        for (long i = 0; i < st.n_fields; ++i) {
            if (!written(i))
                continue;
            long index = st.tr[static_cast<size_t>(i)].file_index;
            long number = st.ff[static_cast<size_t>(index >= 0 && index != FILE_NOT_READ ? index : i)].column_number;
            bool seen = false;
            for (auto &o : order)
                seen |= o.first == number;
            if (!seen)
                order.emplace_back(number, i);
        }
        std::sort(order.begin(), order.end());
        for (auto &[number, i] : order)
            line += quoted(str_rtrimmed(value_of(i))) + ",";
    } else {
        for (long i = 0; i < st.n_fields; ++i) {
            if (!written(i))
                continue;
            long index = st.tr[static_cast<size_t>(i)].file_index;
            const FileFieldDesc &ff = st.ff[static_cast<size_t>(index >= 0 && index != FILE_NOT_READ ? index : i)];
            size_t start = static_cast<size_t>(ff.position - 1), len = static_cast<size_t>(ff.length);
            if (line.size() < start + len)
                line.resize(start + len, ' ');
            std::string v = value_of(i).substr(0, len);
            v.resize(len, ' ');
            line.replace(start, len, v);
        }
        line += ",";
    }
    if (!line.empty())
        line.back() = '\n';
    else
        line = "\n";
    if (std::fwrite(line.data(), 1, line.size(), data) != line.size()) {
        put_message(LDR_ERR, "Error writing data to file");
        return LDR_ERR;
    }
    return LDR_OK;
}

void pr_rec(short result, const std::string &table, Statement &st)
{
    for (long i = 0; i < st.n_fields; ++i) {
        const TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        if (tr.file_index == FILE_NOT_READ || tr.file_index == FILE_LEFT_OUT)
            continue;
        // A password column's value (even its stored form) shows as stars.
        const std::string shown = ldr_secret_field(st.rec[i].name)
            ? kSecretShown
            : str_rtrimmed(st.ff[static_cast<size_t>(tr.file_index)].value);
        put_message(result, ldr_fmt("# %s ", shown.c_str()));
    }
    if (result != LDR_REPORT)
        put_message(result, ldr_fmt("\nin table %s", table.c_str()));
    put_message(result, "\n");
}
