// core/mess_internal.h - what the message files share inside core/.
//
// Not for use outside the message module (mess_*.cpp).
#pragma once

#include "core/mess.h"
#include "core/result.h"

#include <cstddef>
#include <string>
#include <vector>

enum class MessKind { Notification = 0, Error = 1, Question = 2 };

struct MessCatalogue {
    std::vector<MessEntry> entries;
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
