// product/revmech.h - the revision mechanism: which classes are revisioned,
// the identifier of a new object's first revision and of the revision that
// follows a given one, the revision fields of a new object, which of them a
// user may edit, and the first and last revision of a key.
//
// A class is revisioned exactly when it has all five attributes REVISION,
// PREV_REVISION, CREATE_DATE, DATE_APPROVAL and STATUS; its main identifier
// (identifier 0) is one key attribute plus REVISION. DATE_EFF_FROM,
// DATE_EFF_THRU and ZZ_SYSTIME are optional.
//
// Identifiers come from the class's key mask for the key name REVISION, as
// chosen for the project (get_mask). The start identifier is the mask's
// CURRENT_KEY; a following identifier is generated from the current revision
// as base, without locking the mask row and without storing CURRENT_KEY, and
// identifiers the key already uses are passed over. The setup value
// SYS_GEN_VALUES_SIGN 2 proposes a generated identifier to the user instead
// of taking it.
//
// Flags convention (every operation that takes flags): bit value 1 commits on
// success, bit value 2 keeps the transaction on failure (no rollback). The
// start and following identifier also commit once before they begin when
// bit 1 is set.
//
// Process-wide state (one thread): the automatic-answer flag, set by the
// dialog's third button and cleared only by VRS_REV_ResetAutoAnswer; the
// programming interface's answer state in the process settings (api_mode,
// new_rev_*, rev_answer_mode, rev_answers, rev_manual_only,
// rev_placeholder_used); the prompt hook.
//
// Results: 1, 3 (reported, or cancelled), 5 (not found). Messages in the area
// "Revision".
#pragma once

#include "core/result.h"

#include <cstdint>

struct Array;
struct FrmFrame;
struct MDscEl;

inline constexpr short REV_FLAG_COMMIT = 1;
inline constexpr short REV_FLAG_NO_ROLLBACK = 2;

// The placeholder identifier given when an identifier must come from the
// programming interface's caller.
inline constexpr const char *REV_PLACEHOLDER = "QQQQQ";

// Status mask bits of the active revision (product/revactive.h).
inline constexpr short REV_STATUS_NEW = 0;
inline constexpr short REV_STATUS_RELEASED = 7;
inline constexpr short REV_STATUS_UNDER_CHANGE = 8;

// The question asked for a following identifier. text: the question; value:
// in the proposal, out the typed identifier (size bytes with the NUL);
// third_title: the label of the third button, or null when it is not offered.
// *button: 0 cancel, 1 OK, 2 the third button. Result 1, else the question
// could not be asked (counts as a cancel).
using RevPromptHook = Rc (*)(const char *text, char *value, short size, const char *third_title, short *button);
// Installs the prompt (the desktop client installs its prompt dialog). Without
// one, a question that must be asked is answered as cancelled.
void VRS_REV_SetPromptHook(RevPromptHook hook);

// 1 and *has_mechanism 1 or 0; on failure to describe the class
// "S-0329-VERS-NO_CLASS_DESCR" and that result.
[[nodiscard]] Rc DVRS_REV_IfRevMechClass(const char *cls, short *has_mechanism);

// The start identifier of a new object: the REVISION element of *dsc (made
// with just REVISION when *dsc is null, or added) holds the mask's
// CURRENT_KEY. No mask: "E-1019-VERS-NO_REVISION_MASK", 3.
[[nodiscard]] Rc DVRS_REV_GetStartRevID(const char *cls, const char *project, MDscEl **dsc, short flags);

// The following identifier of the revision current (which holds REVISION and
// the key attribute) into *result (made when null): REVISION the following
// identifier and, when *result has the element, PREV_REVISION the current
// revision. level is handed to the key generator unchanged.
[[nodiscard]] Rc VRS_REV_GetFollowRevID(const char *cls, const char *project, const MDscEl *current, MDscEl **result,
                                        short level, short flags);
// The body of VRS_REV_GetFollowRevID: sets REVISION of *result.
[[nodiscard]] Rc define_following_revision(const char *cls, const char *project, const char *current_rev,
                                           const char *key, MDscEl **result, MDscEl *ident, short level, short flags);

// The answer Array's look-up: 1 and the answer (upper-cased in the Array too)
// in answer (7 bytes); 5 when there is no Array, it is empty or no row
// matches class, key and old revision.
[[nodiscard]] Rc GetNewRevision(const char *cls, const char *key, const char *current_rev, char *answer);
// Appends a question row (class, key, old revision) to the answer Array,
// making it when the holder is empty; sets rev_placeholder_used. 1 or 3.
[[nodiscard]] Rc AppendKeysToRevisionArray(const char *cls, const char *current_rev, const char *key);
// Restarts the current message-buffering level with the same classes, so the
// messages collected in it are dropped; the class letters go to the two texts
// (5 bytes each) when given.
Rc restart_message_buffering(char *buffer_classes, char *show_classes);

// The whole row of the first (earliest CREATE_DATE) or last (latest
// DATE_APPROVAL) revision of the key given in keys, over the class and its
// subclasses, into *result (made with all attributes and the object id when
// null). 5 when none; "S-0255-COMM-NOPARAM-AVAIL" when a key value is missing.
struct RevFirstLastArgs {
    const char *cls;
    const MDscEl *keys;
    MDscEl **result;
    short flags;
};
[[nodiscard]] Rc VRS_REV_GetFirstRevID(RevFirstLastArgs *args);
[[nodiscard]] Rc VRS_REV_GetLastRevID(RevFirstLastArgs *args);

// The revision fields of a new object on every panel (kinds 0, 8, 9) of the
// frame: REVISION the start identifier, PREV_REVISION empty, CREATE_DATE
// today, DATE_APPROVAL empty (read-only), DATE_EFF_FROM empty, DATE_EFF_THRU
// FOREVER, STATUS 0 (read-only). The first failure stops and is the result.
[[nodiscard]] Rc DVRS_REV_InitRevFields(const char *cls, FrmFrame *frame, const char *project, short flags);
// The same on a descriptor, without the dates of effect.
[[nodiscard]] Rc DVRS_REV_MDscInitRevFields(const char *cls, MDscEl **dsc, const char *project, short flags);
// REVISION, DATE_APPROVAL and STATUS read-only on every frame object of kinds
// 0, 1, 8 and 9. 1.
Rc DVRS_REV_SetDispRevFields(FrmFrame *frame);
// 0 for REVISION, DATE_APPROVAL and STATUS (trailing blanks ignored), else 1.
[[nodiscard]] short DVRS_REV_MDscMayUpdRevField(const char *attr);

// Clears the automatic-answer flag (the check-out calls it when it starts).
void VRS_REV_ResetAutoAnswer();
// The flag (tests, the check-out's own questions).
[[nodiscard]] short VRS_REV_GetAutoAnswer();
