// product/refdes.h - reference designators of part-list links: range
// expansion, saving a link's designators with the quantity check, and the
// script methods of the part-list and designator frames.
//
// A designator row belongs to one link (PARENT_ITEM, PARENT_REVISION,
// CHILD_ITEM, FIND_NO) and is keyed by DESIGNATION_KEY: the range key with
// trailing blanks cut followed by a decimal number (or by nothing).
//
// Script name   routine (trace) name
// RDInitYesNo   RD_InitYesNo     marker text on every part-list row
// RDLoadLbox    RD_LoadLbox      a link's designators into the designator list
// RDAddRange    RD_AddRange      a range into the designator list
// RDSaveDb      RD_SaveDb        save, update the part-list row, close
// RDFindRD      RD_FindRD        select the part-list row carrying a designator
//
// Invariants: a save replaces all stored designators of the link and the
// link's quantity in one transaction, which DCOM_RD_SaveDb ends itself; the
// link key of every stored designator comes from the link, never from the
// list row; the load total is summed as a double and shown as a long, so
// no total wraps; values reach SQL only as bound key values.
// State: none between calls. The designator list of the designator frame is
// the working copy until RDSaveDb.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

struct Array;
struct MDscEl;
// Adds the designators key+from ... key+thru (from and thru both
// KDT_EMPTY_SHORT: the key alone) to *designators, created with the layout
// of REF_DES_DEF when null. Every new row takes record's values by name.
// 1; 6 for a bad range (E-1033-ATTR-NEGATIVE, nothing added); 3 when a
// designator would not fit DESIGNATION_KEY (E-1034-ATTR-LONG; the rows added
// before stay). A designator already in the Array is reported
// (E-9006-TRANS-DUPLICATEDKEY) and skipped.
[[nodiscard]] Rc DCOM_RD_addrange(const MDscEl *record, Array **designators, const char *key, int16_t from,
                                  int16_t thru);

// Replaces the designators of the link link_id (a descriptor holding the
// link key) by the rows of designators (null: none), checks the link's
// QUANTITY against the load total (Q-1030-QUANTITY-CONFLICT while the
// process is interactive; force 1 takes the total without asking) and ends
// the transaction: commit on 1, rollback otherwise. 1, 3, 5 when the link is
// missing (E-0112-COMM-NOT_FOUND), or a database step's code.
[[nodiscard]] Rc DCOM_RD_SaveDb(const char *link_class, const char *rd_class, const MDscEl *link_id, Array *designators,
                                short force);

// The designator class made of the base class (RF_DSGN) and the tree type's
// suffix (TYPE_SUFFIX); 3 when no such class can be made.
[[nodiscard]] Rc RD_DesignatorClass(const std::string &base, const std::string &suffix, std::string &cls);

[[nodiscard]] Rc RD_RegisterMethods();
