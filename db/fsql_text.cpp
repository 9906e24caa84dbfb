// db/fsql_text.cpp - LIKE patterns, optional sections, statement normalisation.
//
// Sections: a section is produced at most once. (A marker that occurs k times in
// a text must not make a section repeat k times: each kept section appears once.)
#include "db/fsql_text.h"

#include "core/mess.h"
#include "core/result.h"
#include "platform/esql/esql.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool is_name_start(unsigned char c)
{
    return std::isalpha(c) || c == '_';
}
bool is_name_char(unsigned char c)
{
    return std::isalnum(c) || c == '_';
}

// Reads the marker that starts at text[i] == '&'; false for an ordinary "&".
// The name is kept for named markers only; a numbered one has its number
// (-1 when its digits are too many to be a list position).
bool read_marker(const std::string &text, size_t i, fsql::Marker &m)
{
    size_t j = i + 1;
    const size_t n = text.size();
    if (j >= n)
        return false;
    unsigned char c = static_cast<unsigned char>(text[j]);
    if (c >= '0' && c <= '9') {
        long number = 0;
        for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j)
            if (j - i <= 9)
                number = number * 10 + (text[j] - '0');
        m.numbered = true;
        m.number = j - i - 1 > 9 ? -1 : number;
        m.name.clear();
    } else if (is_name_start(c)) {
        while (j < n && is_name_char(static_cast<unsigned char>(text[j])))
            ++j;
        m.numbered = false;
        m.number = 0;
        m.name.assign(text, i + 1, j - i - 1);
    } else {
        return false;
    }
    m.pos = i;
    m.len = j - i;
    return true;
}

// Expands text[i..] up to the "]" that closes the current depth (or the end at
// depth 0). Returns the number of markers with a value that the produced text holds.
struct Expander {
    const std::string &text;
    const std::function<bool(const fsql::Marker &)> &has_value;
    int depth = 0;

    fsql::SectionResult run(size_t &i, std::string &out, int &valued)
    {
        fsql::Marker m{};
        while (i < text.size()) {
            char c = text[i];
            if (c == '\\') {
                if (i + 1 < text.size())
                    out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '[') {
                ++i;
                std::string inner;
                int inner_valued = 0;
                ++depth;
                fsql::SectionResult r = run(i, inner, inner_valued);
                --depth;
                if (r != fsql::SectionResult::ok)
                    return r;
                if (i >= text.size() || text[i] != ']')
                    return fsql::SectionResult::unclosed_open;
                ++i;
                if (inner_valued > 0) {
                    out += inner;
                    valued += inner_valued;
                }
                continue;
            }
            if (c == ']') {
                if (depth == 0)
                    return fsql::SectionResult::unbalanced_close;
                return fsql::SectionResult::ok; // caller consumes it
            }
            if (c == '&' && read_marker(text, i, m)) {
                m.outside = depth == 0;
                bool v = has_value(m);
                if (v || depth == 0)
                    out.append(text, i, m.len);
                if (v)
                    ++valued;
                i += m.len;
                continue;
            }
            out += c;
            ++i;
        }
        return depth == 0 ? fsql::SectionResult::ok : fsql::SectionResult::unclosed_open;
    }
};

} // namespace

namespace fsql {

SectionResult list_markers(const std::string &text, std::vector<Marker> &out)
{
    out.clear();
    out.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '&')));
    int depth = 0;
    Marker m{};
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        // Only a backslash, a bracket or an "&" matters here (the library's
        // scan stops at a NUL too, which is stepped over).
        i += std::strcspn(text.c_str() + i, "\\[]&");
        if (i >= n)
            break;
        const char c = text[i];
        if (c == '\0') {
            ++i;
            continue;
        }
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == '[') {
            ++depth;
            ++i;
            continue;
        }
        if (c == ']') {
            if (--depth < 0)
                return SectionResult::unbalanced_close;
            ++i;
            continue;
        }
        if (c == '&' && read_marker(text, i, m)) {
            m.outside = depth == 0;
            out.push_back(m);
            i += m.len;
            continue;
        }
        ++i;
    }
    return SectionResult::ok;
}

SectionResult expand_sections(const std::string &text, const std::function<bool(const Marker &)> &has_value,
                              std::string &out)
{
    out.clear();
    Expander e{text, has_value};
    size_t i = 0;
    int valued = 0;
    return e.run(i, out, valued);
}

namespace {

// The bytes normalise_statement copies without a second look: ASCII other
// than blanks and quotes.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x80; ++c)
        t[static_cast<std::size_t>(c)] = !(c == ' ' || (c >= '\t' && c <= '\r') || c == '\'' || c == '"');
    return t;
}();

} // namespace

// The texts compared here are long (a select names every column) and are
// normalised on every open of a cursor, so the scan works on bytes: ASCII
// blanks and small letters are told apart without the locale, quoted
// literals are copied whole. The result is never longer than the text.
std::string normalise_statement(const std::string &text)
{
    std::string out(text.size(), '\0');
    const char *p = text.data();
    const char *const end = p + text.size();
    char *const first = out.data();
    char *o = first;
    bool pending_blank = false;
    while (p < end) {
        if (!pending_blank) {
            // The run of plain ASCII (no blank, no quote) goes out folded.
            while (p < end && kPlain[static_cast<unsigned char>(*p)]) {
                const char c = *p++;
                *o++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
            }
            if (p == end)
                break;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool blank = c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : std::isspace(c) != 0;
        if (blank) {
            pending_blank = o != first;
            ++p;
            continue;
        }
        if (pending_blank && c != ',' && c != '.' && c != '/' && c != ':' && c != ';' && c != '\0')
            *o++ = ' ';
        pending_blank = false;
        if (c == '\'' || c == '"') {
            // A quoted literal or name is kept byte for byte; a doubled quote
            // stays inside it; an unclosed one runs to the end.
            const char *q = p + 1;
            for (;;) {
                q = static_cast<const char *>(std::memchr(q, c, static_cast<size_t>(end - q)));
                if (q == nullptr) {
                    q = end;
                    break;
                }
                if (q + 1 < end && static_cast<unsigned char>(q[1]) == c) {
                    q += 2;
                    continue;
                }
                ++q;
                break;
            }
            std::memcpy(o, p, static_cast<size_t>(q - p));
            o += q - p;
            p = q;
            continue;
        }
        // An ASCII character other than a small letter is its own capital.
        *o++ = c < 0x80 ? static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c)
                        : static_cast<char>(std::toupper(c));
        ++p;
    }
    out.resize(static_cast<size_t>(o - first));
    return out;
}

bool valid_identifier(const std::string &name)
{
    return esql_valid_identifier(name); // one rule for every layer
}

} // namespace fsql

Rc FSQL_WildCard(char *text, char **like, short *wildcard)
{
    *like = nullptr;
    *wildcard = 0;
    if (text == nullptr)
        text = const_cast<char *>("");
    {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            --n;
        if (n == 2 && text[0] == '"' && text[1] == '"')
            std::strcpy(text, " ");
    }
    size_t len = std::strlen(text);
    char *out = static_cast<char *>(std::calloc(2 * len + 2, 1));
    if (out == nullptr) {
        return mess_report("S-0200-COMM-NOMEMORY", "Transactions");
    }
    bool has_wild = false;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] == '*' || text[i] == '?') {
            has_wild = true;
            break;
        }
    }
    size_t o = 0;
    for (size_t i = 0; i < len; ++i) {
        char c = text[i];
        if (c == '\\') {
            if (i + 1 < len)
                out[o++] = text[++i];
            continue;
        }
        if (has_wild) {
            if (c == '*') {
                out[o++] = '%';
                continue;
            }
            if (c == '?') {
                out[o++] = '_';
                continue;
            }
            if (c == '%' || c == '_' || c == '/')
                out[o++] = '/';
        }
        out[o++] = c;
    }
    *like = out;
    *wildcard = has_wild ? 1 : 0;
    return RC_OK;
}

const char *FSQL_GetLikeEscape(short op)
{
    return op >= 2 ? " escape '/'" : "";
}
const char *FSQL_GetColumnFunc()
{
    return "";
}
const char *FSQL_GetParamMarker()
{
    return "?";
}
