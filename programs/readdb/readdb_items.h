// programs/readdb/readdb_items.h - items of a job-file statement.
//
// A statement is a list of items separated by "," outside quotes; an item is
// a name, optionally followed by "=" or a blank and a value. A quoted value
// runs to its closing quote (two quotes stand for one); a "(" in a name opens
// a value that runs to ")".
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct JobItem {
    std::string name;
    std::string value;
    bool equals = false; // name and value were separated by "="
    bool quoted = false;
};

// 1 and the items; 3 with a message for an unreadable or empty item.
Rc ldr_split_items(const std::string &text, std::vector<JobItem> &items, std::string &error);
// Normalises blanks as the shared squeezer does.
std::string ldr_squeeze(const std::string &text);
// Splits at a separator character (no quoting); pieces trimmed.
std::vector<std::string> ldr_split(const std::string &text, char separator);
// Words separated by blanks.
std::vector<std::string> ldr_words(const std::string &text);
std::string ldr_trim(const std::string &text);
