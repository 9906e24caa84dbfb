// mbc/mbc_linkahead.h - the reads of a rule's step on a parent, sent to the
// server together.
//
// A parent's check-out begins with two reads, nothing written between them.
// Once its new revision is made, a replace reads the links to the
// replaced object and the store's update of the first of them tests the
// re-pointed link for a loop, whose search begins with the links below the
// replacing object; nothing is written between the two reads. Where the
// engine reads selects ahead (PostgreSQL), both go in one round trip before
// the step: each open then takes the rows read when it binds the values
// they were read with and nothing was written since (the SQL layer checks
// both), and otherwise runs its own select as before. What is read ahead
// is made as the opens make it; a select that cannot be made so is left to
// its open.
#pragma once

#include <string>
#include <vector>

#include "db/fsql_describe.h"
#include "mbc/mbc_util.h"

// The select of the links of the class with the key (whole rows) as
// mbc::select_rows opens it; false when there is none to give.
[[nodiscard]] bool MBC_LinkSelectAhead(const char *link_class, const MDscEl *key, FsqlReadAheadSelect &out);

// The first select of the store's loop test for a link of the class from a
// parent (parent_end) to an object of the same class (object_end, whose
// values in the link are object_ref), searched downwards: the links below
// the object, by the attributes both ends refer to. False when the ends
// refer to other classes, share no attribute, the search goes the other way
// or a name or value is missing.
[[nodiscard]] bool MBC_LoopSelectAhead(const char *link_class, const co::MemberRef &parent_end,
                                       const co::MemberRef &object_end, const MDscEl *object_ref,
                                       FsqlReadAheadSelect &out);

// The first two reads of the parent's check-out, read ahead together (no
// write comes between them or before them once the check-out begins): the
// parent's revisions under change, by the first element of its
// identifier, and its whole record by its identifier. Nothing is reported:
// a select not read ahead, or not made as its open makes it, runs when it
// is opened.
void MBC_ReadCheckOutAhead(const char *cls, const MDscEl *parent);
// Those two selects, made for the parent: false when they cannot be.
[[nodiscard]] bool MBC_CheckOutSelectsAhead(const char *cls, const MDscEl *parent,
                                            std::vector<FsqlReadAheadSelect> &ahead);

// Whether a rule's steps read ahead (on unless switched off; a test runs a
// change both ways).
bool MBC_ReadsStepAhead();
void MBC_SetReadsStepAhead(bool on);
// Whether a parent's first check-out reads go with the last write before
// them (its change mark's update, or else the history record of the parent
// before it) (on unless switched off; a test runs a change both ways).
bool MBC_ReadsNextCheckOutAhead();
void MBC_SetReadsNextCheckOutAhead(bool on);
