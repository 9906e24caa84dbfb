// db/objdesc.h - object descriptors built from the class metadata.
//
// Every stored object is a row of the table named after its class; programs
// hold such rows as MDsc descriptors. These builders make them from the class
// structure, identifiers and references (db/from_meta.h): the full record,
// chosen attributes, the key of one identifier, the identity pair, reference
// attributes, the default sort order and the default display fields.
//
// Every builder takes the first four arguments of MDscCreate (variable, name
// mode, value mode, block) and hands back a descriptor the caller frees with
// MDscFree, also after a failure (what was built stays in the variable).
// Name mode 2 (borrowed names) is served with one names block: the names
// built here (prefixed, upper-cased, "DB_" partners) live only during the
// call, so the descriptor always owns its names.
//
// With the process switch complex_names_exact on, the builders that take a
// class give every element the class as prefix ("ITEM:DESCRIPTION").
//
// Results: 1, 3 (reported), 5 (not found). Area "Objects Control", except the
// identity helpers ("Dynamic Transactions").
#pragma once

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MDscEl;

// Fixed definitions of the identity elements.
inline constexpr short OBJ_ZZ_ID_LEN = 4;
inline constexpr short OBJ_DB_ZZ_ID_LEN = 2;
inline constexpr short OBJ_CLASS_ID_LEN = 32;

Rc MDscCreateDBObj(MDscEl **dsc, short name_mode, short value_mode, void **block, short with_identity, const char *cls);
[[nodiscard]] Rc MDscCreateDBPref(MDscEl **dsc, short name_mode, short value_mode, void **block, short with_identity,
                                  const char *cls, const char *prefix);
[[nodiscard]] Rc MDscCreateDBObj_Part(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls,
                                      short n, const char *const *names);
[[nodiscard]] Rc MDscCreateIdentObj(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls,
                                    short ident_no);
[[nodiscard]] Rc ETRN_MDscCreateObjID(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *name);
[[nodiscard]] Rc ETRN_MDscCreateMDscID(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                       const MDscEl *source, const char *name);
[[nodiscard]] Rc ETRN_MDscCreateReference(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                          const char *cls, const char *attr, short own_names);
[[nodiscard]] Rc MDscCreateOrderBy(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls);
[[nodiscard]] Rc MDscCreateDsplByDflt(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls,
                                      short selector);

// The identity pair (name X: X and "DB_"X; none: ZZ_ID, DB_ZZ_ID) in a
// descriptor. *second is -1 when absent. 5 silently when the first is absent,
// 3 (S-0427-TRANS-NO_COMPLETE_OBJ_ID) when only the second is.
[[nodiscard]] Rc ETRN_FindObjectIDNo(const MDscEl *dsc, short *first, short *second, const char *name);
// Its values (absent values read 0; (0, 0) when not found).
Rc ETRN_FindObjectID(const MDscEl *dsc, ObjectId *id, const char *name);

// Compares two objects by the key of the class's identifier 0: below 0, 0,
// above 0; 2 when a step failed (that step reported).
[[nodiscard]] short MDscCompareIdent(const MDscEl *first, const MDscEl *second, const char *cls);

// The class key the metadata uses: cut to 32 characters, trailing blanks cut,
// upper-cased (33-byte buffer).
void obj_class_key(const char *cls, char key[33]);

struct ClassIdentRec;
// The identifiers of class `cls` (its key): a class without any has none
// (count 0, result 1); 3 only when the look-up failed.
[[nodiscard]] Rc obj_class_identifiers(const char *cls, ClassIdentRec **ids, short *count);
