// db/objins_fill.cpp - filling the record of an insert (see objins_fill.h).
//
// Every key text of identifier 0 is searched for all seven special
// characters (& " ' \ ? % *); each one found must be allowed for the class
// (inv_char_allowed).
//
// The first object of a shape (its element names, types, lengths and which
// of them hold values) is filled element by element from the metadata. When
// that reported nothing, the filled record with the caller's values and the
// system time text taken out is kept as the shape's template, with how each
// element was filled: later objects of the shape start from a copy of the
// template and set only what comes from the object, in the same element
// order, so what they store, write back and refuse is what the element-wise
// fill gives.
#include "db/objins_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert.h"
#include "core/dates.h"
#include "core/kept_text.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/rescache_derived.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/store_util.h"

using store::kArea;

namespace {

constexpr const char *kSpecial = "&\"'\\?%*";
static_assert(std::char_traits<char>::length(kSpecial) == 7, "special_place numbers each character of kSpecial");

// The place of a character in kSpecial, -1 for others.
int special_place(char c)
{
    switch (c) {
    case '&':
        return 0;
    case '"':
        return 1;
    case '\'':
        return 2;
    case '\\':
        return 3;
    case '?':
        return 4;
    case '%':
        return 5;
    case '*':
        return 6;
    default:
        return -1;
    }
}

// Checks every special character of a key text of the class.
[[nodiscard]] Rc check_key_text(const MDscEl &el, const char *cls)
{
    const char *text = static_cast<const char *>(el.value);
    if (!text)
        return RC_OK;
    // A text without any of them (the usual key) is passed by one scan.
    const char *from = std::strpbrk(text, kSpecial);
    if (from == nullptr)
        return RC_OK;
    // Each special character once, by its place in kSpecial.
    unsigned seen = 0;
    for (const char *p = from; *p; ++p) {
        const int place = special_place(*p);
        if (place < 0)
            continue;
        const unsigned bit = 1u << place;
        if (seen & bit)
            continue;
        seen |= bit;
        if (inv_char_allowed(*p, cls))
            continue;
        char ch[2] = {*p, '\0'};
        return mess_report("E-0018-TRANS-INVLD_IDENT_FLD_VAL", kArea, 3, ch, el.name, cls);
    }
    return RC_OK;
}

// Where the object holds REVISION and STATUS (store::find_el).
struct SystimeFrom {
    short revision = -1;
    short status = -1;
    static SystimeFrom of(const MDscEl *object)
    {
        return {store::find_el(object, "REVISION"), store::find_el(object, "STATUS")};
    }
};

// A String set into a String element of a record, which has its value's
// room, as MDscSetValueTypeN sets a value of the element's own type: one of
// blanks only becomes empty, a longer one is cut before a character that
// does not fit, and the text is ended. False, and nothing set, for anything
// else.
bool text_into_text(MDscEl &el, const MDscEl &from)
{
    if (from.type != KDT_STR_TYPE || el.type != KDT_STR_TYPE || from.value == nullptr || el.value == nullptr ||
        el.value == from.value || el.length <= 0)
        return false;
    const char *src = static_cast<const char *>(from.value);
    char *dst = static_cast<char *>(el.value);
    std::size_t len = std::strlen(src);
    std::size_t first = 0;
    while (first < len && src[first] == ' ')
        ++first;
    if (first == len) {
        ValueSetEmpty(KDT_STR_TYPE, dst);
        return true;
    }
    if (len > static_cast<std::size_t>(el.length))
        len = static_cast<std::size_t>(utf8_fit(src, el.length));
    std::memcpy(dst, src, len);
    dst[len] = '\0';
    return true;
}

// The ZZ_SYSTIME text of a new revision, cut to the element's length.
[[nodiscard]] Rc set_systime(MDscEl *record, short index, const MDscEl *object, SystimeFrom at)
{
    const short rev = at.revision;
    if (rev < 0 || !object[rev].value)
        return RC_OK;
    std::string revision =
        type_is_text(object[rev].type) ? store::trimmed(static_cast<const char *>(object[rev].value)) : std::string();
    long status = store::el_long_at(object, at.status, -1);
    std::string text = (status == 7 || status == 8 ? "0-" : "V-") + revision;
    int room = record[index].length;
    text.resize(static_cast<size_t>(utf8_fit(text.c_str(), room)));
    MDscEl from{};
    from.type = KDT_STR_TYPE;
    from.value = text.data();
    return text_into_text(record[index], from) ? RC_OK
                                               : MDscSetValueTypeN(record, index, KDT_STR_TYPE, 0, text.c_str());
}

// Where an element of the record takes its value from.
// ObjectDate: from the object into a date element (Object otherwise).
enum class Source : unsigned char { None, Counter, Systime, Object, ObjectDate, Default };

bool from_object(Source s)
{
    return s == Source::Object || s == Source::ObjectDate;
}

struct ElementFill {
    Source source = Source::None;
    short object_el = -1;    // the object's element of the same name
    bool write_back = false; // the default is written into that element too
    bool key_text = false;   // a filled key text of identifier 0: its characters are checked
};

// The template of a shape and how each of its elements is filled.
struct Fill {
    MDscOwner record;
    std::vector<ElementFill> elements;
    std::vector<short> acting; // the elements a copy sets, writes back or checks, in order
    bool keepable = true;   // nothing was reported on the way
    size_t names_size = 0;  // the template's names block
    size_t values_size = 0; // and its values block
    SystimeFrom systime;    // in the objects of the shape
    InsertPlaces layout;    // of the template, and so of each copy
};

// Fills the record element by element; fill learns how.
[[nodiscard]] Rc fill_each(const char *cls, MDscEl *record, MDscEl *object, const MDscEl *key0, Fill &fill)
{
    std::vector<char> buffer(4096);
    for (short i = 0; record[i].name; ++i) {
        MDscEl &el = record[i];
        ElementFill how;
        Rc rc = RC_OK;
        fill.elements.push_back(how);
        if (store::same_name(el.name, "ZZ_ID") || store::same_name(el.name, "DB_ZZ_ID"))
            continue;
        if (store::same_name(el.name, "ZZ_COUNTER")) {
            int16_t zero = 0;
            rc = MDscSetValueTypeN(record, i, KDT_SHORT_TYPE, 0, &zero);
            if (rc != RC_OK)
                return rc;
            fill.elements.back().source = Source::Counter;
            continue;
        }
        if (store::same_name(el.name, "ZZ_SYSTIME")) {
            fill.systime = SystimeFrom::of(object);
            rc = set_systime(record, i, object, fill.systime);
            if (rc != RC_OK)
                return rc;
            fill.elements.back().source = Source::Systime;
            continue;
        }
        short j = store::find_el(object, el.name);
        how.object_el = j;
        bool filled = false;
        if (j >= 0 && !store::el_empty(object, j)) {
            rc = MDscSetValueTypeN(record, i, object[j].type, 0, object[j].value);
            filled = rc == RC_OK;
            how.source = el.type == KDT_DATE_TYPE ? Source::ObjectDate : Source::Object;
        } else {
            // Room for the longest value of the element's type and length.
            short inherited = 0;
            std::fill_n(buffer.begin(), std::min<std::size_t>(buffer.size(), std::max<int>(el.length, 8) + 8), 0);
            how.source = Source::Default;
            const Rc found = get_default(cls, el.name, el.type, el.length, 0, &inherited, buffer.data());
            if (found == RC_OK) {
                rc = MDscSetValueN(record, i, 0, buffer.data());
                if (rc == RC_OK && j >= 0)
                    rc = MDscSetValueTypeN(object, j, el.type, 0, buffer.data());
                filled = rc == RC_OK && !store::el_empty(record, i);
                how.write_back = j >= 0;
            } else if (found == RC_FAILED) {
                fill.keepable = false;
            }
        }
        if (rc != RC_OK)
            return rc;
        if (!filled) {
            ClassAttr *attr = nullptr;
            if (get_attr_descriptor(cls, el.name, &attr, 0) == RC_OK && attr->MANDATORY) {
                std::string title = store::dict_title(attr->ATTR_EXT_NAME, el.name);
                std::string designation = store::designation(cls, object);
                if (!designation.empty())
                    return mess_report("E-0013-TRANS-MNDT_FLD_EMPTY_DSC", kArea, 3, cls, title.c_str(),
                                       designation.c_str());
                return mess_report("E-0012-TRANS-MNDT_FLD_IS_EMPTY", kArea, 2, cls, title.c_str());
            }
        }
        how.key_text = filled && type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE && store::has_el(key0, el.name);
        fill.elements.back() = how;
        if (how.key_text) {
            rc = check_key_text(el, cls);
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

// Turns a filled record into its shape's template: what came from the object
// or from the system time goes back to empty. False when its values do not
// lie in one block of the layout its elements give.
[[nodiscard]] bool make_template(Fill &fill)
{
    MDscEl *t = fill.record.d;
    const short n = static_cast<short>(fill.elements.size());
    if (n == 0 || !(t[0].flags & MDSC_NAMES_BLOCK) || !(t[0].flags & MDSC_VALUES_BLOCK))
        return false;
    for (short i = 0; i < n; ++i) {
        if (!t[i].value || static_cast<char *>(t[i].value) - static_cast<char *>(t[0].value) != MDscValueOffsetN(t, i))
            return false;
        // The names one after the other in their block, as a copy has them.
        if (t[i].name != t[0].name + fill.names_size)
            return false;
        fill.names_size += std::strlen(t[i].name) + 1;
        const Source s = fill.elements[i].source;
        if (from_object(s) || s == Source::Systime) {
            std::memset(t[i].value, 0, static_cast<size_t>(mdsc_value_capacity(t[i])));
            ValueSetEmpty(t[i].type, t[i].value);
        }
    }
    fill.values_size = static_cast<size_t>(MDscValuesLayout(t, nullptr, nullptr));
    return true;
}

// Whether a record given back has every element (terminator included) as
// it was handed out, which refill then needs not check nor set again.
[[nodiscard]] bool as_handed(const InsertLayout &layout, const MDscEl *d, short n)
{
    return d == layout.handed && layout.handed_elements.size() == static_cast<std::size_t>(n) + 1 &&
        std::memcmp(d, layout.handed_elements.data(), layout.handed_elements.size() * sizeof(MDscEl)) == 0;
}

// A record given back with its elements as they were handed out made a
// copy of the template again: its names and values blocks take the
// template's.
void refill_as_handed(const Fill &fill, MDscEl *d)
{
    const MDscEl *t = fill.record.d;
    std::memcpy(d[0].name, t[0].name, fill.names_size);
    std::memcpy(d[0].value, t[0].value, fill.values_size);
}

// Makes a record given back, its elements no longer as handed out, into
// a copy of the template again: false when it no longer has the
// template's layout (blocks, places, ownership).
[[nodiscard]] bool refill(const Fill &fill, MDscEl *d)
{
    const MDscEl *t = fill.record.d;
    const short n = static_cast<short>(fill.elements.size());
    if ((d[0].flags & (MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK)) != (MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK))
        return false;
    const char *t_names = t[0].name;
    const char *t_values = static_cast<const char *>(t[0].value);
    const char *names = d[0].name;
    const char *values = static_cast<const char *>(d[0].value);
    // Each element found in its place takes the template's type, length and
    // precision on the way: it owns nothing, so a record refused after all
    // (its blocks marked again) is freed as it would have been.
    for (short i = 0; i < n; ++i) {
        if (d[i].name != names + (t[i].name - t_names) ||
            d[i].value != values + (static_cast<const char *>(t[i].value) - t_values) ||
            (d[i].flags & (MDSC_NAME_OWNED | MDSC_VALUE_OWNED)) != 0) {
            d[0].flags |= MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK;
            return false;
        }
        d[i].type = t[i].type;
        d[i].length = t[i].length;
        d[i].flags = t[i].flags & MDSC_PRECISION_MASK;
    }
    d[0].flags |= MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK;
    if (d[n].name)
        return false;
    std::memcpy(d[0].name, t_names, fill.names_size);
    std::memcpy(d[0].value, t_values, fill.values_size);
    d[n] = MDscEl{};
    return true;
}

// A copy of the template, made as MDscCreateMDsc makes one (a names block and
// a values block) with the template's values: in the record an insert gave
// back when there is one.
[[nodiscard]] Rc copy_template(const Fill &fill, MDscEl **out)
{
    const short n = static_cast<short>(fill.elements.size());
    // What is handed out is noted as it goes (see InsertLayout::handed).
    const auto handed = [&](MDscEl *d) {
        fill.layout->handed = d;
        fill.layout->handed_elements.assign(d, d + n + 1);
        *out = d;
        return RC_OK;
    };
    if (MDscEl *spare = fill.layout ? fill.layout->spare : nullptr) {
        fill.layout->spare = nullptr;
        // A record given back as it was handed out goes out again with the
        // very elements noted for it: the note stands as it is.
        if (as_handed(*fill.layout, spare, n)) {
            refill_as_handed(fill, spare);
            *out = spare;
            return RC_OK;
        }
        if (refill(fill, spare))
            return handed(spare);
        MDscFree(spare, 1);
    }
    const MDscEl *t = fill.record.d;
    if (MDscAlloc(out, n) != RC_OK)
        return RC_FAILED;
    MDscEl *d = *out;
    auto *names = static_cast<char *>(std::malloc(fill.names_size));
    void *values = std::malloc(fill.values_size ? fill.values_size : 1);
    if (!names || !values) {
        std::free(names);
        std::free(values);
        return mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
    }
    // The template's names lie in one block and its values in another, laid
    // out as a new record's: both are copied whole and the places kept.
    std::memcpy(names, t[0].name, fill.names_size);
    std::memcpy(values, t[0].value, fill.values_size);
    const char *t_names = t[0].name;
    const char *t_values = static_cast<const char *>(t[0].value);
    for (short i = 0; i < n; ++i) {
        d[i].name = names + (t[i].name - t_names);
        d[i].value = static_cast<char *>(values) + (static_cast<const char *>(t[i].value) - t_values);
        d[i].type = t[i].type;
        d[i].length = t[i].length;
        d[i].flags = t[i].flags & MDSC_PRECISION_MASK;
    }
    d[0].flags |= MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK;
    return fill.layout ? handed(d) : RC_OK;
}

// The text FOREVER (as it stands) set into a date element of a copy of the
// template, which has its value's room: the open end, as the element's
// conversion of that text gives it, without the text read on the way
// (the effectivity defaults give it to every revisioned object). False,
// and nothing set, for anything else.
bool forever_into_date(MDscEl &el, const MDscEl &from)
{
    if (from.type != KDT_STR_TYPE || from.value == nullptr || el.type != KDT_DATE_TYPE || el.value == nullptr ||
        std::strcmp(static_cast<const char *>(from.value), "FOREVER") != 0)
        return false;
    const int32_t forever = KDT_DATE_FOREVER;
    std::memcpy(el.value, &forever, sizeof forever);
    return true;
}

// The last text typed into a date element of a copy of the template by its
// conversion, with the date template it was read under (the settings' own
// text) and the value it gave. Only a text laid out as that template is (a
// digit at each of its D, M and Y places, every other character as it
// stands) under a template with a day, a month in digits and a year is
// kept: its conversion reads every part of the date from the text, so the
// same text under the same template gives the same value again (nothing of
// today's date nor of the language goes into it). The server's date typed
// into CREATE_DATE is such a text, the same for a whole day of inserts.
struct TypedDate {
    bool held = false;
    std::string text;
    std::string templ;
    int32_t value = 0;
};

thread_local TypedDate g_typed_date;

// Templates and texts longer than this are not kept (the conversion cuts
// both further on).
constexpr std::size_t kTypedDateMax = 16;

// Whether text is laid out as templ (see TypedDate) under a template that
// reads day, month and year from it.
bool laid_out_as(const char *text, const char *templ)
{
    std::size_t i = 0;
    for (; templ[i] != '\0'; ++i) {
        const char t = templ[i];
        const char c = text[i];
        if (c == '\0' || i >= kTypedDateMax)
            return false;
        if (t == 'D' || t == 'M' || t == 'Y') {
            if (c < '0' || c > '9')
                return false;
        } else if ((t >= 'A' && t <= 'Z') || (t >= 'a' && t <= 'z') || (t >= '0' && t <= '9') || c != t) {
            return false;
        }
    }
    const std::string_view t(templ, i);
    return text[i] == '\0' && t.find("DD") != std::string_view::npos && t.find("MM") != std::string_view::npos &&
        t.find("YY") != std::string_view::npos && t.find("MMM") == std::string_view::npos;
}

// A value of the object set into a date element of a copy of the template
// as MDscSetValueTypeN sets it: a date as it stands (set_own_number); a
// String typed, by the value kept for the same text under the same
// template, else by the conversion (its value kept when the text is one
// TypedDate keeps).
[[nodiscard]] Rc type_date(MDscEl *r, short i, const MDscEl &from)
{
    MDscEl &el = r[i];
    if (from.type != KDT_STR_TYPE || from.value == nullptr || el.type != KDT_DATE_TYPE || el.value == nullptr ||
        mdsc_value_capacity(el) != static_cast<int>(sizeof(int32_t)))
        return store::set_own_number(el, from.type, from.value) ? RC_OK
                                                                 : MDscSetValueTypeN(r, i, from.type, 0, from.value);
    const char *text = static_cast<const char *>(from.value);
    const char *raw = settings_get()->date_template;
    TypedDate &last = g_typed_date;
    if (last.held && std::strcmp(last.templ.c_str(), raw) == 0 && std::strcmp(last.text.c_str(), text) == 0) {
        std::memcpy(el.value, &last.value, sizeof last.value);
        return RC_OK;
    }
    const Rc rc = MDscSetValueTypeN(r, i, from.type, 0, from.value);
    if (rc == RC_OK && laid_out_as(text, raw[0] != '\0' ? raw : DATE_DEFAULT_TEMPLATE)) {
        last.held = true;
        last.text = text;
        last.templ = raw;
        std::memcpy(&last.value, el.value, sizeof last.value);
    }
    return rc;
}

// Fills a record of a known shape: a copy of the template, then what the
// object gives.
[[nodiscard]] Rc fill_from(const char *cls, const Fill &fill, MDscEl **record, MDscEl *object)
{
    Rc rc = copy_template(fill, record);
    if (rc != RC_OK)
        return rc;
    MDscEl *r = *record;
    // The copy holds the template's values everywhere else.
    for (const short i : fill.acting) {
        const ElementFill &how = fill.elements[static_cast<std::size_t>(i)];
        switch (how.source) {
        case Source::Object:
            if (const MDscEl &from = object[how.object_el];
                !text_into_text(r[i], from) && !store::set_own_number(r[i], from.type, from.value))
                rc = MDscSetValueTypeN(r, i, from.type, 0, from.value);
            break;
        case Source::ObjectDate:
            if (!forever_into_date(r[i], object[how.object_el]))
                rc = type_date(r, i, object[how.object_el]);
            break;
        case Source::Systime:
            rc = set_systime(r, i, object, fill.systime);
            break;
        case Source::Default:
            if (how.write_back)
                rc = MDscSetValueTypeN(object, how.object_el, r[i].type, 0, r[i].value);
            break;
        case Source::None:
        case Source::Counter:
            break;
        }
        if (rc == RC_OK && how.key_text)
            rc = check_key_text(r[i], cls);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// The shape of an object: its element names, types and lengths and which
// of them hold values, under the class and the name form.
std::string shape_of(const char *cls, const MDscEl *object)
{
    std::string key = settings_get()->complex_names_exact ? "1" : "0";
    key += cls;
    for (short j = 0; object && object[j].name; ++j) {
        key += '\n';
        key += object[j].name;
        key += '\t';
        key += std::to_string(object[j].type);
        key += '\t';
        key += std::to_string(object[j].length);
        key += store::el_empty(object, j) ? "\t0" : "\t1";
    }
    return key;
}

// The templates found last, with the shapes they were found for, compared
// element by element before the key of a shape is made; forgotten with any
// discard of the metadata cache, as the kept templates are.
struct ShapeEl {
    std::string name;
    short type;
    short length;
    bool empty;
};

struct RecentFill {
    std::string cls;
    bool exact;
    std::vector<ShapeEl> els;
    std::shared_ptr<const Fill> fill;
    uint64_t used = 0; // when it was found or noted last (see use_tick)
};

constexpr std::size_t kRecentFills = 8;

// The templates used last. Each notes when it was used last, so that a hit
// moves no entry (objects of two classes in turn, such as an object and its
// link, would move one at every insert) and the one used longest ago makes
// room for a new one.
std::vector<RecentFill> &recent()
{
    static RsrcRecent<RecentFill> r;
    return r.values();
}

uint64_t use_tick()
{
    static uint64_t tick = 0;
    return ++tick;
}

bool same_shape(const RecentFill &f, const char *cls, const MDscEl *object)
{
    if (f.exact != (settings_get()->complex_names_exact != 0) || !kept_text_is(f.cls, cls))
        return false;
    std::size_t j = 0;
    for (; object && object[j].name; ++j) {
        if (j == f.els.size())
            return false;
        const ShapeEl &e = f.els[j];
        if (e.type != object[j].type || e.length != object[j].length || !kept_text_is(e.name, object[j].name) ||
            e.empty != store::el_empty(object, static_cast<short>(j)))
            return false;
    }
    return j == f.els.size();
}

std::shared_ptr<const Fill> recent_fill(const char *cls, const MDscEl *object)
{
    for (RecentFill &f : recent())
        if (same_shape(f, cls, object)) {
            f.used = use_tick();
            return f.fill;
        }
    return nullptr;
}

// The shape of an object as the recent templates hold it; taken before
// the object is filled (which writes defaults back into it).
std::vector<ShapeEl> shape_els(const MDscEl *object)
{
    std::vector<ShapeEl> els;
    for (short j = 0; object && object[j].name; ++j)
        els.push_back({object[j].name, object[j].type, object[j].length, store::el_empty(object, j)});
    return els;
}

void note_recent(const char *cls, std::vector<ShapeEl> els, std::shared_ptr<const Fill> fill)
{
    RecentFill f{cls, settings_get()->complex_names_exact != 0, std::move(els), std::move(fill), use_tick()};
    std::vector<RecentFill> &fills = recent();
    if (fills.size() < kRecentFills) {
        fills.push_back(std::move(f));
        return;
    }
    *std::min_element(fills.begin(), fills.end(),
                      [](const RecentFill &a, const RecentFill &b) { return a.used < b.used; }) = std::move(f);
}

[[nodiscard]] Rc key_names(const char *cls, InsertKeyNames *out)
{
    static RsrcDerived<InsertKeyNames> kept(256);
    std::string key = settings_get()->complex_names_exact ? "1" : "0";
    key += cls;
    if (const InsertKeyNames *names = kept.find(key)) {
        *out = *names;
        return RC_OK;
    }
    auto names = std::make_shared<MDscOwner>();
    if (MDscCreateIdentObj(&names->d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) == RC_FAILED)
        return RC_FAILED;
    *out = kept.keep(key, std::move(names));
    return RC_OK;
}

// The places of a record's elements, found by name.
std::shared_ptr<InsertLayout> layout_of(const MDscEl *record, InsertKeyNames key0)
{
    auto layout = std::make_shared<InsertLayout>();
    layout->zz_id = store::find_el(record, "ZZ_ID");
    layout->db_zz_id = store::find_el(record, "DB_ZZ_ID");
    for (short i = 0; key0->d && key0->d[i].name; ++i)
        layout->keys.push_back(store::find_el(record, key0->d[i].name));
    layout->key0 = std::move(key0);
    return layout;
}

} // namespace

Rc insert_fill_record(const char *cls, MDscEl **record, MDscEl *object, InsertPlaces *layout)
{
    static RsrcDerived<std::shared_ptr<const Fill>> kept(256);
    // Held while the object is filled, which may load messages into the cache.
    // A kept template holds the first identifier's names as key_names gave
    // them when it was made: both are forgotten with the same discards.
    std::shared_ptr<const Fill> known = recent_fill(cls, object);
    if (known) {
        *layout = known->layout;
        return fill_from(cls, *known, record, object);
    }
    const std::string shape = shape_of(cls, object);
    std::vector<ShapeEl> els = shape_els(object);
    if (const auto *found = kept.find(shape))
        known = *found;
    if (known) {
        note_recent(cls, std::move(els), known);
        *layout = known->layout;
        return fill_from(cls, *known, record, object);
    }
    InsertKeyNames key0;
    Rc rc = MDscCreateDBObj(record, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls);
    if (rc == RC_OK)
        rc = key_names(cls, &key0);
    if (rc != RC_OK)
        return rc;
    auto fill = std::make_shared<Fill>();
    rc = fill_each(cls, *record, object, key0->d, *fill);
    if (rc != RC_OK)
        return rc;
    std::shared_ptr<InsertLayout> places = layout_of(*record, key0);
    // This record is no copy of a template: it is not given back.
    *layout = layout_of(*record, std::move(key0));
    if (fill->keepable &&
        MDscCreateMDsc(&fill->record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, *record) == RC_OK &&
        MDscCopyValuesByOrder(fill->record.d, *record, 0) == RC_OK && make_template(*fill)) {
        places->takes_back = true;
        places->names = ElementNames::of(fill->record.d);
        for (short i = 0; i < static_cast<short>(fill->elements.size()); ++i) {
            const ElementFill &how = fill->elements[static_cast<std::size_t>(i)];
            if (from_object(how.source) || how.source == Source::Systime ||
                (how.source == Source::Default && how.write_back) || how.key_text)
                fill->acting.push_back(i);
        }
        fill->layout = std::move(places);
        std::shared_ptr<const Fill> kept_fill = std::move(fill);
        kept.keep(shape, kept_fill);
        note_recent(cls, std::move(els), std::move(kept_fill));
    }
    return rc;
}

InsertLayout::~InsertLayout()
{
    MDscFree(spare, 1);
}

void insert_record_done(const InsertPlaces &layout, MDscEl *record)
{
    if (!record)
        return;
    if (layout && layout->takes_back && !layout->spare) {
        layout->spare = record;
        return;
    }
    MDscFree(record, 1);
}
