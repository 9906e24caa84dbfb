// db/keygen_cache.h - the key masks held by the pending transaction.
//
// The first key a transaction draws from a mask locks the mask's row and
// reads it; from then on the row stays locked until the transaction ends, so
// its later keys are handed out from the copy kept here and the advanced
// CURRENT_KEY is written once, not once a key:
//   - before the commit (the transaction layer's write-back);
//   - before any other statement that reads ZZ_MASK, so that a reader in
//     this transaction sees the key last drawn; a statement that writes
//     ZZ_MASK or PROJ_MASK also makes every mask be locked and read anew;
//   - never after a rollback: the copies are forgotten with the locks.
// A savepoint keeps a copy of what is held; rolling back to it puts that
// copy back, so a key drawn after the savepoint is drawn again, as the row
// itself says after the rollback.
//
// The key names of a class's mask services read in the transaction are
// kept the same way until the transaction ends, a rollback to a savepoint, or
// a statement of its own that writes ZZ_MASK_SERV.
//
// Another session still waits at the first key of its own transaction for
// the row lock, and then reads the row as this transaction committed it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/keygen.h"

namespace keycache {

// The held mask that applies to a class key in a project; null when this
// transaction has not locked it yet. checked (when not null) gets the
// parsed mask noted for the held copy's texts (empty when none is).
const MaskRow *find(std::string_view project, const std::string &cls, const std::string &key_name,
                    MaskFound *checked = nullptr);

// The check of the held mask of that identifier found its parsed mask: it
// is kept with the held copy, whose texts stay as they are while it is held
// (only its CURRENT_KEY moves), for the next key's check.
void note_checked(const std::string &mask_id, const MaskFound &checked);

// Holds a mask the transaction has just locked and read as the one that
// applies to the class key in the project; the row to draw from (the copy
// already held when another way led to the same mask).
MaskRow hold(const std::string &project, const std::string &cls, const std::string &key_name, const MaskRow &row);

// Whether the transaction holds the mask of that identifier.
[[nodiscard]] bool held(const std::string &mask_id);

// The row as the transaction sees it: with the held CURRENT_KEY when the
// transaction holds the mask.
[[nodiscard]] MaskRow current(const MaskRow &row);

// Holds a mask locked by its identifier alone (a follow-on mask).
void hold_by_id(const MaskRow &row);

// The held mask's CURRENT_KEY becomes key (identifying masks only; the row
// is written back later).
void advance(const std::string &mask_id, const std::string &key);

// The key names ZZ_MASK_SERV lists for a class as this transaction read
// them; null when it has not (or a statement of the transaction that writes
// ZZ_MASK_SERV, a rollback to a savepoint or the transaction's end has made
// the transaction forget them). What was read stays past a commit while the
// engine can tell that no other connection has committed since the read
// (and nothing was undone, nor the connection made again); it is checked at
// the first use in a transaction. The list is shared: it stays as it was
// handed out when the transaction forgets it later (a list held here is never
// changed in place).
std::shared_ptr<const std::vector<std::string>> shared_service_keys(const std::string &cls);
void hold_service_keys(const std::string &cls, const std::vector<std::string> &keys);
// Every class's keys at once (a class not named has none).
void hold_all_service_keys(std::map<std::string, std::vector<std::string>> keys);

// The mask a class key's plain read (get_mask, no lock) found in a project:
// the row, or RC_NOT_FOUND for none. What was read is kept until a statement
// of the transaction that writes ZZ_MASK or PROJ_MASK (its own lock and
// write-back statements too), a rollback to a savepoint, anything undone, a
// new connection or the transaction's end, whichever comes first. A mask the
// transaction holds is never answered from here (its row changes as keys are
// drawn).
// false when nothing is kept for the class key.
[[nodiscard]] bool read_mask(const std::string &project, const std::string &cls, const std::string &key_name,
                             Rc *found, MaskRow *row);
void keep_read_mask(const std::string &project, const std::string &cls, const std::string &key_name, Rc found,
                    const MaskRow &row);

// The key generation's own statements on ZZ_MASK while it lives: they
// neither write back nor forget what is held.
class OwnStatements {
public:
    OwnStatements();
    ~OwnStatements();
    OwnStatements(const OwnStatements &) = delete;
    OwnStatements &operator=(const OwnStatements &) = delete;

private:
    bool was_;
};

} // namespace keycache
