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
// Cost: TraceScope takes its name as a compile-time constant (a string
// literal), so the ring keeps just the pointer; in modes N and E a push or pop
// is a few inline stores, with no call, copy, I/O or allocation. A name known
// only at run time goes through trace_enter_lvl (or TraceScope with
// TRACE_COPY), which copies it into the slot (cut to 98 characters).
//
// Process-global and single-threaded.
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
[[nodiscard]] short trace_get_mode();

// Pushes a name at level 50 (copied into the ring).
void trace_enter(const char *name);
// Pushes a name at the given level (0 to 255), copied into the ring.
void trace_enter_lvl(int level, const char *name);
// Pops the innermost name, whatever it is.
void trace_leave();

// Fills buf (cleared over size first) with the names on the ring, oldest
// first, each followed by a newline. Pass at least TRACE_LIST_SIZE bytes.
void trace_list(char *buf, std::size_t size);
// The same listing as a string.
std::string trace_listing();

// 1 when "VPDM_SPEC_DEBUG" is exactly "Y" or "y" (read at every call).
[[nodiscard]] short spec_debug_enabled();
// Appends the five texts joined by blanks as one line to the named file in the
// work directory, when spec_debug_enabled() and the name is not empty.
void spec_debug_log(const char *file, const char *t1, const char *t2, const char *t3, const char *t4, const char *t5);

// Empties the ring and forgets the mode, so that the next call reads
// "VPDM_DEBUG" again. For tests only.
void trace_reset();

// ---- ring internals, exposed only so that TraceScope inlines ---------------
namespace trace_detail {

struct Slot {
    const char *name; // the literal, or `copy` for a run-time name
    unsigned char level;
    char copy[TRACE_NAME_LEN + 1];
};

struct Ring {
    Slot slots[TRACE_SLOTS];
    short top = 0;          // the slot the next push fills
    short count = 0;        // slots holding names (0 to 60)
    short trace_mode = -1;  // -1 until "VPDM_DEBUG" is read
    short trace_level = -2; // -2 until "VPDM_DEBUG" is read
};

inline Ring g_ring;

// The full push and pop: mode not read yet, or mode 2 (trail lines).
void push_slow(int level, const char *name, bool literal);
void pop_slow();

inline void push_literal(int level, const char *name)
{
    Ring &r = g_ring;
    if (r.trace_mode == 1) [[likely]] {
        Slot &s = r.slots[r.top];
        s.name = name;
        s.level = static_cast<unsigned char>(level);
        r.top = static_cast<short>(r.top + 1 == TRACE_SLOTS ? 0 : r.top + 1);
        if (r.count < TRACE_SLOTS)
            ++r.count;
        return;
    }
    if (r.trace_mode != 0)
        push_slow(level, name, true);
}

inline void pop()
{
    Ring &r = g_ring;
    if (r.trace_mode == 1 && r.count > 0) [[likely]] {
        r.top = static_cast<short>(r.top == 0 ? TRACE_SLOTS - 1 : r.top - 1);
        --r.count;
        return;
    }
    if (r.trace_mode != 0)
        pop_slow();
}

} // namespace trace_detail

// A function name fixed at compile time: the ring keeps the pointer itself.
class TraceName {
public:
    consteval TraceName(const char *text) : text_(text) {}
    const char *text() const { return text_; }

private:
    const char *text_;
};

// Marks a TraceScope whose name is built at run time (it is copied).
struct TraceCopy {};
inline constexpr TraceCopy TRACE_COPY{};

// Pushes a name on construction and pops it on every way out of the scope.
class TraceScope {
public:
    explicit TraceScope(TraceName name, int level = TRACE_LEVEL_FUNC)
    {
        trace_detail::push_literal(level, name.text());
    }
    TraceScope(TraceCopy, const char *name, int level = TRACE_LEVEL_FUNC) { trace_enter_lvl(level, name); }
    ~TraceScope() { trace_detail::pop(); }
    TraceScope(const TraceScope &) = delete;
    TraceScope &operator=(const TraceScope &) = delete;
};
