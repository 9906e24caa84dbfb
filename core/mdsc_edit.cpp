// core/mdsc_edit.cpp — changing a descriptor's shape (append, merge, delete,
// rename, redefine) and copying values between descriptors.
//
// Growing is all-or-nothing: the new element array, names block and values
// block are allocated first; only when all exist is ownership moved over and
// the old storage released, so a failed allocation leaves the descriptor as
// it was. A values block keeps its layout invariant: old values keep their
// offsets because new elements only ever come after them.
#include "core/mdsc_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc_internal.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"

namespace {

constexpr const char *kArea = "Objects_Control";

[[nodiscard]] Rc no_memory()
{
    mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
    return RC_FAILED;
}

[[nodiscard]] Rc null_mdsc(const char *who)
{
    mess_report("S-0260-COMM-NULL_MDSC", kArea, 1, who);
    return RC_FAILED;
}

// Copies a value into dst by the element's rules: at most length characters
// and a NUL for String and KDT_SQL_TYPE; length bytes (+1 for Varchar) else.
void copy_value_bytes(const MDscEl &el, void *dst, const void *src)
{
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        const char *s = static_cast<const char *>(src);
        int n = utf8_fit(s, el.length);
        std::memcpy(dst, s, static_cast<size_t>(n));
        static_cast<char *>(dst)[n] = '\0';
    } else {
        std::memcpy(dst, src, static_cast<size_t>(mdsc_value_capacity(el)));
    }
}

// A names block holding the names of d[0..n) in order, pointed into by d.
// Returns the block (caller frees the old one) or null.
char *build_names_block(MDscEl *d, short n, const std::vector<std::string> *replacement)
{
    size_t total = 0;
    for (short i = 0; i < n; ++i)
        total += (replacement ? (*replacement)[i].size() : std::strlen(d[i].name)) + 1;
    char *blk = static_cast<char *>(std::malloc(total ? total : 1));
    if (blk == nullptr)
        return nullptr;
    char *p = blk;
    std::vector<char *> where(n);
    for (short i = 0; i < n; ++i) {
        const char *s = replacement ? (*replacement)[i].c_str() : d[i].name;
        size_t len = std::strlen(s);
        std::memcpy(p, s, len + 1);
        where[i] = p;
        p += len + 1;
    }
    for (short i = 0; i < n; ++i)
        d[i].name = where[i];
    return blk;
}

// Appends m elements (taken from src[0..m), names already settled in
// new_names) after the n elements of *dsc. values: for each new element the
// value to copy (or borrow) or null.
[[nodiscard]] Rc append_elements(MDscEl **dsc, short grow, const std::vector<MDscEl> &add,
                                 const std::vector<std::string> &new_names, const std::vector<const void *> &values,
                                 short borrow, bool borrow_means_share)
{
    MDscEl *old = *dsc;
    short n = MDscCount(old);
    short m = static_cast<short>(add.size());
    if (n + m > 32767) {
        mess_report("S-0208-COMM-INVPARAM", kArea, 1, "MDscAddEl");
        return RC_FAILED;
    }
    MDscEl *d = old;
    if (grow) {
        d = static_cast<MDscEl *>(std::calloc(static_cast<size_t>(n + m) + 1, sizeof(MDscEl)));
        if (d == nullptr)
            return no_memory();
        std::memcpy(d, old, sizeof(MDscEl) * static_cast<size_t>(n));
    }
    // Scratch room kept from call to call: descriptors grow an element at a
    // time, and each call would otherwise allocate it anew.
    static thread_local std::vector<MDscEl> saved, scratch;
    // The records as they were, to put back when an allocation fails (only
    // an edit in place changes them).
    if (!grow)
        saved.assign(old, old + n);
    auto fail = [&]() {
        if (grow) {
            std::free(d);
        } else {
            std::memcpy(old, saved.data(), sizeof(MDscEl) * static_cast<size_t>(n));
            std::memset(old + n, 0, sizeof(MDscEl) * (static_cast<size_t>(m) + 1));
        }
        return no_memory();
    };
    for (short j = 0; j < m; ++j) {
        d[n + j] = add[j];
        d[n + j].flags = add[j].flags & MDSC_PRECISION_MASK;
        d[n + j].name = nullptr;
        d[n + j].value = nullptr;
    }
    d[n + m] = MDscEl{};
    // Names.
    const bool names_block = n > 0 && (old[0].flags & MDSC_NAMES_BLOCK);
    char *old_names_block = names_block ? old[0].name : nullptr;
    std::vector<char *> single;
    char *new_names_block = nullptr;
    if (names_block) {
        // Build in a scratch copy so a failure leaves the old pointers intact.
        scratch.assign(static_cast<size_t>(n + m) + 1, MDscEl{});
        for (short i = 0; i < n; ++i)
            scratch[i].name = old[i].name;
        for (short j = 0; j < m; ++j)
            scratch[n + j].name = const_cast<char *>(new_names[j].c_str());
        new_names_block = build_names_block(scratch.data(), static_cast<short>(n + m), nullptr);
        if (new_names_block == nullptr)
            return fail();
        for (short i = 0; i < n + m; ++i)
            d[i].name = scratch[i].name;
    } else {
        single.assign(static_cast<size_t>(m), nullptr);
        for (short j = 0; j < m; ++j) {
            single[j] = strdup(new_names[j].c_str());
            if (single[j] == nullptr) {
                for (short k = 0; k < j; ++k)
                    std::free(single[k]);
                return fail();
            }
        }
    }
    // Values.
    const bool values_block = n > 0 && (old[0].flags & MDSC_VALUES_BLOCK);
    void *old_values_block = values_block ? old[0].value : nullptr;
    std::vector<void *> owned;
    bool ok = true;
    if (values_block) {
        int32_t old_size = MDscValuesLayout(old, nullptr, nullptr);
        // Lay out the grown list on a scratch copy of the records.
        scratch.assign(d, d + n + m + 1);
        for (short i = 0; i < n + m; ++i)
            if (scratch[i].name == nullptr)
                scratch[i].name = const_cast<char *>("");
        int32_t size = MDscValuesLayout(scratch.data(), nullptr, nullptr);
        char *blk = static_cast<char *>(std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1));
        if (blk == nullptr) {
            ok = false;
        } else {
            MDscValuesLayout(scratch.data(), blk, nullptr);
            std::memcpy(blk, old_values_block, static_cast<size_t>(old_size));
            for (short i = 0; i < n + m; ++i)
                d[i].value = scratch[i].value;
            for (short j = 0; j < m; ++j) {
                if (values[j])
                    copy_value_bytes(d[n + j], d[n + j].value, values[j]);
                else
                    ValueSetEmpty(d[n + j].type, d[n + j].value);
            }
        }
    } else {
        owned.assign(static_cast<size_t>(m), nullptr);
        for (short j = 0; j < m && ok; ++j) {
            if (values[j] == nullptr)
                continue;
            if (borrow && borrow_means_share) {
                d[n + j].value = const_cast<void *>(values[j]);
                continue;
            }
            int cap = mdsc_value_capacity(d[n + j]);
            owned[j] = std::calloc(1, cap > 0 ? static_cast<size_t>(cap) : 1);
            if (owned[j] == nullptr) {
                ok = false;
                break;
            }
            copy_value_bytes(d[n + j], owned[j], values[j]);
            d[n + j].value = owned[j];
            d[n + j].flags |= MDSC_VALUE_OWNED;
        }
    }
    if (!ok) {
        for (void *p : owned)
            std::free(p);
        std::free(new_names_block);
        for (char *p : single)
            std::free(p);
        return fail();
    }
    // Commit.
    if (names_block)
        std::free(old_names_block);
    else
        for (short j = 0; j < m; ++j) {
            d[n + j].name = single[j];
            d[n + j].flags |= MDSC_NAME_OWNED;
        }
    if (values_block) {
        std::free(old_values_block);
        d[0].flags |= MDSC_VALUES_BLOCK;
    }
    if (grow && old != d)
        std::free(old);
    *dsc = d;
    return RC_OK;
}

// The first element of each name in a source descriptor, found as
// MDscFindValue finds it for a name in normal form while names are compared
// as they stand: the same name compared byte for byte, the first of equal
// names taken. Built only when both descriptors are large enough for the
// scans to cost more than the index, and the source small enough for its
// table.
class SourceNames {
public:
    static constexpr short kOther = -2; // a name out of normal form: looked up by MDscFindValue

    bool build(const MDscEl *target, const MDscEl *source)
    {
        short tn = 0, sn = 0;
        while (target[tn].name && tn < kMinTarget)
            ++tn;
        if (tn < kMinTarget || !mdsc_internal::plain_names())
            return false;
        while (source[sn].name) {
            if (static_cast<std::size_t>(++sn) > kSlots / 2)
                return false;
        }
        if (sn < kMinSource)
            return false;
        source_ = source;
        std::fill(std::begin(slots_), std::end(slots_), static_cast<short>(-1));
        for (short i = 0; i < sn; ++i) {
            bool normal = false;
            std::size_t at = hash(source[i].name, normal);
            while (slots_[at] >= 0 && std::strcmp(source[slots_[at]].name, source[i].name) != 0)
                at = (at + 1) % kSlots;
            if (slots_[at] < 0)
                slots_[at] = i; // a later element of the same name stays behind the first
        }
        return true;
    }

    // The source element of the name, -1 when there is none, kOther for a
    // name out of normal form.
    short find(const char *name) const
    {
        bool normal = false;
        std::size_t at = hash(name, normal);
        if (!normal)
            return kOther;
        for (; slots_[at] >= 0; at = (at + 1) % kSlots)
            if (std::strcmp(source_[slots_[at]].name, name) == 0)
                return slots_[at];
        return -1;
    }

private:
    static constexpr short kMinTarget = 8;
    static constexpr short kMinSource = 16;
    static constexpr std::size_t kSlots = 256;

    // The name's slot, and whether the name is in normal form (not empty, no
    // small letter, no trailing blank), found in the same pass.
    static std::size_t hash(const char *name, bool &normal)
    {
        std::uint32_t h = 2166136261u;
        bool small = false;
        char last = '\0';
        for (const char *c = name; *c; ++c) {
            last = *c;
            small = small || (last >= 'a' && last <= 'z');
            h = (h ^ static_cast<unsigned char>(last)) * 16777619u;
        }
        normal = last != '\0' && last != ' ' && !small;
        return h % kSlots;
    }

    const MDscEl *source_ = nullptr;
    short slots_[kSlots];
};

// One element copy under the rules of the copy family.
[[nodiscard]] Rc copy_element(MDscEl *target, short ti, const MDscEl *source, short si, short borrow)
{
    const MDscEl &s = source[si];
    const MDscEl &t = target[ti];
    if (s.value == nullptr)
        return MDscFreeValueN(target, ti);
    if (s.type == t.type && s.length == t.length)
        return MDscSetValueN(target, ti, borrow, s.value);
    return MDscSetValueTypeN(target, ti, s.type, borrow, s.value);
}

} // namespace

// ---- changing the shape ----------------------------------------------------

Rc MDscAddEl(MDscEl **dsc, short grow, const char *name, short type, short length, short borrow, const void *value)
{
    TraceScope trace("MDscAddEl", 99);
    if (name == nullptr)
        name = "";
    if (*dsc == nullptr) {
        const char *names[] = {name};
        short types[] = {type};
        short lengths[] = {length};
        if (borrow && value) {
            void *block = const_cast<void *>(value);
            return MDscCreate(dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, 1, names, types, lengths);
        }
        Rc rc = MDscCreate(dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, names, types, lengths);
        if (rc == RC_OK && value)
            rc = MDscSetValueN(*dsc, 0, 0, value);
        return rc;
    }
    std::string n = name;
    mdsc_internal::normalise(n.data());
    n.resize(std::strlen(n.c_str()));
    MDscEl el{};
    el.type = static_cast<int8_t>(type);
    el.length = length;
    return append_elements(dsc, grow, {el}, {n}, {value}, borrow, true);
}

Rc MDscMerge(MDscEl **dsc, short grow, short borrow, const MDscEl *source)
{
    TraceScope trace("MDscMerge", 99);
    short m = MDscCount(source);
    if (*dsc == nullptr) {
        Rc rc = MDscCreateMDsc(dsc, MDSC_NAMES_IN_BLOCK, borrow ? MDSC_VALUES_SHARED : MDSC_VALUES_IN_BLOCK, nullptr,
                               source);
        if (rc == RC_OK && !borrow)
            rc = MDscCopyValuesByOrder(*dsc, source, 0);
        return rc;
    }
    if (m == 0)
        return RC_OK;
    std::vector<MDscEl> add(source, source + m);
    std::vector<std::string> names;
    std::vector<const void *> values;
    for (short j = 0; j < m; ++j) {
        names.emplace_back(source[j].name);
        values.push_back(source[j].value);
    }
    return append_elements(dsc, grow, add, names, values, borrow, true);
}

Rc MDscDeleteEl(MDscEl *dsc, const char *const *names, short count)
{
    TraceScope trace("MDscDeleteEl", 99);
    if (dsc == nullptr || names == nullptr)
        return RC_OK;
    for (short k = 0; k < count; ++k) {
        short n = MDscCount(dsc);
        if (n == 0)
            break;
        short idx = -1;
        MDscFindValue(dsc, names[k], &idx);
        if (idx < 0)
            continue;
        const bool names_block = (dsc[0].flags & MDSC_NAMES_BLOCK) != 0;
        const bool values_block = (dsc[0].flags & MDSC_VALUES_BLOCK) != 0;
        // Lay the remaining values out in a new block first: on failure nothing changes.
        void *new_block = nullptr;
        std::vector<MDscEl> rest;
        if (values_block && n > 1) {
            for (short i = 0; i < n; ++i)
                if (i != idx)
                    rest.push_back(dsc[i]);
            rest.push_back(MDscEl{});
            int32_t size = MDscValuesLayout(rest.data(), nullptr, nullptr);
            new_block = std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
            if (new_block == nullptr)
                return no_memory();
            MDscValuesLayout(rest.data(), new_block, nullptr);
            short r = 0;
            for (short i = 0; i < n; ++i) {
                if (i == idx)
                    continue;
                std::memcpy(rest[r].value, dsc[i].value, static_cast<size_t>(mdsc_value_capacity(dsc[i])));
                ++r;
            }
        }
        MDscEl gone = dsc[idx];
        if (gone.flags & MDSC_NAME_OWNED)
            std::free(gone.name);
        if (gone.flags & MDSC_VALUE_OWNED)
            std::free(gone.value);
        if (values_block) {
            std::free(dsc[0].value);
            short r = 0;
            for (short i = 0; i < n; ++i)
                if (i != idx)
                    dsc[i].value = n > 1 ? rest[r++].value : nullptr;
        }
        if (idx == 0 && names_block) {
            char *blk = dsc[0].name;
            if (n > 1) {
                std::memmove(blk, dsc[1].name, std::strlen(dsc[1].name) + 1);
                dsc[1].name = blk;
            } else {
                std::free(blk);
            }
        }
        std::memmove(dsc + idx, dsc + idx + 1, sizeof(MDscEl) * static_cast<size_t>(n - idx));
        if (n > 1) {
            if (names_block)
                dsc[0].flags |= MDSC_NAMES_BLOCK;
            if (values_block)
                dsc[0].flags |= MDSC_VALUES_BLOCK;
        }
    }
    return RC_OK;
}

Rc MDscChangeNameN(MDscEl *dsc, const char *new_name, short borrow, short n)
{
    TraceScope trace("MDscChangeNameN", 50);
    if (dsc == nullptr)
        return null_mdsc("MDscChangeNameN");
    if (n < 0 || n >= MDscCount(dsc)) {
        mess_report("S-0208-COMM-INVPARAM", kArea, 1, "MDscChangeNameN");
        return RC_FAILED;
    }
    MDscEl &el = dsc[n];
    if (dsc[0].flags & MDSC_NAMES_BLOCK) {
        short count = MDscCount(dsc);
        if (new_name != nullptr && std::strlen(new_name) <= std::strlen(el.name)) {
            std::memmove(el.name, new_name, std::strlen(new_name) + 1);
            return RC_OK;
        }
        std::vector<std::string> all;
        for (short i = 0; i < count; ++i)
            all.emplace_back(i == n ? (new_name ? new_name : "") : dsc[i].name);
        if (new_name == nullptr) {
            // Ending the descriptor at n: the remaining names become owned singly.
            std::vector<char *> copies;
            for (short i = 0; i < n; ++i) {
                char *c = strdup(all[i].c_str());
                if (c == nullptr) {
                    for (char *p : copies)
                        std::free(p);
                    return no_memory();
                }
                copies.push_back(c);
            }
            std::free(dsc[0].name);
            dsc[0].flags &= ~MDSC_NAMES_BLOCK;
            for (short i = 0; i < count; ++i) {
                dsc[i].name = i < n ? copies[i] : nullptr;
                if (i < n)
                    dsc[i].flags |= MDSC_NAME_OWNED;
            }
            return RC_OK;
        }
        char *old = dsc[0].name;
        std::vector<MDscEl> scratch(static_cast<size_t>(count) + 1);
        char *blk = build_names_block(scratch.data(), count, &all);
        if (blk == nullptr)
            return no_memory();
        for (short i = 0; i < count; ++i)
            dsc[i].name = scratch[i].name;
        std::free(old);
        return RC_OK;
    }
    if (new_name == nullptr) {
        if (el.flags & MDSC_NAME_OWNED)
            std::free(el.name);
        el.name = nullptr;
        el.flags &= ~MDSC_NAME_OWNED;
        return RC_OK;
    }
    if (borrow) {
        if (el.flags & MDSC_NAME_OWNED)
            std::free(el.name);
        el.name = const_cast<char *>(new_name);
        el.flags &= ~MDSC_NAME_OWNED;
        return RC_OK;
    }
    size_t len = std::strlen(new_name);
    if (el.flags & MDSC_NAME_OWNED) {
        if (len > std::strlen(el.name)) {
            char *grown = static_cast<char *>(std::realloc(el.name, len + 1));
            if (grown == nullptr)
                return no_memory();
            el.name = grown;
        }
        std::memmove(el.name, new_name, len + 1);
        return RC_OK;
    }
    char *copy = strdup(new_name);
    if (copy == nullptr)
        return no_memory();
    el.name = copy;
    el.flags |= MDSC_NAME_OWNED;
    return RC_OK;
}

Rc MDscChangeElDef(MDscEl *dsc, short n, short type, short length)
{
    TraceScope trace("MDscChangeElDef", 99);
    if (dsc == nullptr)
        return null_mdsc("MDscChangeElDef");
    if (dsc[0].flags & MDSC_VALUES_BLOCK) {
        mess_report("S-0257-COMM-INV_CHNG_EL_DEFN", kArea, 0);
        return RC_FAILED;
    }
    MDscEl &el = dsc[n];
    int old_cap = mdsc_value_capacity(el);
    el.type = static_cast<int8_t>(type);
    el.length = type_length(type, length);
    // An owned buffer must hold the new capacity, or later writes run past it.
    int cap = mdsc_value_capacity(el);
    if ((el.flags & MDSC_VALUE_OWNED) && cap > old_cap) {
        void *grown = std::realloc(el.value, static_cast<size_t>(cap));
        if (grown == nullptr)
            return no_memory();
        std::memset(static_cast<char *>(grown) + old_cap, 0, static_cast<size_t>(cap - old_cap));
        el.value = grown;
    }
    return RC_OK;
}

Rc MDscSetAfterPoint(MDscEl *dsc, const char *name, short digits)
{
    TraceScope trace("MDscSetAfterPoint", 99);
    short i = -1;
    MDscFindValue(dsc, name, &i);
    if (i < 0)
        return RC_NOT_FOUND;
    dsc[i].flags =
        (dsc[i].flags & ~MDSC_PRECISION_MASK) | ((static_cast<uint32_t>(digits) & 0xF) << MDSC_PRECISION_SHIFT);
    return RC_OK;
}

Rc MDscRenameElements(MDscEl *dsc, const MDscEl *table)
{
    TraceScope trace("MDscRenameElements", 99);
    short n = MDscCount(dsc);
    std::vector<std::string> names;
    bool renamed = false;
    for (short i = 0; i < n; ++i) {
        short k = -1;
        MDscFindValue(table, dsc[i].name, &k);
        if (k >= 0 && table[k].type == KDT_STR_TYPE && table[k].value != nullptr) {
            names.emplace_back(static_cast<const char *>(table[k].value));
            renamed = true;
        } else {
            names.emplace_back(dsc[i].name);
        }
    }
    if (!renamed)
        return RC_OK;
    std::vector<MDscEl> scratch(static_cast<size_t>(n) + 1);
    char *blk = build_names_block(scratch.data(), n, &names);
    if (blk == nullptr)
        return no_memory();
    mdsc_free_names(dsc);
    for (short i = 0; i < n; ++i) {
        dsc[i].name = scratch[i].name;
        dsc[i].flags &= ~MDSC_NAME_OWNED;
    }
    dsc[0].flags |= MDSC_NAMES_BLOCK;
    return RC_OK;
}

// ---- copying values --------------------------------------------------------

namespace {

// The source element MDscCopyValues copies into each target element, as the
// name look-up finds it: through the index when it was built, else (and for
// a name the index leaves to it) by MDscFindValue. -1: no counterpart.
short source_of(const MDscEl *target, short i, const MDscEl *source, const SourceNames &index, bool indexed)
{
    short s = -1;
    if (indexed)
        s = index.find(target[i].name);
    if (!indexed || s == SourceNames::kOther)
        MDscFindValue(source, target[i].name, &s);
    return s;
}

// The name matches between the last few pairs of large layouts copied by
// name, so that a copy repeated between the same layouts (a whole row copied
// again and again into the same record) does not look every name up again.
// An entry holds the texts of both descriptors' names in order and, for every
// target element, the source element the look-up gave. It answers a pair
// only when both descriptors' names are, text for text and in number, the
// ones it holds: while names are compared as they stand the match depends on
// nothing else, so a descriptor renamed, grown or freed and another made at
// the same address is checked like any other. Types, lengths and values are
// read from the descriptors at every copy. Kept for the pairs the index of
// names serves (smaller pairs cost less to look up than to check).
class PairMemo {
public:
    // The source element of every target element, or null when the pair is
    // not kept or the memo is in use by an outer copy.
    const short *match(const MDscEl *target, const MDscEl *source)
    {
        if (busy_ || !worth_keeping(target, source))
            return nullptr;
        for (unsigned k = 0; k < kEntries; ++k) {
            const unsigned at = (last_ + kEntries - k) % kEntries;
            if (entries_[at].holds(target, source)) {
                last_ = at;
                return entries_[at].map.data();
            }
        }
        last_ = (last_ + 1) % kEntries;
        Entry &e = entries_[last_];
        e.keep(target, source);
        return e.map.data();
    }

    // Set while a copy runs on a kept match, so that a copy started from
    // inside it works without the memo and leaves the match in place.
    bool busy_ = false;

private:
    static constexpr unsigned kEntries = 8;
    static constexpr short kMinTarget = 8;
    static constexpr short kMinSource = 16;
    static constexpr short kMaxSource = 128;

    static bool worth_keeping(const MDscEl *target, const MDscEl *source)
    {
        short tn = 0, sn = 0;
        while (tn < kMinTarget && target[tn].name)
            ++tn;
        if (tn < kMinTarget)
            return false;
        while (sn <= kMaxSource && source[sn].name)
            ++sn;
        return sn >= kMinSource && sn <= kMaxSource;
    }

    struct Names {
        std::string text;            // each name followed by its NUL
        std::vector<std::size_t> at; // where each name starts in text

        void take(const MDscEl *d)
        {
            text.clear();
            at.clear();
            for (short i = 0; d[i].name; ++i) {
                at.push_back(text.size());
                text.append(d[i].name, std::strlen(d[i].name) + 1);
            }
        }

        // Whether d's names are these, in order and in number.
        bool same(const MDscEl *d) const
        {
            const std::size_t n = at.size();
            for (std::size_t i = 0; i < n; ++i)
                if (d[i].name == nullptr || std::strcmp(d[i].name, text.data() + at[i]) != 0)
                    return false;
            return d[n].name == nullptr;
        }
    };

    struct Entry {
        Names target;
        Names source;
        std::vector<short> map; // per target element; -1 for none

        bool holds(const MDscEl *t, const MDscEl *s) const { return !map.empty() && target.same(t) && source.same(s); }

        // Takes the pair's names and works out the match by the look-up.
        void keep(const MDscEl *t, const MDscEl *s)
        {
            target.take(t);
            source.take(s);
            SourceNames index;
            const bool indexed = index.build(t, s);
            const std::size_t n = target.at.size();
            map.resize(n + 1);
            for (std::size_t i = 0; i < n; ++i)
                map[i] = source_of(t, static_cast<short>(i), s, index, indexed);
            map[n] = -1;
        }
    };

    Entry entries_[kEntries];
    unsigned last_ = 0;
};

thread_local PairMemo pair_memo;

} // namespace

Rc MDscCopyValues(MDscEl *target, const MDscEl *source, short borrow)
{
    TraceScope trace("MDscCopyValues", 99);
    if (target == nullptr || source == nullptr)
        return RC_OK;
    Rc rc = RC_OK;
    // Copying values changes no name, so the match worked out before the
    // copy is the one each look-up in turn would give.
    if (mdsc_internal::plain_names()) {
        if (const short *map = pair_memo.match(target, source)) {
            pair_memo.busy_ = true;
            for (short i = 0; target[i].name; ++i) {
                if (map[i] < 0)
                    continue;
                rc = copy_element(target, i, source, map[i], borrow);
                if (rc != RC_OK)
                    break;
            }
            pair_memo.busy_ = false;
            return rc;
        }
    }
    // Between two large descriptors each source element is found through an
    // index of the source's names instead of a scan per target element.
    SourceNames index;
    const bool indexed = index.build(target, source);
    for (short i = 0; target[i].name; ++i) {
        short s = source_of(target, i, source, index, indexed);
        if (s < 0)
            continue;
        rc = copy_element(target, i, source, s, borrow);
        if (rc != RC_OK)
            return rc;
    }
    return rc;
}

Rc MDscCopyValuesByOrder(MDscEl *target, const MDscEl *source, short borrow)
{
    TraceScope trace("MDscCopyValuesByOrder", 99);
    if (target == nullptr || source == nullptr)
        return RC_OK;
    Rc rc = RC_OK;
    for (short i = 0; target[i].name && source[i].name; ++i) {
        rc = copy_element(target, i, source, i, borrow);
        if (rc != RC_OK)
            return rc;
    }
    return rc;
}

Rc MDscCopyValuesWithOffset(MDscEl *target, const MDscEl *source, short borrow, short offset)
{
    TraceScope trace("MDscCopyValuesWithOffset", 99);
    if (target == nullptr || source == nullptr)
        return null_mdsc("MDscCopyValuesWithOffset");
    short tn = MDscCount(target), sn = MDscCount(source);
    short t0 = offset >= 0 ? offset : 0;
    short s0 = offset >= 0 ? 0 : static_cast<short>(-offset);
    if (offset >= 0 ? tn < offset : sn < -offset)
        return RC_OK;
    Rc rc = RC_OK;
    for (short t = t0, s = s0; t < tn && s < sn; ++t, ++s) {
        rc = copy_element(target, t, source, s, borrow);
        if (rc != RC_OK)
            return rc;
    }
    return rc;
}

namespace {

// Copies along a list of positions. With by_source, entry i names the source
// element copied into target element i; otherwise it names the target element
// that source element i is copied into. Negative entries are passed over; an
// entry past the named descriptor's end, or no list at all, is refused.
[[nodiscard]] Rc copy_by_positions(const char *name, MDscEl *target, const MDscEl *source, short borrow,
                                   const short *positions, short count, bool by_source)
{
    if (target == nullptr || source == nullptr)
        return null_mdsc(name);
    short tn = MDscCount(target), sn = MDscCount(source);
    short walked = by_source ? tn : sn; // the descriptor the list runs along
    short named = by_source ? sn : tn;  // the descriptor its entries point into
    short limit = count <= 0 ? walked : count;
    Rc rc = RC_OK;
    for (short i = 0; i < limit && i < walked; ++i) {
        if (positions == nullptr) {
            mess_report("S-0208-COMM-INVPARAM", kArea, 1, name);
            return RC_FAILED;
        }
        short p = positions[i];
        if (p < 0)
            continue;
        if (p >= named) {
            mess_report("S-0208-COMM-INVPARAM", kArea, 1, name);
            return RC_FAILED;
        }
        rc = by_source ? copy_element(target, i, source, p, borrow) : copy_element(target, p, source, i, borrow);
        if (rc != RC_OK)
            return rc;
    }
    return rc;
}

} // namespace

Rc MDscCopyValuesBySrcPos(MDscEl *target, const MDscEl *source, short borrow, const short *positions, short count)
{
    TraceScope trace("MDscCopyValuesBySrcPos", 99);
    return copy_by_positions("MDscCopyValuesBySrcPos", target, source, borrow, positions, count, true);
}

Rc MDscCopyValuesByTrgPos(MDscEl *target, const MDscEl *source, short borrow, const short *positions, short count)
{
    TraceScope trace("MDscCopyValuesByTrgPos", 99);
    return copy_by_positions("MDscCopyValuesByTrgPos", target, source, borrow, positions, count, false);
}

Rc MDscCopyNoNull(MDscEl *target, const MDscEl *source, short borrow, short by_order, short skip_empty)
{
    TraceScope trace("MDscCopyNoNull", 99);
    if (target == nullptr || source == nullptr)
        return RC_OK;
    short sn = MDscCount(source);
    Rc rc = RC_OK;
    for (short i = 0; target[i].name; ++i) {
        short s = -1;
        if (by_order) {
            if (i >= sn)
                break;
            s = i;
        } else {
            MDscFindValue(source, target[i].name, &s);
        }
        if (s < 0 || source[s].value == nullptr)
            continue;
        if (skip_empty && IfEmpty(source[s].type, source[s].value))
            continue;
        rc = copy_element(target, i, source, s, borrow);
        if (rc != RC_OK)
            return rc;
    }
    return rc;
}
