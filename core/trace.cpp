// core/trace.cpp - the function trace ring and the debug step trail.
//
// The ring keeps the 60 innermost names. State (trace_detail::Ring in the
// header, so that TraceScope's fast path inlines): `top` is the slot the next
// push fills; `count` is how many slots hold names (0 to 60). The names on the ring
// are the `count` slots before `top`, so after a wrap the listing still gives
// the 60 newest names, and as many pops as pushes (up to 60) succeed.
//
// A slot points at its name: a compile-time literal from TraceScope (alive for
// the whole run), or the slot's own copy of a run-time name. Names are cut to
// 98 characters when listed or logged.
// Invariants: 0 <= top < 60; 0 <= count <= 60; in mode 0 the ring stays empty;
// trace_mode is -1 exactly while trace_level is -2 (mode not read yet).
// Trail lines (mode 2) are indented by `top` at the moment of writing: the
// entry line before `top` advances, the exit line after it moved back, so a
// function's two lines line up.
#include "core/trace.h"
#include "core/privfile.h"

#include "core/errlog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string_view>

using trace_detail::g_ring;
using trace_detail::Slot;

namespace {

constexpr const char *kOverflow = "***** Trace overflow *****";

// A strict decimal reader: optional sign and digits to the end of the text.
bool read_short(const char *text, short *value)
{
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < -32768 || v > 32767)
        return false;
    *value = static_cast<short>(v);
    return true;
}

// A slot's name as listed and logged: at most 98 characters.
std::string_view slot_name(const Slot &slot)
{
    const char *text = slot.name ? slot.name : "";
    return std::string_view(text, ::strnlen(text, TRACE_NAME_LEN));
}

void write_trail_line(char sign, std::string_view name)
{
    std::string line(static_cast<std::size_t>(g_ring.top), ' ');
    line += sign;
    line += name;
    line += '\n';
    errlog_append_line(line);
}

} // namespace

short trace_get_mode()
{
    if (g_ring.trace_level != -2) [[likely]]
        return g_ring.trace_mode;
    g_ring.trace_level = TRACE_LEVEL_FUNC;
    const char *debug = std::getenv("VPDM_DEBUG");
    if (!debug) {
        g_ring.trace_mode = 1;
        return g_ring.trace_mode;
    }
    short level = 0;
    if (debug[0] && debug[1] && read_short(debug + 1, &level) && level != -2)
        g_ring.trace_level = level;
    switch (debug[0]) {
    case 'N':
    case 'n':
        g_ring.trace_mode = 0;
        break;
    case 'Y':
    case 'y':
        g_ring.trace_mode = 2;
        break;
    default:
        g_ring.trace_mode = 1;
        break;
    }
    return g_ring.trace_mode;
}

void trace_detail::push_slow(int level, const char *name, bool literal)
{
    const short mode = trace_get_mode();
    if (mode == 0)
        return;
    Slot &slot = g_ring.slots[g_ring.top];
    const char *text = name ? name : "";
    if (literal) {
        slot.name = text;
    } else {
        const std::size_t n = ::strnlen(text, TRACE_NAME_LEN);
        std::memcpy(slot.copy, text, n);
        slot.copy[n] = '\0';
        slot.name = slot.copy;
    }
    slot.level = static_cast<unsigned char>(level);
    if (mode == 2 && level <= g_ring.trace_level)
        write_trail_line('+', slot_name(slot));
    g_ring.top = static_cast<short>(g_ring.top + 1 == TRACE_SLOTS ? 0 : g_ring.top + 1);
    if (g_ring.count < TRACE_SLOTS)
        ++g_ring.count;
}

void trace_detail::pop_slow()
{
    const short mode = trace_get_mode();
    if (mode == 0)
        return;
    if (g_ring.count == 0) {
        if (mode == 2)
            write_trail_line('-', kOverflow);
        return;
    }
    g_ring.top = static_cast<short>(g_ring.top == 0 ? TRACE_SLOTS - 1 : g_ring.top - 1);
    --g_ring.count;
    const Slot &slot = g_ring.slots[g_ring.top];
    if (mode == 2 && slot.level <= g_ring.trace_level)
        write_trail_line('-', slot_name(slot));
}

void trace_enter(const char *name)
{
    trace_detail::push_slow(TRACE_LEVEL_FUNC, name, false);
}

void trace_enter_lvl(int level, const char *name)
{
    trace_detail::push_slow(level, name, false);
}

void trace_leave()
{
    trace_detail::pop();
}

std::string trace_listing()
{
    std::string out;
    int slot = (g_ring.top - g_ring.count + TRACE_SLOTS) % TRACE_SLOTS;
    for (int i = 0; i < g_ring.count; ++i, slot = (slot + 1) % TRACE_SLOTS) {
        out += slot_name(g_ring.slots[slot]);
        out += '\n';
    }
    return out;
}

void trace_list(char *buf, std::size_t size)
{
    if (!buf || size == 0)
        return;
    std::memset(buf, 0, size);
    const std::string listing = trace_listing();
    std::memcpy(buf, listing.data(), std::min(listing.size(), size - 1));
}

short spec_debug_enabled()
{
    const char *v = std::getenv("VPDM_SPEC_DEBUG");
    return (v && (std::strcmp(v, "Y") == 0 || std::strcmp(v, "y") == 0)) ? 1 : 0;
}

void spec_debug_log(const char *file, const char *t1, const char *t2, const char *t3, const char *t4, const char *t5)
{
    if (!spec_debug_enabled() || !file || !*file)
        return;
    std::string path;
    if (const char *wrk = std::getenv("VPDM_WRK_DIR")) {
        path = wrk;
        if (!path.empty() && path.back() != '/')
            path += '/';
    }
    path += file;
    FILE *f = private_fopen(path.c_str(), "a");
    if (!f)
        return;
    std::fprintf(f, "%s %s %s %s %s\n", t1 ? t1 : "", t2 ? t2 : "", t3 ? t3 : "", t4 ? t4 : "", t5 ? t5 : "");
    std::fclose(f);
}

void trace_reset()
{
    g_ring.top = 0;
    g_ring.count = 0;
    g_ring.trace_mode = -1;
    g_ring.trace_level = -2;
}
