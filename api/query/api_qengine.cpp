// api/query/api_qengine.cpp - the parts the query engines share: checks of names
// and classes, value conversion, condition arrays turned into condition text
// with bound values, and the run of a built statement into a registered
// result.
#include "api/query/api_qengine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/api_query.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"
#include "meta/query/valuelist.h"

namespace api {

namespace {

// The terminator may stand at index 98 at the latest, which leaves room for 98 elements before it.
constexpr int kMaxConditions = 99; // elements of an array the engines accept, terminator included

// The blanks belong to the entries: canonical_divider ignores trailing ones when it compares, but
// returns the entry as written here, and that spelling is what goes into the condition text.
const char *const kDividers[] = {"( ",     ") ",    "AND ( ",   "OR ( ",   "AND ", "OR ",
                                 ") AND ", ") OR ", ") AND ( ", ") OR ( ", "",     "LAST_COND"};
const char *const kOperators[] = {"=", ">", "<", "<>", ">=", "<="};

bool text_type(short type)
{
    // Depends on the numeric order of the type constants: whatever lies between these two counts
    // as text, including a constant added there later.
    return type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE;
}

std::size_t type_size(short type, short length)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return sizeof(int16_t);
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return sizeof(int32_t);
    case KDT_FLOAT_TYPE:
        return sizeof(float);
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return sizeof(double);
    default:
        // Everything else is stored as a terminated text, so length 32 needs 33 bytes. A negative
        // length counts as 0 and still leaves room for the terminator.
        return static_cast<std::size_t>(std::max<short>(length, 0)) + 1;
    }
}

// Copies a name into a fixed field, cut to its size (as "%s" into it).
template <std::size_t N> void put_name(char (&field)[N], const char *text)
{
    // strnlen stops at N - 1, so a 33-byte field takes at most 32 characters and always ends with
    // a zero.
    const std::size_t n = ::strnlen(text, N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// The attribute a condition array names last, with its column's type: the
// elements of an array mostly name one attribute after the other, so each
// is looked up once per run of equal names. The record is a copy, so that
// it outlives any change of the metadata cache during the call.
class AttrMemo {
public:
    // Keeps a reference to the class name, not a copy, so the string passed in must outlive the
    // memo.
    explicit AttrMemo(const std::string &cls) : cls_(cls) {}
    AttrMemo(const AttrMemo &) = delete;
    AttrMemo &operator=(const AttrMemo &) = delete;
    // The attribute of the class, or null (as class_attr).
    const ClassAttr *find(const std::string &attr)
    {
        // A failed lookup is remembered too and is not repeated for the same name. looked_ is
        // needed because name_ starts empty, and without it a first search for an empty name would
        // pass for a remembered one.
        if (!looked_ || attr != name_) {
            name_ = attr;
            looked_ = true;
            // The stored type belongs to the previous name and must be fetched again for the new
            // one.
            typed_ = false;
            const ClassAttr *a = class_attr(cls_, attr);
            found_ = a != nullptr;
            if (found_) {
                copy_ = *a;
                udt_ = trimmed(copy_.UDTP_REFERENCE);
            }
        }
        // Points into the memo itself, so the record changes with the next search for a different
        // name.
        return found_ ? &copy_ : nullptr;
    }
    // The column's type and length of the attribute last found (column_type).
    void type(short *type, short *length)
    {
        // Fetched only on demand, since just condition_text needs types. find must have been
        // called first, because the name it stored is the one looked up.
        if (!typed_) {
            column_type(cls_, name_, &type_, &length_);
            typed_ = true;
        }
        *type = type_;
        *length = length_;
    }
    // The attribute's user-defined type, blanks removed ("" for none).
    const std::string &udt() const { return udt_; }

private:
    const std::string &cls_;
    std::string name_;
    bool looked_ = false;
    bool found_ = false;
    bool typed_ = false;
    ClassAttr copy_{};
    std::string udt_;
    short type_ = 0;
    short length_ = 0;
};


Rc convert_typed(const ClassAttr &attr, const std::string &udt, short type, short length, const char *text,
                 int16_t resolve, void **out);

} // namespace

// Turns the value into its LIKE form and tells in has whether a wildcard was in it. The value may
// be rewritten even when has stays false, so callers must go on with the returned text.
Rc wildcard_text(std::string &value, bool &has)
{
    has = false;
    // Without one of these four characters there is nothing to translate, and the value stays as
    // it is.
    if (value.find_first_of("*?\\\"") == std::string::npos)
        return RC_OK;
    std::vector<char> buf(value.begin(), value.end());
    buf.push_back('\0');
    char *like = nullptr;
    short wild = 0;
    if (FSQL_WildCard(buf.data(), &like, &wild) != RC_OK)
        return RC_FAILED;
    value = like != nullptr ? like : "";
    std::free(like);
    has = wild != 0;
    return RC_OK;
}

// Whether text matches a LIKE pattern ("%", "_", "/" escaping).
bool like_match(const char *text, const char *pattern)
{
    if (*pattern == '\0')
        return *text == '\0';
    // "%" stands for any number of characters, so the rest of the pattern is tried at every
    // position, the end of the text included. For "ab" and "%b" the rest "b" fails at "ab" and
    // matches at "b".
    if (*pattern == '%') {
        for (const char *t = text;; ++t) {
            if (like_match(t, pattern + 1))
                return true;
            if (*t == '\0')
                return false;
        }
    }
    // Has to come after the "%" case, which may match an empty remainder.
    if (*text == '\0')
        return false;
    // Tested before "_" so that an escaped character is compared literally: "/_" matches only an
    // underscore. A "/" at the very end of the pattern stands for itself.
    if (*pattern == '/' && pattern[1] != '\0')
        return *text == pattern[1] && like_match(text + 1, pattern + 2);
    if (*pattern == '_' || *pattern == *text)
        return like_match(text + 1, pattern + 1);
    return false;
}

// The short descriptions of a type that match a LIKE pattern, in type order.
Rc type_values_like(const std::string &type, const std::string &pattern, std::vector<std::string> &out)
{
    UdtpTypeEntry *entry = nullptr;
    Rc rc = UDTP_GetAccess_int(type.c_str(), "API_UDTYPE", 0, &entry);
    // An unknown type is treated as one without values; the empty list makes expand_type_wildcards
    // answer RC_NOT_FOUND.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    for (short i = 0; i < entry->count; ++i) {
        MDscEl *dsc = nullptr;
        if (UDTP_MDscCopy(&dsc, entry, i) != RC_OK) {
            MDscFree(dsc, 1);
            return RC_FAILED;
        }
        const char *d = static_cast<const char *>(MDscFindValue(dsc, "SHORT_DESCR", nullptr));
        // The text is copied before the descriptor is freed, because the pointer found leads into
        // it.
        const std::string descr = d != nullptr ? str_rtrimmed(d) : "";
        MDscFree(dsc, 1);
        // Values without a description are left out even if the pattern would match an empty text.
        if (!descr.empty() && like_match(descr.c_str(), pattern.c_str()))
            out.push_back(descr);
    }
    return RC_OK;
}

QueryText::~QueryText()
{
    DQUR_FreeQueryDescr(&values, 0);
    MDscFree(classes, 1);
}

// Takes over the value in every case: on success it belongs to the list, on failure it is freed
// here, so the caller must not free it after the call. Returns the number to write behind "&",
// counted from 1, or -1.
int QueryText::bind(const char *cls, const char *attr, void *value)
{
    // The list grows in steps, its free elements zeroed (so that the one
    // after the last value is the terminator). A list changed behind the
    // count (values appended by the authorisation service) is counted again.
    if (values != block_ || (values != nullptr && (values[bound_].table[0] != '\0' ||
                                                    (bound_ > 0 && values[bound_ - 1].table[0] == '\0')))) {
        bound_ = dqur_value_count(values);
        // The free space of a list that changed elsewhere is unknown. Room 0 forces an enlargement
        // before the next write.
        room_ = 0;
        block_ = values;
    }
    if (values == nullptr || bound_ >= room_) {
        short present = 0;
        // Adds as many places as are already in use, but at least 15, so a list filled only by
        // bind grows from 15 to 30 to 60 places.
        const short add = static_cast<short>(std::max<short>(bound_, 15));
        if (DQUR_ReallocQueryDescr(&values, add, &present) != RC_OK) {
            std::free(value);
            return -1;
        }
        bound_ = present;
        room_ = present + add;
        block_ = values;
    }
    QueryDescrEl &el = values[bound_];
    put_name(el.table, cls);
    put_name(el.column, attr);
    el.value = value;
    return ++bound_;
}

int QueryText::add_class(const std::string &alias, const std::string &cls)
{
    // An alias that is already entered counts as success and keeps its first class; the new class
    // name is not compared with it.
    if (MDscFindValue(classes, alias.c_str(), nullptr) != nullptr)
        return 1;
    return MDscAddEl(&classes, 1, alias.c_str(), KDT_STR_TYPE, 32, 0, cls.c_str()) == RC_OK ? 1 : 3;
}

void QueryText::add_column(const std::string &alias, const std::string &attr)
{
    SelListEl el{};
    put_name(el.table, alias.c_str());
    put_name(el.column, attr.c_str());
    sel.push_back(el);
}

// Tells whether a comparison written next needs a connecting word. After "&1" or a closing bracket
// it does; after an opening bracket, AND, OR or no text at all it does not.
bool joins_next(const std::string &text)
{
    const std::string_view t = str_rtrim_view(text);
    if (t.empty() || t.back() == '(')
        return false;
    return !t.ends_with("AND") && !t.ends_with("OR");
}

std::string where_of_parts(const std::vector<std::string> &parts, const char *and_open, const char *close)
{
    std::string out;
    for (const std::string &p : parts) {
        if (p.empty())
            continue;
        // The choice depends on whether anything has been written, not on the position in the
        // list, so empty parts at the front do not disturb the WHERE.
        out += out.empty() ? " WHERE (" : and_open;
        out += p + close;
    }
    return out;
}

// Compares by rank within the type. The order number of the given id is looked up and the column
// is tested against all value ids whose order number fits. If the id has order number 3 and op is
// ">", with the first free markers, the result is "A.X in (select U.VALUE_ID from ZZ_UDCDTYPE U
// where U.TYPE_NAME = &1 and U.ORDER_NO > &2)".
Rc type_order_condition(const std::string &type, const std::string &column, const std::string &op, const void *id,
                        short id_type, QueryText &q, std::string &out)
{
    int32_t wide = KDT_EMPTY_LONG;
    short status = 0;
    if (FBAS_Conv_Value(id, id_type, 8, 0, &wide, KDT_LONG_TYPE, 4, &status) != RC_OK)
        return RC_FAILED;
    // The id itself serves as the order number if the type does not know the value or the value
    // has no ORDER_NO.
    int16_t order = static_cast<int16_t>(wide);
    MDscEl *dsc = nullptr;
    short position = 0;
    const Rc rc = UDTP_GetMDscById(type.c_str(), "API_UDTYPE", 0, static_cast<short>(wide), &dsc, &position);
    if (rc == RC_OK) {
        short idx = -1;
        const void *v = MDscFindValue(dsc, "ORDER_NO", &idx);
        if (v != nullptr && idx >= 0) {
            int32_t o = 0;
            (void)FBAS_Conv_Value(v, dsc[idx].type, dsc[idx].length, 0, &o, KDT_LONG_TYPE, 4, &status);
            order = static_cast<int16_t>(o);
        }
    }
    MDscFree(dsc, 1);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    // One byte more than the name needs, and zeroed, so the copy below can leave out the
    // terminator.
    char *type_value = static_cast<char *>(std::calloc(std::max<std::size_t>(type.size(), 32) + 1, 1));
    auto *order_value = static_cast<int16_t *>(std::calloc(4, sizeof(int16_t)));
    if (type_value == nullptr || order_value == nullptr) {
        std::free(type_value);
        std::free(order_value);
        return no_memory(kAreaQuery);
    }
    std::memcpy(type_value, type.c_str(), type.size());
    *order_value = order;
    const int m1 = q.bind("ZZ_UDCDTYPE", "TYPE_NAME", type_value);
    const int m2 = m1 < 0 ? -1 : q.bind("ZZ_UDCDTYPE", "ORDER_NO", order_value);
    if (m2 < 0)
        return RC_FAILED;
    out = column + " in (select U.VALUE_ID from ZZ_UDCDTYPE U where U.TYPE_NAME = &" + std::to_string(m1) +
        " and U.ORDER_NO " + op + " &" + std::to_string(m2) + ")";
    return RC_OK;
}

// Guards names that are pasted into statement text, where they cannot be bound as values.
bool valid_name(const std::string &name)
{
    if (name.empty() || name.size() > 32 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string trimmed(const char *text)
{
    // str_rtrimmed(text), cut before it is copied.
    std::string_view v = text != nullptr ? std::string_view(text) : std::string_view();
    // Only blanks at the end are removed; leading blanks and tabs stay. A null text gives an empty
    // string.
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return std::string(v);
}

Rc known_class(const std::string &cls, const char *area)
{
    // A class found stays known while the metadata cache discards nothing;
    // an unknown one is looked up again (it may be defined later).
    static RsrcDerived<bool> known(512);
    if (known.find(cls) != nullptr)
        return RC_OK;
    ClassCtlgRec *rec = nullptr;
    // The form of the name is tested first, so the metadata is never asked for something that
    // cannot be a class name.
    if (!cls.empty() && valid_name(cls) && get_class(cls.c_str(), &rec) == RC_OK && rec != nullptr) {
        known.keep(cls, true);
        return RC_OK;
    }
    mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", area, 1, cls.c_str());
    return RC_FAILED;
}

const ClassAttr *class_attr(const std::string &cls, const std::string &attr)
{
    // The two id attributes are answered from these shared records, without asking the metadata.
    // Each call writes the same contents again, so pointers handed out earlier stay usable.
    static ClassAttr id_attrs[2] = {};
    if (attr == "ZZ_ID" || attr == "DB_ZZ_ID") {
        ClassAttr &a = id_attrs[attr == "ZZ_ID" ? 0 : 1];
        std::snprintf(a.ATTR_NAME, sizeof a.ATTR_NAME, "%s", attr.c_str());
        a.ATTR_TYPE = attr == "ZZ_ID" ? KDT_OBJECT_ID_TYPE : KDT_DB_ID_TYPE;
        a.VALUE_LEN = attr == "ZZ_ID" ? 4 : 2;
        return &a;
    }
    // Null is returned without a message here and below; reporting the wrong name is left to the
    // caller.
    if (!valid_name(attr))
        return nullptr;
    ClassAttr *a = nullptr;
    if (get_attr_descriptor(cls.c_str(), attr.c_str(), &a, 0) != RC_OK)
        return nullptr;
    return a;
}

void column_type(const std::string &cls, const std::string &attr, short *type, short *length)
{
    *type = 0;
    *length = 0;
    // The type the database gives for the column comes first and the attribute record is the
    // fallback. If neither is found, both numbers stay 0.
    if (get_db_attribute_type(cls.c_str(), attr.c_str(), type, length) != RC_OK) {
        const ClassAttr *a = class_attr(cls, attr);
        if (a != nullptr) {
            *type = a->ATTR_TYPE;
            *length = a->VALUE_LEN;
        }
    }
}

// On success the caller owns *out and must free it or hand it to QueryText::bind; on failure it is
// null.
Rc convert_value(const std::string &cls, const ClassAttr &attr, const char *text, int16_t resolve, void **out)
{
    short type = 0, length = 0;
    column_type(cls, trimmed(attr.ATTR_NAME), &type, &length);
    return convert_typed(attr, trimmed(attr.UDTP_REFERENCE), type, length, text, resolve, out);
}

namespace {

// convert_value with the column's type and length (column_type) and the
// attribute's user-defined type already known.
Rc convert_typed(const ClassAttr &attr, const std::string &udt, short type, short length, const char *text,
                 int16_t resolve, void **out)
{
    *out = nullptr;
    // No column type was found, so the attribute's own description has to do.
    if (type == 0 && length == 0) {
        type = attr.ATTR_TYPE;
        length = attr.VALUE_LEN;
    }
    // A text may be longer than its column and must still be compared uncut: 20 characters for a
    // column of length 10 get 21 bytes, not 11. Other types need only their fixed size.
    const std::size_t size =
        text_type(type) ? std::max(type_size(type, length), std::strlen(text) + 1) : type_size(type, length);
    void *buf = std::calloc(std::max<std::size_t>(size, 8), 1);
    if (buf == nullptr)
        return no_memory(kAreaQuery);
    short status = 0;
    bool done = false;
    // For a user-defined type stored as a number, the text may be the id itself or a short
    // description. "12" and "-12" are taken as ids, "12A" is looked up. Bit 2 of resolve sends
    // digits to the lookup as well, and an empty text is always looked up.
    if (!udt.empty() && !text_type(type)) {
        bool numeric = !(resolve & 2) && *text != '\0';
        for (const char *c = text; numeric && *c; ++c)
            numeric = std::isdigit(static_cast<unsigned char>(*c)) || (c == text && *c == '-');
        if (!numeric) {
            MDscEl *partial = nullptr;
            short id = 0, position = 0;
            Rc rc = MDscAddEl(&partial, 1, "SHORT_DESCR", KDT_STR_TYPE,
                              static_cast<short>(std::max<std::size_t>(std::strlen(text), 1)), 0, text);
            if (rc == RC_OK)
                rc = UDTP_GetIdByMDsc(udt.c_str(), "API_UDTYPE", 0, partial, &id, &position);
            MDscFree(partial, 1);
            if (rc != RC_OK) {
                std::free(buf);
                if (rc == RC_NOT_FOUND)
                    mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", kAreaQuery, 2, text, udt.c_str());
                return RC_FAILED;
            }
            // The id is widened first and then converted to the column's own type, so the buffer
            // holds the form the column is compared in.
            const int32_t wide = id;
            if (FBAS_Conv_Value(&wide, KDT_LONG_TYPE, 4, 0, buf, type, length, &status) != RC_OK) {
                std::free(buf);
                return mess_report("E-0107-COMM-IMPOSSIBLE_CONVERSION", kAreaQuery, 1, attr.ATTR_NAME);
            }
            done = true;
        }
    }
    if (!done) {
        // Text gets the real size of the buffer as its limit; with the column's length a longer
        // value would not fit.
        const short target_length = text_type(type) ? static_cast<short>(size) : length;
        // The length parameter is a short, so the source length is capped at 32767.
        if (FBAS_Conv_Value(text, KDT_STR_TYPE, static_cast<short>(std::min<std::size_t>(std::strlen(text) + 1, 32767)),
                            attr.AFTER_POINT, buf, type, target_length, &status) != RC_OK) {
            std::free(buf);
            return mess_report("E-0107-COMM-IMPOSSIBLE_CONVERSION", kAreaQuery, 1, attr.ATTR_NAME);
        }
    }
    *out = buf;
    return RC_OK;
}

} // namespace

// Finds the standard spelling of a divider: "AND" and "AND   " both give "AND ". Case and leading
// blanks count. The result is null for an unknown divider and otherwise points to a constant that
// must not be freed.
const char *canonical_divider(const char *divider)
{
    const std::string_view d = str_rtrim_view(divider != nullptr ? std::string_view(divider) : std::string_view());
    for (const char *c : kDividers)
        if (d == str_rtrim_view(c))
            return c;
    return nullptr;
}

bool valid_operator(const std::string &op)
{
    return std::any_of(std::begin(kOperators), std::end(kOperators), [&](const char *o) { return op == o; });
}

// Replaces an element whose value has wildcards by one element per matching type value. With
// divider "AND ", attribute X, operator "=" and the matches AB and AC, the array then reads "AND (
// " X = AB, "OR " X = AC, ") ". The caller's array itself is changed.
Rc expand_type_wildcards(QBLCond **arr, const std::string &cls)
{
    AttrMemo memo(cls);
    for (int i = 0; i < kCondArrLimit && *arr != nullptr; ++i) {
        // Fetched anew in each round through *arr, because the insertions below may have replaced
        // the array.
        QBLCond &el = (*arr)[i];
        if (trimmed(el.divider) == kLastCond)
            break;
        const ClassAttr *a = memo.find(str_uppered(trimmed(el.attr)));
        if (a == nullptr || memo.udt().empty() || el.value == nullptr)
            continue;
        std::vector<char> value(el.value, el.value + std::strlen(el.value) + 1);
        char *like = nullptr;
        short wildcard = 0;
        if (FSQL_WildCard(value.data(), &like, &wildcard) != RC_OK)
            return RC_FAILED;
        const std::string pattern = like != nullptr ? like : "";
        std::free(like);
        if (!wildcard)
            continue;
        std::vector<std::string> matches;
        if (type_values_like(trimmed(a->UDTP_REFERENCE), pattern, matches) != RC_OK)
            return RC_FAILED;
        // No value of the type fits, so no row can either; the callers end the query with this
        // code.
        if (matches.empty())
            return RC_NOT_FOUND;
        const char *canon = canonical_divider(el.divider);
        const std::string first_divider = std::string(canon != nullptr ? canon : "") + "( ";
        // Copied before the deletion below, after which el no longer describes this element.
        const std::string attr = el.attr;
        const std::string op = el.oprt;
        if (PRL_DelQBLCondArrElem(arr, static_cast<short>(i)) != 1)
            return RC_FAILED;
        short at = static_cast<short>(i);
        for (std::size_t m = 0; m < matches.size(); ++m, ++at)
            if (PRL_AddQBLCondArrElem(arr, at, m == 0 ? first_divider.c_str() : "OR ", attr.c_str(), op.c_str(),
                                      matches[m].c_str()) != 1)
                return RC_FAILED;
        if (PRL_AddQBLCondArrElem(arr, at, ") ", "", "", "") != 1)
            return RC_FAILED;
        // With i at 2 and three matches, the new elements are 2 to 4 and the closing one is 5, so
        // the loop goes on at 6. Otherwise the inserted values would be examined for wildcards
        // again.
        i = at; // past the closing element
    }
    return RC_OK;
}

// Has to succeed before condition_text gets the same array, since that function uses the canonical
// divider without testing it for null.
Rc check_conditions(const QBLCond *arr, const std::string &cls)
{
    if (arr == nullptr)
        return RC_OK;
    AttrMemo memo(cls);
    for (int i = 0; i < kMaxConditions; ++i) {
        const QBLCond &el = arr[i];
        const char *canon = canonical_divider(el.divider);
        if (canon == nullptr)
            return mess_report("S-0601-API-INVALID-DIVIDER", kAreaQuery, 1, el.divider);
        if (std::strcmp(canon, kLastCond) == 0)
            return RC_OK;
        const std::string attr = str_uppered(trimmed(el.attr));
        // Only a plain closing bracket may come without an attribute. If it has one, it is checked
        // like any other comparison.
        const bool closing = std::strcmp(canon, ") ") == 0;
        if (attr.empty() && closing)
            continue;
        if (attr.size() > 32 || (!attr.empty() && memo.find(attr) == nullptr) || (attr.empty() && !closing))
            return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, el.attr);
        if (!valid_operator(trimmed(el.oprt)))
            return mess_report("S-0602-API-INVALID-OPERATOR", kAreaQuery, 1, el.oprt);
        if (el.value == nullptr)
            return mess_report("S-0603-API-INVALID-VALUE", kAreaQuery);
    }
    // Reached when none of the first 99 elements is the terminator.
    return mess_report("S-0600-API-TOO_MANY_LINES", kAreaQuery);
}

// Writes the array as condition text under the alias and binds each value in q. With f as the
// column function and the divider "AND " on both elements, X = 5 and Y > 3 become " f(A.X) = &1
// AND f(A.Y) > &2".
Rc condition_text(const QBLCond *arr, const std::string &cls, const std::string &alias, const QBLControlSet *ctl,
                  QueryText &q, std::string &out)
{
    out.clear();
    if (arr == nullptr)
        return RC_OK;
    int depth = 0;
    bool first = true;
    AttrMemo memo(cls);
    for (int i = 0; i < kMaxConditions; ++i) {
        const QBLCond &el = arr[i];
        std::string divider = canonical_divider(el.divider);
        if (divider == kLastCond)
            break;
        // The first comparison has nothing to join; later ones without a
        // divider are joined by AND.
        if (first) {
            // Removes just the word and keeps a bracket: "AND ( " becomes "( ". Dividers with a
            // closing bracket are left alone, so that the balance test below can refuse them.
            for (const char *word : {"AND ", "OR "})
                if (divider.find(word) != std::string::npos && divider.find(')') == std::string::npos)
                    divider.erase(divider.find(word), std::strlen(word));
        } else if (joins_next(out) && (divider.empty() || divider == "( ")) {
            divider = "AND " + divider;
        }
        depth += static_cast<int>(std::count(divider.begin(), divider.end(), '('));
        depth -= static_cast<int>(std::count(divider.begin(), divider.end(), ')'));
        // Tested at every element, because a bracket closed too early could be evened out by a
        // later one and the final test would miss it.
        if (depth < 0)
            return mess_report("S-0033-NO_PARENTH_BALANCE", kAreaQuery);
        out += " " + divider;
        const std::string attr = str_uppered(trimmed(el.attr));
        // A closing element adds its bracket and nothing else, and does not count as the first
        // comparison.
        if (attr.empty())
            continue;
        first = false;
        const ClassAttr *a = memo.find(attr);
        if (a == nullptr)
            return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, el.attr);
        const std::string &udt = memo.udt();
        std::string op = trimmed(el.oprt);
        short type = 0, length = 0;
        memo.type(&type, &length);
        // A column with a user-defined type is not treated as text, even if it is stored as such;
        // wildcards and case folding do not apply to it.
        const bool is_text = text_type(type) && udt.empty();
        std::string value = el.value != nullptr ? el.value : "";
        bool wildcard = false;
        if (is_text) {
            bool has = false;
            if (wildcard_text(value, has) != RC_OK)
                return RC_FAILED;
            if (has) {
                // Only equality and inequality become LIKE tests. With the other operators the
                // translated value is compared directly and needs no escape clause.
                wildcard = op == "=" || op == "<>";
                if (op == "=")
                    op = "LIKE";
                else if (op == "<>")
                    op = "NOT LIKE";
            }
        }
        // Both sides must be folded together: the value is upper-cased here and the column is
        // wrapped in UPPER further down.
        const bool blind = is_text && ctl != nullptr && ctl->not_case_sensitive_flg != 0;
        if (blind)
            value = str_uppered(value);
        void *converted = nullptr;
        if (convert_typed(*a, udt, type, length, value.c_str(), ctl != nullptr ? ctl->resolve_UDtp : 0, &converted) !=
            RC_OK)
            return RC_FAILED;
        // Equality compares the stored ids directly; every other operator goes through the order
        // numbers.
        if (!udt.empty() && !text_type(type) && op != "=") {
            // Type values are ordered by their order numbers, not their ids.
            std::string piece;
            const Rc rc = type_order_condition(udt, alias + "." + attr, op, converted, type, q, piece);
            // Only the order number derived from this value was bound, so the value is freed here,
            // before the result is looked at.
            std::free(converted);
            if (rc != RC_OK)
                return rc;
            out += piece;
            continue;
        }
        // From here on converted belongs to q, even if bind fails.
        const int marker = q.bind(cls.c_str(), attr.c_str(), converted);
        if (marker < 0)
            return RC_FAILED;
        // blind: UPPER(f(A.X)) op &n, else f(A.X) op &n; f is the engine's column function.
        if (blind)
            out += "UPPER(";
        out.append(FSQL_GetColumnFunc()).append("(").append(alias).append(".").append(attr).append(")");
        if (blind)
            out += ")";
        out.append(" ").append(op).append(" &").append(std::to_string(marker));
        // Names the character that marks a literal "%" or "_" in the pattern; without the clause
        // the database would not have to treat "/" as special.
        if (wildcard)
            out += " escape '/'";
    }
    // Brackets still open at the end would swallow the parts that are added after this text.
    if (depth != 0)
        return mess_report("S-0033-NO_PARENTH_BALANCE", kAreaQuery);
    return RC_OK;
}

bool authorisation_off(const QBLControlSet *ctl)
{
    // The wish to ignore authorisation is granted only if the current user's type is 7. Without a
    // control set, or with an unknown user type, authorisation stays on.
    if (ctl == nullptr || ctl->ignore_authorization_flg == 0)
        return false;
    const int16_t *type = GetCurrentUserType();
    return type != nullptr && *type == 7;
}

bool authorisation_added(const QBLControlSet *ctl)
{
    // A missing control set or a set flag asks for the condition for every user. Without the flag
    // only users of type 7 go without it; an unknown user type gets the condition.
    if (ctl == nullptr || ctl->add_auth_cond_flg != 0)
        return true;
    const int16_t *type = GetCurrentUserType();
    return !(type != nullptr && *type == 7);
}

} // namespace api
