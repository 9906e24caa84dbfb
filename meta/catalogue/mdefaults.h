// mdefaults.h - method defaults: default values of a class set during a session.
//
// The method defaults set is one process-wide Set, made empty on first use:
// one element per class, named by the class id, holding an Entity whose
// descriptor carries the class's default values (only attributes of the
// class). free_buffers does not touch it; DFLT_Free empties it. The setup
// value "DEFAULT_OPTION_SIGN" of a class tells the add methods whether the
// class's method defaults apply (any value but -1).
#pragma once

#include "core/result.h"

struct MDscEl;
struct Entity;
struct Array;

// The class's system defaults: every attribute of the class (a descriptor
// with its own values is created when *dsc is null), each filled with its
// ZZ_DFLT_VALS default or its type's empty value.
[[nodiscard]] Rc DFLT_GetSystem(MDscEl **dsc, const char *classId);
// The class's method defaults become the values of the descriptor's
// elements that are attributes of the class.
Rc DFLT_SetFromMDsc(const MDscEl *values, const char *classId);
[[nodiscard]] Rc DFLT_SetSystem(const char *classId);
// 1 and the class's descriptor or Entity (borrowed), 5 when it has none.
[[nodiscard]] Rc DFLT_GetMDsc(MDscEl **dsc, const char *classId);
[[nodiscard]] Rc DFLT_GetObject(Entity **entity, const char *classId);
[[nodiscard]] Rc DFLT_FreeClass(const char *classId);
void DFLT_Free();
[[nodiscard]] short DFLT_GetDefaultSign(const char *classId);
// Sets the class's "DEFAULT_OPTION_SIGN" in the loaded setup values.
[[nodiscard]] Rc DFLT_SetDefaultSign(const char *classId, short value);
// The first record of a user default file becomes the class's method defaults.
[[nodiscard]] Rc DFLT_SetFromFile(const char *fileName, const char *classId);

// User default files: text record files of one record (every attribute of
// the class with its default) named FILE in DIRECTORY (the user directory,
// "VPDM_USER_DIR" else the work directory, when DIRECTORY is empty), listed
// with their CLASS_ID in "defaults.lst" in the user directory.
// The file-list descriptor: DIRECTORY (text of 50) and FILE (text of 260).
[[nodiscard]] Rc DFLT_MDscFileCreate(MDscEl **dsc);
// The listed files of a class (CLASS_ID a pattern with "*" and "?"), into
// *array (emptied and reused when given, else created); 5 and no rows when
// the list does not exist.
Rc DFLT_GetDfltFilesList(Array **array, const char *classId);
// Lists FILE in DIRECTORY for the class in "defaults.lst" (once); a file
// listed for another class is refused (E-0208-COMM-FILE_ALRDY_EXST). 1 or 3.
[[nodiscard]] Rc DFLT_ListUserFile(const char *directory, const char *fileName, const char *classId);
[[nodiscard]] Rc DFLT_StoreUserDefault(const char *directory, const char *fileName, const MDscEl *values,
                                       const char *classId);
[[nodiscard]] Rc DFLT_DeleteUserDefault(const char *directory, const char *fileName);
