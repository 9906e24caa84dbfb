// reports/compare/text_export.h - a work table or stored query of the local
// report database written as lines of field texts joined by a separator,
// optionally padded to fixed widths; one export file collects the rows of
// several calls (open, append, close).
//
// Invariants:
// 1. Lines end in a line feed only; numbers are written in the C locale
//    (decimal point, no grouping, the shortest text that reads back).
// 2. A field holding the separator or a double quote is enclosed in double
//    quotes, inner quotes doubled; a text field's line breaks become blanks.
// 3. Fixed widths only ever widen a field; nothing is cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3_stmt;

// What one call does with the export file.
enum class ExportMode : int32_t { Create = 0, Append = 1, Close = 2, AppendAndClose = 3 };

// The kinds of field the widths and texts depend on (their DAO codes).
enum class FieldKind : int16_t {
    YesNo = 1, Byte = 2, Integer = 3, Long = 4, Single = 6, Double = 7, DateTime = 8, Text = 10, LongBinary = 11,
    Memo = 12, Other = 0
};

// One field of the current row of a select on the work database.
struct ExportField {
    FieldKind kind = FieldKind::Other;
    int32_t size = 0;          // a text field's declared size
    std::optional<std::string> value; // nullopt for Null; numbers as C-locale text
};

namespace mdlWriteToFileASCII {

// True when the call succeeded; failures are shown and give False.
bool ExportTableAscii(int32_t mode, const std::string &path, const std::string &table, const std::string &separator,
                      bool fixedWidth);
std::string FormatFieldText(const ExportField &field, bool fixedWidth, int32_t minimumWidth,
                            const std::string &separator = ",");
// The natural width; *alignment 1 right, 0 left.
int32_t GetFieldWidth(const ExportField &field, int16_t *alignment);

} // namespace mdlWriteToFileASCII

// Whether an export file is open (for the callers that close it at the end).
bool rw_export_file_open();
