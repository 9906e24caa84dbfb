// platform/esql/esql_sqlite_memory.cpp - small blocks kept per thread for
// the embedded engine (see esql_sqlite_memory.h).
#include "platform/esql/esql_sqlite_memory.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// In front of every block: its usable size. Sixteen bytes keep the block
// aligned as the C library's are.
constexpr std::size_t kHeader = 16;
// Small blocks: sizes rounded up to a multiple of the granule, up to the
// largest small size; each class keeps at most kKeptPerClass blocks.
constexpr std::size_t kGranule = 64;
constexpr int kClasses = 8;
constexpr std::size_t kLargestSmall = kGranule * kClasses;
constexpr int kKeptPerClass = 64;

struct FreeBlock {
    FreeBlock *next;
};

// A thread's kept blocks. Plain data, so that it stays usable after the
// thread's destructors ran (a block given back then goes to the library).
struct Kept {
    FreeBlock *head[kClasses];
    int count[kClasses];
    bool closed; // the thread ends: nothing is kept any more
};
thread_local Kept t_kept = {};

void release_all(Kept &k)
{
    for (int c = 0; c < kClasses; ++c) {
        while (FreeBlock *b = k.head[c]) {
            k.head[c] = b->next;
            std::free(reinterpret_cast<char *>(b) - kHeader);
        }
        k.count[c] = 0;
    }
}

// Gives the thread's kept blocks back to the library when the thread ends.
struct KeptRelease {
    bool armed = false;
    ~KeptRelease()
    {
        t_kept.closed = true;
        release_all(t_kept);
    }
};
thread_local KeptRelease t_release;

std::size_t &size_of(void *p)
{
    return *reinterpret_cast<std::size_t *>(static_cast<char *>(p) - kHeader);
}

void *from_library(std::size_t usable)
{
    char *base = static_cast<char *>(std::malloc(kHeader + usable));
    if (base == nullptr)
        return nullptr;
    *reinterpret_cast<std::size_t *>(base) = usable;
    return base + kHeader;
}

int class_of(std::size_t usable)
{
    return static_cast<int>(usable / kGranule) - 1;
}

void *memory_malloc(int n)
{
    if (n <= 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(n);
    if (size > kLargestSmall)
        return from_library((size + 7) & ~static_cast<std::size_t>(7));
    const std::size_t usable = (size + kGranule - 1) / kGranule * kGranule;
    Kept &k = t_kept;
    const int c = class_of(usable);
    if (FreeBlock *b = k.head[c]) {
        k.head[c] = b->next;
        --k.count[c];
        return b;
    }
    return from_library(usable);
}

void memory_free(void *p)
{
    if (p == nullptr)
        return;
    const std::size_t usable = size_of(p);
    Kept &k = t_kept;
    if (usable <= kLargestSmall && usable % kGranule == 0 && !k.closed) {
        const int c = class_of(usable);
        if (k.count[c] < kKeptPerClass) {
            if (!t_release.armed)
                t_release.armed = true; // its destructor runs at the thread's end
            auto *b = static_cast<FreeBlock *>(p);
            b->next = k.head[c];
            k.head[c] = b;
            ++k.count[c];
            return;
        }
    }
    std::free(static_cast<char *>(p) - kHeader);
}

int memory_size(void *p)
{
    return p == nullptr ? 0 : static_cast<int>(size_of(p));
}

int memory_roundup(int n)
{
    const auto size = static_cast<std::size_t>(n > 0 ? n : 1);
    if (size > kLargestSmall)
        return static_cast<int>((size + 7) & ~static_cast<std::size_t>(7));
    return static_cast<int>((size + kGranule - 1) / kGranule * kGranule);
}

void *memory_realloc(void *p, int n)
{
    if (p == nullptr)
        return memory_malloc(n);
    if (n <= 0) {
        memory_free(p);
        return nullptr;
    }
    const std::size_t old = size_of(p);
    const auto size = static_cast<std::size_t>(n);
    if (size <= old && (old <= kLargestSmall || size > kLargestSmall))
        return p; // fits where it is
    if (old > kLargestSmall && size > kLargestSmall) {
        const std::size_t usable = (size + 7) & ~static_cast<std::size_t>(7);
        char *base = static_cast<char *>(std::realloc(static_cast<char *>(p) - kHeader, kHeader + usable));
        if (base == nullptr)
            return nullptr;
        *reinterpret_cast<std::size_t *>(base) = usable;
        return base + kHeader;
    }
    void *fresh = memory_malloc(n);
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, p, old < size ? old : size);
    memory_free(p);
    return fresh;
}

int memory_init(void *)
{
    return SQLITE_OK;
}

void memory_shutdown(void *) {}

const sqlite3_mem_methods kMethods = {memory_malloc, memory_free,   memory_realloc,  memory_size,
                                      memory_roundup, memory_init, memory_shutdown, nullptr};

} // namespace

const sqlite3_mem_methods *esql_sqlite_memory_methods()
{
    return &kMethods;
}

bool esql_sqlite_memory_checked()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::size_t esql_sqlite_memory_kept()
{
    std::size_t n = 0;
    for (int c = 0; c < kClasses; ++c)
        n += static_cast<std::size_t>(t_kept.count[c]);
    return n;
}
