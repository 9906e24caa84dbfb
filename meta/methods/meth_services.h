// meth_services.h - common services that script methods of several
// subsystems share: the link class between two classes, copying an object
// into another class, the active-revision condition, emptying a table, and
// three small tests (tree browser, interactive session, path separator).
//
// None keeps state. Results: 1, 5 (nothing found), 3 (reported).
#pragma once

#include "core/result.h"

#include <cstdint>

struct MDscEl;
struct FrmObject;

// The first class that references both classes: for each class that
// references first (in the catalogue's order), its own references in order;
// the first whose CLASS_REFERENCE is second. link_class: 33 bytes.
// 1 found, 5 none, 3 when an argument is missing.
[[nodiscard]] Rc DCOM_GetLinkClass(const char *first, const char *second, char *link_class);

// Copies the object that key designates from the source class into the
// target class (new system identifiers; insert_mode is the insert's end
// mode). Nothing happens when both are the same class.
[[nodiscard]] Rc DCOM_Gen_CopyDB(const MDscEl *key, const char *target, const char *source, short insert_mode);

// Appends to *text (malloc'ed, grown in steps of 100; *size its capacity,
// both may start at null/0) the opening of the condition that selects, per
// key of cls, the newest row (largest ZZ_SYSTIME) effective on date (today
// when 0): "SPEC_COND=(TRG.ZZ_SYSTIME=(select MAX(STM.ZZ_SYSTIME) from cls
// STM where STM.key=TRG.key ", with_revision adding the REVISION match, and
// the effectivity test when class_descr has DATE_EFF_FROM and DATE_EFF_THRU.
// The caller closes the two parentheses. 3 when the main identifier of cls
// has no REVISION.
[[nodiscard]] Rc DCOM_REV_CondForActiveVers(const MDscEl *class_descr, const char *cls, int32_t date,
                                            short with_revision, char **text, int32_t *size);

// Deletes every row of the table (a plain name, checked before it reaches a
// statement) and notifies N-2006-TOTAL-DELETED-RECORDS with the count.
[[nodiscard]] Rc DCOM_Truncate_Table(const char *table);

// 1 when the frame object's template id is "BROWSER" (trailing blanks
// ignored), else 3 (nothing reported).
[[nodiscard]] Rc ECOM_GEN_FrmBrow(const FrmObject *object);

// 1 when the session may ask its user; 0 when the process is not
// interactive or runs unattended (the programming interface), when there is
// no current user, or for the user "WF_DEMON".
[[nodiscard]] short ECOM_CheckInteractive();

// Appends a directory separator unless path ends in one: "/" when the path
// uses "/", else a backslash. path needs room for one more character.
void ECOM_AddDirSeparator(char *path);
