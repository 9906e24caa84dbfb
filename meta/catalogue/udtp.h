// udtp.h - user-defined types: site-defined lists of coded values.
//
// The values of a type (rows of ZZ_UDCDTYPE, always read from the database)
// are loaded on first access and kept in the resource cache (type 0, within
// 65525 bytes). Every access names an owner that locks the entry until it
// releases it (UDTP_Free, UDTP_FrameFree); unlocked entries are dropped when
// the type's memory budget is exceeded.
//
// A value row is laid out by the value layout: the columns of ZZ_UDCDTYPE
// except ZZ_COUNTER and TYPE_NAME (VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR
// and any column a site added), as a descriptor's one-block values.
// Positions are 0-based row indexes; -32767 means no value. A value id that
// the type lacks gives a descriptor whose elements are empty and whose
// SHORT_DESCR is "**DELETED**".
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/fsql_describe.h"

struct MDscEl;

constexpr short UDTP_NO_POSITION = -32767;

struct UdtpTypeEntry {
    char TYPE_NAME[33];
    void *block; // rows and VALUE_ID index, owned
    int16_t count;
};

[[nodiscard]] Rc UDTP_GetAccess_int(const char *typeName, const char *owner, short flags, UdtpTypeEntry **entry);
[[nodiscard]] Rc UDTP_ReadDB(UdtpTypeEntry *entry, short flags, int32_t *ownedSize);
// The first select UDTP_ReadDB runs for a type (the count of its rows), for
// reading it ahead with others (FSQL_ReadAheadSelects).
[[nodiscard]] std::vector<FsqlReadAheadSelect> UDTP_ReadAheadSelects(const char *typeName);
// rows: count rows of UDTP_GetRecLen() bytes each (borrowed).
[[nodiscard]] Rc UDTP_GetAccess(const char *typeName, const char *owner, short flags, const void **rows, short *count);
int32_t UDTP_GetRecLen();
// The value layout (borrowed; built on first use).
const MDscEl *UDTP_GetLayout();
Rc UDTP_RecordFindByID(const UdtpTypeEntry *entry, short valueId, short *position);
Rc UDTP_RecordFindByMDsc(const UdtpTypeEntry *entry, const MDscEl *partial, short *position);
[[nodiscard]] Rc UDTP_MDscCopy(MDscEl **dsc, const UdtpTypeEntry *entry, short position);
Rc UDTP_GetMDscById(const char *typeName, const char *owner, short flags, short valueId, MDscEl **dsc, short *position);
[[nodiscard]] Rc UDTP_GetMDscByCode(const char *typeName, const char *code, MDscEl **dsc);
[[nodiscard]] Rc UDTP_GetMDscByMDsc(const char *typeName, const char *owner, short flags, const MDscEl *partial,
                                    MDscEl **dsc, short *position);
[[nodiscard]] Rc UDTP_GetIdByMDsc(const char *typeName, const char *owner, short flags, const MDscEl *partial,
                                  short *valueId, short *position);
[[nodiscard]] Rc UDTP_GetMDscByNo(const char *typeName, const char *owner, short flags, short position, MDscEl **dsc);
[[nodiscard]] Rc UDTP_GetIdByNo(const char *typeName, const char *owner, short flags, short position, short *valueId);
[[nodiscard]] Rc UDTP_GetMDscById_Simple(const char *typeName, short valueId, MDscEl **dsc);
[[nodiscard]] short UDTP_GetNoById_Simple(const char *typeName, short valueId);
// The TYPE_CODE of the value named by a descriptor holding TYPE_NAME and
// VALUE_ID as texts; *code is a new copy (delete[]). 3 when an element is
// missing or VALUE_ID is not a number.
[[nodiscard]] Rc UDTP_GetTypeCodeByNameAndValueID(const MDscEl *names, char **code);

// The display template of values: the setup value "UDTP_TEMPLATE", else
// "&SHORT_DESCR"; read once and kept until UDTP_FreeDfltTemplate.
void UDTP_GetDfltTemplate(char *text, std::size_t size);
void UDTP_FreeDfltTemplate();

void UDTP_FreeArr(void *entry);
Rc UDTP_Free(const char *typeName, const char *owner); // always 1
void udtp_release(const char *typeName, const char *owner); // UDTP_Free without its result
void UDTP_FrameFree(const char *owner);
void UDTP_FreeAll();
void UDTP_DepArrFree();
void UDTP_CombCacheFree();

// Record conversion for the ERP exchange: every element of the destination
// takes the source element of its name; codes of user-defined types become
// value ids (into an object) or value ids become codes (into texts), and the
// date markers "99999999" (open end) and "19010101" (empty) are translated.
// A code or id that is not found is reported, leaves its element alone and
// makes the result 5 after all other elements are copied.
Rc MDscCopyValuesStrToUdtp(MDscEl *object, const MDscEl *texts, short mode, const char *owner, const char *classId);
[[nodiscard]] Rc MDscCopyValuesUdtpToStr(MDscEl *texts, const MDscEl *object, short mode, const char *owner,
                                         const char *classId);

// Checks of an object's user-defined values before it is inserted.
[[nodiscard]] Rc UDTP_CheckValues(const char *classId, const MDscEl *object, short dependence);
// True when the class is "ITEM" and ZZ_UDTYPE_COMB has a row for the type; the
// three names are copied into buffers of 21 bytes each.
bool UDTP_DependenceExists(const char *typeName, const char *classId, char *combTable, char *sourceName,
                           char *targetName);
// The target codes allowed for a source code (borrowed until UDTP_CombCacheFree).
[[nodiscard]] Rc UDTP_CombGetTargets(const char *combTable, const char *sourceColumn, const char *sourceCode,
                                     const char *targetColumn, const char *const **targets, short *count);
