// core/memwrap.cpp - traced allocation and copy wrappers, allocation debug log.
#include "core/memwrap.h"
#include "core/privfile.h"

#include "core/errlog.h"
#include "core/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wraps the C allocation, memory and string calls, opening a trace scope around each PRL_ call.
// With allocation debugging on, PRL_Alloc, PRL_ReAlloc and PRL_Free go through the alloc_debug_
// functions, which use the same allocator and also log through alloc_debug_line(). Its lines share
// one running number.
FILE *g_alloc_log = nullptr;
long g_alloc_id = 0;

} // namespace

short alloc_debug_enabled()
{
    // The variable is read once, at the first call, so later changes to it have no effect. Only
    // the first letter counts: "yes" turns logging on, "1" does not.
    static const short enabled = [] {
        const char *v = std::getenv("ALLOC_DEBUG");
        return static_cast<short>(v && (v[0] == 'Y' || v[0] == 'y'));
    }();
    return enabled;
}

void alloc_debug_line(const char *kind, long size, std::uintptr_t address, const char *tag)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-6s %11ld id=%11ld %11ld %-2s", kind, size, ++g_alloc_id,
                  static_cast<long>(address), tag ? tag : "");
    if (!g_alloc_log)
        g_alloc_log = private_fopen("alloc.log", "w");
    // If the file can't be opened the line still reaches the error log, and the next call tries
    // again. Flushing each line keeps it if the process dies.
    if (g_alloc_log) {
        std::fprintf(g_alloc_log, "%s\n", line);
        std::fflush(g_alloc_log);
    }
    errlog_write(line);
}

void *alloc_debug_malloc(std::size_t size)
{
    void *p = std::malloc(size);
    alloc_debug_line("alloc", static_cast<long>(size), reinterpret_cast<std::uintptr_t>(p), "");
    return p;
}

void *alloc_debug_calloc(std::size_t size)
{
    // Size 0 still allocates one byte, though the log shows the 0 asked for.
    void *p = std::calloc(1, size ? size : 1);
    alloc_debug_line("alloc", static_cast<long>(size), reinterpret_cast<std::uintptr_t>(p), "c");
    return p;
}

void *alloc_debug_realloc(void *block, std::size_t size)
{
    // Logged before realloc, after which the old pointer may no longer be valid; a null block
    // gives just the "alloc" line.
    if (block)
        alloc_debug_line("free", 0, reinterpret_cast<std::uintptr_t>(block), "r");
    void *p = std::realloc(block, size ? size : 1);
    alloc_debug_line("alloc", static_cast<long>(size), reinterpret_cast<std::uintptr_t>(p), "r");
    return p;
}

void alloc_debug_free(void *block)
{
    if (block)
        alloc_debug_line("free", 0, reinterpret_cast<std::uintptr_t>(block), "");
    std::free(block);
}

void *PRL_Alloc(std::size_t size)
{
    TraceScope trace("PRL_Alloc", TRACE_LEVEL_SMALL);
    if (alloc_debug_enabled())
        return alloc_debug_calloc(size);
    // Memory comes back zeroed, and null means failure even for size 0.
    return std::calloc(1, size ? size : 1);
}

void PRL_Free(void *block)
{
    TraceScope trace("PRL_Free", TRACE_LEVEL_SMALL);
    if (alloc_debug_enabled())
        alloc_debug_free(block);
    else
        std::free(block);
}

void *PRL_ReAlloc(void *block, std::size_t size)
{
    TraceScope trace("PRL_ReAlloc", TRACE_LEVEL_SMALL);
    if (alloc_debug_enabled())
        return alloc_debug_realloc(block, size);
    // Bytes gained by growing are not zeroed, unlike PRL_Alloc's. On null the old block is still
    // allocated, so keep its pointer until the result is checked.
    return std::realloc(block, size ? size : 1);
}

void *PRL_MemCpy(void *destination, const void *source, std::size_t size)
{
    TraceScope trace("PRL_MemCpy", TRACE_LEVEL_SMALL);
    // Size 0 never reaches memcpy, so the pointers may then be null; otherwise the two ranges must
    // not overlap.
    return size ? std::memcpy(destination, source, size) : destination;
}

void *PRL_MemSet(void *destination, int value, std::size_t size)
{
    TraceScope trace("PRL_MemSet", TRACE_LEVEL_SMALL);
    return size ? std::memset(destination, value, size) : destination;
}

char *PRL_StrCpy(char *destination, const char *source)
{
    TraceScope trace("PRL_StrCpy", TRACE_LEVEL_SMALL);
    return std::strcpy(destination, source);
}

char *PRL_StrnCpy(char *destination, const char *source, std::size_t size)
{
    TraceScope trace("PRL_StrnCpy", TRACE_LEVEL_SMALL);
    // No terminator is written when source fills size: with size 4, "ABCD" ends without one, while
    // "AB" is padded with two zeros.
    return std::strncpy(destination, source, size);
}

std::size_t PRL_StrLen(const char *text)
{
    TraceScope trace("PRL_StrLen", TRACE_LEVEL_SMALL);
    return std::strlen(text);
}

char *PRL_StrCat(char *destination, const char *source)
{
    TraceScope trace("PRL_StrCat", TRACE_LEVEL_SMALL);
    return std::strcat(destination, source);
}
