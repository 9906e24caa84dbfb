// core/types.h — type codes of typed values, their sizes and their empty values.
//
// Every value the system holds in memory (a descriptor element, an Array row
// field, a calculator variable, a bound column) carries one of these codes.
// There is no null indicator: a value is null exactly when it holds its
// type's empty value. "Long" is always 32 bits, whatever the platform's long.
//
// Text codes (KDT_SQL_TYPE, KDT_STR_TYPE, KDT_VARCHAR_TYPE) of declared length
// n occupy n+1 bytes. A Varchar value is a 16-bit length in native byte order
// at any (possibly odd) address followed by that many bytes of text.
#pragma once

#include <cstdint>

// Type codes (stored as int8_t in descriptor elements, passed as short).
inline constexpr short KDT_SQL_TYPE = 0;         // text handled like String
inline constexpr short KDT_STR_TYPE = 1;         // NUL-terminated text
inline constexpr short KDT_VARCHAR_TYPE = 2;     // 16-bit length + bytes
inline constexpr short KDT_SHORT_TYPE = 3;       // int16_t
inline constexpr short KDT_DB_ID_TYPE = 4;       // int16_t DB_ZZ_ID
inline constexpr short KDT_OBJECT_ID_TYPE = 5;   // int32_t ZZ_ID
inline constexpr short KDT_LONG_TYPE = 6;        // int32_t
inline constexpr short KDT_FLOAT_TYPE = 7;       // float
inline constexpr short KDT_CURRENCY_TYPE = 8;    // double, an amount
inline constexpr short KDT_ANGLE_TYPE = 9;       // double, arc seconds
inline constexpr short KDT_DOUBLE_TYPE = 10;     // double
inline constexpr short KDT_DATE_TYPE = 11;       // int32_t YYYYMMDD
inline constexpr short KDT_TIME_TYPE = 12;       // int16_t HHMM
inline constexpr short KDT_TIME_STAMP_TYPE = 13; // int32_t minutes since 1990-01-01 00:00
inline constexpr short KDT_TYPES_NO = 14;        // no value rules, alignment 1
inline constexpr short KDT_TYPES_NO_ALIGN4 = 15; // no value rules, alignment 4
inline constexpr short KDT_SUPER_LONG_TYPE = 16; // no value rules
inline constexpr short KDT_POINTER_TYPE = 17;    // no value rules
inline constexpr short KDT_DATA_TYPES_NUM = 18;  // count of codes; names no type

// The type codes as a kind of their own, for code that tells types apart: a
// bare number no longer passes for a type nor a type for a number. Records
// and the descriptor calls keep the stored code (int8_t / short); it crosses
// only through data_type_of and to_stored.
enum class DataType : short {
    Sql = KDT_SQL_TYPE,
    Str = KDT_STR_TYPE,
    Varchar = KDT_VARCHAR_TYPE,
    Short = KDT_SHORT_TYPE,
    DbId = KDT_DB_ID_TYPE,
    ObjectId = KDT_OBJECT_ID_TYPE,
    Long = KDT_LONG_TYPE,
    Float = KDT_FLOAT_TYPE,
    Currency = KDT_CURRENCY_TYPE,
    Angle = KDT_ANGLE_TYPE,
    Double = KDT_DOUBLE_TYPE,
    Date = KDT_DATE_TYPE,
    Time = KDT_TIME_TYPE,
    TimeStamp = KDT_TIME_STAMP_TYPE,
    TypesNo = KDT_TYPES_NO,
    TypesNoAlign4 = KDT_TYPES_NO_ALIGN4,
    SuperLong = KDT_SUPER_LONG_TYPE,
    Pointer = KDT_POINTER_TYPE
};

// The type a stored code names (any code, named or not), and back.
constexpr DataType data_type_of(short stored)
{
    return static_cast<DataType>(stored);
}
constexpr short to_stored(DataType type)
{
    return static_cast<short>(type);
}

// Empty values ("no value") of the fixed-length types.
inline constexpr int16_t KDT_EMPTY_SHORT = -32767;
inline constexpr int32_t KDT_EMPTY_LONG = -2147483647;
inline constexpr double KDT_EMPTY_DOUBLE = -1.234e32;
inline constexpr float KDT_EMPTY_FLOAT = static_cast<float>(-1.234e32);
inline constexpr int32_t KDT_EMPTY_DATE = -2147483647;
inline constexpr int32_t KDT_DATE_FOREVER = 2147483647; // open end, "FOREVER"
inline constexpr int16_t KDT_EMPTY_TIME = -32767;
inline constexpr int32_t KDT_EMPTY_TIME_STAMP = -2147483647;

// Process-wide empty identifiers (both 0).
extern const int16_t kdt_empty_db_id;
extern const int32_t kdt_empty_object_id;

// Display names indexed by code (KDT_DATA_TYPES_NUM + 1 entries).
extern const char *const kdt_type_names[KDT_DATA_TYPES_NUM + 1];

// Name of a type as messages print it; "" for a code outside the table.
const char *type_display_name(short type);

// True for the text codes 0, 1, 2.
inline bool type_is_text(short type)
{
    return type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE;
}
inline bool type_is_text(DataType type)
{
    return type_is_text(to_stored(type));
}

// Alignment of a value of the type inside a values block (1, 2, 4 or 8).
[[nodiscard]] short type_alignment(short type);

// length when positive, else the natural length (2, 4, 8 for codes 3..13; 0 otherwise).
[[nodiscard]] short type_length(short type, short length);

// Writes the type's empty value at value (codes 0, 14..17: untouched).
void ValueSetEmpty(short type, void *value);

// Writes the type's zero value at value (codes 0, 14..17: untouched).
void ValueSetZero(short type, void *value);

// 1 when the value is empty (null pointer, or the type's empty marker), else 0.
[[nodiscard]] short IfEmpty(short type, const void *value);

// Bytes of s (NUL-terminated or up to max) that fit in max bytes without
// splitting a UTF-8 character: a cut never leaves half a character behind.
int utf8_fit(const char *s, int max);

// Varchar access. The length prefix may sit at any address.
[[nodiscard]] short get_short_unaligned(const void *value);
char *varchar_text(void *value);
const char *varchar_text(const void *value);
// Stores min(length, size-2) bytes of text after the length; size counts the
// 2-byte length. Reports S-0212-COMM-INVALID_VARCHAR for a null value or size < 2.
void *varchar_set(void *value, int size, int length, const char *text);
