// core/types.cpp — sizes, alignment, empty and zero values of the type codes.
//
// Everything here is a pure function of the code except varchar_set, which
// reports a bad buffer. Values are read and written with memcpy so that a
// value may sit at any address (Varchar lengths are often unaligned, and
// Array rows are packed by their own rules).
#include "core/types.h"

#include <cstring>

#include "core/mess.h"
#include "core/trace.h"
#include "core/unaligned.h"

// Holds the rules that tie a type code to its width, its alignment and the value that stands for
// nothing. ValueSetEmpty and ValueSetZero each hand a set of constants to fill_value, which picks
// the one for the type; IfEmpty recognises what ValueSetEmpty writes, so the two must change
// together. The Varchar functions share one layout, a 2-byte length with the text right behind it.
const int16_t kdt_empty_db_id = 0;
const int32_t kdt_empty_object_id = 0;

// The position is the type code, so a new code needs its name at the same index. The last entry,
// 18, names the count itself.
const char *const kdt_type_names[KDT_DATA_TYPES_NUM + 1] = {
    "KDT_SQL_TYPE",
    "String",
    "Varchar",
    "Short (-32768 .. 32767)",
    "KDT_DB_ID_TYPE",
    "KDT_OBJECT_ID_TYPE",
    "Long",
    "Float",
    "Currency",
    "Angle",
    "Double",
    "Date",
    "Time",
    "KDT_TIME_STAMP_TYPE",
    "KDT_TYPES_NO",
    "KDT_TYPES_NO",
    "KDT_SUPER_LONG_TYPE",
    "KDT_POINTER_TYPE",
    "KDT_DATA_TYPES_NUM",
};

namespace {

// The empty text counts as blank too; a tab does not.
bool blank_only(const char *s)
{
    for (; *s; ++s)
        if (*s != ' ')
            return false;
    return true;
}

// The width in bytes of a value of a numeric type, 0 for the others.
short number_width(short type)
{
    // The width serves both as natural length and as alignment; 0 tells the callers that the type
    // has neither of its own.
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return 2;
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_FLOAT_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return 4;
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return 8;
    default:
        return 0;
    }
}

// What a value of each numeric type is set to; a string or Varchar is
// always set to the empty text.
struct NumberFill {
    int16_t short_value; // KDT_SHORT_TYPE and KDT_TIME_TYPE
    // Separate from short_value because an empty identifier is 0, while an empty Short is -32767.
    int16_t db_id;
    int32_t object_id;
    int32_t long_value; // KDT_LONG_TYPE and KDT_DATE_TYPE
    // Separate from long_value because ValueSetZero gives a Long 0 but a time stamp its empty
    // marker.
    int32_t time_stamp;
    float float_value;
    double double_value; // KDT_CURRENCY_TYPE, KDT_ANGLE_TYPE and KDT_DOUBLE_TYPE
};

void fill_value(short type, void *value, const NumberFill &fill)
{
    if (value == nullptr)
        return;
    switch (type) {
    case KDT_STR_TYPE:
        *static_cast<char *>(value) = '\0';
        break;
    case KDT_VARCHAR_TYPE:
        // Size 3 stands for the prefix and one text byte, but with length 0 only the prefix is
        // written; old text bytes stay in place.
        varchar_set(value, 3, 0, nullptr);
        break;
    case KDT_SHORT_TYPE:
    case KDT_TIME_TYPE:
        unaligned_store<int16_t>(value, fill.short_value);
        break;
    case KDT_DB_ID_TYPE:
        unaligned_store<int16_t>(value, fill.db_id);
        break;
    case KDT_OBJECT_ID_TYPE:
        unaligned_store<int32_t>(value, fill.object_id);
        break;
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
        unaligned_store<int32_t>(value, fill.long_value);
        break;
    case KDT_TIME_STAMP_TYPE:
        unaligned_store<int32_t>(value, fill.time_stamp);
        break;
    case KDT_FLOAT_TYPE:
        unaligned_store<float>(value, fill.float_value);
        break;
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        unaligned_store<double>(value, fill.double_value);
        break;
    default:
        break;
    }
}

} // namespace

const char *type_display_name(short type)
{
    if (type < 0 || type > KDT_DATA_TYPES_NUM)
        return "";
    return kdt_type_names[type];
}

short type_alignment(short type)
{
    // These two have no number width but still need 4; the other codes without a width fall to 1
    // below.
    if (type == KDT_TYPES_NO_ALIGN4 || type == KDT_SUPER_LONG_TYPE)
        return 4;
    const short width = number_width(type);
    return width > 0 ? width : 1;
}

short type_length(short type, short length)
{
    // A positive length wins even for a number: a Long with length 10 gives 10, with length 0 it
    // gives 4.
    return length > 0 ? length : number_width(type);
}

void ValueSetEmpty(short type, void *value)
{
    static const NumberFill empty = {
        .short_value = KDT_EMPTY_SHORT,
        .db_id = kdt_empty_db_id,
        .object_id = kdt_empty_object_id,
        .long_value = KDT_EMPTY_LONG,
        .time_stamp = KDT_EMPTY_LONG,
        .float_value = KDT_EMPTY_FLOAT,
        .double_value = KDT_EMPTY_DOUBLE,
    };
    fill_value(type, value, empty);
}

void ValueSetZero(short type, void *value)
{
    // Minute 0 is a real moment, 1990-01-01 00:00, so a time stamp gets its empty marker instead.
    // IfEmpty therefore reports a zeroed time stamp as empty, and zeroed identifiers too, but not
    // a zeroed Long or Date.
    static const NumberFill zero = {
        .short_value = 0,
        .db_id = 0,
        .object_id = 0,
        .long_value = 0,
        .time_stamp = KDT_EMPTY_TIME_STAMP,
        .float_value = 0.0f,
        .double_value = 0.0,
    };
    fill_value(type, value, zero);
}

short IfEmpty(short type, const void *value)
{
    TraceScope trace("IfEmpty", 99);
    if (value == nullptr)
        return 1;
    switch (type) {
    case KDT_STR_TYPE:
        return blank_only(static_cast<const char *>(value)) ? 1 : 0;
    case KDT_VARCHAR_TYPE:
        // Only the length decides: a Varchar of three blanks is not empty, while a String of three
        // blanks is.
        return get_short_unaligned(value) == 0 ? 1 : 0;
    case KDT_SHORT_TYPE:
    case KDT_TIME_TYPE:
        return unaligned_load<int16_t>(value) == KDT_EMPTY_SHORT ? 1 : 0;
    case KDT_DB_ID_TYPE: {
        int16_t v = unaligned_load<int16_t>(value);
        // Both 0 and the Short marker count, so an identifier filled as a plain Short is still
        // seen as empty.
        return v == kdt_empty_db_id || v == KDT_EMPTY_SHORT ? 1 : 0;
    }
    case KDT_OBJECT_ID_TYPE: {
        int32_t v = unaligned_load<int32_t>(value);
        return v == kdt_empty_object_id || v == KDT_EMPTY_LONG ? 1 : 0;
    }
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return unaligned_load<int32_t>(value) == KDT_EMPTY_LONG ? 1 : 0;
    case KDT_FLOAT_TYPE:
        // Compared with the marker already narrowed to float; the double marker would not match
        // after rounding.
        return unaligned_load<float>(value) == KDT_EMPTY_FLOAT ? 1 : 0;
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return unaligned_load<double>(value) == KDT_EMPTY_DOUBLE ? 1 : 0;
    default:
        // A non-null KDT_SQL_TYPE value also ends here and is never empty, even as an empty text.
        return 0;
    }
}

short get_short_unaligned(const void *value)
{
    if (value == nullptr)
        return 0;
    return unaligned_load<int16_t>(value);
}

char *varchar_text(void *value)
{
    // Null is passed through rather than becoming address 2. The text has no terminating NUL, so
    // its length must come from the prefix.
    return value == nullptr ? nullptr : static_cast<char *>(value) + 2;
}

const char *varchar_text(const void *value)
{
    return value == nullptr ? nullptr : static_cast<const char *>(value) + 2;
}

void *varchar_set(void *value, int size, int length, const char *text)
{
    if (value == nullptr || size < 2) {
        mess_report("S-0212-COMM-INVALID_VARCHAR", "Dynamic_SQL", 0);
        return value;
    }
    int n = length < 0 ? 0 : length;
    // The prefix takes 2 of the size bytes: size 10 with length 20 stores 8. The cut counts bytes,
    // not characters.
    if (n > size - 2)
        n = size - 2;
    // A larger count would turn negative in the 16-bit prefix.
    if (n > 32767)
        n = 32767;
    unaligned_store<int16_t>(value, static_cast<int16_t>(n));
    // A null text sets the length alone and keeps the bytes already there. memmove allows text to
    // overlap the destination.
    if (text != nullptr && n > 0)
        std::memmove(static_cast<char *>(value) + 2, text, n);
    return value;
}

int utf8_fit(const char *s, int max)
{
    if (s == nullptr || max <= 0)
        return 0;
    const int n = static_cast<int>(strnlen(s, static_cast<size_t>(max)));
    // Either a NUL came before max, or the text ends exactly at max; neither needs a cut.
    if (n < max || s[n] == '\0')
        return n; // the whole text fits
    // Cut at max: step back over continuation bytes to a character start.
    int cut = n;
    // Looks at the first byte that would be dropped. For the bytes 61 C3 A9 and max 2, A9 is a
    // continuation byte, so cut moves to 1, where C3 starts a character, and 1 is returned.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}
