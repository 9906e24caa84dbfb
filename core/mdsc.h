// core/mdsc.h — MDsc descriptors: ordered lists of named, typed values.
//
// A descriptor is one contiguous array of MDscEl records ended by a record
// whose name is null (all fields zero). It is referred to by the address of
// its first record (type MDsc); a null descriptor behaves as one without
// elements unless an operation says otherwise. Indexes are 16-bit, so a
// descriptor holds at most 32767 elements.
//
// Ownership (flags):
//   MDSC_NAME_OWNED    0x1  this element's name was allocated for it
//   MDSC_NAMES_BLOCK   0x2  on element 0 only: all names lie in one allocation
//                           starting at element 0's name, owned by the descriptor
//   MDSC_VALUE_OWNED   0x4  this element's value buffer was allocated for it
//   MDSC_VALUES_BLOCK  0x8  on element 0 only: all values lie in one allocation
//                           starting at element 0's value, owned by the descriptor
//   bits 4-7                digits after the point used by text writers (0..15)
// A name or value with neither bit is borrowed: it belongs to the caller (for
// values often an Array row) and writes through the descriptor change it.
// Everything a descriptor owns (element array, names, values, blocks) is
// allocated with malloc/calloc and released with free.
//
// Values block layout: values in element order, each at the next multiple of
// its type's alignment, occupying its length (+1 for the text codes); the
// block size is rounded up to the largest alignment used. A block the
// descriptor allocates is zero-filled and every value set to its empty value.
//
// Creation modes:
//   name mode   0 each name owned, 1 one names block, 2 borrowed (caller's texts)
//   value mode  MDscCreate: 0 none, else one values block (the caller's block
//               when *block is non-null: borrowed; else allocated and owned).
//               Builders (MDscCreateMDsc and the derived builders): 0 none,
//               1 one values block of empty values, 2 pointers shared with
//               the source element (the source keeps ownership).
//
// Results: 1 ok, 3 failure already reported, 5 not found.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/result.h"
#include "core/types.h"

struct MDscEl {
    char *name;     // upper-cased, no trailing blanks; null only in the terminator
    int8_t type;    // type code (core/types.h)
    uint32_t flags; // ownership bits and precision
    int16_t length; // declared length; characters for the text codes
    void *value;    // the value, or null when the element has none
};

using MDsc = MDscEl *;

inline constexpr uint32_t MDSC_NAME_OWNED = 0x1;
inline constexpr uint32_t MDSC_NAMES_BLOCK = 0x2;
inline constexpr uint32_t MDSC_VALUE_OWNED = 0x4;
inline constexpr uint32_t MDSC_VALUES_BLOCK = 0x8;
inline constexpr uint32_t MDSC_PRECISION_MASK = 0xF0;
inline constexpr int MDSC_PRECISION_SHIFT = 4;

// Name modes.
inline constexpr short MDSC_NAMES_EACH = 0;
inline constexpr short MDSC_NAMES_IN_BLOCK = 1;
inline constexpr short MDSC_NAMES_BORROWED = 2;
// Value modes.
inline constexpr short MDSC_VALUES_NONE = 0;
inline constexpr short MDSC_VALUES_IN_BLOCK = 1;
inline constexpr short MDSC_VALUES_SHARED = 2;

// MDscGetFromFile: pass as prompt stream to write no prompts.
inline FILE *const MDSC_NO_PROMPT = reinterpret_cast<FILE *>(1);

// Bytes a value of the element occupies: length, +1 for the text codes.
inline int mdsc_value_capacity(const MDscEl &el)
{
    return el.length + (type_is_text(el.type) ? 1 : 0);
}
// Precision bits of an element.
inline int mdsc_precision(const MDscEl &el)
{
    return static_cast<int>((el.flags & MDSC_PRECISION_MASK) >> MDSC_PRECISION_SHIFT);
}

// ---- creating and releasing ------------------------------------------------
Rc MDscAlloc(MDscEl **dsc, short n);
// names[i] in mode 2 are normalised in place (only written when they change).
Rc MDscCreate(MDscEl **dsc, short name_mode, short value_mode, void **block, short n, const char *const *names,
              const short *types, const short *lengths);
Rc MDscCreateMDsc(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source);
// text is split in place; value mode 2 borrows values pointing into it.
[[nodiscard]] Rc MDscCreateList(MDscEl **dsc, short name_mode, short value_mode, void **block, char *text,
                                const char *const *separators, short separator_count);
// One zeroed allocation owned by *names (free(*names) releases all).
[[nodiscard]] Rc MDscAllocNTL(short n, char ***names, short **types, short **lengths, short **extra);
void MDscFree(MDscEl *dsc, short free_array);
Rc MDscFreeValues(MDscEl *dsc); // always 1
Rc MDscFreeNames(MDscEl *dsc);  // always 1
// The same frees for callers with no result to read: they cannot fail.
void mdsc_free_values(MDscEl *dsc);
void mdsc_free_names(MDscEl *dsc);
void MDscClear(MDscEl *dsc, short n);
[[nodiscard]] Rc MDscCopyToFarHeap(MDscEl **dsc, short flag);

// ---- counting and layout ---------------------------------------------------
[[nodiscard]] short MDscCount(const MDscEl *dsc);
int32_t MDscSize(const MDscEl *dsc);
int32_t MDscValuesLayout(MDscEl *dsc, void *block, short *largest_alignment);
Rc MDscAllocValuesBlock(MDscEl *dsc, int32_t *size);
int32_t MDscValueOffsetN(const MDscEl *dsc, short n);
int32_t MDscValueOffset(const MDscEl *dsc, const char *name);

// ---- lookup ----------------------------------------------------------------
// Value pointer of the matching element (may be null) and its index (-1 and
// null when nothing matches). index may be null.
void *MDscFindValue(const MDscEl *dsc, const char *name, short *index);
// Whether a name is in the form names are compared in: no small letter and
// no trailing blank (an empty name is).
bool mdsc_name_is_normal(const char *name);
// Complex names ALIAS.CLASS:FIELD. Buffers hold 33 bytes (32 characters + NUL).
// *field points into name. unused has no effect. no_class may be null.
Rc MDscClassOfComplexName(const char *default_class, const char *name, char *class_buf, const char **field,
                          short unused, short *no_class);
Rc MDscAliasOfComplexName(const char *default_class, const char *name, char *alias_buf, char *class_buf,
                          const char **field, short unused, short *no_class);
// The same splits, which cannot fail (both functions always give 1), for
// callers with no result to read.
void mdsc_split_alias_name(const char *default_class, const char *name, char *alias_buf, char *class_buf,
                           const char **field, short *no_class = nullptr);
void mdsc_split_class_name(const char *default_class, const char *name, char *class_buf, const char **field,
                           short *no_class = nullptr);

// ---- setting values --------------------------------------------------------
Rc MDscSetValueN(MDscEl *dsc, short n, short borrow, const void *value);
Rc MDscSetValue(MDscEl *dsc, const char *name, short borrow, const void *value);
Rc MDscSetValueTypeN(MDscEl *dsc, short n, short source_type, short borrow, const void *value);
Rc MDscSetValueType(MDscEl *dsc, const char *name, short source_type, short borrow, const void *value);
Rc MDscFreeValueN(MDscEl *dsc, short n);                 // always 1
Rc MDscFreeValueByName(MDscEl *dsc, const char *name);    // always 1
void mdsc_free_value_n(MDscEl *dsc, short n);              // MDscFreeValueN, no result
void mdsc_free_value_by_name(MDscEl *dsc, const char *name); // MDscFreeValueByName, no result

// ---- emptiness -------------------------------------------------------------
Rc MDscSetEmpty(MDscEl *dsc);                            // always 1
void mdsc_set_empty(MDscEl *dsc);                         // MDscSetEmpty, no result
short MDscSetEmptyAll(MDscEl *dsc); // returns the element count
[[nodiscard]] Rc MDscSetZeroAll(MDscEl *dsc);
Rc MDscSetEmpty_Part(MDscEl **dsc, const MDscEl *part);
// MDscSetEmpty_Part of a descriptor that exists: no result.
void mdsc_set_empty_part(MDscEl *dsc, const MDscEl *part);
[[nodiscard]] short MDscIfEmptyEl(const MDscEl *dsc, short n);
[[nodiscard]] short MDscIfEmpty(const MDscEl *dsc);

// ---- reading values from a stream ------------------------------------------
// in/prompt null mean stdin/stdout; prompt MDSC_NO_PROMPT writes no prompts.
[[nodiscard]] Rc MDscGetFromFile(MDscEl *dsc, FILE *in, FILE *prompt);

// The derived builders and comparison are in core/mdsc_derive.h; editing and
// value copying in core/mdsc_edit.h.
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
