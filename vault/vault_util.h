// vault/vault_util.h - helpers the vault file layer shares: quiet-aware
// reporting, text values of descriptors, element tests.
#pragma once

#include <string>

#include "core/mess.h"
#include "core/result.h"

struct MDscEl;

namespace vaultutil {

// Reports the message unless quiet is 1; always 3 (a caller that reports
// and goes on drops it).
inline Reported fail(short quiet, const char *code, const char *area, int argc = 0, const char *a1 = nullptr,
                     const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr,
                     const char *a5 = nullptr)
{
    if (quiet == 1)
        return {};
    return mess_report(code, area, argc, a1, a2, a3, a4, a5);
}

// Trailing blanks cut; "" when the element is absent or not text.
std::string text(const MDscEl *d, const char *name);
bool has(const MDscEl *d, const char *name);
// A short element's value, or def when absent or empty.
[[nodiscard]] short short_of(const MDscEl *d, const char *name, short def);
// Whether d holds every element of part (by name).
bool holds_all(const MDscEl *d, const MDscEl *part);

} // namespace vaultutil
