// core/errlog.h - the error log "pirlaerr.log" in the work directory.
//
// Every program appends its severe errors, debug entries and (trace mode Y)
// its call trail to one text file. An entry is: 45 '*', the local time, 45 '*',
// the text, 45 '-', then the trace listing (oldest call first). The file is
// opened, written and closed for every entry, so processes sharing a work
// directory append in turn. At 4,096,000 bytes it is moved to "pirlaerr.bak"
// before the next write.
//
// A log that cannot be opened is not reported (that would loop): the failure
// is shown through the mess_proj_pause hook and the entry is lost.
#pragma once

#include <cstdio>
#include <string>

constexpr long ERRLOG_ROTATE_SIZE = 4096000;
constexpr std::size_t ERRLOG_PATH_LEN = 261;

// Builds the log path into path (at least ERRLOG_PATH_LEN bytes) and rotates
// the file when it has reached the limit.
void errlog_path(char *path);
// The same, as a string.
std::string errlog_path_string();

// Appends one entry with the text. Returns the result of closing the file
// (0 ok, EOF on failure; also EOF when the log could not be opened).
int errlog_write(const char *text);
// Writes items 1 to 6 of an entry to an open stream.
void errlog_put_entry(FILE *file, const char *text);
// Appends an entry with a failed statement's text followed by the dump of its
// descriptor area (made by the SQL layer).
void errlog_write_sql(const char *statement, const char *descriptor_dump);
// Appends one raw line (trace trail lines); shows the failure like errlog_write.
void errlog_append_line(const std::string &line);

// Whether a statement that failed as a duplicate key is also logged (1 at load).
[[nodiscard]] short get_sql_log_flag();
void set_sql_log_flag(short value);
