// meta/objects/objsvc.h - object services of the script methods: a frame
// object's row refreshed from the database, link objects between the current
// source object and a target object built and inserted, the answer to an
// update or delete that other objects still reference, and the engineering
// order that locks an object.
//
// Results: 1, 3 (reported), 5 (not found); where said, 5 counts as success.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;
struct FrmFrame;
struct FrmObject;

// The target frame object's fields of cls from the stored object that the
// source frame object's row (row id row_id of a list; the panel itself)
// designates: by ZZ_ID when its fields of cls hold it, else by the first
// identifier whose keys they hold all (none: E-0106-COMM-FRAME_WITHOUT_ZZ_ID).
// The object may be stored in a subclass. 5 when it is gone.
[[nodiscard]] Rc DCOM_Obj_RetrieveDB(const char *cls, FrmObject *source, int32_t row_id, FrmObject *target);

// The full descriptor of the link class (identity included) with every
// reference filled: references to target_class from target, the others from
// the current object of the referenced class found in the frame, the frames
// it was opened from, then the global current objects (S-0328-COMM-NO_CUR_OBJECT
// when missing); ZZ_OWNER 1 where the class has it. A link class without
// references: S-0330-COMM-NO_REF_CLASS and 5. *out is the caller's to free,
// also after a failure.
[[nodiscard]] Rc DCOM_Obj_CreateLinkMDsc(FrmFrame *frame, const char *target_class, const char *link_class,
                                         const MDscEl *target, MDscEl **out);

// Builds the link object and inserts it with the given end mode; a duplicate
// is reported unless the end mode is 2 or 3 (then the result 4 is enough).
[[nodiscard]] Rc DCOM_Obj_InsertLink(FrmFrame *frame, const char *target_class, const char *link_class,
                                     const MDscEl *target, short end_mode);

// Deletes every link object of link_class between the current source object
// (SRC, SRC_CL of the method that opened the calling frame) and target, with
// the extra key values (may be null). Without those options nothing is
// deleted and the result is 1; options that contradict the classes, or a
// missing source object, give 3 without a message. all_revisions drops
// DOC_REVISION and ITEM_REVISION from the key, so links to every revision go.
[[nodiscard]] Rc DCOM_Obj_DeleteLink(MethCtx *ctx, FrmFrame *frame, const char *target_class, const char *link_class,
                                     const MDscEl *target, const MDscEl *extra, short end_mode, short delete_flags,
                                     short all_revisions);

// After an update (new_values given) or a delete (null) answered 2: with ask,
// the user is asked (Q-0002-COMM-REFERENCES_EXIST) and on yes the operation
// runs again with reference policy 2, leaving the transaction open (its
// failure rolled back and reported); on no the result is 3 without a
// message. Without ask: E-0117-COMM-REFERENCES_EXIST and 3.
[[nodiscard]] Rc DCOM_Obj_ExistReferences(const char *cls, const MDscEl *key, MDscEl *new_values, short ask);

// The object's EO_ID (trailing blanks cut): copied into *text when it is set
// (a buffer of at least 31 bytes), else into a malloc'ed copy left in *text
// for the caller to free. 5 when the object is not found.
[[nodiscard]] Rc DCOM_CheckLockObj(const char *cls, const MDscEl *key, char **text);
