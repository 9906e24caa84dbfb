// reports/compare/text_export.cpp - the text export of a report table.
#include "reports/compare/text_export.h"

#include "reports/compare/compare_leaf.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The open export file of the process.
struct ExportFile {
    std::FILE *file = nullptr;
    std::string path;
};
// Carries the file from a call that opens it to the later calls that write or close. A null file
// means nothing is open; the path is kept to recognise a second opening of the same file.
ExportFile g_export;

// Thrown by the helpers and turned into a message box and a false result in ExportTableAscii. The
// number chooses the message there.
struct ExportFailure : std::runtime_error {
    ExportFailure(long n, const std::string &text) : std::runtime_error(text), number(n) {}
    long number;
};

// The one number that gets a message of its own, with the path in it; the others are shown as
// number and text, such as "55 - File already open".
constexpr long kNotOpen = 52;
constexpr long kAlreadyOpen = 55;

// Finalizes the statement on each way out, also when an ExportFailure passes through.
// sqlite3_finalize accepts null, so a statement whose preparation failed needs no special care.
struct Statement {
    sqlite3_stmt *s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

void prepare(RwWorkDb &db, const std::string &sql, Statement &st)
{
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st.s, nullptr) != SQLITE_OK)
        throw ExportFailure(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
}

// The kind a declared type names by a word it holds, the first of these
// that it holds deciding.
std::optional<FieldKind> declared_kind(const std::string &declared)
{
    // BIT must be the whole type; a longer name that contains it goes on to the words below.
    if (declared == "BIT")
        return FieldKind::YesNo;
    // The order matters: TINYINT and SMALLINT both contain INT, so they must be tried before it or
    // they would become Long. INTEGER reaches INT and is Long.
    static const std::pair<std::vector<const char *>, FieldKind> kWords[] = {
        {{"BOOL", "YESNO"}, FieldKind::YesNo},       {{"TINYINT", "BYTE"}, FieldKind::Byte},
        {{"SMALLINT"}, FieldKind::Integer},          {{"INT", "LONG"}, FieldKind::Long},
        {{"REAL", "DOUB", "FLOA"}, FieldKind::Double}, {{"DATE", "TIME"}, FieldKind::DateTime},
        {{"MEMO"}, FieldKind::Memo},                 {{"CHAR", "TEXT"}, FieldKind::Text}};
    for (const auto &[words, kind] : kWords)
        for (const char *word : words)
            if (declared.find(word) != std::string::npos)
                return kind;
    return std::nullopt;
}

// The kind of a column by its declared type, else by its value.
ExportField field_of(sqlite3_stmt *s, int column)
{
    ExportField f;
    // Null for a column declared without a type; the storage class of the value then decides the
    // kind. A declared type with none of the known words leaves the kind at its default.
    const char *declared = sqlite3_column_decltype(s, column);
    const int storage = sqlite3_column_type(s, column);
    const std::string d = declared ? rw_upper(declared) : std::string();
    if (const auto kind = declared_kind(d))
        f.kind = *kind;
    else if (d.empty())
        f.kind = storage == SQLITE_INTEGER ? FieldKind::Long
                 : storage == SQLITE_FLOAT ? FieldKind::Double
                                           : FieldKind::Text;
    if (f.kind == FieldKind::Text) {
        // TEXT(10) gives 10, since atoi stops at the closing bracket; a type without a bracket
        // gives 255.
        const auto open = d.find('(');
        f.size = open == std::string::npos ? 255 : std::atoi(d.c_str() + open + 1);
    }
    // The text follows the storage class and not the declared kind, because SQLite can hold a
    // value of another type than the column declares. Null leaves the value unset, which later
    // differs from an empty text only for the caller of this function.
    switch (storage) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        f.value = std::to_string(sqlite3_column_int64(s, column));
        break;
    case SQLITE_FLOAT:
        f.value = rw_number_text(sqlite3_column_double(s, column));
        break;
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        // The byte count is asked for after the text, as it then counts the converted text.
        // Passing it on keeps a zero byte inside the value.
        f.value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
    }
    }
    // These kinds have no declared width, so the value's own length serves as one.
    if (f.kind == FieldKind::Memo || f.kind == FieldKind::LongBinary)
        f.size = f.value ? static_cast<int32_t>(f.value->size()) : 0;
    return f;
}

// Makes an SQL identifier of any name by doubling the quotes inside it: a"b becomes "a""b".
std::string quoted_name(const std::string &name)
{
    std::string q = "\"";
    for (const char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The longest text of each field over all rows of the table.
std::vector<int32_t> measured_widths(RwWorkDb &db, const std::string &table, sqlite3_stmt *rows)
{
    // Builds one query with a MAX(LENGTH(...)) per column, in column order, so that result column
    // i belongs to field i. The names come from the row statement that is already running.
    const int n = sqlite3_column_count(rows);
    std::string sql = "SELECT ";
    for (int i = 0; i < n; ++i)
        sql += std::string(i ? ", " : "") + "MAX(LENGTH(" + quoted_name(sqlite3_column_name(rows, i)) + ")) AS MLF" +
               std::to_string(i + 1);
    Statement st;
    prepare(db, sql + " FROM " + quoted_name(table), st);
    std::vector<int32_t> widths(static_cast<std::size_t>(n), 0);
    // The aggregate gives one row. A column that holds only Null has a Null maximum, which reads
    // as 0.
    if (sqlite3_step(st.s) == SQLITE_ROW)
        for (int i = 0; i < n; ++i)
            widths[static_cast<std::size_t>(i)] = sqlite3_column_int(st.s, i);
    return widths;
}

void write_rows(const std::string &table, const std::string &separator, bool fixed)
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr || !db->is_open())
        throw ExportFailure(3420, "The local report database is not open.");
    Statement st;
    prepare(*db, "SELECT * FROM " + quoted_name(table), st);
    std::vector<int32_t> widths;
    bool first = true;
    int step;
    while ((step = sqlite3_step(st.s)) == SQLITE_ROW) {
        // Measured once, at the first row, and only for fixed widths; an empty table is never
        // measured.
        if (first && fixed)
            widths = measured_widths(*db, table, st.s);
        first = false;
        std::string line;
        const int n = sqlite3_column_count(st.s);
        for (int i = 0; i < n; ++i) {
            if (i)
                line += separator;
            line += mdlWriteToFileASCII::FormatFieldText(field_of(st.s, i), fixed,
                                                         fixed ? widths[static_cast<std::size_t>(i)] : 0, separator);
        }
        // Together with the binary open mode this gives a bare line feed on every platform.
        line += '\n';
        // Checked for each row and not before the loop, so exporting an empty table succeeds even
        // when no file is open.
        if (g_export.file == nullptr)
            throw ExportFailure(kNotOpen, "Bad file name or number");
        if (std::fwrite(line.data(), 1, line.size(), g_export.file) != line.size())
            throw ExportFailure(61, "Disk full");
    }
    // The loop also ends when a step fails; only SQLITE_DONE means that all rows were read.
    if (step != SQLITE_DONE)
        throw ExportFailure(sqlite3_errcode(db->handle()), sqlite3_errmsg(db->handle()));
}

void close_export()
{
    if (g_export.file == nullptr)
        return;
    // Buffered data may reach the disk only here, so a failed close can mean lost lines and is
    // reported.
    const bool ok = std::fclose(g_export.file) == 0;
    // Cleared before the throw: after fclose the handle must not be used again, whether the close
    // succeeded or not.
    g_export = {};
    if (!ok)
        throw ExportFailure(57, "Device I/O error");
}

} // namespace

bool rw_export_file_open()
{
    return g_export.file != nullptr;
}

namespace mdlWriteToFileASCII {

int32_t GetFieldWidth(const ExportField &field, int16_t *alignment)
{
    // Alignment 1 puts the blanks on the left of the value, 0 on the right. Only Text and Memo use
    // 0.
    int16_t align = 1;
    int32_t width = 0;
    switch (field.kind) {
    case FieldKind::YesNo: width = 2; break;
    case FieldKind::Byte: width = 3; break;
    case FieldKind::Integer: width = 6; break;
    case FieldKind::Long: width = 11; break;
    case FieldKind::Single: width = 13; break;
    case FieldKind::Double: width = 22; break;
    case FieldKind::DateTime: width = 19; break;
    case FieldKind::Text: width = field.size; align = 0; break;
    case FieldKind::LongBinary: width = field.size; break;
    case FieldKind::Memo: width = field.size; align = 0; break;
    case FieldKind::Other: break;
    }
    // The caller may pass null when only the width is wanted.
    if (alignment)
        *alignment = align;
    return width;
}

std::string FormatFieldText(const ExportField &field, bool fixedWidth, int32_t minimumWidth,
                            const std::string &separator)
{
    std::string text = field.value.value_or("");
    // Only Text loses its line breaks; a Memo keeps them. Each character is replaced by itself, so
    // "\r\n" becomes two blanks.
    if (field.kind == FieldKind::Text) {
        text = mdlSysUtil::ReplaceChar(text, "\n", " ");
        text = mdlSysUtil::ReplaceChar(text, "\r", " ");
    }
    // Any stored number but 0 becomes 1, so -1 gives 1. Null skips this and stays an empty text.
    if (field.kind == FieldKind::YesNo && field.value)
        text = text == "0" || text.empty() ? "0" : "1";
    // An empty separator would be found in every text, so it is ruled out first. Quoting comes
    // before padding, so the blanks stand outside the quotes.
    if ((!separator.empty() && text.find(separator) != std::string::npos) || text.find('"') != std::string::npos) {
        std::string q = "\"";
        for (const char c : text)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        text = q + "\"";
    }
    if (fixedWidth) {
        int16_t align = 1;
        // The text's own length is among the candidates, so a long value is never cut and the
        // unsigned subtraction below cannot wrap. For example, a TEXT(10) value of 10 characters
        // that is quoted becomes 12 and widens its field to 12. The same call sets align for the
        // padding.
        const auto w = static_cast<std::size_t>(
            std::max({GetFieldWidth(field, &align), static_cast<int32_t>(text.size()), minimumWidth}));
        const std::string pad(w - text.size(), ' ');
        text = align == 1 ? pad + text : text + pad;
    }
    return text;
}

bool ExportTableAscii(int32_t mode, const std::string &path, const std::string &table, const std::string &separator,
                      bool fixedWidth)
{
    try {
        if (mode == 0) {
            // Only the same path is refused. With another path the open file is closed and the new
            // one takes its place.
            if (g_export.file != nullptr && g_export.path == path)
                throw ExportFailure(kAlreadyOpen, "File already open");
            close_export();
            g_export.file = std::fopen(path.c_str(), "wb");
            if (g_export.file == nullptr)
                throw ExportFailure(75, "Path/File access error");
            // Set only once the file is open, so a failed open leaves no path behind.
            g_export.path = path;
        }
        if (mode == 0 || mode == 1 || mode == 3)
            write_rows(table, separator, fixedWidth);
        if (mode == 2 || mode == 3)
            close_export();
        return true;
    } catch (const ExportFailure &e) {
        // Reached by a write in mode 1 or 3 with no file open, once there is a row to write.
        if (e.number == kNotOpen)
            mdlSysUtil::ShowMsg("Error Writing To File: \r\n" + path + "\r\nFile doesn't exist or isn't opened.");
        else
            mdlSysUtil::ShowMsg(std::to_string(e.number) + " - " + e.what());
        return false;
    }
}

} // namespace mdlWriteToFileASCII
