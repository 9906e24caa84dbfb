// methods/link/link_files.h - dataset files that follow new links into the
// pre-release area of the engineering order that locks their document.
//
// When links are added or copied with LNK_DSET, the file of each linked
// dataset is moved into the pre-release area of the order that locks the
// document (DSET_FileMoveToPreRel); with EO_CMNT the comment datasets of an
// order follow it the same way. The run owns the transaction then:
//
// Invariants:
//  - every copy made in a pre-release area is journalled before the run goes
//    on; a run that fails in any way (whatever its code) removes those copies
//    again and rolls the database back, so no file is left where no row
//    names it;
//  - the files left behind in the work areas are removed only after the
//    commit has succeeded, so a failed commit still finds them.
//
// Results: 1, 3 (reported), or the file layer's code.
#pragma once

#include "core/result.h"

#include <string>

struct Array;
struct MDscEl;

namespace linkm {

// The key of cls (main identifier) from a link record. For DATASET the
// record's DSET_REVISION, when it has one, is the REVISION.
[[nodiscard]] Rc member_key(const char *cls, const MDscEl *record, MDscEl **key);

// The engineering order that locks the document of doc_key ("" for none or
// when the document is gone).
[[nodiscard]] Rc locking_order(const MDscEl *doc_key, std::string &eo);

// Whether an order's state lets its comment datasets move (STATUS 1, 3, 4, 5).
bool order_open_for_comments(const std::string &eo);

class PreRelMoves {
public:
    PreRelMoves() = default;
    PreRelMoves(const PreRelMoves &) = delete;
    PreRelMoves &operator=(const PreRelMoves &) = delete;
    ~PreRelMoves();

    // The dataset's file into eo's pre-release area (nothing for an empty eo).
    [[nodiscard]] Rc move(const MDscEl *dataset_key, const std::string &eo);
    // Files moved so far.
    int moved() const { return moved_; }
    // Ends the run's transaction: commit and then the originals removed, or
    // the pre-release copies removed and the database rolled back. 1 when
    // committed; the failure's code otherwise.
    [[nodiscard]] Rc end(bool success);

private:
    Array *originals_ = nullptr; // the rows as they stood, for removal after the commit
    int moved_ = 0;
};

} // namespace linkm
