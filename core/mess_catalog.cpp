// core/mess_catalog.cpp - message catalogues: loading, lookup, substitution
// and layout into 80-byte line slots.
//
// Catalogue file: first line's first character is the direction flag ("1"
// right-to-left); each entry is a line "@CODE" followed by its text lines.
// An entry's text is its lines joined by newlines, at most 499 characters.
#include "core/mess_internal.h"
#include "core/result.h"

#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

MessCatalogue g_catalogues[3];
bool g_loaded = false;
// Listing the codes and building entries happen at look-ups, which any
// thread may make.
std::mutex g_lookup_mutex;

void put_line(MessLine *lines, int index, const std::string &text)
{
    std::memset(lines[index], 0, MESS_LINE_LEN);
    std::memcpy(lines[index], text.data(), std::min<std::size_t>(text.size(), MESS_LINE_LEN - 1));
}

} // namespace

MessCatalogue &mess_catalogue(MessKind kind)
{
    return g_catalogues[static_cast<int>(kind)];
}

bool mess_loaded()
{
    return g_loaded;
}

void mess_set_loaded(bool loaded)
{
    g_loaded = loaded;
}

void mess_free()
{
    const std::lock_guard<std::mutex> lock(g_lookup_mutex);
    for (MessCatalogue &c : g_catalogues) {
        c.codes.clear();
        c.codes.shrink_to_fit();
        c.listed = false;
        c.data.clear();
        c.data.shrink_to_fit();
        c.direction = '0';
    }
    g_loaded = false;
}

namespace {

// The whole file, or false when it cannot be opened.
bool read_whole(const char *path, std::string &data)
{
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    std::fclose(f);
    return true;
}

// The next line as a line reader gives it: up to the next line feed (none
// after a final one), a carriage return before the line feed cut.
bool next_line(std::string_view data, std::size_t &at, std::string_view &line)
{
    if (at >= data.size())
        return false;
    const std::size_t feed = data.find('\n', at);
    const std::size_t end = feed == std::string_view::npos ? data.size() : feed;
    line = data.substr(at, end - at);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    at = end + 1;
    return true;
}

// One line of an entry's text appended with its line feed: a right-to-left
// line without its leading blanks, a line past the entry's room left out.
void append_entry_line(std::string &text, std::string_view l, char direction)
{
    if (direction == '1') {
        const std::size_t text_start = l.find_first_not_of(' ');
        l.remove_prefix(text_start == std::string_view::npos ? l.size() : text_start);
    }
    if (text.size() + l.size() + 1 < MESS_TEXT_LEN + 1) {
        text.append(l);
        text += '\n';
    }
}

} // namespace

Rc mess_load_catalogue(const char *path, std::vector<MessEntry> *table, char *direction)
{
    TraceScope trace("mess_load_catalogue");
    std::string data;
    if (!read_whole(path, data)) {
        const std::string area = std::string("file ") + path + " not found";
        return mess_report("E-0000-MESS-FILE_NOT_FOUND", area.c_str(), 0);
    }
    const auto is_code = [](std::string_view l) { return !l.empty() && l[0] == '@'; };
    std::vector<MessEntry> entries;
    // The current entry's text, given to it whole when the next code (or the
    // end) closes it, without its last line feed.
    std::string text;
    auto close_entry = [&entries, &text] {
        if (entries.empty())
            return;
        if (!text.empty())
            text.pop_back();
        entries.back().text = text;
        text.clear();
    };
    std::size_t at = 0;
    std::string_view l;
    long codes = 0;
    char dir = '0';
    if (next_line(data, at, l)) {
        dir = l.empty() ? '0' : l[0];
        codes += is_code(l) ? 1 : 0; // the first line only sets the direction
    }
    while (next_line(data, at, l)) {
        if (is_code(l)) {
            ++codes;
            close_entry();
            // The code ends at the line's first NUL, as a C string would.
            std::string code = str_rtrimmed(std::string(l.substr(1, l.find('\0') - 1)));
            if (code.size() > MESS_CODE_LEN)
                code.resize(MESS_CODE_LEN);
            entries.push_back({std::move(code), {}});
            continue;
        }
        if (entries.empty())
            continue;
        append_entry_line(text, l, dir);
    }
    if (codes == 0) {
        const std::string shown = std::string(path) + " is empty";
        mess_pause_text(shown.c_str());
        return RC_FAILED;
    }
    close_entry();
    *table = std::move(entries);
    *direction = dir;
    return RC_OK;
}

namespace {

bool is_code_line(std::string_view line)
{
    return !line.empty() && line[0] == '@';
}

// A code line's code as its entry takes it: up to the line's first NUL, as a
// C string would end, trailing blanks cut, at most MESS_CODE_LEN characters.
std::string_view code_of_line(std::string_view line)
{
    std::string_view code = line.substr(1, line.find('\0') - 1);
    const std::size_t last = code.find_last_not_of(' ');
    code = code.substr(0, last == std::string_view::npos ? 0 : last + 1);
    return code.substr(0, MESS_CODE_LEN);
}

// The code lines after the first line, in file order.
void list_codes(MessCatalogue &cat)
{
    const std::string_view data = cat.data;
    std::size_t at = 0;
    std::string_view l;
    (void)next_line(data, at, l); // the direction
    while (at < data.size()) {
        if (data[at] == '@') {
            (void)next_line(data, at, l);
            cat.codes.push_back({code_of_line(l), at, nullptr});
            continue;
        }
        const std::size_t feed = data.find('\n', at);
        at = feed == std::string_view::npos ? data.size() : feed + 1;
    }
    cat.listed = true;
}

// The text of the entry whose lines start at `at`: its lines up to the next
// code line joined by line feeds, right-to-left lines without their leading
// blanks, the lines past the entry's room left out.
std::string entry_text(std::string_view data, std::size_t at, char direction)
{
    std::string text;
    std::string_view l;
    while (next_line(data, at, l) && !is_code_line(l))
        append_entry_line(text, l, direction);
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

Rc mess_hold_catalogue(const char *path, MessCatalogue &cat)
{
    TraceScope trace("mess_load_catalogue");
    std::string data;
    if (!read_whole(path, data)) {
        const std::string area = std::string("file ") + path + " not found";
        return mess_report("E-0000-MESS-FILE_NOT_FOUND", area.c_str(), 0);
    }
    // Some line, the first one included, must be a code line.
    if (!(is_code_line(data) || data.find("\n@") != std::string::npos)) {
        const std::string shown = std::string(path) + " is empty";
        mess_pause_text(shown.c_str());
        return RC_FAILED;
    }
    std::size_t at = 0;
    std::string_view first;
    (void)next_line(data, at, first);
    const char direction = first.empty() ? '0' : first[0];
    const std::lock_guard<std::mutex> lock(g_lookup_mutex);
    cat.codes.clear();
    cat.listed = false;
    cat.data = std::move(data);
    cat.direction = direction;
    return RC_OK;
}

const MessEntry *mess_find(MessKind kind, const char *code)
{
    const std::string key = str_rtrimmed(code);
    MessCatalogue &cat = mess_catalogue(kind);
    const std::lock_guard<std::mutex> lock(g_lookup_mutex);
    if (!cat.listed)
        list_codes(cat);
    for (MessCode &c : cat.codes) {
        if (c.code != key)
            continue;
        if (!c.entry)
            c.entry = std::make_unique<MessEntry>(
                MessEntry{std::string(c.code), entry_text(cat.data, c.text_at, cat.direction)});
        return c.entry.get();
    }
    return nullptr;
}

std::string mess_substitute(const std::string &text, std::size_t limit, const MessArgs &args)
{
    std::vector<std::string> usable;
    for (int i = 0; i < args.count && i < 5 && args.values[i]; ++i)
        usable.push_back(str_rtrimmed(args.values[i]));

    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < limit;) {
        if (text[i] == '?' && i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!')) {
            if (i + 2 < text.size()) {
                const char d = text[i + 2];
                if (d >= '1' && d <= '5' && static_cast<std::size_t>(d - '1') < usable.size())
                    out += usable[static_cast<std::size_t>(d - '1')];
            }
            i += 3;
            continue;
        }
        out += text[i++];
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

int mess_lay_out(MessKind kind, const char *code, const char *area, std::size_t limit, int start, const MessArgs &args,
                 MessLine *lines, bool *found)
{
    const std::string header = str_rtrimmed(code) + "  " + (area ? area : "");
    put_line(lines, 0, header);
    const MessEntry *entry = mess_find(kind, code);
    if (found)
        *found = entry != nullptr;
    if (!entry)
        return 1;

    const bool rtl = mess_catalogue(kind).direction == '1';
    const std::string text = mess_substitute(entry->text, limit, args);
    int n = start;
    int paragraph_start = n;
    std::string current;
    auto flush = [&](bool end_of_paragraph) {
        if (n >= MESS_MAX_LINES)
            return;
        std::string l = current;
        if (rtl) {
            str_rtrim(l);
            if (l.size() < MESS_LINE_LEN - 1)
                l.insert(0, MESS_LINE_LEN - 1 - l.size(), ' ');
        }
        put_line(lines, n++, l);
        current.clear();
        // Right-to-left paragraphs read last part first.
        if (end_of_paragraph && rtl)
            std::reverse(lines + paragraph_start, lines + n);
        if (end_of_paragraph)
            paragraph_start = n;
    };
    for (std::size_t i = 0; i < text.size() && n < MESS_MAX_LINES; ++i) {
        if (text[i] == '\n') {
            flush(true);
            continue;
        }
        if (current.size() == MESS_LINE_LEN - 1)
            flush(false);
        current += text[i];
    }
    if (!current.empty() && n < MESS_MAX_LINES)
        flush(true);
    else if (rtl && paragraph_start < n)
        std::reverse(lines + paragraph_start, lines + n);
    return n;
}
