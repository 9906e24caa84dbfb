// core/trace.h - the function trace ring.
//
// Every traced function pushes its name when it starts and pops it on every way
// out, so the ring always holds the chain of open calls. Use TraceScope for
// that:
//
//     int FOO_Bar(...)
//     {
//         TraceScope trace("FOO_Bar");          // level 50
//         ...
//     }
//
// Library layers (containers, descriptors, file formats, SQL) trace at level
// 99, the small routines that run most often at 150.
//
// "VPDM_DEBUG" picks the mode once per process: N nothing, E (or unset) ring
// only, Y ring plus an indented call trail in the error log; digits after the
// letter set the level up to which trail lines are written (default 50).
// Every error-log entry ends with the listing of the ring.
//
// Process-global and single-threaded. In modes N and E a push or pop does no
// I/O and no allocation.
#pragma once

#include <cstddef>
#include <string>

constexpr int TRACE_LEVEL_FUNC = 50;
constexpr int TRACE_LEVEL_LIB = 99;
constexpr int TRACE_LEVEL_SMALL = 150;

constexpr int TRACE_SLOTS = 60;
constexpr int TRACE_NAME_LEN = 98;
// Largest listing: 60 names of 98 characters, 60 newlines, the terminator.
constexpr std::size_t TRACE_LIST_SIZE = TRACE_SLOTS * (TRACE_NAME_LEN + 1) + 1;

// 0 off, 1 ring only, 2 ring and log lines. The first call reads "VPDM_DEBUG".
short trace_get_mode();

// Pushes a name at level 50.
void trace_enter(const char *name);
// Pushes a name at the given level (0 to 255).
void trace_enter_lvl(int level, const char *name);
// Pops the innermost name, whatever it is.
void trace_leave();

// Fills buf (cleared over size first) with the names on the ring, oldest
// first, each followed by a newline. Pass at least TRACE_LIST_SIZE bytes.
void trace_list(char *buf, std::size_t size);
// The same listing as a string.
std::string trace_listing();

// 1 when "VPDM_SPEC_DEBUG" is exactly "Y" or "y" (read at every call).
short spec_debug_enabled();
// Appends the five texts joined by blanks as one line to the named file in the
// work directory, when spec_debug_enabled() and the name is not empty.
void spec_debug_log(const char *file, const char *t1, const char *t2, const char *t3,
                    const char *t4, const char *t5);

// Empties the ring and forgets the mode, so that the next call reads
// "VPDM_DEBUG" again. For tests only.
void trace_reset();

// Pushes a name on construction and pops it on every way out of the scope.
class TraceScope {
public:
    explicit TraceScope(const char *name, int level = TRACE_LEVEL_FUNC) { trace_enter_lvl(level, name); }
    ~TraceScope() { trace_leave(); }
    TraceScope(const TraceScope &) = delete;
    TraceScope &operator=(const TraceScope &) = delete;
};
