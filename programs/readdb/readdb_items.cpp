// programs/readdb/readdb_items.cpp - splitting statements into items, and the
// small text helpers the loader's parsers share.
#include "programs/readdb/readdb_items.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/result.h"
#include "core/texthelp.h"

// Cuts the text of one job-file statement into JobItem records, and offers small trim and split
// helpers beside that. ldr_split_items first gets raw pieces cut at unquoted commas, trims each
// one, then reads a name and a value written in parentheses, in quotes or plain. It stops at the
// first unreadable piece with a message in error, and items then still holds the pieces read
// before it. The functions keep no state between calls.
std::string ldr_squeeze(const std::string &text)
{
    std::vector<char> buf(text.begin(), text.end());
    // str_squeeze_blanks works in place on a C string, so the copy needs its own terminator; the
    // result ends at the first NUL.
    buf.push_back('\0');
    str_squeeze_blanks(buf.data(), 0, 0);
    return std::string(buf.data());
}

std::string ldr_trim(const std::string &text)
{
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

std::vector<std::string> ldr_split(const std::string &text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = text.find(separator, start);
        // Empty pieces are kept so that callers can check the count: "a::b" gives "a", "" and "b",
        // and an empty text gives one empty piece.
        out.push_back(ldr_trim(text.substr(start, p == std::string::npos ? std::string::npos : p - start)));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return out;
}

std::vector<std::string> ldr_words(const std::string &text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A run of blanks yields no empty word, unlike ldr_split.
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        out.push_back(w);
    return out;
}

namespace {

// Splits into raw pieces at "," outside quotes.
std::vector<std::string> raw_pieces(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips the flag twice, so 'it''s, ok' stays one piece.
        if (c == '\'')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Reads a quoted value starting at text[pos] == '\''; false when the quote
// does not close or something other than blanks follows it.
bool read_quoted(const std::string &text, size_t pos, std::string &value)
{
    value.clear();
    size_t i = pos + 1;
    while (i < text.size()) {
        if (text[i] == '\'') {
            // The doubled quote has to be tested before the closing one, or 'it''s' would end
            // after "it" and fail on the text behind it.
            if (i + 1 < text.size() && text[i + 1] == '\'') {
                value += '\'';
                i += 2;
                continue;
            }
            for (size_t k = i + 1; k < text.size(); ++k)
                if (text[k] != ' ')
                    return false;
            return true;
        }
        value += text[i++];
    }
    return false;
}

} // namespace

Rc ldr_split_items(const std::string &text, std::vector<JobItem> &items, std::string &error)
{
    items.clear();
    for (const std::string &raw : raw_pieces(text)) {
        std::string piece = ldr_trim(raw);
        JobItem item;
        size_t i = 0;
        // The name ends at the first of these characters, so A='x', A 'x' and A x all give the
        // name A and differ in equals and quoted.
        while (i < piece.size() && piece[i] != '=' && piece[i] != ' ' && piece[i] != '(' && piece[i] != '\'')
            ++i;
        item.name = piece.substr(0, i);
        if (i < piece.size() && piece[i] == '(') {
            size_t close = piece.find(')', i);
            if (close == std::string::npos || !ldr_trim(piece.substr(close + 1)).empty()) {
                error = "Syntax error in : " + piece + "\n";
                return RC_FAILED;
            }
            item.value = ldr_trim(piece.substr(i + 1, close - i - 1));
            // Counts as given with "=", so N(5) and N=5 yield the same item.
            item.equals = true;
        } else {
            while (i < piece.size() && piece[i] == ' ')
                ++i;
            if (i < piece.size() && piece[i] == '=') {
                item.equals = true;
                ++i;
                while (i < piece.size() && piece[i] == ' ')
                    ++i;
            }
            std::string rest = piece.substr(i);
            if (!rest.empty() && rest[0] == '\'') {
                if (!read_quoted(rest, 0, item.value)) {
                    error = "Syntax error in : " + piece + "\n";
                    return RC_FAILED;
                }
                item.quoted = true;
            } else {
                item.value = ldr_trim(rest);
            }
        }
        // An empty quoted value is a real item; two commas in a row or an empty text end up here.
        if (item.name.empty() && item.value.empty() && !item.quoted) {
            error = "Syntax error in the job definition - empty field\n";
            return RC_FAILED;
        }
        items.push_back(item);
    }
    return RC_OK;
}
