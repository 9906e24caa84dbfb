// product/treecheck.h - integrity of item and document trees against the
// parent's effectivity window, and the document validity report.
//
// Each child of a checked parent revision is looked at in the window from
// the later of the parent's DATE_EFF_FROM and today to the parent's
// DATE_EFF_THRU. Findings are error bits on rows of a result Array (14
// fields, below), appended in this order: per parent group by group in child
// key order; within a group the rows of descended subtrees first, then the
// group's own rows in revision order.
//
// Error bits: 0x01 coverage ends early, 0x02 starts late, 0x04 gap,
// 0x08 undefined revision, 0x10 coinciding undefined revisions, 0x20
// obsolete item, 0x40 later document revision, 0x80 no valid revision.
//
// Invariants:
//  1. Keys and dates reach SQL only as bound values.
//  2. The descent through all levels keeps the chain of revisions being
//     checked and does not enter one that is already on it: a structure that
//     contains itself is reported once per check (W-3095) and the check ends.
//  3. The related-object list and its switch IntgChk_CollectRelated are
//     process-wide, and empty and off outside a check.
//  4. A report file name made from a document key holds no separator or
//     control character.
//
// Results: 1 the check ran (whatever it found), 3 reported, 5 a setup value
// is missing, or the database layer's code. One check at a time per process.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct Array;
struct MDscEl;

// One row of a parent's tree: a child revision of a structure row.
struct IntgChkRow {
    int32_t error_code = 0;
    std::string cls; // "ITEM" or "DOC"
    std::string parent_key, parent_revision;
    int32_t parent_from = 0, parent_to = 0;
    std::string find_no, child_key, child_revision, child_description;
    int32_t child_from = 0, child_to = 0;
    short status = 0, generic = 0;
    std::string found_revision;
    int32_t found_from = 0;
};

[[nodiscard]] Rc OBJECT_CheckIntegrity(const MDscEl *object, const char *class_name, int checks, short relations,
                                       Array *&result);
[[nodiscard]] Rc STUP_GetRequiredChecks(int &checks);
[[nodiscard]] Rc STUP_GetRequiredRelations(short &relations);
[[nodiscard]] Rc IntgChk_ItemTree(const MDscEl *parent, int checks, short relations, Array *&result);
[[nodiscard]] Rc IntgChk_DocTree(const MDscEl *parent, int checks, short relations, Array *&result);
[[nodiscard]] Rc IntgChk_ItemParentChild(int checks, short relations, std::vector<IntgChkRow> &rows, size_t first,
                                         size_t last, Array *&result);
[[nodiscard]] Rc IntgChk_DocParentChild(int checks, short relations, std::vector<IntgChkRow> &rows, size_t first,
                                        size_t last, Array *&result);
Rc IntgChk_MaskByChecks(int checks, int32_t &code, const char *class_name);
[[nodiscard]] Rc DCHK_DocValidity(const char *doc_key, const char *revision, const char *description,
                                  char **report_name);

extern short IntgChk_CollectRelated;

// The result Array's layout (a new descriptor the caller frees).
MDscEl *IntgChk_ResultLayout();
