// programs/readdb/readdb_state.cpp - the loader's run state, result classes,
// message reporter and the trace, batch and report logs.
//
// Every message of the loader goes through put_message: the console sees it
// when its class reaches the print level (results 12 and 14 never), the
// report file "load_rep.log" while a report switch is on, and the batch log
// "out_file.log" in BATCH mode. The trace log "loadtrace.log" holds one line
// per statement; its last line is rewritten (through "loadtrtmp.log") when
// the statement ends.
//
// An abort rolls the open work back before it disconnects: a disconnect
// commits, and nothing half loaded may stay.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "core/privfile.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/syserr.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "programs/readdb/readdb.h"

namespace {

// One keyword of the job language and the code reserved() hands back for it. Code 0 is kept out of
// the table because reserved() uses it for "not a keyword".
struct Word {
    const char *word;
    short code;
};

// New words must be entered in upper case: the second search of reserved() compares against
// upper-cased input, so a lower-case entry would match only its exact spelling.
const Word kReserved[] = {
    {"ADD", 20},           {"MOD", 21},
    {"AMD", 22},           {"DEL", 23},
    {"REVERSE", 30},       {"HEX", 31},
    {"CODED", 32},         {"NONPRINT", 33},
    {"TRUNC", 40},         {"ROUND", 41},
    {"NEVER", 1000},       {"MAJOR", 72},
    {"MINOR", 13},         {"LOAD", 60},
    {"UNLOAD", 61},        {"DATE", 50},
    {"FLOAT", 51},         {"$TABLE", 101},
    {"$RENAME", 102},      {"$FILE", 103},
    {"$FORMAT", 104},      {"$OPER_DEFAULT", 105},
    {"$OPER_COLUMN", 106}, {"$OPER_EXPR", 107},
    {"$ALL_EXCEPT", 108},  {"$UPDT_COND", 109},
    {"$DEFAULT", 110},     {"$WORK_CTRL", 111},
    {"$SELECT", 112},      {"$FORCE", 113},
    {"$VIRTUAL", 114},     {"CHAR", 115},
    {"INT2", 116},         {"INT4", 117},
    {"FLOAT4", 118},       {"FLOAT8", 119},
    {"ONLINE", 120},       {"BATCH", 121},
    {"$MODE", 122},        {"ONLY", 123},
    {"ALL", 124},          {"$EXCEPT", 125},
    {"$CHECK", 126},       {"HEBCONVERT", 127},
    {"$TRANSACTION", 128}, {"CASE", 129},
    {"UPPER", 130},        {"LOWER", 131},
    {"$NO_STR_DATE", 132},
};

const char *kTraceLog = "loadtrace.log";
const char *kTraceTmp = "loadtrace.log.XXXXXX"; // named in messages only
const size_t kTraceWidth = 78;

// Overwrites part of a line at a fixed column. A line that is too short is padded with blanks
// first, since replace() throws when the column lies past the end: "SUCCESSFUL" at column 50 of a
// 40-character line grows it to 60.
void place(std::string &line, size_t column, const std::string &text)
{
    if (line.size() < column + text.size())
        line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

// Last step of every trace file failure; it does not return. errno is read while the message text
// is built, before the output calls can change it, so callers must come here straight after the
// failing call.
[[noreturn]] void trace_open_failed(const char *name)
{
    put_message(LDR_ERR, ldr_fmt("%s file can not be open\nSystem message:%s\n", name, std::strerror(errno)));
    ldr_state().trace_on = false;
    rollback_after_failure();
    disconnect_at_end();
    std::exit(1);
}

} // namespace

// The one state object of the process, built on the first call. The functions here hold a
// reference to it, so a change made by one is seen by the others.
RunState &ldr_state()
{
    static RunState state;
    return state;
}

bool ldr_online()
{
    return settings_get()->console_attended != 0;
}

// Formats twice: the first pass only measures, the second writes. Each pass uses up its va_list,
// hence the copy. For "%ld" with 250 the first pass gives 3, and the second is told 4 to leave
// room for the closing NUL. A formatting error gives an empty string.
std::string ldr_fmt(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// Tries the spelling as given, then upper-cased, so "trunc" misses at first and then finds TRUNC
// with code 40. A null or empty word gives 0, like an unknown one.
short reserved(const char *word)
{
    if (word == nullptr || *word == '\0')
        return 0;
    for (const Word &w : kReserved)
        if (std::strcmp(w.word, word) == 0)
            return w.code;
    std::string upper = word;
    // The cast matters where char is signed: toupper() is undefined for negative values other than
    // EOF, which bytes above 127 would become.
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Word &w : kReserved)
        if (upper == w.word)
            return w.code;
    return 0;
}

// Folds result codes into the few classes that err_ok and put_message compare with their levels by
// >=. A code that is not listed counts as LDR_MAJOR, so a new mild result needs its own case here.
short specify_error(short result)
{
    switch (result) {
    case LDR_OK:
        return LDR_CLASS_OK;
    case LDR_DUP:
    case LDR_NOTFOUND:
    case LDR_REPORT:
    case LDR_WARN:
    case LDR_CODEMSG:
        return LDR_WARN;
    case LDR_END:
        return LDR_END;
    default:
        return LDR_MAJOR;
    }
}

// Returns 1 to carry on and 0 to stop. The abort level is tested before the error level, so a
// class that reaches both sets abort_flag; the caller needs that flag to tell an abort from an
// ordinary stop or the end of input.
short err_ok(short result)
{
    RunState &rs = ldr_state();
    short cls = specify_error(result);
    if (cls == LDR_END)
        return 0;
    if (cls >= rs.abort_level) {
        rs.abort_flag = 1;
        return 0;
    }
    if (cls >= rs.error_level)
        return 0;
    return 1;
}

// On POSIX systems fopen() can open a directory for reading and only the reads fail, so a
// directory is turned into an open failure here. errno is set after fclose(), which may change it.
FILE *ldr_open_input(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "r");
    struct stat st;
    if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

void ldr_console(const std::string &text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Called for each unloaded record, so it flushes only on every 256th call. The counter runs on
// across statements.
void ldr_progress(const std::string &text)
{
    static unsigned count = 0;
    std::fputs(text.c_str(), stdout);
    if (++count % 256 == 0)
        std::fflush(stdout);
}

void ldr_report_file(const std::string &text)
{
    RunState &rs = ldr_state();
    if (rs.report != nullptr) {
        std::fputs(text.c_str(), rs.report);
        std::fflush(rs.report);
    }
}

void ldr_batch_log(const std::string &text)
{
    if (ldr_online())
        return;
    FILE *f = private_fopen("out_file.log", "a");
    if (f == nullptr)
        return;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// The print level comes first and holds for all three outputs: a message below it reaches neither
// the console nor the logs. LDR_REPORT and LDR_CODEMSG pass as warnings but skip the console.
void put_message(short result, const std::string &text)
{
    RunState &rs = ldr_state();
    if (specify_error(result) < rs.print_level)
        return;
    if (result != LDR_REPORT && result != LDR_CODEMSG)
        ldr_console(text);
    if (rs.prn_mes || rs.prn_err)
        ldr_report_file(text);
    ldr_batch_log(text);
}

// Closes the trace line as an error before the database work. The run may fail before it has
// connected, hence the test. If the trace cannot be rewritten, trace_open_failed ends the process
// from within the first call.
void ldr_abort_run()
{
    ldr_trace_end(false, -1);
    // Disconnecting commits: whatever the aborted statement left open goes first.
    if (esql_connected()) {
        rollback_after_failure();
        disconnect_at_end();
    }
    ldr_release_run();
    std::exit(1);
}

void ldr_trace_begin(const char *operation, const std::string &oper_default, const std::string &table,
                     const std::string &file)
{
    RunState &rs = ldr_state();
    if (!rs.trace_on)
        return;
    // Fields are placed from left to right and a later one wins: a 39-character table name from
    // column 14 runs to column 52, and the file name at 35 replaces its tail.
    std::string line(kTraceWidth, ' ');
    place(line, 0, operation);
    bool load = std::strcmp(operation, "LOAD") == 0;
    bool delete_all = std::strcmp(operation, "DELETE ALL") == 0;
    if (load)
        place(line, 6, oper_default.empty() ? std::string("ADD") : oper_default.substr(0, 9));
    std::string t = table.empty() ? std::string("SELECT") : table.substr(0, 39);
    place(line, 14, t);
    if (!delete_all)
        place(line, 35, file.empty() ? t : file.substr(0, 39));
    // The first statement of a run empties the old log and later ones append. trace_started is set
    // only after a successful open, and it also keeps ldr_trace_end from marking a line left by an
    // earlier run.
    FILE *f = private_fopen(kTraceLog, rs.trace_started ? "a" : "w");
    if (f == nullptr)
        trace_open_failed(kTraceLog);
    rs.trace_started = true;
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
}

// Completes the last line of the log, so it must follow the ldr_trace_begin of the same statement
// with no other begin between. A count of -1 leaves the number out; on failure the count is
// ignored.
void ldr_trace_end(bool success, long count)
{
    RunState &rs = ldr_state();
    if (!rs.trace_on || !rs.trace_started)
        return;
    std::ifstream in(kTraceLog);
    if (!in)
        trace_open_failed(kTraceLog);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    in.close();
    if (!lines.empty()) {
        std::string &last = lines.back();
        if (success) {
            place(last, 50, "SUCCESSFUL");
            place(last, 63, "PROCESSED");
            // From column 73 the 78-character line has room for five digits; a longer count such
            // as 250000 makes the line wider.
            if (count != -1)
                place(last, 73, ldr_fmt("%ld", count));
        } else {
            place(last, 50, "** ERROR *");
        }
    }
    // A temporary file of a unique name beside the log, then renamed over it.
    std::string tmp;
    FILE *out = private_output_open(kTraceLog, tmp);
    if (out == nullptr)
        trace_open_failed(kTraceTmp);
    for (const std::string &l : lines)
        std::fprintf(out, "%s\n", l.c_str());
    if (!private_commit(out, tmp, kTraceLog))
        trace_open_failed(kTraceLog);
}
