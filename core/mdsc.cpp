// core/mdsc.cpp — creating, releasing, laying out, searching and setting MDsc
// descriptors.
//
// Invariants kept here:
//  (1) a descriptor of n elements is n+1 records; the record after the last
//      element has a null name;
//  (2) MDSC_NAMES_BLOCK and MDSC_VALUES_BLOCK live on element 0 only, and the
//      block starts at element 0's name / value;
//  (3) an element with MDSC_VALUE_OWNED has a malloc'ed buffer of its capacity
//      (length, +1 for the text codes).
// MDscFindValue is the hottest routine of the system: without the complex
// name switches it compares a name already in normal form as it is, else
// normalises it on the stack (heap only for names of 128 characters or more),
// and runs one scan of strcmp.
#include "core/mdsc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/convert.h"
#include "core/mdsc_internal.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/unaligned.h"

namespace {

constexpr const char *kArea = "Objects_Control";

void report_no_memory()
{
    mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
}

// Cuts trailing blanks and upper-cases ASCII letters (UTF-8 bytes untouched).
void normalise_name(char *s)
{
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ')
        s[--n] = '\0';
    for (size_t i = 0; i < n; ++i)
        if (s[i] >= 'a' && s[i] <= 'z')
            s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

// Room for n values of a descriptor being made: on the stack for the usual
// small counts, on the heap for more.
template <class T>
class Scratch {
public:
    explicit Scratch(short n) : heap_(n > kLocal ? static_cast<size_t>(n) : 0) {}
    T *data() { return heap_.empty() ? local_ : heap_.data(); }
    T &operator[](short i) { return data()[i]; }

private:
    static constexpr short kLocal = 64;
    T local_[kLocal];
    std::vector<T> heap_;
};

int round_up(int v, int a)
{
    return (v + a - 1) / a * a;
}

// Offset of each value under the block layout; returns the block size.
int32_t layout(const MDscEl *d, char *block, MDscEl *writable, short upto, int32_t *offset_of_upto, short *largest)
{
    int32_t off = 0;
    short maxal = 1;
    for (short i = 0; d[i].name != nullptr; ++i) {
        short al = type_alignment(d[i].type);
        off = round_up(off, al);
        if (i == upto && offset_of_upto)
            *offset_of_upto = off;
        if (block && writable)
            writable[i].value = block + off;
        off += mdsc_value_capacity(d[i]);
        maxal = std::max(maxal, al);
    }
    if (largest)
        *largest = maxal;
    return round_up(off, maxal);
}

} // namespace

// No small letter and no trailing blank, found in one pass.
bool mdsc_name_is_normal(const char *s)
{
    if (*s == '\0')
        return true;
    const char *c = s;
    for (; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            return false;
    return c[-1] != ' ';
}

// ---- shared with the other descriptor modules (core/mdsc_internal.h) -------

namespace mdsc_internal {

Rc create(MDscEl **dsc, short name_mode, short value_mode, void **block, short n, const char *const *names,
          const short *types, const short *lengths, bool normalise, bool check_lengths, const char *who)
{
    if (n < 0) {
        mess_report("S-0208-COMM-INVPARAM", kArea, 1, who);
        return RC_FAILED;
    }
    if (*dsc != nullptr) {
        MDscFree(*dsc, 0);
        std::memset(*dsc, 0, sizeof(MDscEl) * (static_cast<size_t>(n) + 1));
    } else if (MDscAlloc(dsc, n) != RC_OK) {
        return RC_FAILED;
    }
    MDscEl *d = *dsc;
    if (names != nullptr) {
        if (name_mode == MDSC_NAMES_IN_BLOCK) {
            size_t total = 0;
            for (short i = 0; i < n; ++i)
                total += std::strlen(names[i]) + 1;
            char *blk = static_cast<char *>(std::malloc(total ? total : 1));
            if (blk == nullptr) {
                report_no_memory();
                return RC_FAILED;
            }
            char *p = blk;
            for (short i = 0; i < n; ++i) {
                d[i].name = p;
                p = stpcpy(p, names[i]) + 1;
            }
            if (n > 0)
                d[0].flags |= MDSC_NAMES_BLOCK;
            else
                std::free(blk);
        } else if (name_mode == MDSC_NAMES_BORROWED) {
            for (short i = 0; i < n; ++i)
                d[i].name = const_cast<char *>(names[i]);
        } else {
            for (short i = 0; i < n; ++i) {
                d[i].name = strdup(names[i]);
                if (d[i].name == nullptr) {
                    report_no_memory();
                    return RC_FAILED;
                }
                d[i].flags |= MDSC_NAME_OWNED;
            }
        }
    }
    for (short i = 0; i < n; ++i) {
        short type = types ? types[i] : KDT_STR_TYPE;
        short want = lengths ? lengths[i] : 0;
        short len = want;
        if (check_lengths) {
            short natural = type_length(type, 0);
            if (want < 0 || (want != 0 && natural != 0 && want != natural)) {
                mess_report("S-0208-COMM-INVPARAM", kArea, 1, who);
                return RC_FAILED;
            }
            len = want == 0 ? natural : want;
        }
        // A Varchar's value starts with its 2-byte length: one of no length has
        // no room for it.
        if (type == KDT_VARCHAR_TYPE && len < 1) {
            mess_report("S-0208-COMM-INVPARAM", kArea, 1, who);
            return RC_FAILED;
        }
        d[i].type = static_cast<int8_t>(type);
        d[i].length = len;
        d[i].flags &= ~MDSC_PRECISION_MASK;
    }
    if (names != nullptr && normalise) {
        for (short i = 0; i < n; ++i)
            if (d[i].name != nullptr && !mdsc_name_is_normal(d[i].name))
                normalise_name(d[i].name);
    }
    if (n > 0 && value_mode != MDSC_VALUES_NONE && d[0].name != nullptr) {
        if (block != nullptr && *block != nullptr) {
            MDscValuesLayout(d, *block, nullptr);
        } else {
            if (MDscAllocValuesBlock(d, nullptr) != RC_OK)
                return RC_FAILED;
            if (block != nullptr)
                *block = d[0].value;
        }
    }
    return RC_OK;
}

Rc copy_layout(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *const *sources, short n,
               const char *const *new_names, const char *who)
{
    Scratch<const char *> names(n);
    Scratch<short> types(n), lengths(n);
    for (short i = 0; i < n; ++i) {
        names[i] = new_names ? new_names[i] : sources[i]->name;
        types[i] = sources[i]->type;
        lengths[i] = sources[i]->length;
    }
    short vm = value_mode == MDSC_VALUES_SHARED ? MDSC_VALUES_NONE : value_mode;
    Rc rc = create(dsc, name_mode, vm, block, n, names.data(), types.data(), lengths.data(), false, false, who);
    if (rc != RC_OK)
        return rc;
    MDscEl *d = *dsc;
    for (short i = 0; i < n; ++i) {
        d[i].flags |= sources[i]->flags & MDSC_PRECISION_MASK;
        if (value_mode == MDSC_VALUES_SHARED)
            d[i].value = sources[i]->value;
    }
    return RC_OK;
}

void normalise(char *name)
{
    normalise_name(name);
}

bool plain_names()
{
    const ProcSettings *st = settings_get();
    return st->complex_names_exact == 0 && st->complex_names_loose == 0;
}

} // namespace mdsc_internal

// ---- creating and releasing ------------------------------------------------

Rc MDscAlloc(MDscEl **dsc, short n)
{
    if (n < 0)
        n = 0;
    *dsc = static_cast<MDscEl *>(std::calloc(static_cast<size_t>(n) + 1, sizeof(MDscEl)));
    if (*dsc == nullptr) {
        report_no_memory();
        return RC_FAILED;
    }
    return RC_OK;
}

Rc MDscCreate(MDscEl **dsc, short name_mode, short value_mode, void **block, short n, const char *const *names,
              const short *types, const short *lengths)
{
    TraceScope trace("MDscCreate", 99);
    return mdsc_internal::create(dsc, name_mode, value_mode, block, n, names, types, lengths, true, true, "MDscCreate");
}

Rc MDscCreateMDsc(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source)
{
    TraceScope trace("MDscCreateMDsc", 99);
    short n = MDscCount(source);
    Scratch<const MDscEl *> src(n);
    for (short i = 0; i < n; ++i)
        src[i] = &source[i];
    return mdsc_internal::copy_layout(dsc, name_mode, value_mode, block, src.data(), n, nullptr, "MDscCreateMDsc");
}

Rc MDscCreateList(MDscEl **dsc, short name_mode, short value_mode, void **block, char *text,
                  const char *const *separators, short separator_count)
{
    TraceScope trace("MDscCreateList", 99);
    if (separator_count < 2 || separators == nullptr) {
        mess_report("S-0313-COMM-CAN_NOT_APPLY", kArea, 1, "MDscCreateList");
        return RC_FAILED;
    }
    if (text == nullptr || *text == '\0')
        return RC_OK;
    std::string original = text;
    short count = 0;
    Rc rc = RC_OK;
    StrTokenField *fields = str_tokenize(text, separators, separator_count, &count, &rc);
    if (rc != RC_OK || fields == nullptr || count <= 0) {
        std::free(fields);
        mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, original.c_str());
        return RC_FAILED;
    }
    std::vector<const char *> names(count);
    std::vector<short> types(count, KDT_STR_TYPE), lengths(count);
    for (short i = 0; i < count; ++i) {
        names[i] = fields[i].name_offset >= 0 ? text + fields[i].name_offset : "";
        lengths[i] = fields[i].value_length;
    }
    short vm = value_mode == MDSC_VALUES_SHARED ? MDSC_VALUES_NONE : value_mode;
    // Name mode 2 borrows the names from the split text itself.
    rc = mdsc_internal::create(dsc, name_mode, vm, block, count, names.data(), types.data(), lengths.data(), true, true,
                               "MDscCreateList");
    if (rc == RC_OK && value_mode != MDSC_VALUES_NONE) {
        for (short i = 0; i < count && rc == RC_OK; ++i) {
            if (fields[i].value_length <= 0)
                continue;
            rc = MDscSetValueN(*dsc, i, value_mode == MDSC_VALUES_SHARED ? 1 : 0, text + fields[i].value_offset);
        }
    }
    std::free(fields);
    return rc;
}

Rc MDscAllocNTL(short n, char ***names, short **types, short **lengths, short **extra)
{
    *names = nullptr;
    if (n <= 0)
        return RC_OK;
    size_t ptrs = sizeof(char *) * static_cast<size_t>(n);
    size_t shorts = sizeof(short) * static_cast<size_t>(n) * (extra ? 3 : 2);
    char *blk = static_cast<char *>(std::calloc(1, ptrs + shorts));
    if (blk == nullptr) {
        report_no_memory();
        return RC_FAILED;
    }
    *names = reinterpret_cast<char **>(blk);
    short *s = reinterpret_cast<short *>(blk + ptrs);
    if (types)
        *types = s;
    if (lengths)
        *lengths = s + n;
    if (extra)
        *extra = s + 2 * n;
    return RC_OK;
}

namespace {

void free_values(MDscEl *d)
{
    if (d == nullptr || d[0].name == nullptr)
        return;
    if (d[0].flags & MDSC_VALUES_BLOCK) {
        std::free(d[0].value);
        d[0].flags &= ~MDSC_VALUES_BLOCK;
        for (MDscEl *e = d; e->name; ++e) {
            if (e != d && (e->flags & MDSC_VALUE_OWNED))
                std::free(e->value);
            e->value = nullptr;
            e->flags &= ~MDSC_VALUE_OWNED;
        }
        return;
    }
    for (MDscEl *e = d; e->name; ++e) {
        if (e->flags & MDSC_VALUE_OWNED)
            std::free(e->value);
        e->value = nullptr;
        e->flags &= ~MDSC_VALUE_OWNED;
    }
}

void free_names(MDscEl *d)
{
    if (d == nullptr || d[0].name == nullptr)
        return;
    short n = MDscCount(d);
    if (d[0].flags & MDSC_NAMES_BLOCK) {
        char *blk = d[0].name;
        for (short i = 1; i < n; ++i)
            if (d[i].flags & MDSC_NAME_OWNED)
                std::free(d[i].name);
        std::free(blk);
        d[0].flags &= ~MDSC_NAMES_BLOCK;
        for (short i = 0; i < n; ++i) {
            d[i].name = nullptr;
            d[i].flags &= ~MDSC_NAME_OWNED;
        }
        return;
    }
    // Names are released back to front: the first null name ends the scan.
    for (short i = n - 1; i >= 0; --i) {
        if (d[i].flags & MDSC_NAME_OWNED) {
            std::free(d[i].name);
            d[i].name = nullptr;
            d[i].flags &= ~MDSC_NAME_OWNED;
        }
    }
}

} // namespace

void MDscFree(MDscEl *dsc, short free_array)
{
    if (dsc == nullptr)
        return;
    free_values(dsc);
    free_names(dsc);
    if (free_array)
        std::free(dsc);
}

void mdsc_free_values(MDscEl *dsc)
{
    TraceScope trace("MDscFreeValues", 99);
    free_values(dsc);
}

Rc MDscFreeValues(MDscEl *dsc)
{
    mdsc_free_values(dsc);
    return RC_OK;
}

void mdsc_free_names(MDscEl *dsc)
{
    TraceScope trace("MDscFreeNames", 99);
    free_names(dsc);
}

Rc MDscFreeNames(MDscEl *dsc)
{
    mdsc_free_names(dsc);
    return RC_OK;
}

void MDscClear(MDscEl *dsc, short n)
{
    if (dsc == nullptr || n < 0)
        return;
    std::memset(dsc, 0, sizeof(MDscEl) * (static_cast<size_t>(n) + 1));
}

Rc MDscCopyToFarHeap(MDscEl **, short)
{
    return RC_OK;
}

// ---- counting and layout ---------------------------------------------------

short MDscCount(const MDscEl *dsc)
{
    if (dsc == nullptr)
        return 0;
    short n = 0;
    while (n < 32767 && dsc[n].name != nullptr)
        ++n;
    return n;
}

int32_t MDscSize(const MDscEl *dsc)
{
    TraceScope trace("MDscSize", 50);
    if (dsc == nullptr)
        return 0;
    short n = MDscCount(dsc);
    int32_t size = static_cast<int32_t>(sizeof(MDscEl)) * (n + 1);
    for (short i = 0; i < n; ++i) {
        size += static_cast<int32_t>(std::strlen(dsc[i].name)) + 1;
        if (dsc[i].value != nullptr)
            size += mdsc_value_capacity(dsc[i]);
    }
    return size;
}

int32_t MDscValuesLayout(MDscEl *dsc, void *block, short *largest_alignment)
{
    if (dsc == nullptr) {
        if (largest_alignment)
            *largest_alignment = 1;
        return 0;
    }
    return layout(dsc, static_cast<char *>(block), dsc, -1, nullptr, largest_alignment);
}

Rc MDscAllocValuesBlock(MDscEl *dsc, int32_t *size)
{
    if (dsc == nullptr || dsc[0].name == nullptr) {
        if (size)
            *size = 0;
        return RC_OK;
    }
    int32_t bytes = MDscValuesLayout(dsc, nullptr, nullptr);
    void *blk = std::calloc(1, bytes > 0 ? static_cast<size_t>(bytes) : 1);
    if (blk == nullptr) {
        report_no_memory();
        return RC_FAILED;
    }
    for (MDscEl *e = dsc; e->name; ++e)
        if (e->flags & MDSC_VALUE_OWNED)
            std::free(e->value);
    MDscValuesLayout(dsc, blk, nullptr);
    dsc[0].flags |= MDSC_VALUES_BLOCK;
    for (MDscEl *e = dsc; e->name; ++e) {
        e->flags &= ~MDSC_VALUE_OWNED;
        ValueSetEmpty(e->type, e->value);
    }
    if (size)
        *size = bytes;
    return RC_OK;
}

int32_t MDscValueOffsetN(const MDscEl *dsc, short n)
{
    if (dsc == nullptr || n < 0 || n >= MDscCount(dsc))
        return -1;
    if ((dsc[0].flags & MDSC_VALUES_BLOCK) && dsc[n].value != nullptr)
        return static_cast<int32_t>(static_cast<const char *>(dsc[n].value) - static_cast<const char *>(dsc[0].value));
    int32_t off = -1;
    layout(dsc, nullptr, nullptr, n, &off, nullptr);
    return off;
}

int32_t MDscValueOffset(const MDscEl *dsc, const char *name)
{
    short i = -1;
    MDscFindValue(dsc, name, &i);
    if (i < 0)
        return -1;
    return MDscValueOffsetN(dsc, i);
}

// ---- lookup ----------------------------------------------------------------

namespace {

void copy_cut(char *dst, const char *src, size_t len)
{
    if (len > 32)
        len = static_cast<size_t>(utf8_fit(src, 32));
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

struct Split {
    char alias[33];
    char cls[33];
    const char *field;
};

void split_alias(const char *name, Split &s)
{
    mdsc_split_alias_name(nullptr, name, s.alias, s.cls, &s.field);
}

void split_class(const char *name, Split &s)
{
    s.alias[0] = '\0';
    mdsc_split_class_name(nullptr, name, s.cls, &s.field);
}

[[nodiscard]] short complex_scan(const MDscEl *d, const char *name, short exact, short loose)
{
    Split want;
    split_alias(name, want);
    Split el;
    // Scan 1: alias (unless exact), class and field.
    for (short i = 0; d[i].name; ++i) {
        split_alias(d[i].name, el);
        if (std::strcmp(el.cls, want.cls) != 0 || std::strcmp(el.field, want.field) != 0)
            continue;
        if (exact || std::strcmp(el.alias, want.alias) == 0)
            return i;
    }
    // Scan 2: aliases dropped; one side with a class, the other without.
    Split want2;
    split_class(name, want2);
    for (short i = 0; d[i].name; ++i) {
        split_class(d[i].name, el);
        if (std::strcmp(el.field, want2.field) != 0)
            continue;
        if ((el.cls[0] == '\0') != (want2.cls[0] == '\0'))
            return i;
    }
    if (!loose)
        return -1;
    if (want.alias[0] != '\0') {
        // Scan 3: elements without alias.
        for (short i = 0; d[i].name; ++i) {
            split_alias(d[i].name, el);
            if (el.alias[0] != '\0' || std::strcmp(el.field, want.field) != 0)
                continue;
            if (el.cls[0] == '\0' || std::strcmp(el.cls, want.cls) == 0)
                return i;
        }
    } else {
        // Scan 4: elements with an alias.
        for (short i = 0; d[i].name; ++i) {
            split_alias(d[i].name, el);
            if (el.alias[0] == '\0' || std::strcmp(el.field, want.field) != 0)
                continue;
            if (want.cls[0] == '\0' || std::strcmp(el.cls, want.cls) == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

void *MDscFindValue(const MDscEl *dsc, const char *name, short *index)
{
    TraceScope trace("MDscFindValue", 150);
    if (index)
        *index = -1;
    if (dsc == nullptr || name == nullptr)
        return nullptr;
    const ProcSettings *st = settings_get();
    if (st->complex_names_exact == 0 && st->complex_names_loose == 0) {
        // A name already in its normal form (the common case) is compared as
        // it is; any other is normalised first.
        bool normal = name[0] != '\0';
        for (const char *c = name; normal && *c; ++c)
            normal = !(*c >= 'a' && *c <= 'z') && !(*c == ' ' && c[1] == '\0');
        if (normal) {
            for (short i = 0; dsc[i].name != nullptr; ++i) {
                const char *a = dsc[i].name;
                const char *b = name;
                while (*a != '\0' && *a == *b)
                    ++a, ++b;
                if (*a == *b) {
                    if (index)
                        *index = i;
                    return dsc[i].value;
                }
            }
            return nullptr;
        }
    }
    size_t len = std::strlen(name);
    while (len > 0 && name[len - 1] == ' ')
        --len;
    char local[128];
    std::string heap;
    char *key = local;
    if (len >= sizeof local) {
        heap.assign(name, len);
        key = heap.data();
    } else {
        std::memcpy(local, name, len);
        local[len] = '\0';
    }
    for (size_t i = 0; i < len; ++i)
        if (key[i] >= 'a' && key[i] <= 'z')
            key[i] = static_cast<char>(key[i] - 'a' + 'A');

    short found = -1;
    if (st->complex_names_exact == 0 && st->complex_names_loose == 0) {
        for (short i = 0; dsc[i].name != nullptr; ++i) {
            if (dsc[i].name[0] == key[0] && std::strcmp(dsc[i].name, key) == 0) {
                found = i;
                break;
            }
        }
    } else {
        found = complex_scan(dsc, key, st->complex_names_exact, st->complex_names_loose);
    }
    if (found < 0)
        return nullptr;
    if (index)
        *index = found;
    return dsc[found].value;
}

void mdsc_split_class_name(const char *default_class, const char *name, char *class_buf, const char **field,
                           short *no_class)
{
    TraceScope trace("MDscClassOfComplexName", 150);
    char alias[33];
    mdsc_split_alias_name(default_class, name, alias, class_buf, field, no_class);
}

Rc MDscClassOfComplexName(const char *default_class, const char *name, char *class_buf, const char **field, short,
                          short *no_class)
{
    mdsc_split_class_name(default_class, name, class_buf, field, no_class);
    return RC_OK;
}

void mdsc_split_alias_name(const char *default_class, const char *name, char *alias_buf, char *class_buf,
                           const char **field, short *no_class)
{
    TraceScope trace("MDscAliasOfComplexName", 150);
    if (name == nullptr)
        name = "";
    const char *colon = std::strchr(name, ':');
    if (colon != nullptr) {
        const char *dot = static_cast<const char *>(std::memchr(name, '.', colon - name));
        if (dot != nullptr) {
            copy_cut(alias_buf, name, dot - name);
            copy_cut(class_buf, dot + 1, colon - dot - 1);
        } else {
            alias_buf[0] = '\0';
            copy_cut(class_buf, name, colon - name);
        }
        if (field)
            *field = colon + 1;
        if (no_class)
            *no_class = 0;
    } else {
        alias_buf[0] = '\0';
        if (default_class)
            copy_cut(class_buf, default_class, std::strlen(default_class));
        else
            class_buf[0] = '\0';
        if (field)
            *field = name;
        if (no_class)
            *no_class = 1;
    }
}

Rc MDscAliasOfComplexName(const char *default_class, const char *name, char *alias_buf, char *class_buf,
                          const char **field, short, short *no_class)
{
    mdsc_split_alias_name(default_class, name, alias_buf, class_buf, field, no_class);
    return RC_OK;
}

// ---- setting values --------------------------------------------------------

namespace {

// Gives an element without storage an owned, zeroed buffer of its capacity;
// false (reported) when memory runs out.
bool has_storage(MDscEl &el, int cap)
{
    if (el.value != nullptr)
        return true;
    el.value = std::calloc(1, cap > 0 ? static_cast<size_t>(cap) : 1);
    if (el.value == nullptr) {
        report_no_memory();
        return false;
    }
    el.flags |= MDSC_VALUE_OWNED;
    return true;
}

// Points the element at a caller's value, freeing a buffer it owned.
void borrow_value(MDscEl &el, const void *value)
{
    if (el.flags & MDSC_VALUE_OWNED) {
        std::free(el.value);
        el.flags &= ~MDSC_VALUE_OWNED;
    }
    el.value = const_cast<void *>(value);
}

// Copies value into element n's storage (allocating an owned buffer if needed).
[[nodiscard]] Rc copy_into(MDscEl &el, const void *value)
{
    int cap = mdsc_value_capacity(el);
    if (!has_storage(el, cap))
        return RC_FAILED;
    if (el.value == value)
        return RC_OK;
    if (el.type == KDT_VARCHAR_TYPE) {
        varchar_set(el.value, cap, get_short_unaligned(value), varchar_text(value));
    } else if (type_is_text(el.type)) {
        const char *src = static_cast<const char *>(value);
        int n = utf8_fit(src, el.length);
        std::memmove(el.value, src, static_cast<size_t>(n));
        static_cast<char *>(el.value)[n] = '\0';
    } else {
        std::memmove(el.value, value, static_cast<size_t>(cap));
    }
    return RC_OK;
}

// A value of the element's own type set as FBAS_Conv_Value converts it (same
// source and target type, no source length), for the types where that is a
// copy: a String (one of blanks only becomes empty; a longer one is cut
// before a character that does not fit) and the integer types at their own
// length (an empty marker becomes the type's own; a value out of the type's
// range is left to the conversion, which refuses it). False for the others.
bool set_own_type(MDscEl &el, short source_type, const void *value)
{
    if (source_type != el.type || el.length <= 0)
        return false;
    if (el.type == KDT_STR_TYPE) {
        const char *src = static_cast<const char *>(value);
        char *dst = static_cast<char *>(el.value);
        size_t len = std::strlen(src);
        size_t first = 0; // the first character that is not a blank
        while (first < len && src[first] == ' ')
            ++first;
        if (first == len) {
            ValueSetEmpty(KDT_STR_TYPE, dst);
            return true;
        }
        if (len > static_cast<size_t>(el.length))
            len = static_cast<size_t>(utf8_fit(src, el.length));
        std::memcpy(dst, src, len);
        dst[len] = '\0';
        return true;
    }
    long long v;
    if ((el.type == KDT_SHORT_TYPE || el.type == KDT_DB_ID_TYPE) && el.length == 2)
        v = unaligned_load<int16_t>(value);
    else if ((el.type == KDT_OBJECT_ID_TYPE || el.type == KDT_LONG_TYPE) && el.length == 4)
        v = unaligned_load<int32_t>(value);
    else
        return false;
    if (IfEmpty(el.type, value)) {
        ValueSetEmpty(el.type, el.value);
        return true;
    }
    if (el.length == 2) {
        if (v < -32767 || v > 32767)
            return false;
        unaligned_store<int16_t>(el.value, static_cast<int16_t>(v));
    } else {
        if (v < -2147483647LL || v > 2147483647LL)
            return false;
        unaligned_store<int32_t>(el.value, static_cast<int32_t>(v));
    }
    return true;
}

// The element a setter is given: false (reported for `who`) without a
// descriptor or with a negative position.
bool settable(const MDscEl *dsc, short n, const char *who)
{
    if (dsc == nullptr) {
        mess_report("S-0260-COMM-NULL_MDSC", kArea, 1, who);
        return false;
    }
    if (n < 0) {
        mess_report("S-0020-INVALID_VALUE", kArea, 2, "attr_no", who);
        return false;
    }
    return true;
}

} // namespace

Rc MDscSetValueN(MDscEl *dsc, short n, short borrow, const void *value)
{
    TraceScope trace("MDscSetValueN", 99);
    if (!settable(dsc, n, "MDscSetValueN"))
        return RC_FAILED;
    MDscEl &el = dsc[n];
    if (borrow == 0 || (dsc[0].flags & MDSC_VALUES_BLOCK)) {
        if (value == nullptr)
            return MDscFreeValueN(dsc, n);
        return copy_into(el, value);
    }
    borrow_value(el, value);
    return RC_OK;
}

Rc MDscSetValue(MDscEl *dsc, const char *name, short borrow, const void *value)
{
    TraceScope trace("MDscSetValue", 99);
    short i = -1;
    MDscFindValue(dsc, name, &i);
    if (i < 0)
        return RC_OK;
    return MDscSetValueN(dsc, i, borrow, value);
}

Rc MDscSetValueTypeN(MDscEl *dsc, short n, short source_type, short borrow, const void *value)
{
    TraceScope trace("MDscSetValueTypeN", 99);
    if (!settable(dsc, n, "MDscSetValueTypeN"))
        return RC_FAILED;
    MDscEl &el = dsc[n];
    bool block = (dsc[0].flags & MDSC_VALUES_BLOCK) != 0;
    if (!block && borrow && source_type == el.type && !type_is_text(el.type)) {
        borrow_value(el, value);
        return RC_OK;
    }
    if (value == nullptr)
        return MDscFreeValueN(dsc, n);
    int cap = mdsc_value_capacity(el);
    if (!has_storage(el, cap))
        return RC_FAILED;
    Rc rc;
    if (el.value == value || set_own_type(el, source_type, value)) {
        rc = RC_OK;
    } else {
        rc = FBAS_Conv_Value(value, source_type, 0, 6, el.value, el.type, static_cast<short>(cap), nullptr);
    }
    if (rc != RC_OK) {
        mess_report("E-0221-COMM-INVCONVERSION", "Files Control", 2, type_display_name(el.type), el.name);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc MDscSetValueType(MDscEl *dsc, const char *name, short source_type, short borrow, const void *value)
{
    TraceScope trace("MDscSetValueType", 99);
    short i = -1;
    MDscFindValue(dsc, name, &i);
    if (i < 0)
        return RC_OK;
    return MDscSetValueTypeN(dsc, i, source_type, borrow, value);
}

void mdsc_free_value_n(MDscEl *dsc, short n)
{
    if (dsc == nullptr || n < 0)
        return;
    MDscEl &el = dsc[n];
    if (el.flags & MDSC_VALUE_OWNED) {
        std::free(el.value);
        el.value = nullptr;
        el.flags &= ~MDSC_VALUE_OWNED;
    } else if (el.value != nullptr) {
        ValueSetEmpty(el.type, el.value);
    }
}

Rc MDscFreeValueN(MDscEl *dsc, short n)
{
    mdsc_free_value_n(dsc, n);
    return RC_OK;
}

void mdsc_free_value_by_name(MDscEl *dsc, const char *name)
{
    short i = -1;
    MDscFindValue(dsc, name, &i);
    if (i >= 0)
        mdsc_free_value_n(dsc, i);
}

Rc MDscFreeValueByName(MDscEl *dsc, const char *name)
{
    mdsc_free_value_by_name(dsc, name);
    return RC_OK;
}

// ---- emptiness -------------------------------------------------------------

void mdsc_set_empty(MDscEl *dsc)
{
    TraceScope trace("MDscSetEmpty", 50);
    if (dsc == nullptr)
        return;
    for (short i = 0; dsc[i].name; ++i)
        mdsc_free_value_n(dsc, i);
}

Rc MDscSetEmpty(MDscEl *dsc)
{
    mdsc_set_empty(dsc);
    return RC_OK;
}

short MDscSetEmptyAll(MDscEl *dsc)
{
    if (dsc == nullptr)
        return 0;
    short i = 0;
    for (; dsc[i].name; ++i)
        if (dsc[i].value)
            ValueSetEmpty(dsc[i].type, dsc[i].value);
    return i;
}

Rc MDscSetZeroAll(MDscEl *dsc)
{
    if (dsc == nullptr)
        return RC_OK;
    for (short i = 0; dsc[i].name; ++i)
        if (dsc[i].value)
            ValueSetZero(dsc[i].type, dsc[i].value);
    return RC_OK;
}

void mdsc_set_empty_part(MDscEl *dsc, const MDscEl *part)
{
    if (dsc == nullptr || part == nullptr)
        return;
    for (short i = 0; part[i].name; ++i)
        mdsc_free_value_by_name(dsc, part[i].name);
}

Rc MDscSetEmpty_Part(MDscEl **dsc, const MDscEl *part)
{
    TraceScope trace("MDscSetEmpty_Part", 50);
    if (*dsc == nullptr)
        return MDscCreateMDsc(dsc, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, part);
    mdsc_set_empty_part(*dsc, part);
    return RC_OK;
}

short MDscIfEmptyEl(const MDscEl *dsc, short n)
{
    TraceScope trace("MDscIfEmptyEl", 50);
    if (dsc == nullptr || n < 0)
        return 1;
    return IfEmpty(dsc[n].type, dsc[n].value);
}

short MDscIfEmpty(const MDscEl *dsc)
{
    TraceScope trace("MDscIfEmpty", 50);
    if (dsc == nullptr)
        return 1;
    for (short i = 0; dsc[i].name; ++i)
        if (!IfEmpty(dsc[i].type, dsc[i].value))
            return 0;
    return 1;
}

// ---- reading values from a stream ------------------------------------------

Rc MDscGetFromFile(MDscEl *dsc, FILE *in, FILE *prompt)
{
    TraceScope trace("MDscGetFromFile", 99);
    if (dsc == nullptr)
        return RC_OK;
    free_values(dsc);
    if (in == nullptr)
        in = stdin;
    for (short i = 0; dsc[i].name; ++i) {
        if (prompt != MDSC_NO_PROMPT) {
            std::fprintf(prompt ? prompt : stdout, "Enter %s :\n", dsc[i].name);
        }
        char line[257];
        if (std::fgets(line, sizeof line, in) == nullptr)
            return i > 0 ? RC_OK : RC_NOT_FOUND;
        size_t len = std::strlen(line);
        if (len > 0 && line[len - 1] != '\n') {
            // A longer line is cut (on a character boundary); its rest is not
            // taken for the next element.
            int c;
            while ((c = std::fgetc(in)) != EOF && c != '\n') {
            }
            len = static_cast<size_t>(utf8_fit(line, 255));
            line[len] = '\0';
        }
        while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r'))
            line[--len] = '\0';
        Rc rc = MDscSetValueTypeN(dsc, i, KDT_STR_TYPE, 0, line);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
