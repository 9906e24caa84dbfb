// api/retrieve/api_statement.h - checks of statement texts that callers hand in.
#pragma once

namespace api {

// True when the text holds at most one statement: nothing but blanks and
// comments after a ";" outside quotes and comments.
bool single_statement(const char *text);
// True when the text's first word is SELECT.
bool is_select(const char *text);

} // namespace api
