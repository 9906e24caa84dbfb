// core/texthelp.cpp — blank squeezing, tokenizing of field lists, wildcard
// matching, growing buffers and temporary record lists.
//
// str_tokenize scans the text once, field by field, collecting each field's
// name and value; when a field ends, its name and value are written back
// NUL-terminated at the start of the field's own span of the text. They never
// need more room than the span held (a separator or the field end is always
// consumed), so nothing beyond the field is touched.
#include "core/result.h"
#include "core/texthelp.h"

#include "core/strutil.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/trace.h"

namespace {

constexpr const char *kArea = "Common Functions";

bool is_blank_class(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool is_tight(char c)
{
    return c == ',' || c == '.' || c == '/' || c == ':' || c == ';';
}

} // namespace

short str_squeeze_blanks(char *text, short count, short precision)
{
    if (text == nullptr)
        return 0;
    size_t old_len = std::strlen(text);
    size_t n = count > 0 ? std::min(static_cast<size_t>(count), old_len) : old_len;
    size_t w = 0;
    bool last_blank = true; // as if a blank had just been written
    long last_point = -1;
    for (size_t r = 0; r < n; ++r) {
        char c = text[r];
        if (c == '\0')
            break;
        if (is_blank_class(c)) {
            if (!last_blank) {
                text[w++] = ' ';
                last_blank = true;
            }
            continue;
        }
        if (is_tight(c) && last_blank && w > 0 && text[w - 1] == ' ')
            --w;
        if (c == '.')
            last_point = static_cast<long>(w);
        text[w++] = c;
        last_blank = false;
    }
    if (w > 0 && last_blank && text[w - 1] == ' ')
        --w;
    if (precision > 0 && last_point >= 0 && static_cast<size_t>(last_point) < w) {
        bool digits_only = true;
        for (size_t i = static_cast<size_t>(last_point) + 1; i < w; ++i)
            if (text[i] < '0' || text[i] > '9')
                digits_only = false;
        if (digits_only) {
            while (w > static_cast<size_t>(last_point) + 1 && text[w - 1] == '0')
                --w;
            if (w == static_cast<size_t>(last_point) + 1)
                --w;
        }
    }
    if (count <= 0) {
        for (size_t i = w; i < old_len; ++i)
            text[i] = '\0';
    }
    return static_cast<short>(w);
}

// ---- tokenizing ------------------------------------------------------------

namespace {

// Where the scan of one field stands:
//
//   Name --name/value separator--> Value      Name --"("--> Bracketed --")"--> Closed
//   Value (still empty) --"'"--> Quoted --"'"--> Closed   ("''" inside stays one quote)
//   Name, Value, Closed --field separator--> Ended
//   Bracketed --field separator--> Error      Closed --other than blank--> Error
//
// A list without name/value separators starts in Value. The text ending in
// Quoted or Bracketed is an error as well.
enum class FieldState { Name, Value, Quoted, Bracketed, Closed, Ended, Error };

struct Tokenizer {
    char *text;
    size_t len;
    std::vector<std::string> nv; // name/value separators
    std::string fieldsep;
    bool squeeze;
    bool blanks_significant = false;

    bool is_fieldsep(char c) const { return c != '\0' && fieldsep.find(c) != std::string::npos; }
    bool starts_nv(char c) const
    {
        for (const auto &s : nv)
            if (!s.empty() && s[0] == c)
                return true;
        return false;
    }
};

// The separators of a call: all but the last separate a name from its value, the last separates
// fields. A positive count squeezes blanks.
Tokenizer make_tokenizer(char *text, const char *const *separators, short count, int nsep)
{
    Tokenizer tk;
    tk.text = text;
    tk.len = std::strlen(text);
    for (int i = 0; i < nsep - 1; ++i)
        tk.nv.emplace_back(separators[i] ? separators[i] : "");
    tk.fieldsep = separators[nsep - 1] ? separators[nsep - 1] : "";
    tk.squeeze = count > 0;
    tk.blanks_significant = tk.fieldsep.find_first_of(" \t") != std::string::npos;
    for (const auto &s : tk.nv)
        if (!s.empty() && s.find_first_not_of(" \t") == std::string::npos)
            tk.blanks_significant = true;
    return tk;
}

// One field as scanned, before it is written back into the text.
struct FieldScan {
    size_t start = 0;
    std::string name, value;
    FieldState state = FieldState::Name;
    int sep_index = -2;      // the output's code: -2 no separator, -1 bracketed, else its index
    bool was_quoted = false; // the value came quoted: kept as it is
    bool content = false;    // something other than blanks was seen
};

// Inside quotes: "''" is one quote, "'" closes.
void step_quoted(const Tokenizer &tk, size_t &pos, FieldScan &f)
{
    const char c = tk.text[pos];
    if (c == '\'' && pos + 1 < tk.len && tk.text[pos + 1] == '\'') {
        f.value += '\'';
        pos += 2;
    } else if (c == '\'') {
        f.state = FieldState::Closed;
        ++pos;
    } else {
        f.value += c;
        ++pos;
    }
}

// After a closing quote or bracket only blanks may come before the field separator.
void step_closed(const Tokenizer &tk, size_t &pos, FieldScan &f)
{
    const char c = tk.text[pos];
    if (tk.is_fieldsep(c))
        f.state = FieldState::Ended;
    else if (c != ' ')
        f.state = FieldState::Error;
    if (f.state != FieldState::Error)
        ++pos;
}

// In a name: an opening bracket, or a name/value separator. False when neither starts here.
bool step_name_start(const Tokenizer &tk, size_t &pos, FieldScan &f)
{
    if (tk.text[pos] == '(') {
        f.state = FieldState::Bracketed;
        f.sep_index = -1;
        f.content = true;
        ++pos;
        return true;
    }
    bool matched = false;
    for (size_t k = 0; k < tk.nv.size() && !matched; ++k) {
        const std::string &s = tk.nv[k];
        if (!s.empty() && std::strncmp(tk.text + pos, s.c_str(), s.size()) == 0) {
            f.sep_index = static_cast<int>(k);
            f.state = FieldState::Value;
            f.content = matched = true;
            pos += s.size();
        }
    }
    return matched;
}

// Inside brackets up to ")"; a field separator there is an error.
void step_bracketed(const Tokenizer &tk, size_t &pos, FieldScan &f)
{
    const char c = tk.text[pos];
    if (c == ')') {
        f.state = FieldState::Closed;
        ++pos;
    } else if (tk.is_fieldsep(c)) {
        f.state = FieldState::Error;
    } else {
        f.value += c;
        ++pos;
    }
}

// Scans one field from pos up to its end (its separator, an error or the end of the text).
void scan_field(const Tokenizer &tk, size_t &pos, FieldScan &f)
{
    const char *text = tk.text;
    while (pos < tk.len && f.state != FieldState::Ended && f.state != FieldState::Error) {
        char c = text[pos];
        // Blanks around a separator are not part of a name or value when
        // blanks themselves separate.
        if (tk.blanks_significant && f.state != FieldState::Quoted && (c == ' ' || c == '\t')) {
            size_t j = pos;
            while (j < tk.len && (text[j] == ' ' || text[j] == '\t'))
                ++j;
            if (j >= tk.len) {
                pos = j;
                return;
            }
            if (tk.is_fieldsep(text[j]) || (f.state == FieldState::Name && tk.starts_nv(text[j]))) {
                pos = j;
                continue;
            }
        }
        if (f.state == FieldState::Quoted) {
            step_quoted(tk, pos, f);
            continue;
        }
        if (f.state == FieldState::Closed) {
            step_closed(tk, pos, f);
            continue;
        }
        const bool in_name = f.state == FieldState::Name;
        if (tk.squeeze && c == ' ' && (in_name ? f.name.empty() : f.value.empty())) {
            ++pos;
            continue;
        }
        if (f.state == FieldState::Value && f.value.empty() && c == '\'') {
            f.state = FieldState::Quoted;
            f.was_quoted = f.content = true;
            ++pos;
            continue;
        }
        if (f.state == FieldState::Name && step_name_start(tk, pos, f))
            continue;
        if (f.state == FieldState::Bracketed) {
            step_bracketed(tk, pos, f);
            continue;
        }
        if (tk.is_fieldsep(c)) {
            f.state = FieldState::Ended;
            ++pos;
            continue;
        }
        (in_name ? f.name : f.value) += c;
        if (c != ' ')
            f.content = true;
        ++pos;
    }
}

// Settles the name and value texts and writes them back into the field's own span.
StrTokenField write_field(const Tokenizer &tk, FieldScan &s)
{
    char *text = tk.text;
    if (tk.squeeze || tk.blanks_significant)
        s.name = str_rtrimmed(s.name);
    if (!s.was_quoted && (tk.squeeze || tk.blanks_significant))
        s.value = str_rtrimmed(s.value);
    StrTokenField f{};
    size_t w = s.start;
    if (!s.name.empty()) {
        f.name_offset = static_cast<int16_t>(w);
        std::memcpy(text + w, s.name.data(), s.name.size());
        text[w + s.name.size()] = '\0';
        if (tk.squeeze)
            f.name_length = str_squeeze_blanks(text + w, static_cast<short>(s.name.size()), 0);
        else
            f.name_length = static_cast<int16_t>(s.name.size());
        text[w + f.name_length] = '\0';
        w += s.name.size() + 1;
    } else {
        f.name_offset = -1;
        f.name_length = 0;
    }
    if (s.value.empty() && s.sep_index == -2 && !s.name.empty()) {
        f.value_offset = static_cast<int16_t>(w - 1); // the name's terminating NUL
        f.value_length = 0;
    } else {
        f.value_offset = static_cast<int16_t>(w);
        std::memcpy(text + w, s.value.data(), s.value.size());
        text[w + s.value.size()] = '\0';
        if (tk.squeeze && !s.was_quoted)
            f.value_length = str_squeeze_blanks(text + w, static_cast<short>(s.value.size()), 0);
        else
            f.value_length = static_cast<int16_t>(s.value.size());
        text[w + f.value_length] = '\0';
    }
    f.separator = static_cast<int8_t>(s.sep_index);
    return f;
}

// The fields in a table the caller frees.
StrTokenField *field_table(const std::vector<StrTokenField> &out, Rc *result)
{
    auto *table = static_cast<StrTokenField *>(std::malloc(sizeof(StrTokenField) * out.size()));
    if (table == nullptr) {
        mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
        *result = RC_FAILED;
        return nullptr;
    }
    std::memcpy(table, out.data(), sizeof(StrTokenField) * out.size());
    return table;
}

} // namespace

StrTokenField *str_tokenize(char *text, const char *const *separators, short count, short *field_count, Rc *result)
{
    TraceScope trace("str_tokenize", 99);
    short dummy_count = 0;
    Rc dummy_result = RC_DB_ERROR;
    if (!field_count)
        field_count = &dummy_count;
    if (!result)
        result = &dummy_result;
    *field_count = 0;
    *result = RC_OK;
    if (text == nullptr || *text == '\0')
        return nullptr;
    int nsep = count < 0 ? -count : count;
    if (nsep < 1 || separators == nullptr || std::strlen(text) > 32000) {
        *result = RC_FAILED;
        return nullptr;
    }
    const Tokenizer tk = make_tokenizer(text, separators, count, nsep);

    std::vector<StrTokenField> out;
    size_t pos = 0;
    bool ended_by_sep = false;
    while (pos < tk.len) {
        FieldScan scan;
        scan.start = pos;
        scan.state = tk.nv.empty() ? FieldState::Value : FieldState::Name;
        scan_field(tk, pos, scan);
        ended_by_sep = scan.state == FieldState::Ended;
        if (scan.state == FieldState::Error || scan.state == FieldState::Quoted ||
            scan.state == FieldState::Bracketed) {
            *field_count = static_cast<short>(out.size());
            *result = RC_FAILED;
            return nullptr;
        }
        if (!ended_by_sep && !scan.content)
            break; // only spaces up to the end of the text
        out.push_back(write_field(tk, scan));
    }
    if (ended_by_sep) {
        StrTokenField f{};
        f.name_offset = -1;
        f.value_offset = static_cast<int16_t>(tk.len);
        f.separator = -2;
        out.push_back(f);
    }
    *field_count = static_cast<short>(out.size());
    if (out.empty())
        return nullptr;
    return field_table(out, result);
}

// ---- wildcards -------------------------------------------------------------

short str_wildcard_match(const char *text, const char *pattern, const char *wildcards)
{
    if (text == nullptr)
        text = "";
    if (pattern == nullptr)
        pattern = "";
    char many = wildcards && wildcards[0] ? wildcards[0] : '*';
    char one = wildcards && wildcards[0] && wildcards[1] ? wildcards[1] : '?';
    // A run is a stretch of literals after a many-character wildcard; at most
    // 19 of them may be pending.
    int runs = 0;
    for (const char *p = pattern; *p; ++p)
        if (*p == many && p[1] != '\0' && p[1] != many)
            ++runs;
    if (runs > 19)
        return 0;
    size_t t = 0, p = 0;
    size_t tn = std::strlen(text), pn = std::strlen(pattern);
    long star = -1;
    size_t mark = 0;
    while (t < tn) {
        if (p < pn && pattern[p] == many) {
            star = static_cast<long>(p++);
            mark = t;
        } else if (p < pn && (pattern[p] == one || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = static_cast<size_t>(star) + 1;
            t = ++mark;
        } else {
            return 0;
        }
    }
    while (p < pn && pattern[p] == many)
        ++p;
    return p == pn ? 1 : 0;
}

// ---- growing buffers and temporary lists -----------------------------------

Rc add_buffer(char **buffer, int32_t *length, const char *text, int32_t *capacity, int32_t step)
{
    if (text == nullptr)
        return RC_OK;
    size_t tl = std::strlen(text);
    long long need = static_cast<long long>(*length) + static_cast<long long>(tl) + 1;
    if (need > 32767) {
        mess_report("S-0218-COMM-TOO_LONG_STRING", kArea, 2, "the text", "32767 characters");
        return RC_FAILED;
    }
    if (*buffer == nullptr || *capacity < need) {
        long long cap = static_cast<long long>(*capacity) + (step > 0 ? step : 0);
        if (cap < need)
            cap = need;
        char *grown;
        if (*buffer == nullptr || *capacity == 0) {
            grown = static_cast<char *>(std::calloc(1, static_cast<size_t>(cap)));
            if (grown && *buffer && *length > 0)
                std::memcpy(grown, *buffer, static_cast<size_t>(*length));
            if (grown && *buffer)
                std::free(*buffer);
        } else {
            grown = static_cast<char *>(std::realloc(*buffer, static_cast<size_t>(cap)));
        }
        if (grown == nullptr) {
            mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
            return RC_FAILED;
        }
        *buffer = grown;
        *capacity = static_cast<int32_t>(cap);
    }
    std::memcpy(*buffer + *length, text, tl + 1);
    *length += static_cast<int32_t>(tl);
    return RC_OK;
}

Rc add_to_temp_list(TempListNode **list, const void *record, int32_t size)
{
    if (size < 0)
        size = 0;
    auto *node = static_cast<TempListNode *>(std::calloc(1, sizeof(TempListNode) + static_cast<size_t>(size)));
    if (node == nullptr) {
        mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
        return RC_FAILED;
    }
    if (record != nullptr && size > 0)
        std::memcpy(node->record(), record, static_cast<size_t>(size));
    TempListNode **link = list;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = node;
    return RC_OK;
}

void temp_list_free(TempListNode *first)
{
    while (first != nullptr) {
        TempListNode *next = first->next;
        std::free(first);
        first = next;
    }
}
