// reports/structure/explode.h - the structure explosions (by level, depth
// first, repeated children only), the revision in force and the as-built
// tree: ordered StructureRow sequences in memory for the report builders.
//
// Invariants:
// 1. The row sequence is the plain per-node walk's: children in force by
//    date (from inclusive, thru exclusive) or by serial number for an end
//    item, each child with the revision in force at the date (none: the
//    child and its subtree are left out), siblings by child key or find
//    number in byte order.
// 2. An item met again on its own path stops the explosion: one message
//    names it and the call reports false; the rows read so far stay.
// 3. Nothing is written to a database; the only side effect is txtRun.
#pragma once

#include "reports/structure/link_source.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <string>

class RwPanelView;

// What an explosion call is given besides its arguments: the window whose
// txtRun shows progress (none: no progress), and a source that keeps what it
// read (none: one made for the call).
struct ExplosionEnv {
    RwPanelView *view = nullptr;
    StructureSource *source = nullptr;
    bool *cycle = nullptr; // ExplodeByLevel sets it when a cycle stopped it (its false has other causes too)
};

namespace mdlitemUtil {

// Level by level from row lowerBound (0: rows[0] is the caller's root row).
// False when the item has no link in force, when maxLevel >= 2 and no child
// had a revision in force, or when a cycle stopped it.
bool ExplodeByLevel(StructureRows &rows, uint8_t lowerBound, int32_t maxLevel, const ItemRef &item, bool serialMode,
                    const SerialEffKey &serialKey, int32_t date, const ExplosionEnv &env = {});

// Depth first, pre-order. False only when a cycle stopped it.
bool ExplodeDepthFirst(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &parent, bool serialMode,
                       const SerialEffKey &serialKey, int32_t date, int32_t &rowCount, bool orderByFindNo,
                       RevisionStatusFilter statusFilter, const ExplosionEnv &env = {});

// Depth first through the children that occur more than once under their
// parent revision only.
bool ExplodeRepeatedChildren(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &parent,
                             bool serialMode, const SerialEffKey &serialKey, int32_t date, int32_t &rowCount,
                             bool orderByFindNo, RevisionStatusFilter statusFilter, const ExplosionEnv &env = {});

// The revision of itemKey in force at date, as read; "" for none.
std::string GetValidRevision(const std::string &itemKey, int32_t date, RevisionStatusFilter statusFilter = kNoStatusFilter);

// The as-built tree of one built unit (item key, revision, serial number)
// from row 1. A top row that hangs under another link shows message 24.
// False when a built link met again below itself stopped the tree (with a
// message naming its item).
bool ReadAsBuiltTree(StructureRows &rows, int32_t level, int32_t maxLevel, const ItemRef &item, int32_t &rowCount,
                     bool orderByFindNo, RwPanelView *view = nullptr);

} // namespace mdlitemUtil

// The message that names an item met again on its own path.
std::string rw_cycle_message(const std::string &key, const std::string &revision);
