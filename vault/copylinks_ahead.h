// vault/copylinks_ahead.h - the copy of links' counts read ahead together
// (vault/copylinks.cpp): the switch, and the selects a caller reads next,
// sent with the last of them.
#pragma once

#include <functional>
#include <vector>

#include "core/mdsc.h"
#include "db/fsql_describe.h"

// Whether the copy of links reads the counts of consecutive link types
// ahead in one round trip (on by default; the engine decides whether it
// reads anything ahead at all). Tests switch it off to compare both ways.
bool Vault_ReadsCountsAhead();
void Vault_SetReadsCountsAhead(bool on);

// The selects a caller of the copy of links runs next, made from the new
// revision's record (none when it cannot tell them without reading).
using VaultSelectsAfterCopy = std::function<void(const MDscEl *new_record, std::vector<FsqlReadAheadSelect> &out)>;

// For its life, the next copy of links that reads ahead the counts of its
// last link types (nothing of its own left to run after them) sends these
// selects with them, once. Each open still takes the rows read only when it
// binds the same values with nothing written since (a link type whose count
// finds links writes its copies: the caller's selects then run again).
class VaultReadsAfterCopy {
public:
    explicit VaultReadsAfterCopy(VaultSelectsAfterCopy make);
    ~VaultReadsAfterCopy();
    VaultReadsAfterCopy(const VaultReadsAfterCopy &) = delete;
    VaultReadsAfterCopy &operator=(const VaultReadsAfterCopy &) = delete;
};

// The selects given by the VaultReadsAfterCopy alive, made for the record
// and given up (none without one, or once taken).
void Vault_TakeSelectsAfterCopy(const MDscEl *new_record, std::vector<FsqlReadAheadSelect> &out);
