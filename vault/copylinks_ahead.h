// vault/copylinks_ahead.h - the switch of the copy of links' counts read
// ahead together (vault/copylinks.cpp).
#pragma once

// Whether the copy of links reads the counts of consecutive link types
// ahead in one round trip (on by default; the engine decides whether it
// reads anything ahead at all). Tests switch it off to compare both ways.
bool Vault_ReadsCountsAhead();
void Vault_SetReadsCountsAhead(bool on);
