// vault/vaultset.h - the vault set: the in-memory record of one vault run.
//
// A Set with one member per class, named "VAULT_" and the class: an Array
// (many rows) or an Entity (one row). A row is the service columns
// (ZZ_UPDATE_ROW, and for an Array ZZ_SEL_MARK and ZZ_ROW_ID), the class's
// attributes (all, with ZZ_ID and DB_ZZ_ID, or only the main identifier's
// keys) and VAULT_STATUS: 0 processed by the run, 1 taken over as a link
// target, -1 context only (the run's EO). An object is registered once per
// key; registering it again overwrites its status. In an unattended process
// a DATASET member holds dataset file rows (where a copied file came from
// and where it went) instead of the class's attributes.
//
// The creator owns the Set and frees it with SetFree; nothing is stored in
// the database. Results: 1, 3; a missing member is not an error for
// registration (1, nothing registered) and gives 3 silently for the lookup.
#pragma once

#include "core/result.h"

struct Set;
struct MDscEl;

inline constexpr int VAULT_NAME_SIZE = 33;

Rc VAULT_SET_GetDefaultNames(char ***member_names, char ***class_names, short n);
void VAULT_SET_FreeDefaultNames(char **member_names, char **class_names);
Rc VAULT_InitProcess(const char *set_name, short n, const short *kinds, const short *key_only,
                     char *const *member_names, char *const *class_names, Set **out);
// Which of the default members a set made by VAULT_MakeDefaultSet has: DOC,
// ITEM and FOLDER as Arrays and EO as an Entity always, DATASET as an Array
// with WithDataset; every member with full rows.
enum class VaultSetMembers { WithoutDataset, WithDataset };
[[nodiscard]] Rc VAULT_MakeDefaultSet(const char *set_name, VaultSetMembers members, Set **out);
[[nodiscard]] Rc VAULT_SET_Registration(Set *set, const char *cls, const MDscEl *object, short status, short flags = 0);
Rc VAULT_IsProcessedObject(Set *set, const char *cls, const MDscEl *object, short *status);
// The dataset file descriptor: DATASET's main identifier keys, then TO_/FROM_
// pairs of REVISION, DSET_NAME, AREA_NAME and NETNODE_NAME, all empty.
[[nodiscard]] Rc DAPI_CreateFileMdsc(MDscEl **out);
[[nodiscard]] Rc DAPI_VAULT_SET_Resister_File(Set *set, const MDscEl *source, const MDscEl *target, short flags);
