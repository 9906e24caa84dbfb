// vault/linktargets.h - the objects at the other end of link rows (targets)
// that the copy of links works on: the target list of a set of link rows, one
// revision per key, targets the user may not touch dropped, a copy of a target
// with the next revision identifier, rows stored without choices, and the
// area the datasets of a document go to.
//
// Target list: row i stands for link row i (the dataset cascade relies on the
// order and the count). With marking each row starts with the service fields
// ZZ_UPDATE_ROW, ZZ_SEL_MARK (1) and ZZ_ROW_ID. A link that refers to its
// target by key only (no REVISION) is resolved to the key's active revision:
// released or under change at today, else any status at today, else any.
//
// Values reach the database only as bound values. Results: 1, 3 (reported),
// or the failing service's code.
#pragma once

#include "core/result.h"

struct Array;
struct MDscEl;

// params: elements copied by name into every target row (AREA_KEY, and at
// check-in without a run EO id ORIG_AREA_KEY, which then keeps the area the
// dataset is moved out of). *key_only receives 1 for a key-only link.
[[nodiscard]] Rc GetArrayOfTargets(Array *link_rows, const char *link_class, const char *target_alias, short duplicate,
                                   const MDscEl *params, Array **out, short mark, short *key_only, const char *eo,
                                   short end_mode);
// One row per key: the one with the greatest ZZ_SYSTIME (the list keeps its
// order otherwise).
[[nodiscard]] Rc PruneArrayOfTargets(const char *target_cls, Array *targets);
// Drops the targets the user may not check out (action 6) or check in
// (action 7, and STATUS 0 required); at check-out their link rows are first
// copied to the new object unchanged.
[[nodiscard]] Rc VAULT_CopyOneByOne(const MDscEl *old_obj, const MDscEl *new_obj, Array *targets, const char *obj_alias,
                                    const char *target_alias, const char *link_class, const char *target_cls,
                                    short checkout, const char *eo, short end_mode);
// A full record of cls filled from record with the next revision identifier.
[[nodiscard]] Rc DuplicateObjects(const MDscEl *record, const char *cls, MDscEl **out);
[[nodiscard]] Rc ArrayInsertToDBAll(Array *rows, Array *sources, const char *cls, short mode, MDscEl *update,
                                    const char *eo, short end_mode);
// The target parameters of a link class (none but for DOC_DATASET).
[[nodiscard]] Rc GetSpecailTargetParameters(const char *link_class, const char *obj_alias, short checkout,
                                            short with_name, MDscEl **out, const char *eo, const char *doc_key,
                                            const char *doc_name);
// 5 unless the setup value REL_AREA_CHOOSE is 1. The choice dialog belongs
// to the desktop client; without it no area is chosen (*area_key null).
[[nodiscard]] Rc S_VAULT_ChooseReleaseArea(const char *doc_key, const char *doc_name, char **area_key);
