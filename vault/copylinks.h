// vault/copylinks.h - the copy of links to a new revision.
//
// An object that is checked out gets a new row, so every link of the old
// revision is decided on by the site's copy-link setup (table IDENT_LINKS: per
// class, link class and the object's member alias, a link type that names a
// setup value, "_IN" appended for check-in). Copy modes:
//   0 links stay with the old revision; links to objects checked out in the
//     same run are re-pointed between the new revisions
//   1 links are copied to the new revision (all at once by partial key when
//     the link refers to the other end by key only: one INSERT ... SELECT
//     when the object store's insert of each row could not come out
//     differently, else row by row)
//   2 as 1 (the desktop client lets the user choose the other ends)
//   3-6 the objects at the other end are checked out or in too; datasets get
//     new rows with their files copied to the working area (or the run's
//     engineering-order area) at check-out, and are moved to the release
//     area at check-in; 5 and 6 follow related documents when CHILD_LINKS
//     of DOC is 1 or 2
// For DOC_DATASET the copy mode is the setup value RELATED_FILE of the
// document's type (DOC_TYPE as decimal text in place of the class).
//
// Cascades re-enter the engine (vault/checkout.h) with the same vault set;
// objects registered there are passed over, so cycles of links end.
//
// The link cache (all of IDENT_LINKS) is read once per process and kept until
// FreeLinksArr. One thread. Results: 1, 3 (reported or silent), 5 (a required
// setup value is not set), or the failing service's code.
#pragma once

#include "core/result.h"

struct Set;
struct Array;
struct MDscEl;

[[nodiscard]] Rc GetLinksArr(Array **out);
void FreeLinksArr();
// The copy-link setup of a class: the cached rows of the class with
// SETUP_VALUE (short) added. The caller frees *out.
[[nodiscard]] Rc Vault_SetUp_ObjectCopyLinks(const char *cls, short may_change, short checkout, Array **out,
                                             short end_mode);
[[nodiscard]] Rc CopyLinks_GetSetUpAuth(const char *cls, short *value);
// Switching link types on and off is a dialog of the desktop client; here
// the setup stays as it is (1), 3 for an empty setup.
[[nodiscard]] Rc Vault_DefineNewSetUpLinks(const char *cls, Array *setup);

[[nodiscard]] Rc Vault_CopyLinks(Set *set, const char *cls, const MDscEl *old_record, const MDscEl *new_record,
                                 short checkout, short mass, const char *eo, short major, short end_mode);

// The argument record of OBJECT_CopyLinks.
struct CopyLinksArgs {
    Set *set = nullptr;
    const MDscEl *old_record = nullptr;
    const MDscEl *new_record = nullptr;
    const char *obj_alias = "";
    const char *link_class = "";
    short copy_mode = 0;
    const char *link_type = "";
    const MDscEl *params = nullptr;
    short checkout = 1;
    short mass = 0;
    const char *eo = nullptr;
    short major = 0;
    short end_mode = 2;
};
[[nodiscard]] Rc OBJECT_CopyLinks(const CopyLinksArgs &args);
// Copies the link rows between the old object and one target to the new
// object (and the new target when given); additional: further key values of
// the link rows to copy, or null.
[[nodiscard]] Rc OBJECT_CopyLinksInternal(const MDscEl *old_obj, const MDscEl *new_obj, const char *obj_alias,
                                          const MDscEl *target, const MDscEl *new_target, const char *target_alias,
                                          const char *link_class, const MDscEl *additional, short copy_target_values,
                                          const char *eo, short end_mode);
