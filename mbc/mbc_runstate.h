// mbc/mbc_runstate.h - the run state of a mass change.
//
// One run at a time per process (one thread): the change class, the current
// change, the current rule (one rule joined with one of its objects), the new
// revisions the run made (the NEW_MBC_SET and, per object key, its row), the
// caches a run reads once, and the process settings chosen in the last
// confirmed dialog of the process. Its accessors are in mbc_state.h; the
// metadata readers (mbc_meta.h) keep their caches here without them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mbc/mbc_util.h"

struct Set;

struct MbcRunState {
    std::string change_class = "MBC";
    mbc::Row change; // the change being performed (its full row)
    mbc::Row rule;   // the current rule
    Set *new_set = nullptr;
    // The new revision of each parent checked out in this run, keyed by the
    // parent's class and identifier without REVISION.
    std::map<std::string, mbc::Row> new_revisions;
    // The previous revision of the parent checked out last (by its object
    // key), as the check-out stored it: its whole row read with the status
    // the check-out set, for that parent's check-in.
    std::string stored_previous_key;
    mbc::Row stored_previous;
    // The parent the perform loop comes to after the one whose rule runs
    // (a row of the loop's own list, set for that parent's step only), when
    // nothing the loop does between them writes: its check-out's first
    // reads may go with this parent's last write.
    const MDscEl *next_parent = nullptr;
    // The parent (by its object key) whose first check-out reads went with
    // the last write before them: its check-out opens take them.
    std::string check_out_read_key;
    // The logical objects of the current change by OBJECT_ID, read once.
    std::string logical_class;
    std::map<std::string, mbc::Row> logical;
    // The real objects behind the rows of the current rule object, by
    // OBJECT_ID with their classes: read once for all its parents.
    std::map<std::string, std::pair<std::string, mbc::Row>> real_objects;
    // The row of each collected parent in MBC_SET's Array of its class.
    std::map<std::string, int32_t> set_rows;
    // The vault set the links of one new revision are copied with, emptied
    // for each parent (a set that grew with the run would be searched per link).
    Set *copy_set = nullptr;
    // The key rows of the logical objects (OBJECTS_KEYS), by class and key
    // values, kept while a run goes on (keep_key_rows): a run writes none, and
    // the collection and the position keys of a parent read the same rows.
    bool keep_key_rows = false;
    std::map<std::string, mbc::Rows> key_rows;
    // The member alias of a rule's object in its link class, by rule class
    // and rule link type: read from IDENT_LINKS once per run, not per parent.
    std::map<std::string, std::string> target_aliases;
    // What the class metadata says of a link class, kept like the key rows
    // while a run goes on (a run changes no metadata): its members in member order, whether it has
    // QUANTITY, whether its identifier holds FIND_NO.
    struct LinkClassFacts {
        std::vector<co::MemberRef> members;
        bool has_quantity = false;
        bool ident_has_find_no = false;
    };
    std::map<std::string, LinkClassFacts> link_classes;
    // Whether the designator and local-alternative tables held any row when
    // the run first copied a parent's (kept while a run goes on: the run
    // writes rows of its new revisions only, never of a parent it copies).
    std::map<std::string, bool> position_tables;
    // The chosen process settings (they outlive a run).
    std::vector<std::pair<std::string, short>> settings;
};

MbcRunState &mbc_state();
