// core/mdsc_derive.cpp — descriptors made from one or two others (part,
// exclude, non-empty, subtract, intersect, union, reverse, rename, class
// prefix, difference), name belonging and comparison of descriptors.
//
// Every builder collects the source elements it takes and hands them to
// mdsc_internal::copy_layout, which creates the descriptor (names copied as
// they stand, types, lengths and precision bits kept) and, in value mode 2,
// shares the source elements' value pointers.
#include "core/mdsc_derive.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc_internal.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/typedval.h"

namespace {

constexpr const char *kArea = "Objects_Control";

using Picks = std::vector<const MDscEl *>;

// Picks point into the caller's source descriptors, so the sources must stay alive and unchanged
// until this returns. When names is given it runs parallel to picks, one entry for each, and
// replaces the elements' own names; without it the elements keep theirs. Positions in picks become
// the element order of the result.
[[nodiscard]] Rc build(MDscEl **dsc, short name_mode, short value_mode, void **block, const Picks &picks,
                       const char *who, const std::vector<const char *> *names = nullptr)
{
    return mdsc_internal::copy_layout(dsc, name_mode, value_mode, block, picks.data(), static_cast<short>(picks.size()),
                                      names ? names->data() : nullptr, who);
}

[[nodiscard]] Rc empty_descriptor(MDscEl **dsc, short name_mode, short value_mode, void **block)
{
    // MDscCreate reads every non-zero value mode as a request for a values block. Sharing makes no
    // sense without source elements, so mode 2 is turned into 0 here instead of being taken for a
    // block.
    return MDscCreate(dsc, name_mode, value_mode == MDSC_VALUES_SHARED ? 0 : value_mode, block, 0, nullptr, nullptr,
                      nullptr);
}

// Presence is judged by the index, not by the pointer MDscFindValue returns: an element that
// exists but has no value also gives a null pointer.
bool found_in(const MDscEl *dsc, const char *name)
{
    short i = -1;
    MDscFindValue(dsc, name, &i);
    return i >= 0;
}

// The elements of source whose name other holds (holds: true) or lacks.
Picks picks_by_name(const MDscEl *source, const MDscEl *other, bool holds)
{
    // An other without elements holds no name, so holds = false then takes the whole source and
    // holds = true takes nothing. source is read without a null check; both callers test it first.
    const bool other_empty = MDscCount(other) == 0;
    Picks picks;
    for (short i = 0; source[i].name; ++i)
        if ((!other_empty && found_in(other, source[i].name)) == holds)
            picks.push_back(&source[i]);
    return picks;
}

// Equal types go to the same-type comparison; differing types take the one that is told both type
// codes. The order of the arguments decides the sign, which MDscComparePosDrc uses for descending
// keys.
[[nodiscard]] short compare_pair(const MDscEl &l, const MDscEl &r)
{
    if (l.type == r.type)
        return FieldCompareSameType(l.value, r.value, l.type);
    return FieldCompareDiffType(l.value, l.type, r.value, r.type);
}

// Shared opening of the comparisons: a null or element-less argument.
bool trivial_compare(const MDscEl *left, const MDscEl *right, short *result)
{
    // Returns true when the comparison is already settled, with the answer in *result. False means
    // both sides have at least one element, so the callers may then index both arrays without
    // further null checks.
    short ln = MDscCount(left), rn = MDscCount(right);
    if (ln > 0 && rn > 0)
        return false;
    if (left != nullptr && ln == 0)
        *result = 1;
    else if (right != nullptr && rn == 0)
        *result = -1;
    else
        *result = 0;
    return true;
}

} // namespace

// The result follows the order of positions, not of the source: {2, 0} gives source[2] and then
// source[0]. A position given twice yields two elements. All positions are checked before anything
// is built, so a bad one leaves *dsc untouched.
Rc MDscCreateMDscPart(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                      const short *positions, short count)
{
    TraceScope trace("MDscCreateMDscPart", 99);
    short n = MDscCount(source);
    if (count < 0 || (count > 0 && positions == nullptr)) {
        mess_report("S-0208-COMM-INVPARAM", kArea, 1, "MDscCreateMDscPart");
        return RC_FAILED;
    }
    // Taking no elements is a valid request and gives a descriptor with only its terminator. The
    // caller's name mode, value mode and block play no part in this case.
    if (count == 0)
        return MDscCreate(dsc, 0, 0, nullptr, 0, nullptr, nullptr, nullptr);
    Picks picks;
    for (short i = 0; i < count; ++i) {
        // For a null source n is 0, so any position at all is refused here.
        if (positions[i] < 0 || positions[i] >= n) {
            mess_report("S-0208-COMM-INVPARAM", kArea, 1, "MDscCreateMDscPart");
            return RC_FAILED;
        }
        picks.push_back(&source[positions[i]]);
    }
    return build(dsc, name_mode, value_mode, block, picks, "MDscCreateMDscPart");
}

// Turns the positions to leave out into the list of those to keep, in source order, and lets
// MDscCreateMDscPart do the rest. With 4 elements and positions {1, 3} it keeps {0, 2}. Positions
// outside the source match nothing and are ignored, unlike in MDscCreateMDscPart. If everything is
// excluded, the count passed on is 0 and an element-less descriptor results.
Rc MDscCreateMDscExclude(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                         const short *positions, short count)
{
    TraceScope trace("MDscCreateMDscExclude", 99);
    if (positions == nullptr || count <= 0)
        return MDscCreateMDsc(dsc, name_mode, value_mode, block, source);
    short n = MDscCount(source);
    std::vector<short> keep;
    for (short i = 0; i < n; ++i) {
        bool excluded = false;
        for (short k = 0; k < count && !excluded; ++k)
            excluded = positions[k] == i;
        if (!excluded)
            keep.push_back(i);
    }
    return MDscCreateMDscPart(dsc, name_mode, value_mode, block, source, keep.data(), static_cast<short>(keep.size()));
}

Rc MDscCreateMDscNoNull(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                        short skip_empty)
{
    TraceScope trace("MDscCreateMDscNoNull", 99);
    Picks picks;
    for (short i = 0; i < MDscCount(source); ++i) {
        const MDscEl &el = source[i];
        // Elements without a value are always dropped; those that have a value which counts as
        // empty are dropped only when skip_empty is set.
        if (el.value == nullptr)
            continue;
        if (skip_empty && MDscIfEmptyEl(source, i))
            continue;
        picks.push_back(&el);
    }
    if (picks.empty())
        return empty_descriptor(dsc, name_mode, value_mode, block);
    return build(dsc, name_mode, value_mode, block, picks, "MDscCreateMDscNoNull");
}

// Keeps the source elements whose names other lacks, in source order; values and types of other
// are not looked at. A null source gives 1 and leaves *dsc as it was, so the caller must have set
// it beforehand.
Rc MDscCreateMDscSubtract(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                          const MDscEl *other)
{
    TraceScope trace("MDscCreateMDscSubtract", 99);
    if (source == nullptr)
        return RC_OK;
    if (MDscCount(other) == 0)
        return MDscCreateMDsc(dsc, name_mode, value_mode, block, source);
    return build(dsc, name_mode, value_mode, block, picks_by_name(source, other, false), "MDscCreateMDscSubtract");
}

// Takes names found on both sides, but order, type, length and any shared value come from source.
// As in MDscCreateMDscSubtract, a null source gives 1 without touching *dsc.
Rc MDscCreateMDscIntrSect(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                          const MDscEl *other)
{
    TraceScope trace("MDscCreateMDscIntrSect", 99);
    if (source == nullptr)
        return RC_OK;
    return build(dsc, name_mode, value_mode, block, picks_by_name(source, other, true), "MDscCreateMDscIntrSect");
}

// All elements of first come first, then those of second whose names first lacks. For a common
// name the element of first wins: A, B joined with B, C gives A, B, C with B's type and length
// from first.
Rc MDscCreateMDscUnion(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *first,
                       const MDscEl *second)
{
    TraceScope trace("MDscCreateMDscUnion", 99);
    short fn = MDscCount(first), sn = MDscCount(second);
    if (fn == 0 && sn == 0)
        return empty_descriptor(dsc, name_mode, value_mode, block);
    if (fn == 0)
        return MDscCreateMDsc(dsc, name_mode, value_mode, block, second);
    if (sn == 0)
        return MDscCreateMDsc(dsc, name_mode, value_mode, block, first);
    Picks picks;
    for (short i = 0; i < fn; ++i)
        picks.push_back(&first[i]);
    // Only first is searched, not the picks gathered so far, so a name that occurs twice in second
    // and not in first is taken twice.
    for (short i = 0; i < sn; ++i)
        if (!found_in(first, second[i].name))
            picks.push_back(&second[i]);
    return build(dsc, name_mode, value_mode, block, picks, "MDscCreateMDscUnion");
}

// Swaps names and values: an element ALIAS with the text ITEM becomes an element ITEM of length 5
// with the text ALIAS. Every source element must therefore be of type KDT_STR_TYPE and have a
// value; other text codes are refused too.
Rc MDscCreateMDscReverse(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source)
{
    TraceScope trace("MDscCreateMDscReverse", 99);
    // The old descriptor is released before anything else, so *dsc must be null or a valid
    // descriptor on entry, and must not be the source itself. On every failure below *dsc is null.
    MDscFree(*dsc, 1);
    *dsc = nullptr;
    short n = MDscCount(source);
    std::vector<const char *> names;
    std::vector<short> types(n, KDT_STR_TYPE), lengths;
    for (short i = 0; i < n; ++i) {
        if (source[i].type != KDT_STR_TYPE || source[i].value == nullptr) {
            mess_report("E-2115-COMM-INV_MDSC_TO_REVERSE", kArea, 0);
            return RC_FAILED;
        }
        names.push_back(static_cast<const char *>(source[i].value));
        // The old name becomes the value, so its length is the declared length; the block adds the
        // byte for the terminating NUL.
        lengths.push_back(static_cast<short>(std::strlen(source[i].name)));
    }
    // The new values are the source's names, not its values, so sharing can't be left to the
    // creation step. The descriptor is made without values and the loop below points each element
    // at a source name, which must then outlive the result.
    short vm = value_mode == MDSC_VALUES_SHARED ? MDSC_VALUES_NONE : value_mode;
    Rc rc = mdsc_internal::create(dsc, name_mode, vm, block, n, names.data(), types.data(), lengths.data(), true, false,
                                  "MDscCreateMDscReverse");
    for (short i = 0; rc == RC_OK && i < n; ++i) {
        if (value_mode == MDSC_VALUES_SHARED)
            (*dsc)[i].value = source[i].name;
        else
            rc = MDscSetValueN(*dsc, i, 0, source[i].name);
    }
    // A failed MDscSetValueN can leave some values unset; the partly filled descriptor is released
    // so that the caller never receives it.
    if (rc != RC_OK) {
        MDscFree(*dsc, 1);
        *dsc = nullptr;
    }
    return rc;
}

// keys and new_names are paired by position: an element found at index k of keys takes the name at
// index k of new_names. Elements not in keys keep their names, as do those whose k lies past the
// end of new_names: with keys A, B and new_names X, A becomes X and B stays B. Only names change,
// so every source element is taken.
Rc MDscCreateMDscRename(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                        const MDscEl *keys, const MDscEl *new_names)
{
    TraceScope trace("MDscCreateMDscRename", 99);
    short n = MDscCount(source), nn = MDscCount(new_names);
    Picks picks;
    std::vector<const char *> names;
    for (short i = 0; i < n; ++i) {
        picks.push_back(&source[i]);
        short k = -1;
        MDscFindValue(keys, source[i].name, &k);
        names.push_back(k >= 0 && k < nn ? new_names[k].name : source[i].name);
    }
    return build(dsc, name_mode, value_mode, block, picks, "MDscCreateMDscRename", &names);
}

// Selects the elements whose names start with the prefix and a colon. With a null or blank prefix
// it selects those without any colon instead, and strip then has no effect.
Rc MDscCreateMDscPref(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                      const char *prefix, short strip)
{
    TraceScope trace("MDscCreateMDscPref", 99);
    char pre[64] = {};
    if (prefix != nullptr) {
        // At most 32 bytes are copied into a zeroed buffer of 64, so the text is terminated even
        // when strncpy fills all 32.
        std::strncpy(pre, prefix, 32);
        pre[utf8_fit(pre, 32)] = '\0';
    }
    str_squeeze_blanks(pre, 0, 0);
    // The comparison below is exact, so the prefix has to be in the same normal form as the stored
    // names. Its length is measured only afterwards, since both steps may shorten it.
    mdsc_internal::normalise(pre);
    size_t pl = std::strlen(pre);
    Picks picks;
    std::vector<const char *> names;
    for (short i = 0; i < MDscCount(source); ++i) {
        const char *name = source[i].name;
        if (pl == 0) {
            if (std::strchr(name, ':') != nullptr)
                continue;
            picks.push_back(&source[i]);
            names.push_back(name);
            continue;
        }
        // The colon must follow at once, so the prefix ITEM takes ITEM:KEY but not ITEMS:KEY.
        // Reading name[pl] is within bounds because the first pl characters have just matched; at
        // worst it is the terminating NUL.
        if (std::strncmp(name, pre, pl) != 0 || name[pl] != ':')
            continue;
        picks.push_back(&source[i]);
        // Skips the prefix and its colon: for ITEM:KEY pl is 4, and name + 5 is KEY. The pointer
        // still lies in the source's name.
        names.push_back(strip ? name + pl + 1 : name);
    }
    return build(dsc, name_mode, value_mode, block, picks, "MDscCreateMDscPref", &names);
}

// Both descriptors must have the same names in the same order; otherwise it fails and *dsc is not
// touched. The result describes which elements of first differ: it has their names, types and
// lengths, but a fresh block of empty values, not the differing values themselves.
Rc MDscCreateMDscDiffr(const MDscEl *first, const MDscEl *second, MDscEl **dsc)
{
    TraceScope trace("MDscCreateMDscDiffr", 99);
    short n = MDscCount(first);
    if (n != MDscCount(second))
        return RC_FAILED;
    Picks picks;
    for (short i = 0; i < n; ++i) {
        if (std::strcmp(first[i].name, second[i].name) != 0)
            return RC_FAILED;
        const void *a = first[i].value;
        const void *b = second[i].value;
        bool differ;
        if (a == nullptr || b == nullptr) {
            // Two missing values count as equal; one missing value against a present one is a
            // difference.
            differ = a != b;
        } else if (type_is_text(first[i].type) && type_is_text(second[i].type) && first[i].type != KDT_VARCHAR_TYPE &&
                   second[i].type != KDT_VARCHAR_TYPE) {
            // Texts are compared up to their NUL, so leftover bytes behind it don't matter, and
            // two different text codes holding the same characters are equal.
            differ = std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) != 0;
        } else {
            // Fixed-size values are compared over their bytes (never past them).
            int cap = std::min(mdsc_value_capacity(first[i]), mdsc_value_capacity(second[i]));
            // This type starts with a two-byte count. Only the count and the bytes in use are
            // compared, so with counts of 3 on both sides 5 bytes are looked at and stale bytes
            // after them are ignored. The earlier limit still holds should a count exceed the
            // capacity.
            if (first[i].type == KDT_VARCHAR_TYPE && second[i].type == KDT_VARCHAR_TYPE)
                cap = std::min(cap, 2 + std::max<int>(get_short_unaligned(a), get_short_unaligned(b)));
            differ = first[i].type != second[i].type || std::memcmp(a, b, static_cast<size_t>(cap)) != 0;
        }
        if (differ)
            picks.push_back(&first[i]);
    }
    return build(dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, picks, "MDscCreateMDscDiffr");
}

// Tests names only, not types or values. A part without elements belongs to any non-null whole,
// while a null on either side is reported and answered with 0.
short MDscCheckBelonging(const MDscEl *part, const MDscEl *whole)
{
    TraceScope trace("MDscCheckBelonging", 99);
    if (part == nullptr || whole == nullptr) {
        mess_report("S-0260-COMM-NULL_MDSC", kArea, 1, "MDscCheckBelonging");
        return 0;
    }
    for (short i = 0; part[i].name; ++i)
        if (!found_in(whole, part[i].name))
            return 0;
    return 1;
}

// Weaker than MDscCheckBelonging in two ways: a null part belongs to anything, and empty elements
// of part need not be present in whole.
short MDscCheckBelongWeak(const MDscEl *part, const MDscEl *whole)
{
    TraceScope trace("MDscCheckBelongWeak", 99);
    if (part == nullptr)
        return 1;
    for (short i = 0; part[i].name; ++i) {
        if (MDscIfEmptyEl(part, i))
            continue;
        if (!found_in(whole, part[i].name))
            return 0;
    }
    return 1;
}

// The first differing pair decides, in the order of left. By position, a side that runs out first
// is the lesser: two elements against the same two plus a third give -1. By name, elements found
// on one side only are skipped.
short MDscCompare(const MDscEl *left, const MDscEl *right, short by_position)
{
    TraceScope trace("MDscCompare", 99);
    short result = 0;
    if (trivial_compare(left, right, &result))
        return result;
    if (by_position) {
        short i = 0;
        for (; left[i].name && right[i].name; ++i) {
            short c = compare_pair(left[i], right[i]);
            if (c != 0)
                return c;
        }
        if (left[i].name)
            return 1;
        if (right[i].name)
            return -1;
        return 0;
    }
    bool any = false;
    for (short i = 0; left[i].name; ++i) {
        short k = -1;
        MDscFindValue(right, left[i].name, &k);
        if (k < 0)
            continue;
        any = true;
        short c = compare_pair(left[i], right[k]);
        if (c != 0)
            return c;
    }
    // Without this flag, descriptors with no common name would look equal; 2 tells the caller that
    // nothing was compared.
    return any ? 0 : 2;
}

// Compares by a list of keys, the first difference deciding: positions {2, 0} with directions {0,
// 1} compare element 2 descending and settle ties by element 0 ascending. Positions index left;
// the partner in right has the same index or the same name. A null positions or a count of 0 gives
// 0.
short MDscComparePosDrc(const MDscEl *left, const MDscEl *right, const short *positions, const short *directions,
                        short count, short by_position)
{
    TraceScope trace("MDscComparePosDrc", 99);
    short result = 0;
    if (trivial_compare(left, right, &result))
        return result;
    short ln = MDscCount(left), rn = MDscCount(right);
    for (short i = 0; i < count && positions != nullptr; ++i) {
        short p = positions[i];
        if (p < 0 || p >= ln)
            return 2;
        // The preset serves the by-position case. A lookup by name overwrites it, with -1 if right
        // lacks the name, and the range check below covers both cases.
        short k = p;
        if (!by_position)
            MDscFindValue(right, left[p].name, &k);
        // A key that can't be matched gives 2, but keys are checked as they are reached, so an
        // earlier difference is returned before a later bad position is noticed.
        if (k < 0 || k >= rn)
            return 2;
        bool ascending = directions == nullptr || directions[i] != 0;
        // Descending order is made by swapping the operands, not by changing the sign of the
        // result.
        short c = ascending ? compare_pair(left[p], right[k]) : compare_pair(right[k], left[p]);
        if (c != 0)
            return c;
    }
    return 0;
}

short MDscComparePos(const MDscEl *left, const MDscEl *right, const short *positions, short count, short by_position)
{
    // Null directions make every key ascending.
    return MDscComparePosDrc(left, right, positions, nullptr, count, by_position);
}
