// mbc/mbc_logical.h - the logical objects of a change: one MBC_OBJECTS row
// per change and real object (OBJECT_ID from the key mask of
// MBC_OBJECTS.OBJECT_ID) with the real object's identifier values as
// OBJECTS_KEYS rows (ORDER_NO 1, 2, ...). Rules name logical objects, never
// real ones; an owner (the change, or one rule's affected parents) is
// searched for an existing logical object before a new one is made.
//
// Results: 1, 5 (not found), 3 (reported where a message exists); storage
// codes pass up.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_util.h"

inline constexpr const char *kLogicalObjectsName = "LOGICAL_OBJECTS";

// A logical object the rule editor has chosen but not stored yet (the user
// may never save the rule): its row in the logical-object array has an
// empty OBJECT_ID and names its real object, of class OBJECT_CLASS, by the
// first-identifier values in this element. Saving the rule stores it.
inline constexpr const char *kPendingKeysName = "LOGICAL_KEYS";
inline constexpr short kPendingKeysLength = 255;
// The identifier values as the pending element holds them.
[[nodiscard]] std::string TOP_PendingKeys(const MDscEl *ident);
// The first identifier of real_class filled from a pending element's text;
// 3 when the text does not fit the identifier.
[[nodiscard]] Rc TOP_PendingIdent(const char *real_class, const std::string &keys, MDscOwner &ident);

// A one-element descriptor OBJECT_ID holding the next generated key (the
// mask row locked and saved).
[[nodiscard]] Rc S_Top_GetNextTopObjMaskID(MDscOwner &out);
// With commit 1 ends the transaction: a success is committed, a failure
// shows N-0204-TRANS-NO_ADD and rolls back. Else returns rc unchanged.
[[nodiscard]] Rc S_Top_TransCommit(Rc rc, short commit);

// Makes one logical object of the change for the key values (in their
// order) of an object of real_class and hands out its MBC_OBJECTS row. A
// failed insert rolls the open transaction back.
[[nodiscard]] Rc TOP_CreateNewLogical(const char *change_id, const MDscEl *keys, const char *real_class,
                                      short skip_check, mbc::Row &out, int with_row_ids, short commit);

// What an owner's candidates already stand for: the real object's text key
// (class and identifier values) to the candidate row. Callers that add many
// logical objects to one owner keep one index so that the owner's rows are
// read once; the index also keeps the record layouts and key checks the
// calls sharing it would each take from the metadata (by class), so that a
// candidate costs no metadata walk. An index serves one owner: the calls
// sharing it pass the same owner with the same values.
struct LogicalIndex {
    bool loaded = false;
    // Whether a row made for a real object is kept as its candidate; a
    // caller that never asks again for a real object it was given a new row
    // for may leave that out.
    bool keeps_created = true;
    std::unordered_map<std::string, mbc::Row> by_key;
    struct Kept {
        int kind = 0; // which layout of the class
        std::string cls;
        mbc::Row layout;
        // Where names asked for lie in it (and in every row made from it),
        // and where its names lie in sources copied from (by the sources'
        // names, in order), under the names setting they were found with.
        std::vector<std::pair<std::string, short>> positions;
        struct Source {
            std::vector<std::string> names;
            std::vector<short> at; // per element of the layout, -1: absent
        };
        std::vector<Source> sources;
        // Rows of the layout as a new row of one use is made before its own
        // values (what it was made for: its values set by name, under the
        // names setting of the positions): a later row of the same use is
        // copied from it in one step.
        struct Start {
            std::string what;
            mbc::Row row;
            int32_t size = 0; // of its values block
        };
        std::vector<Start> starts;
        int positions_mode = -1;
        mbc::Row spare; // a used row of the layout, the next one is made in
    };
    std::deque<Kept> layouts; // few: found by a walk (stable addresses)
    // Whether keys of these names (in order) fit the first identifier of the
    // class.
    struct Fit {
        std::string cls;
        std::vector<std::string> names;
        bool fit = false;
    };
    std::vector<Fit> keys_fit;
    // What the owner gives every row made for it (under the names setting
    // it was read with): its change.
    struct OwnerChange {
        int setting = -1;
        bool has = false;
        std::string id;
    } owner_change;
    // Where the names copied from a new logical object into the row made
    // for it lie in both (read under the names setting), -1 absent.
    struct Copied {
        int setting = -1;
        std::string table;
        std::vector<std::pair<short, short>> at; // in the row, in the logical object
        std::vector<MDscEl> named;               // the elements copied (kept for its room)
    } copied;
    std::string scratch; // what a start is looked up by (kept for its room)
};
// The text key of a real object of real_class with the key values (index,
// may be null, lends its layouts).
[[nodiscard]] std::string TOP_LogicalKey(const char *real_class, const MDscEl *keys, LogicalIndex *index = nullptr);

// The logical object of a real object among the owner's candidates (table
// MBC_OBJECTS: the change's; RULE_AFFC_OBJS: one rule's affected parents);
// with create 1 a new one is made when none matches (for RULE_AFFC_OBJS the
// out row is then the affected-parent row to insert, not inserted here).
// create 0 and no match: 1 with an empty out row. index (may be null)
// caches the owner's candidates across calls; known_key (may be null) is
// TOP_LogicalKey(real_class, keys, index) when the caller has it already.
[[nodiscard]] Rc S_TOP_CheckForLogicalObj(const char *table, const MDscEl *owner, const char *real_class,
                                          const MDscEl *keys, mbc::Row &out, short create,
                                          LogicalIndex *index = nullptr, const std::string *known_key = nullptr);

// A row S_TOP_CheckForLogicalObj handed out for table with the index, given
// back once used: the next new row is made in it (any other row is freed).
void TOP_GiveBackRow(LogicalIndex &index, const char *table, mbc::Row row);

// The RULE_AFFC_OBJS rows of one rule (with row ids); 3 silently when none.
[[nodiscard]] Rc TOP_GetRuleLogObjs(const MDscEl *rule, const char *rule_class, mbc::Rows &out);
// Keeps the rows whose OBJECT_CLASS is cls (3 when a row lacks it).
[[nodiscard]] Rc TOP_RemoveLogicalNotOfClass(mbc::Rows &rows, const char *cls);
