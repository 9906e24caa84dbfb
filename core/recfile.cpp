// recfile.cpp - text record files (FLST_): writers, reader, find, select, delete.
//
// Reading keeps the raw lines of every record (line ends included), so a
// rewrite can put kept records back byte for byte. A rewrite goes to a new
// file in the same folder (created exclusively, with the original's mode),
// which is synced and renamed over the original only when everything was
// read and written; otherwise the original stays as it was.
#include "core/recfile.h"

#include "core/array.h"
#include "core/privfile.h"
#include "core/calc.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes, reads, searches and rewrites text files of name and value records in a layout chosen
// process-wide. Writers turn descriptor elements into text with record_text, or
// FLST_Tools_AppendString for the tools form of layout 2. Reading runs in steps: read_record
// gathers lines, split_fields cuts them into names and values, fields_to_descr fills a descriptor.
// Find and select repeat these steps through next_match, and the deletes pass a keep test to
// rewrite. Each step reads g_layout afresh, so it must be set before a file is used and must not
// change while one is read.
constexpr const char *kArea = "Files Control";
constexpr const char *kEndTable = "*EndTable*";

// Layout 0 holds a record on one line, as A='x',B='y'. Layouts 1 and 2 hold a field per line, as
// A:x and A=x, and a record is read up to its *EndTable* line. Reading fails for any other number.
short g_layout = 0;
char *g_line_buffer = nullptr; // process-wide line buffer (1024 bytes)

const char *name_value_separator(short layout)
{
    return layout == 1 ? ":" : "=";
}
const char *field_separator(short layout)
{
    return layout == 0 ? "," : "\n";
}

// ---- writing ---------------------------------------------------------------

std::string quoted(const std::string &text)
{
    // A quote inside the text is doubled: O'Neil becomes 'O''Neil'.
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string squeezed(std::string text)
{
    // str_squeeze_blanks changes a C string in place, so it works on a terminated copy. The result
    // ends at the first zero byte.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    str_squeeze_blanks(buffer.data(), 0, 0);
    return buffer.data();
}

std::string field_name(const char *name)
{
    // ALIAS.CLASS:FIELD is written as FIELD; every other name whole.
    const char *dot = std::strchr(name, '.');
    // The colon is searched only after a dot, so A.B:C gives C while B:C, having no dot, stays
    // whole.
    const char *colon = dot ? std::strchr(dot, ':') : nullptr;
    return colon ? std::string(colon + 1) : std::string(name);
}

// Plain squeezes the blanks of String and SQL values. Tools instead strips white space from the
// end of every value and leaves the blanks inside alone.
enum class WriteMode { Plain, Tools };

// The written form of element i's value; false when it does not convert.
bool value_text(const MDscEl &el, short layout, WriteMode mode, std::string *out)
{
    const short type = el.type;
    std::string text;
    if (type == KDT_STR_TYPE || type == KDT_SQL_TYPE) {
        text = static_cast<const char *>(el.value);
    } else if (type == KDT_VARCHAR_TYPE) {
        // A Varchar carries its length in front as a short that may lie at an odd address. A
        // negative length is taken as an empty text.
        short n = get_short_unaligned(el.value);
        text.assign(varchar_text(el.value), static_cast<size_t>(n > 0 ? n : 0));
    } else {
        char converted[FLST_VALUE_MAX + 2] = {};
        short status = 0;
        if (FBAS_Conv_Value(el.value, type, 0, static_cast<short>(mdsc_precision(el)), converted, KDT_STR_TYPE,
                            sizeof converted, &status) != RC_OK)
            return false;
        text = converted;
    }
    if (mode == WriteMode::Tools) {
        // strchr also finds its string's terminating zero, so zero bytes at the end of a Varchar
        // are removed along with the white space.
        while (!text.empty() && std::strchr(" \t\r\n\f\v", text.back()))
            text.pop_back();
    }
    // Quoting comes before the squeeze and the cut, so FLST_VALUE_MAX counts the quotes too: ten
    // characters, one of them a quote, take 13 bytes.
    if (type_is_text(type) && layout == 0)
        text = quoted(text);
    if (mode == WriteMode::Plain && (type == KDT_STR_TYPE || type == KDT_SQL_TYPE))
        text = squeezed(text);
    if (text.size() > static_cast<size_t>(FLST_VALUE_MAX))
        text.resize(static_cast<size_t>(FLST_VALUE_MAX));
    *out = text;
    return true;
}

// Builds one record's text (without its line end). 1, or 3 after reporting
// a conversion failure (the fields before it are in *record).
Rc record_text(const MDscEl *descr, const char *title_name, const char *title_value, short layout, WriteMode mode,
               bool all_fields, std::string *record)
{
    record->clear();
    bool first = true;
    const std::string nv = name_value_separator(layout);
    const std::string fs = field_separator(layout);
    if (title_name && *title_name) {
        // The title is written as the record's first field, quoted in layout 0 like a text value.
        // A null title value gives an empty text.
        std::string value = title_value ? title_value : "";
        *record += std::string(title_name) + nv + (layout == 0 ? quoted(value) : value);
        first = false;
    }
    for (short i = 0; descr && descr[i].name; ++i) {
        const MDscEl &el = descr[i];
        const bool empty = !el.value || IfEmpty(el.type, el.value);
        std::string value;
        // An empty element is left out, or with all_fields written as its name and separator
        // alone, without quotes even in layout 0.
        if (empty) {
            if (!all_fields)
                continue;
        } else if (!value_text(el, layout, mode, &value)) {
            mess_report("E-0221-COMM-INVCONVERSION", kArea, 2,
                        mode == WriteMode::Tools ? "String" : type_display_name(el.type), el.name);
            return RC_FAILED;
        }
        // The separator goes in front of every field but the first one written, so skipped
        // elements leave no stray separator behind.
        if (!first)
            *record += fs;
        *record += field_name(el.name) + nv + value;
        first = false;
    }
    return RC_OK;
}

Rc write_text(FILE *file, const std::string &text)
{
    // Flushing with each write makes an error such as a full disk show up at the record that
    // caused it, not at some later close. A null file is reported as an I/O error too.
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0)
        return mess_report("E-3028-COMM-I_O_ERROR", kArea, 1, std::strerror(errno));
    return RC_OK;
}

Rc put_record(FILE *file, const MDscEl *descr, const char *title_name, const char *title_value, WriteMode mode,
              bool all_fields)
{
    std::string record;
    Rc rc = record_text(descr, title_name, title_value, g_layout, mode, all_fields, &record);
    // After a conversion failure the fields built so far are still written, while rc carries the
    // failure to the caller. With no title and only empty elements nothing is written and the
    // result is 1.
    if (!record.empty() && write_text(file, record + "\n") != RC_OK)
        return RC_FAILED;
    return rc;
}

// ---- reading ---------------------------------------------------------------

// A record as read: its text (lines joined by "\n", line ends removed) and
// the raw lines it came from.
struct RawRecord {
    std::string text;
    std::string raw;
};

// Reads one line; false at the end of the file. *raw gets the bytes as they
// are, *line without trailing "\r" and "\n". 3 in *rc for an over-long line.
bool read_line(FILE *file, std::string *line, std::string *raw, Rc *rc)
{
    char *buffer = nullptr;
    size_t capacity = 0;
    ssize_t n = ::getline(&buffer, &capacity, file);
    if (n < 0) {
        // getline may have allocated the buffer even when it returns -1, so it is freed on this
        // path as well.
        std::free(buffer);
        return false;
    }
    // Assigned by length, so zero bytes in the line survive in raw.
    raw->assign(buffer, static_cast<size_t>(n));
    std::free(buffer);
    *line = *raw;
    // Removes "\r\n" as well as "\n", so files with either line end read alike while raw still
    // holds the original bytes.
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r'))
        line->pop_back();
    // The limit applies to the line without its line end. The false returned here differs from the
    // end of the file only through *rc, so callers must look at it after the loop.
    if (line->size() > static_cast<size_t>(FLST_LINE_MAX)) {
        *rc = mess_report("E-0227-COMM-TOO_LONG_RECORD", kArea, 1, line->substr(0, 40).c_str());
        return false;
    }
    // A copy of the line for the shared buffer, made only while that buffer exists; the size given
    // is the one FLST_GetBufferIO allocates.
    if (g_line_buffer)
        std::snprintf(g_line_buffer, FLST_LINE_MAX + 2, "%s", line->c_str());
    return true;
}

bool blank_only(const std::string &line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The next record: 1, 5 at the end of the file, 3 on failure. *tail gets
// the lines of a last record that has no "*EndTable*" line.
Rc read_record(FILE *file, RawRecord *record, std::string *tail = nullptr)
{
    record->text.clear();
    record->raw.clear();
    std::string line, raw;
    Rc rc = RC_OK;
    if (g_layout == 0) {
        while (read_line(file, &line, &raw, &rc)) {
            // Comment and empty lines belong to no record's raw text, so a rewrite does not carry
            // them over.
            if (line.empty() || line[0] == '#')
                continue;
            record->text = line;
            record->raw = raw;
            return RC_OK;
        }
        // RC_OK here means that the lines ran out, which is reported as 5; any other code comes
        // from an over-long line.
        return rc == RC_OK ? RC_NOT_FOUND : rc;
    }
    if (g_layout != 1 && g_layout != 2)
        return RC_FAILED;
    bool started = false;
    while (read_line(file, &line, &raw, &rc)) {
        // Blank and comment lines are skipped only in front of a record. Once it has begun they
        // are part of it, and a line starting with # is taken as record text.
        if (!started) {
            if (line.empty() || line[0] == '#' || blank_only(line))
                continue;
            started = true;
        }
        // Added before the end line is tested for, so raw includes "*EndTable*" and a kept record
        // is written back with it.
        record->raw += raw;
        if (line.find(kEndTable) != std::string::npos)
            return RC_OK;
        // Puts a line break between lines but not before the first: A=1 and B=2 become "A=1\nB=2".
        // The raw sizes differ from the second line on, which also covers a record whose text is
        // still empty.
        if (!record->text.empty() || record->raw.size() > raw.size())
            record->text += "\n";
        record->text += line;
    }
    if (rc != RC_OK)
        return rc;
    // Lines without an end line do not make a record: the result is 5, and only a caller that
    // passes tail gets to see them. At a plain end of file tail becomes empty.
    if (tail)
        *tail = record->raw;
    return RC_NOT_FOUND;
}

struct Field {
    std::string name, value;
};

// Splits a record's text into fields. false when it cannot be split.
bool split_fields(const std::string &text, std::vector<Field> *fields)
{
    fields->clear();
    // The token table holds offsets into this buffer, so the buffer must live until the fields
    // have been copied out.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const char *separators[] = {name_value_separator(g_layout), field_separator(g_layout)};
    short count = 0;
    // Starts as a failure, so only a result that the tokenizer sets itself counts as success.
    Rc result = RC_DB_ERROR;
    StrTokenField *table = str_tokenize(buffer.data(), separators, 2, &count, &result);
    if (result != RC_OK) {
        std::free(table);
        return false;
    }
    for (short k = 0; k < count; ++k) {
        const StrTokenField &f = table[k];
        // A token without a name has a negative offset and is passed over.
        if (f.name_offset < 0)
            continue;
        Field field;
        field.name.assign(buffer.data() + f.name_offset, static_cast<size_t>(f.name_length));
        if (f.value_length > 0)
            field.value.assign(buffer.data() + f.value_offset, static_cast<size_t>(f.value_length));
        if (!field.name.empty())
            fields->push_back(field);
    }
    // The table belongs to this method and is freed here and on the failure path above.
    std::free(table);
    return true;
}

bool is_title(const std::string &name, const char *title_name)
{
    // Without a title name no field is a title, so the title stays among the ordinary fields.
    // rewrite relies on this: FLST_DeleteRecords looks the title up in the record.
    return title_name && *title_name && str_icmp_trimmed(name.c_str(), title_name) == 0;
}

// Puts a record's fields into *descr (created when null). 1 or 3.
Rc fields_to_descr(const std::vector<Field> &fields, MDscEl **descr, const char *title_name, std::string *title)
{
    if (title)
        title->clear();
    // When a record holds the title field more than once, the last one wins.
    for (const Field &f : fields)
        if (is_title(f.name, title_name) && title)
            *title = f.value;
    // A null descriptor is created to fit the record: one String element per field, as long as its
    // value but at least 1, so an empty value still gets a valid length. names points into fields,
    // which must not change before MDscCreate returns.
    if (!*descr) {
        std::vector<const char *> names;
        std::vector<short> types, lengths;
        for (const Field &f : fields) {
            if (is_title(f.name, title_name))
                continue;
            names.push_back(f.name.c_str());
            types.push_back(KDT_STR_TYPE);
            lengths.push_back(static_cast<short>(std::max<size_t>(1, f.value.size())));
        }
        if (MDscCreate(descr, 0, 0, nullptr, static_cast<short>(names.size()), names.data(), types.data(),
                       lengths.data()) != RC_OK)
            return RC_FAILED;
    }
    // Values are handed over as String whatever the element's type. The first failure ends the
    // loop, and the values set before it remain.
    for (const Field &f : fields) {
        if (is_title(f.name, title_name))
            continue;
        Rc rc = MDscSetValueType(*descr, f.name.c_str(), KDT_STR_TYPE, 0, f.value.c_str());
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Reads and splits the next record into a new descriptor. 1, 5, 3.
Rc next_record(FILE *file, MDscEl **descr, const char *title_name, std::string *title, RawRecord *raw,
               std::string *tail = nullptr)
{
    RawRecord local;
    RawRecord *record = raw ? raw : &local;
    Rc rc = read_record(file, record, tail);
    if (rc != RC_OK)
        return rc;
    std::vector<Field> fields;
    if (!split_fields(record->text, &fields))
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    *descr = nullptr;
    // The descriptor may exist even when this fails, because filling comes after creating. Callers
    // therefore start with a null pointer and take ownership before they look at the result.
    return fields_to_descr(fields, descr, title_name, title);
}

// True when the key's elements are all in the record with equal values
// (only its non-empty elements, for FLST_FindRecord).
bool key_matches(const MDscEl *key, const MDscEl *record, bool non_empty_only)
{
    // A null key, or one without elements, matches every record.
    for (short i = 0; key && key[i].name; ++i) {
        const bool empty = !key[i].value || IfEmpty(key[i].type, key[i].value);
        // With non_empty_only an empty key element sets no condition; without it the record must
        // hold an equal value there too.
        if (non_empty_only && empty)
            continue;
        short index = -1;
        const void *value = MDscFindValue(record, key[i].name, &index);
        // The index tells whether the record has the field; the value pointer alone could not tell
        // a missing field from one without a value.
        if (index < 0)
            return false;
        if (FieldCompareDiffType(key[i].value, key[i].type, value, record[index].type) != 0)
            return false;
    }
    return true;
}

// Closes the stream on every return path. Where private_commit or private_discard takes over, the
// pointer must be given up with release() first, since both close the stream themselves.
struct FileCloser {
    void operator()(FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads on to the next record whose title matches the pattern (when records
// carry a title) and whose values match the key; 1 with that record in
// `owned`, otherwise what next_record gave at the end or on an error.
Rc next_match(FILE *file, const char *title_name, const char *title_pattern, const MDscEl *key, bool non_empty_only,
              MDscOwner &owned)
{
    for (;;) {
        MDscEl *descr = nullptr;
        std::string title;
        const Rc rc = next_record(file, &descr, title_name, &title, nullptr);
        // Taken over before rc is tested, so a descriptor left by a failed fill is freed. The same
        // call frees the record that did not match in the previous pass.
        owned.reset(descr);
        if (rc != RC_OK)
            return rc;
        // A null pattern accepts every title. Without a title name the pattern is not looked at.
        if (title_name && *title_name && !str_wildcard_match(title.c_str(), title_pattern ? title_pattern : "*", "*?"))
            continue;
        if (key_matches(key, owned.get(), non_empty_only))
            return RC_OK;
    }
}

bool array_full(const Array *array)
{
    // Only arrays of internal type 1 are bounded by their capacity; the others never count as
    // full.
    return ArrayInternalType(array) == 1 && array->row_count >= array->capacity;
}

// ---- rewriting -------------------------------------------------------------

// The output that replaces path whole: a temporary file beside it with the
// original's mode, or a FIFO or device under the name written in place.
Rc open_rewrite(const std::string &path, std::string *temp_path, FILE **out)
{
    *out = private_output_open(path, *temp_path, true);
    if (*out == nullptr)
        return mess_report("E-0207-COMM-FILE-ERROPEN", kArea, 2, path.c_str(), std::strerror(errno));
    return RC_OK;
}

// Makes the rewrite done (synced, renamed, folder synced); 1 or 3.
Rc commit_rewrite(FILE *out, const std::string &temp_path, const char *path)
{
    if (private_commit(out, temp_path, path))
        return RC_OK;
    // An empty temporary name means that the output was written in place, so the report names
    // "write" instead of "rename".
    return mess_report("E-3056-COMM-ERR_RETURNED", kArea, 3, temp_path.empty() ? "write" : "rename", path,
                       std::strerror(errno));
}

// Rewrites path keeping the records for which keep() is true. 1, 5, 3.
template <typename Keep>
Rc rewrite(const char *path, Keep keep)
{
    if (!path)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // Opened before the output is made, so a missing file gives 5 and leaves no temporary file
    // behind.
    File in(std::fopen(path, "rb"));
    if (!in)
        return RC_NOT_FOUND;
    std::string temp_path;
    FILE *raw_out = nullptr;
    if (open_rewrite(path, &temp_path, &raw_out) != RC_OK)
        return RC_FAILED;
    File out(raw_out);
    int kept = 0;
    Rc rc = RC_OK;
    for (;;) {
        RawRecord record;
        std::string tail;
        MDscEl *descr = nullptr;
        std::string title;
        // No title name is passed, so a title stays in the descriptor where keep() can look it up.
        Rc r = next_record(in.get(), &descr, nullptr, &title, &record, &tail);
        MDscOwner owned(descr);
        if (r == RC_NOT_FOUND) {
            // A last record without its end line is kept as it was.
            if (!tail.empty()) {
                if (std::fwrite(tail.data(), 1, tail.size(), out.get()) != tail.size()) {
                    rc = mess_report("E-3028-COMM-I_O_ERROR", kArea, 1, std::strerror(errno));
                    break;
                }
                // Counts as a kept record, so that a file holding only this remainder is not
                // removed below.
                ++kept;
            }
            break;
        }
        if (r != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        // keep() answers 1 to keep the record, 0 to drop it and 3 to give up the whole rewrite. It
        // only borrows the descriptor, which is freed at the end of the pass.
        int k = keep(owned.get());
        if (k == 3) {
            rc = RC_FAILED;
            break;
        }
        // The raw bytes are copied, not a text rebuilt from the fields, so line ends, spacing and
        // quoting stay as they were.
        if (k == 1) {
            if (std::fwrite(record.raw.data(), 1, record.raw.size(), out.get()) != record.raw.size()) {
                rc = mess_report("E-3028-COMM-I_O_ERROR", kArea, 1, std::strerror(errno));
                break;
            }
            ++kept;
        }
    }
    in.reset();
    if (rc != RC_OK) {
        // Closes the output and removes the temporary file; path itself has not been touched in
        // that case.
        private_discard(out.release(), temp_path);
        return rc;
    }
    // When no record remains the file is removed instead of being left empty. An output written in
    // place has no temporary name and goes to the commit instead, so a FIFO or device is not
    // unlinked.
    if (kept == 0 && !temp_path.empty()) {
        private_discard(out.release(), temp_path);
        if (::unlink(path) != 0)
            return mess_report("E-3056-COMM-ERR_RETURNED", kArea, 3, "unlink", path, std::strerror(errno));
        return RC_OK;
    }
    return commit_rewrite(out.release(), temp_path, path);
}

} // namespace

void FLST_SwitchFileFormat(short layout)
{
    g_layout = layout;
}

short FLST_GetFileFormat()
{
    return g_layout;
}

Rc FLST_GetBufferIO()
{
    // Repeated calls keep the buffer that exists. FLST_GetString calls this for each record and
    // leaves the buffer allocated for the next one.
    if (!g_line_buffer) {
        g_line_buffer = static_cast<char *>(std::calloc(FLST_LINE_MAX + 2, 1));
        if (!g_line_buffer)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    return RC_OK;
}

void FLST_FreeBufferIO()
{
    // Clearing the pointer makes a second call harmless and stops read_line from copying into
    // freed memory. The find and select methods end with this call, so they also drop a buffer
    // that FLST_GetString made earlier.
    std::free(g_line_buffer);
    g_line_buffer = nullptr;
}

Rc FLST_PutString(FILE *file, const MDscEl *descr, const char *title_name, const char *title_value)
{
    TraceScope trace("FLST_PutString", TRACE_LEVEL_LIB);
    return put_record(file, descr, title_name, title_value, WriteMode::Plain, false);
}

Rc FLST_Tools_PutString(FILE *file, const MDscEl *descr, const char *title_name, const char *title_value,
                        short all_fields, const char *date_template)
{
    TraceScope trace("FLST_Tools_PutString", TRACE_LEVEL_LIB);
    ProcSettings *s = settings_get();
    char saved[SETTINGS_TEMPLATE_LEN + 1];
    // date_template is swapped in the process settings while the record is built. The copy is put
    // back at the end after success and failure alike, so a return added in between would leave
    // the caller's template in force.
    std::memcpy(saved, s->date_template, sizeof saved);
    if (date_template)
        std::snprintf(s->date_template, sizeof s->date_template, "%s", date_template);
    Rc rc = RC_OK;
    if (g_layout == 2) {
        // The record interface files' form: one builder for every writer.
        std::string record;
        if (title_name && *title_name)
            record.append(title_name).append("=").append(title_value ? title_value : "").append("\n");
        rc = FLST_Tools_AppendString(&record, descr, all_fields);
        // The lines finished before a field that failed to convert are still written, as
        // put_record does it; rc keeps the failure.
        if (!record.empty() && write_text(file, record) != RC_OK)
            rc = RC_FAILED;
    } else {
        rc = put_record(file, descr, title_name, title_value, WriteMode::Tools, all_fields == 1);
    }
    std::memcpy(s->date_template, saved, sizeof saved);
    return rc;
}

namespace {

bool is_trailing_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

Rc FLST_Tools_AppendString(std::string *out, const MDscEl *descr, short all_fields, short refuse_line_breaks)
{
    if (!out)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // The text is appended to what *out already holds. This position lets a refused line break
    // take back all lines of this call; a conversion failure leaves the earlier ones in place.
    const size_t start = out->size();
    // The layout-2 form of record_text, built in place: a line per field.
    char converted[FLST_VALUE_MAX + 2];
    for (short i = 0; descr && descr[i].name; ++i) {
        const MDscEl &el = descr[i];
        bool empty = !el.value;
        if (!empty && el.type == KDT_STR_TYPE) {
            // A String of blanks only is empty (as IfEmpty has it).
            const char *p = static_cast<const char *>(el.value);
            while (*p == ' ')
                ++p;
            empty = *p == '\0';
        } else if (!empty) {
            empty = IfEmpty(el.type, el.value) != 0;
        }
        // Only the value 1 asks for empty fields, which are then written as NAME= with nothing
        // behind it.
        if (empty && all_fields != 1)
            continue;
        const char *text = "";
        size_t length = 0;
        if (!empty) {
            if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
                text = static_cast<const char *>(el.value);
                length = std::strlen(text);
            } else if (el.type == KDT_VARCHAR_TYPE) {
                const short n = get_short_unaligned(el.value);
                text = varchar_text(el.value);
                length = static_cast<size_t>(n > 0 ? n : 0);
            } else {
                short status = 0;
                if (FBAS_Conv_Value(el.value, el.type, 0, static_cast<short>(mdsc_precision(el)), converted,
                                    KDT_STR_TYPE, sizeof converted, &status) != RC_OK) {
                    mess_report("E-0221-COMM-INVCONVERSION", kArea, 2, "String", el.name);
                    return RC_FAILED;
                }
                text = converted;
                length = std::strlen(converted);
            }
            while (length > 0 && is_trailing_space(text[length - 1]))
                --length;
            // Tested after the trailing white space is gone and before the cut to FLST_VALUE_MAX:
            // "AB\n" passes as AB, "A\nB" is refused, and so is a break that the cut would have
            // removed.
            if (refuse_line_breaks && type_is_text(el.type) &&
                (std::memchr(text, '\n', length) != nullptr || std::memchr(text, '\r', length) != nullptr)) {
                out->resize(start);
                return mess_report("S-0264-COMM-LINE_BREAK_IN_VALUE", kArea, 1, el.name);
            }
            if (length > static_cast<size_t>(FLST_VALUE_MAX))
                length = static_cast<size_t>(FLST_VALUE_MAX);
        }
        // The rule of field_name, done with pointers so that no string is built for each field.
        const char *dot = std::strchr(el.name, '.');
        const char *colon = dot ? std::strchr(dot, ':') : nullptr;
        const char *name = colon ? colon + 1 : el.name;
        const size_t name_length = std::strlen(name);
        // One growth per line: NAME=VALUE and its line end.
        const size_t at = out->size();
        // The two extra bytes are for "=" and the line end: name CITY with value Rome takes 4 + 4
        // + 2 = 10 bytes.
        out->resize(at + name_length + length + 2);
        // Fetched after the resize, which may have moved the text to new memory.
        char *d = out->data() + at;
        std::memcpy(d, name, name_length);
        d[name_length] = '=';
        std::memcpy(d + name_length + 1, text, length);
        d[name_length + 1 + length] = '\n';
    }
    return RC_OK;
}

Rc FLST_PrepareString(char **out, const MDscEl *descr, const char *title_name, const char *title_value)
{
    TraceScope trace("FLST_PrepareString", TRACE_LEVEL_LIB);
    if (!out)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    *out = nullptr;
    std::string record;
    // Uses layout 0 whatever FLST_SwitchFileFormat has set, so the result is a single
    // comma-separated record without a line end.
    if (record_text(descr, title_name, title_value, 0, WriteMode::Plain, false, &record) != RC_OK)
        return RC_FAILED;
    *out = static_cast<char *>(std::malloc(record.size() + 1));
    if (!*out)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    // Copies the terminator as well. The text comes from malloc, so the caller releases it with
    // free; on failure *out stays null.
    std::memcpy(*out, record.c_str(), record.size() + 1);
    return RC_OK;
}

Rc FLST_PutComment(FILE *file, const char *text)
{
    return write_text(file, std::string("# ") + (text ? text : "") + "\n");
}

Rc FLST_PutEmpty(FILE *file)
{
    return write_text(file, "\n");
}

Rc FLST_PutRecord(const char *path, const MDscEl *descr, const char *title_name, const char *title_value)
{
    TraceScope trace("FLST_PutRecord");
    // Append mode creates a missing file and leaves the records already in it alone.
    File f(path ? std::fopen(path, "ab") : nullptr);
    if (!f)
        return mess_report("E-0207-COMM-FILE-ERROPEN", kArea, 2, path ? path : "", std::strerror(errno));
    return FLST_PutString(f.get(), descr, title_name, title_value);
}

Rc FLST_ReplaceWithRecord(const char *path, const MDscEl *descr, const char *title_name, const char *title_value)
{
    TraceScope trace("FLST_ReplaceWithRecord");
    if (!path)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    std::string temp_path;
    FILE *raw_out = nullptr;
    if (open_rewrite(path, &temp_path, &raw_out) != RC_OK)
        return RC_FAILED;
    File out(raw_out);
    Rc rc = FLST_PutString(out.get(), descr, title_name, title_value);
    // The record went to the temporary file, so after a conversion failure the old file still
    // stands with its content. Only the commit below replaces it.
    if (rc != RC_OK) {
        private_discard(out.release(), temp_path);
        return rc;
    }
    return commit_rewrite(out.release(), temp_path, path);
}

Rc FLST_PutObject_int(FILE *file, DataObj *object, const char *title_prefix, const char *title_name)
{
    TraceScope trace("FLST_PutObject_int", TRACE_LEVEL_LIB);
    if (!object)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    std::string prefix = title_prefix ? title_prefix : "";
    // Records carry the object's name behind the prefix as their title, and every row of an array
    // gets the same one.
    std::string title = prefix + object->name;
    switch (object->kind) {
    case OBJ_ENTITY:
        return FLST_PutString(file, static_cast<Entity *>(object)->descr, title_name, title.c_str());
    case OBJ_ARRAY: {
        Array *array = static_cast<Array *>(object);
        // The loop moves the array's current row or its descriptor, so the position is noted here
        // and restored after the loop, also when a row failed.
        int32_t current = -1;
        ArrayRow row = nullptr;
        ArrayGetCurrent(array, &current, &row);
        Rc rc = RC_OK;
        // Rows of internal type 3 are reached by making each one current; for other arrays it is
        // enough to point the descriptor at the row. ArrayMDscToBase undoes that after every row,
        // a failed one included.
        const bool file_backed = ArrayInternalType(array) == 3;
        for (int32_t r = 0; r < array->row_count && rc == RC_OK; ++r) {
            rc = file_backed ? ArraySetCurrent(array, r) : ArrayMDscToRow(array, r);
            if (rc == RC_OK)
                rc = FLST_PutString(file, ArrayGetMDsc(array), title_name, title.c_str());
            ArrayMDscToBase(array);
        }
        if (current >= 0)
            array_go_to_row(array, current);
        return rc;
    }
    case OBJ_SET: {
        Set *set = static_cast<Set *>(object);
        // The prefix grows with each nested set: element E of set T inside set S gets the title
        // S.T.E.
        const std::string inner = prefix + object->name + ".";
        for (int k = 0;; ++k) {
            DataObj *element = SetGetAddressByNo(set, k);
            if (!element)
                break;
            // The first element that fails ends the set; what was written before it stays in the
            // file.
            if (FLST_PutObject_int(file, element, inner.c_str(), title_name) != RC_OK)
                return RC_FAILED;
        }
        return RC_OK;
    }
    default:
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", kArea);
    }
}

Rc FLST_PutObject(const char *path, DataObj *object, const char *title_name)
{
    TraceScope trace("FLST_PutObject");
    File f(path ? std::fopen(path, "ab") : nullptr);
    if (!f)
        return mess_report("E-0207-COMM-FILE-ERROPEN", kArea, 2, path ? path : "", std::strerror(errno));
    return FLST_PutObject_int(f.get(), object, nullptr, title_name);
}

Rc FLST_GetString(FILE *file, MDscEl **descr, const char *title_name, char *title, int title_size)
{
    TraceScope trace("FLST_GetString", TRACE_LEVEL_LIB);
    // Cleared before any check, so the caller finds a terminated string even when the call fails.
    if (title && title_size > 0)
        title[0] = '\0';
    if (!file || !descr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    if (FLST_GetBufferIO() != RC_OK)
        return RC_FAILED;
    RawRecord record;
    Rc rc = read_record(file, &record);
    if (rc != RC_OK)
        return rc;
    std::vector<Field> fields;
    if (!split_fields(record.text, &fields))
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::string title_value;
    // *descr must be null, to have a descriptor made that the caller then owns, or point to an
    // existing one whose elements are to be filled.
    rc = fields_to_descr(fields, descr, title_name, &title_value);
    // A title longer than the buffer is cut to title_size - 1 characters.
    if (title && title_size > 0)
        std::snprintf(title, static_cast<size_t>(title_size), "%s", title_value.c_str());
    return rc;
}

Rc FLST_FindRecord(const char *path, MDscEl **result, const char *title_name, const char *title_pattern,
                   const MDscEl *key)
{
    TraceScope trace("FLST_FindRecord");
    File f(path ? std::fopen(path, "rb") : nullptr);
    if (!f)
        return RC_NOT_FOUND;
    Rc rc;
    for (;;) {
        MDscOwner owned;
        // Empty key elements are ignored, so a descriptor filled only in part can serve as the
        // key.
        rc = next_match(f.get(), title_name, title_pattern, key, true, owned);
        if (rc != RC_OK)
            break;
        // An existing descriptor receives the values, and a null one receives the found descriptor
        // with its ownership. When result itself is null the call only tells whether such a record
        // exists.
        if (result && *result)
            rc = MDscCopyValues(*result, owned.get(), 0);
        else if (result)
            *result = owned.release();
        break;
    }
    FLST_FreeBufferIO();
    return rc;
}

Rc FLST_SelectArray(const char *path, Array *array, const char *title_name, const char *title_pattern,
                    const MDscEl *key)
{
    TraceScope trace("FLST_SelectArray");
    if (!array)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    File f(path ? std::fopen(path, "rb") : nullptr);
    if (!f)
        return RC_NOT_FOUND;
    // Cleared only once the file is open, so a missing file leaves the old rows in the array.
    ArrayFreeValues(array);
    int found = 0;
    Rc rc;
    for (;;) {
        MDscOwner owned;
        // Unlike FLST_FindRecord, empty key elements count here and must be equal too.
        rc = next_match(f.get(), title_name, title_pattern, key, false, owned);
        if (rc != RC_OK)
            break;
        // Fullness is tested after a match, so with capacity 2 the third matching record ends the
        // loop. That is no error: the two rows stay and the result is 1.
        if (array_full(array))
            break;
        if (ArrayAddRow(array, owned.get(), 0) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        ++found;
    }
    FLST_FreeBufferIO();
    // The loop normally ends with 5 at the end of the file, so only 3 is passed on and the number
    // of rows decides the rest.
    if (rc == RC_FAILED)
        return RC_FAILED;
    return found ? RC_OK : RC_NOT_FOUND;
}

Rc FLST_FindObject(const char *path, DataObj *object, const char *title_name, const MDscEl *key)
{
    TraceScope trace("FLST_FindObject");
    if (!object)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // A set finds the element for each record by its title, so it cannot be filled without a title
    // name.
    if (object->kind == OBJ_SET && !(title_name && *title_name))
        return mess_report("S-0211-COMM-SERIOUS_ERROR", kArea);
    File f(path ? std::fopen(path, "rb") : nullptr);
    if (!f)
        return mess_report("E-0216-COMM-FILE_NOT_FOUND", kArea, 1, path ? path : "");
    ObjFreeValues(object);
    int counted = 0;
    Rc rc;
    for (;;) {
        MDscEl *descr = nullptr;
        std::string title;
        rc = next_record(f.get(), &descr, title_name, &title, nullptr);
        MDscOwner owned(descr);
        if (rc != RC_OK)
            break;
        DataObj *target = object;
        if (object->kind == OBJ_SET) {
            target = SetGetAddressByName(static_cast<Set *>(object), title.c_str());
            // Records whose title names no element of the set are passed over.
            if (!target)
                continue;
        } else if (title_name && *title_name && str_cmp_trimmed(title.c_str(), object->name) != 0) {
            continue;
        }
        if (!key_matches(key, owned.get(), false))
            continue;
        if (target->kind == OBJ_ENTITY) {
            Entity *entity = static_cast<Entity *>(target);
            ++counted;
            // An entity takes the first matching record that fills it; later ones in a set are
            // counted but do not overwrite it.
            if (MDscIfEmpty(entity->descr) && MDscCopyValues(entity->descr, owned.get(), 0) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            // A single entity is done after one match. Inside a set reading goes on, because later
            // records may belong to other elements.
            if (target == object)
                break;
        } else if (target->kind == OBJ_ARRAY) {
            Array *array = static_cast<Array *>(target);
            ++counted;
            // A full array skips the row but still counts the record; only an array that is itself
            // the object being read ends the loop.
            if (!array_full(array) && ArrayAddRow(array, owned.get(), 0) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            if (target == object && array_full(array))
                break;
        } else {
            rc = target->kind == OBJ_SET ? mess_report("S-0211-COMM-SERIOUS_ERROR", kArea)
                                         : mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", kArea);
            break;
        }
    }
    FLST_FreeBufferIO();
    if (rc == RC_FAILED)
        return RC_FAILED;
    return counted ? RC_OK : RC_NOT_FOUND;
}

Rc FLST_DeleteRecords(const char *path, const char *title_name, const char *title_value, const MDscEl *key)
{
    TraceScope trace("FLST_DeleteRecords");
    // The title is looked for among the record's fields under its name.
    return rewrite(path, [&](const MDscEl *record) -> int {
        if (title_name && *title_name) {
            short index = -1;
            const void *value = MDscFindValue(record, title_name, &index);
            // The cast holds because rewrite gets its records from fields_to_descr, which makes
            // every element a String. A record without the title field is compared as an empty
            // title.
            const char *text = (index >= 0 && value) ? static_cast<const char *>(value) : "";
            if (str_cmp_trimmed(text, title_value ? title_value : "") != 0)
                return 1;
        }
        // A record goes only when title and key both agree. With neither given every record
        // matches, and rewrite then removes the file.
        return key_matches(key, record, false) ? 0 : 1;
    });
}

Rc FLST_DeleteRecordsByExp(const char *path, const char *expression, const MDscEl *key)
{
    TraceScope trace("FLST_DeleteRecordsByExp");
    // The condition becomes an assignment, so X turns into EXPR_RESULT=(X) and its outcome can be
    // read back as a field.
    const std::string text = std::string("EXPR_RESULT=(") + (expression ? expression : "") + ")";
    return rewrite(path, [&](const MDscEl *record) -> int {
        MDscEl *copy = nullptr;
        // Computed on a copy, since the result needs an element of its own and the record belongs
        // to rewrite. A failure on the way frees the partial copy and returns 3, which leaves the
        // file as it was.
        if (MDscCreateMDsc(&copy, 0, 1, nullptr, record) != RC_OK || MDscCopyValues(copy, record, 0) != RC_OK ||
            MDscAddEl(&copy, 1, "EXPR_RESULT", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK) {
            MDscFree(copy, 1);
            return 3;
        }
        MDscOwner owned(copy);
        if (CALC_Compute(text.c_str(), owned.get()) != 1)
            return 1; // a record whose expression fails is kept
        short index = -1;
        const void *value = MDscFindValue(owned.get(), "EXPR_RESULT", &index);
        // A result that is missing, empty or zero keeps the record. Any other value deletes it,
        // provided the key matches as well.
        if (!value || IfEmpty(KDT_SHORT_TYPE, value) || *static_cast<const int16_t *>(value) == 0)
            return 1;
        return key_matches(key, record, false) ? 0 : 1;
    });
}

int GetDirectoryName(const char *variable, char *directory, int size)
{
    // With size below 4 the cut to size - 3 would leave no room for even one character of the
    // name.
    if (!directory || size < 4)
        return 0;
    const char *value = variable && *variable ? std::getenv(variable) : nullptr;
    // An unset or empty variable falls back to VPDM_WRK_DIR, and that in turn to the current
    // folder, or "." when getcwd fails.
    if (!value || !*value)
        value = std::getenv("VPDM_WRK_DIR");
    int from_variable = 1;
    std::string dir;
    if (value && *value) {
        dir = value;
    } else {
        from_variable = 0;
        char cwd[4096];
        dir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    // Leaves room for the separator and the terminator: with size 10 the name is cut to 7
    // characters and takes at most 9 bytes in the end.
    if (dir.size() > static_cast<size_t>(size - 3))
        dir.resize(static_cast<size_t>(size - 3));
    // A backslash is used only when the name holds one and no slash at all; mixed names and names
    // with neither get a slash.
    const char separator = dir.find('\\') != std::string::npos && dir.find('/') == std::string::npos ? '\\' : '/';
    if (dir.empty() || dir.back() != separator)
        dir += separator;
    std::snprintf(directory, static_cast<size_t>(size), "%s", dir.c_str());
    // 1 also stands for a name taken from VPDM_WRK_DIR; 0 means the current folder was used or,
    // from the check at the top, that nothing was written.
    return from_variable;
}
