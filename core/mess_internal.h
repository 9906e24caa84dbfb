// core/mess_internal.h - what the message files share inside core/.
//
// Not for use outside the message module (mess_*.cpp).
#pragma once

#include "core/mess.h"
#include "core/result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class MessKind { Notification = 0, Error = 1, Question = 2 };

// A code line of a held catalogue: the code as an entry takes it, the offset
// of the line after it, and the entry once it has been asked for.
struct MessCode {
    std::string_view code;
    std::size_t text_at = 0;
    std::unique_ptr<MessEntry> entry;
};

// A catalogue file held as read; its codes are listed at the first look-up
// and an entry's text is built when the entry is first asked for.
struct MessCatalogue {
    std::string data;
    std::vector<MessCode> codes; // file order, the first line left out
    bool listed = false;
    char direction = '0';
};

struct MessArgs {
    int count = 0;
    const char *values[5] = {};
};

constexpr std::size_t MESS_LIMIT_SHORT = 249;
constexpr std::size_t MESS_LIMIT_LONG = 6599;

MessCatalogue &mess_catalogue(MessKind kind);
void mess_set_loaded(bool loaded);
// Reads one catalogue file into cat, checking it as mess_load_catalogue does
// (the same reports); cat is left as it was on failure. 1 or 3.
Rc mess_hold_catalogue(const char *path, MessCatalogue &cat);
const MessEntry *mess_find(MessKind kind, const char *code);
// The entry text with its placeholders replaced, cut at limit characters.
std::string mess_substitute(const std::string &text, std::size_t limit, const MessArgs &args);
// Header into slot 0, the laid-out text from slot `start`; returns the line
// count. found tells whether the code has an entry.
int mess_lay_out(MessKind kind, const char *code, const char *area, std::size_t limit, int start, const MessArgs &args,
                 MessLine *lines, bool *found = nullptr);

// Hands lines to display_error_int, or to standard error when no display
// set is installed.
void mess_show_now(const MessLine *lines, int count);

// Message files (mess_files.cpp).
void mess_files_init();
// Appends lines to the current buffering level's stretch. 1 or 3.
Rc S_MESS_PutMessageToBuffer(const MessLine *lines, int count);
