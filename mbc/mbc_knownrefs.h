// mbc/mbc_knownrefs.h - the references one call has already seen to exist.
//
// Storing a rule writes, per affected parent, a logical object, its key rows
// and the affected-parent row; each insert checks that what the row refers
// to exists (the change, the rule, the logical object just stored), one
// select per reference. While a KnownRefsScope lives, mbc::insert_row keeps
// what the call has learnt: the rows it stored, and the references the
// checks of its inserts found. A row whose every reference is among them is
// inserted without its reference checks (which could only pass); any other
// row is inserted with them, as before. A failed insert, an update or a
// delete through mbc::update_row / mbc::delete_row (which may cascade to
// other classes) forgets everything.
//
// What counts as known mirrors the checks: the values of a reference group
// typed as the referenced class has them, none empty. Classes with a
// hierarchical or symmetric identifier are always checked in full.
//
// State: process-wide, one scope at a time (an inner scope joins the outer
// one), one thread.
#pragma once

#include "core/mdsc.h"

namespace mbc {

class KnownRefsScope {
public:
    KnownRefsScope();
    ~KnownRefsScope();
    KnownRefsScope(const KnownRefsScope &) = delete;
    KnownRefsScope &operator=(const KnownRefsScope &) = delete;

private:
    bool owner_ = false;
};

namespace known_refs {
// Whether a scope is open.
[[nodiscard]] bool active();
// Whether every reference of a row about to be inserted into cls is known
// (then its reference checks may be left out).
[[nodiscard]] bool answers(const char *cls, const MDscEl *record);
// After a successful insert: the row is stored; when it was checked, what
// its references found exists.
void stored(const char *cls, const MDscEl *record, bool checked);
// After a failed insert (the transaction may have been rolled back), an
// update or a delete.
void forget_all();
} // namespace known_refs

} // namespace mbc
