// core/memwrap.h - traced allocation and copy wrappers and the allocation
// debug log.
//
// Each wrapper pushes its name on the trace ring at level 150 and calls the
// standard routine; none of them reports: a caller that gets NULL from an
// allocation reports "S-0200-COMM-NOMEMORY" itself.
//
// With "ALLOC_DEBUG" starting with Y/y (read once), every allocation and free
// through these wrappers writes a line to "alloc.log" in the current
// directory (created afresh at the first line and kept open) and an entry to
// the error log.
#pragma once

#include <cstddef>
#include <cstdint>

void *PRL_Alloc(std::size_t size); // zero-filled, or NULL
void PRL_Free(void *block);
void *PRL_ReAlloc(void *block, std::size_t size); // NULL block: fresh allocation
void *PRL_MemCpy(void *destination, const void *source, std::size_t size);
void *PRL_MemSet(void *destination, int value, std::size_t size);
char *PRL_StrCpy(char *destination, const char *source);
char *PRL_StrnCpy(char *destination, const char *source, std::size_t size);
std::size_t PRL_StrLen(const char *text);
char *PRL_StrCat(char *destination, const char *source);

[[nodiscard]] short alloc_debug_enabled();
// kind "alloc" or "free"; tag "c" zeroed, "r" reallocation, "" otherwise.
void alloc_debug_line(const char *kind, long size, std::uintptr_t address, const char *tag);
void *alloc_debug_malloc(std::size_t size);
void *alloc_debug_calloc(std::size_t size);
void *alloc_debug_realloc(void *block, std::size_t size);
void alloc_debug_free(void *block);
