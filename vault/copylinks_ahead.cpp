// vault/copylinks_ahead.cpp - the switch of the copy of links' counts read
// ahead together, and the caller's selects sent with them.
#include "vault/copylinks_ahead.h"

#include <utility>

namespace {

bool g_reads_counts_ahead = true;

VaultSelectsAfterCopy g_after_copy;

} // namespace

bool Vault_ReadsCountsAhead()
{
    return g_reads_counts_ahead;
}

void Vault_SetReadsCountsAhead(bool on)
{
    g_reads_counts_ahead = on;
}

VaultReadsAfterCopy::VaultReadsAfterCopy(VaultSelectsAfterCopy make)
{
    g_after_copy = std::move(make);
}

VaultReadsAfterCopy::~VaultReadsAfterCopy()
{
    g_after_copy = nullptr;
}

void Vault_TakeSelectsAfterCopy(const MDscEl *new_record, std::vector<FsqlReadAheadSelect> &out)
{
    if (!g_after_copy)
        return;
    const VaultSelectsAfterCopy make = std::move(g_after_copy);
    g_after_copy = nullptr;
    make(new_record, out);
}
