// methods/from_product.h - what the generic methods need from the product
// folder above them: the revision mechanism for new and shown objects of a
// revisioned class (product/revmech.h), the pruning of lists to active
// revisions (product/children.h) and the product tree of a query by links
// (product/treefile.h), and the update of a part-list link that its
// reference designators follow (product/refdes_follow.h). Nothing else of
// product/ is called from methods/.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "db/fsql_lists.h"
#include "meta/query/dqur_types.h"

struct Array;
struct FrmFrame;
struct FrmObject;
struct MDscEl;
struct Set;

// 1 and *has_mechanism 1 or 0; on failure to describe the class
// "S-0329-VERS-NO_CLASS_DESCR" and that result.
[[nodiscard]] Rc DVRS_REV_IfRevMechClass(const char *cls, short *has_mechanism);
// The following identifier of the revision current into *result (made when
// null): REVISION the following identifier, PREV_REVISION the current one.
[[nodiscard]] Rc VRS_REV_GetFollowRevID(const char *cls, const char *project, const MDscEl *current, MDscEl **result,
                                        short level, short flags);
// The revision fields of a new object on every panel of the frame.
[[nodiscard]] Rc DVRS_REV_InitRevFields(const char *cls, FrmFrame *frame, const char *project, short flags);
// REVISION, DATE_APPROVAL and STATUS read-only on every panel and list. 1.
Rc DVRS_REV_SetDispRevFields(FrmFrame *frame);

// The rows of cls in rows pruned to the revisions in effect at date under
// status_mask (mode and ident as the structure loaders use them).
[[nodiscard]] Rc DCOM_PruneRev(const char *cls, Array *rows, int32_t date, short status_mask, short mode,
                               const MDscEl *ident, short *deleted);

// The product tree below the query's parents, walked into target (or spilled
// to the file spill_path names), and the spill file's name kept for a list.
[[nodiscard]] Rc DCOM_LoadTree(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                               QueryDescrEl *markers, const MDscEl *aliases, int unused, Array **target, int32_t batch,
                               int32_t growth, short shrink, void *buffer, int32_t capacity,
                               const short *target_positions, char *spill_path);
[[nodiscard]] Rc DCOM_SaveTreeFileName(const char *spill_path, Set *cld, FrmObject *object);

// ETRN_UpdateObj, with the reference designators of an updated part-list
// link following its new key values in the same transaction.
[[nodiscard]] Rc DCOM_RD_UpdateLink(const char *cls, short this_class_only, const MDscEl *key, MDscEl *new_values,
                                    short reference_mode, short end_mode, short report_duplicates);
