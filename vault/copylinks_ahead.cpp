// vault/copylinks_ahead.cpp - the switch of the copy of links' counts read
// ahead together.
#include "vault/copylinks_ahead.h"

namespace {

bool g_reads_counts_ahead = true;

} // namespace

bool Vault_ReadsCountsAhead()
{
    return g_reads_counts_ahead;
}

void Vault_SetReadsCountsAhead(bool on)
{
    g_reads_counts_ahead = on;
}
