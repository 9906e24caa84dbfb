// api/modify/api_modf_util.cpp - what the modifying exports read of a class: its
// attributes, its main identifier, descriptors of its column types, and row
// counts by equal values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_descr.h"
#include "api/modify/api_keptdescr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/rescache_derived.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/metarec.h"
#include "core/array.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"

namespace api {

MDscEl *text_descr(const std::vector<NamedText> &v, std::size_t min_width)
{
    MDscEl *d = nullptr;
    for (const NamedText &t : v)
        if (MDscAddEl(&d, 1, t.name.c_str(), KDT_STR_TYPE, static_cast<short>(std::max(t.value.size(), min_width)), 0,
                      t.value.c_str()) != RC_OK) {
            MDscFree(d, 1);
            return nullptr;
        }
    return d;
}

} // namespace api

namespace api {

std::vector<const ClassAttr *> class_attributes(const std::string &cls)
{
    std::vector<const ClassAttr *> out;
    ClassStructure *s = nullptr;
    if (get_class_structure(cls.c_str(), &s) == RC_OK && s != nullptr)
        for (int i = 0; i < s->count; ++i)
            out.push_back(&s->attrs[i]);
    return out;
}

std::shared_ptr<const ClassPlan> class_plan(const std::string &cls)
{
    static RsrcDerived<std::shared_ptr<const ClassPlan>> kept(256);
    if (const auto *found = kept.find(cls))
        return *found;
    auto plan = std::make_shared<ClassPlan>();
    for (const ClassAttr *a : class_attributes(cls))
        plan->attrs.push_back({str_rtrimmed(a->ATTR_NAME), a->ATTR_TYPE, a->VALUE_LEN, str_rtrimmed(a->CLASS_REFERENCE),
                               str_rtrimmed(a->ATTR_REFERENCE)});
    const auto has = [&](std::string_view name) { return plan->find(name) != nullptr; };
    plan->has_revision = has("REVISION");
    plan->has_date_eff_thru = has("DATE_EFF_THRU");
    plan->has_date_eff_from = has("DATE_EFF_FROM");
    plan->has_effc_to_date = has("EFFC_TO_DATE");
    plan->has_create_date = has("CREATE_DATE");
    plan->has_reject_by = has("REJECT_BY");
    plan->has_reject_to = has("REJECT_TO");
    for (std::size_t i = 0; i < plan->attrs.size(); ++i) {
        const PlanAttr &a = plan->attrs[i];
        if (a.class_ref == "PROJECT" && a.attr_ref == "PROJECT_ID")
            plan->session_refs.emplace_back(i, SessionRef::Project);
        else if (a.class_ref == "USERS" && a.attr_ref == "USER_NAME")
            plan->session_refs.emplace_back(i, SessionRef::User);
    }
    // An unknown class is not kept: it may be defined later.
    if (plan->attrs.empty())
        return plan;
    return kept.keep(cls, std::move(plan));
}

std::shared_ptr<const std::vector<std::string>> kept_main_keys(const std::string &cls)
{
    static RsrcDerived<std::shared_ptr<const std::vector<std::string>>> kept(256);
    if (const auto *found = kept.find(cls))
        return *found;
    auto out = std::make_shared<std::vector<std::string>>();
    IdentRec *ident = nullptr;
    KeyInIdRec *keys = nullptr;
    int16_t count = 0;
    if (get_main_ident(cls.c_str(), &ident) == RC_OK && ident != nullptr &&
        get_keys_in_id(ident->IDENTIFIER_ID, &keys, &count) == RC_OK)
        for (int i = 0; i < count; ++i)
            out->push_back(str_rtrimmed(keys[i].ATTR_NAME));
    // A class without a main identifier is not kept: it may get one later.
    if (out->empty())
        return out;
    return kept.keep(cls, std::move(out));
}

std::vector<std::string> main_keys(const std::string &cls)
{
    return *kept_main_keys(cls);
}

std::string text_name(const MDscEl &el)
{
    return str_upper_trimmed(el.name);
}

std::string element_text(const MDscEl *descr, short i)
{
    // An empty value (of any type) is an empty text, never a shown form
    // such as a zero date.
    const MDscEl &e = descr[i];
    const bool zero_date = e.type == KDT_DATE_TYPE && e.value != nullptr && *static_cast<const int32_t *>(e.value) == 0;
    return e.value != nullptr && !zero_date && !MDscIfEmptyEl(descr, i) ? value_text(e) : std::string();
}

std::vector<NamedText> texts_of(const MDscEl *descr)
{
    std::vector<NamedText> out;
    out.reserve(static_cast<std::size_t>(MDscCount(descr)));
    for (short i = 0; descr != nullptr && descr[i].name != nullptr; ++i)
        out.push_back({text_name(descr[i]), element_text(descr, i)});
    return out;
}

namespace {

// The length of an element of the attribute's type and length that holds
// the text: a text type gets room for the whole text.
short typed_length(short type, short length, std::size_t size)
{
    return type_is_text(type)
        ? static_cast<short>(std::max<std::size_t>(std::max<std::size_t>(size, static_cast<std::size_t>(length)), 1))
        : length;
}

short typed_length(short type, short length, const std::string &value)
{
    return typed_length(type, length, value.size());
}

short typed_length(short type, short length, const char *value)
{
    return type_is_text(type) ? typed_length(type, length, std::strlen(value)) : length;
}

// The type and length of the class's attribute; false when it has none.
bool typed_attr(const std::string &cls, const ClassPlan &plan, const std::string &name, short *type, short *length)
{
    if (const PlanAttr *p = plan.find(name)) {
        *type = p->type;
        *length = p->length;
        return true;
    }
    if (const ClassAttr *a = class_attr(cls, name)) { // ZZ_ID, DB_ZZ_ID
        *type = a->ATTR_TYPE;
        *length = a->VALUE_LEN;
        return true;
    }
    return false;
}

// Descriptors of more elements are made for one call only.
constexpr std::size_t kKeptElements = 256;

} // namespace

Rc typed_descr(const std::string &cls, const std::vector<NamedText> &values, MDscEl **out)
{
    *out = nullptr;
    // The attributes up to the first the class lacks, made at once; that one
    // is reported after any value before it that does not convert.
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    names.reserve(values.size());
    types.reserve(values.size());
    lengths.reserve(values.size());
    std::size_t missing = values.size();
    const std::shared_ptr<const ClassPlan> plan = class_plan(cls);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const NamedText &v = values[i];
        short type = 0, length = 0;
        if (!typed_attr(cls, *plan, v.name, &type, &length)) {
            missing = i;
            break;
        }
        names.push_back(v.name.c_str());
        types.push_back(type);
        lengths.push_back(typed_length(type, length, v.value));
    }
    MDscEl *d = nullptr;
    if (!names.empty() && MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(names.size()),
                                     names.data(), types.data(), lengths.data()) != RC_OK) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const NamedText &v = values[i];
        if (!v.value.empty() && MDscSetValueTypeN(d, static_cast<short>(i), KDT_STR_TYPE, 0, v.value.c_str()) != RC_OK) {
            MDscFree(d, 1);
            mess_report("E-0404-COMM-INV_ATTR_VALUE", kAreaPirla, 2, v.name.c_str(), "");
            return RC_FAILED;
        }
    }
    if (missing < values.size()) {
        MDscFree(d, 1);
        mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaPirla, 1, values[missing].name.c_str());
        return RC_FAILED;
    }
    *out = d;
    return RC_OK;
}

Rc typed_descr_kept(const std::string &cls, const ClassPlan &plan, const std::vector<NamedText> &values, KeptDescr *out)
{
    // An attribute the class lacks is reported as typed_descr reports it,
    // after the values before it.
    const auto made_once = [&] {
        MDscEl *d = nullptr;
        const Rc rc = typed_descr(cls, values, &d);
        out->adopt(d);
        return rc;
    };
    if (values.size() > kKeptElements)
        return made_once();
    DescrShape shape(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const NamedText &v = values[i];
        short type = 0, length = 0;
        if (!typed_attr(cls, plan, v.name, &type, &length))
            return made_once();
        shape[i] = {v.name.c_str(), type, typed_length(type, length, v.value), !v.value.empty()};
    }
    if (out->borrow(shape) != RC_OK)
        return RC_FAILED;
    MDscEl *d = out->get();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const NamedText &v = values[i];
        if (!v.value.empty() &&
            MDscSetValueTypeN(d, static_cast<short>(i), KDT_STR_TYPE, 0, v.value.c_str()) != RC_OK) {
            out->discard();
            mess_report("E-0404-COMM-INV_ATTR_VALUE", kAreaPirla, 2, v.name.c_str(), "");
            return RC_FAILED;
        }
    }
    return RC_OK;
}

std::vector<NamedText> link_row_texts(const MDscEl *written, const ClassPlan &link_plan, const std::string &project)
{
    std::vector<NamedText> row;
    row.reserve(link_plan.attrs.size() + 2);
    for (short i = 0; written != nullptr && written[i].name != nullptr; ++i) {
        // A name that is its own text_name is compared as it is.
        std::string made;
        std::string_view name = written[i].name;
        if (!str_is_upper_trimmed(name)) {
            made = text_name(written[i]);
            name = made;
        }
        if (name != "ZZ_ID" && name != "DB_ZZ_ID" && name != "PROJECT_ID" && name != "ZZ_OWNER" &&
            link_plan.find(name) != nullptr)
            row.push_back({std::string(name), element_text(written, i)});
    }
    row.push_back({"PROJECT_ID", trimmed(project.c_str())});
    row.push_back({"ZZ_OWNER", "1"});
    return row;
}

namespace {

// Which elements of a working copy go into the link row, and their
// attributes, for copies of the names held here and the plan held here.
struct LinkPicks {
    std::shared_ptr<const ClassPlan> plan;
    std::vector<std::string> names; // the copy's element names, as given
    std::vector<std::pair<short, const PlanAttr *>> picks;
    const PlanAttr *project = nullptr;
    const PlanAttr *owner = nullptr;
};

bool same_names(const LinkPicks &k, const MDscEl *written)
{
    std::size_t i = 0;
    for (; written[i].name != nullptr; ++i)
        if (i >= k.names.size() || k.names[i] != written[i].name)
            return false;
    return i == k.names.size();
}

// The picks for the copy: the kept ones when its names and the plan are
// those kept, else found again as link_row_texts finds them. Null when
// the plan lacks PROJECT_ID or ZZ_OWNER (the row is then made from texts).
const LinkPicks *link_picks(const std::shared_ptr<const ClassPlan> &plan, const MDscEl *written)
{
    static LinkPicks kept;
    if (kept.plan == plan && same_names(kept, written))
        return kept.project != nullptr && kept.owner != nullptr ? &kept : nullptr;
    kept = LinkPicks{};
    for (short i = 0; written[i].name != nullptr; ++i) {
        std::string made;
        std::string_view name = written[i].name;
        if (!str_is_upper_trimmed(name)) {
            made = text_name(written[i]);
            name = made;
        }
        kept.names.emplace_back(written[i].name);
        if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "PROJECT_ID" || name == "ZZ_OWNER")
            continue;
        if (const PlanAttr *a = plan->find(name))
            kept.picks.emplace_back(i, a);
    }
    kept.project = plan->find("PROJECT_ID");
    kept.owner = plan->find("ZZ_OWNER");
    kept.plan = plan;
    return kept.project != nullptr && kept.owner != nullptr ? &kept : nullptr;
}

// The element's text as element_text gives it, read in place where the
// element holds a plain text; spill holds a text made otherwise.
const char *element_text_in_place(const MDscEl *descr, short i, std::vector<std::string> &spill, std::size_t room)
{
    const MDscEl &e = descr[i];
    if (e.value == nullptr || (e.type == KDT_DATE_TYPE && *static_cast<const int32_t *>(e.value) == 0) ||
        MDscIfEmptyEl(descr, i))
        return "";
    if (type_is_text(e.type) && e.type != KDT_VARCHAR_TYPE)
        return static_cast<const char *>(e.value);
    // Room for every element first, so that no text moves.
    if (spill.capacity() < room)
        spill.reserve(room);
    spill.push_back(value_text(e));
    return spill.back().c_str();
}

// The link row's ZZ_OWNER, as a text.
constexpr const char *kOwnerText = "1";

// The owner text converted into an element of the link class's owner type
// and length: what the setter wrote there last, to be written again as it
// stands while the type and the length are those.
struct OwnerValue {
    int8_t type = 0;
    int16_t length = 0;
    std::vector<unsigned char> bytes;
};

// Sets the owner element i of a borrowed descriptor d (its buffer, when it
// has one, zeroed) as MDscSetValueTypeN(d, i, KDT_STR_TYPE, 0, kOwnerText)
// sets it. The conversion of the one fixed text reads nothing but the
// element's type and length, so the bytes it left in a zeroed buffer of the
// same capacity are its result for every later row.
Rc set_owner_value(MDscEl *d, short i)
{
    static OwnerValue last;
    MDscEl &el = d[i];
    // The element's own buffer, not a part of a values block.
    const auto own_buffer = [&] {
        return el.value != nullptr && (el.flags & MDSC_VALUE_OWNED) != 0 && (d[0].flags & MDSC_VALUES_BLOCK) == 0;
    };
    const std::size_t room = static_cast<std::size_t>(std::max(mdsc_value_capacity(el), 1));
    if (own_buffer() && !last.bytes.empty() && last.type == el.type && last.length == el.length &&
        last.bytes.size() == room) {
        std::memcpy(el.value, last.bytes.data(), room);
        return RC_OK;
    }
    if (MDscSetValueTypeN(d, i, KDT_STR_TYPE, 0, kOwnerText) != RC_OK)
        return RC_FAILED;
    last = OwnerValue{};
    if (own_buffer()) {
        const auto *from = static_cast<const unsigned char *>(el.value);
        last = {el.type, el.length, std::vector<unsigned char>(from, from + room)};
    }
    return RC_OK;
}

} // namespace

Rc link_row_kept(const std::string &link, const std::shared_ptr<const ClassPlan> &link_plan, const MDscEl *written,
                 const std::string &project, KeptDescr *out)
{
    const LinkPicks *k = written != nullptr ? link_picks(link_plan, written) : nullptr;
    const std::size_t n = k != nullptr ? k->picks.size() + 2 : 0;
    if (k == nullptr || n > kKeptElements)
        return typed_descr_kept(link, *link_plan, link_row_texts(written, *link_plan, project), out);
    const std::string project_text = trimmed(project.c_str());
    std::vector<std::string> spill;
    DescrShape shape(n);
    std::vector<const char *> local_texts;
    const char *texts_room[32];
    const char **texts = texts_room;
    if (n > 32) {
        local_texts.resize(n);
        texts = local_texts.data();
    }
    const auto set_shape = [&](std::size_t at, const PlanAttr &a, const char *text) {
        texts[at] = text;
        shape[at] = {a.name.c_str(), a.type, typed_length(a.type, a.length, text), text[0] != '\0'};
    };
    for (std::size_t p = 0; p < k->picks.size(); ++p)
        set_shape(p, *k->picks[p].second, element_text_in_place(written, k->picks[p].first, spill, n));
    set_shape(n - 2, *k->project, project_text.c_str());
    set_shape(n - 1, *k->owner, kOwnerText);
    if (out->borrow(shape) != RC_OK)
        return RC_FAILED;
    MDscEl *d = out->get();
    for (std::size_t i = 0; i < n; ++i) {
        const short at = static_cast<short>(i);
        if (texts[i][0] == '\0')
            continue;
        const Rc set = i == n - 1 ? set_owner_value(d, at) : MDscSetValueTypeN(d, at, KDT_STR_TYPE, 0, texts[i]);
        if (set != RC_OK) {
            out->discard();
            mess_report("E-0404-COMM-INV_ATTR_VALUE", kAreaPirla, 2, shape[i].name, "");
            return RC_FAILED;
        }
    }
    return RC_OK;
}

std::string table_of(const std::string &cls)
{
    return cls;
}

Rc count_rows(const std::string &cls, const MDscEl *where, long *count)
{
    return META_GetCount(table_of(cls).c_str(), where, count, 2, 2);
}

Rc check_lengths(const std::string &cls, const std::vector<NamedText> &values)
{
    for (const NamedText &v : values) {
        const ClassAttr *a = class_attr(cls, v.name);
        if (a != nullptr && type_is_text(a->ATTR_TYPE) &&
            str_rtrimmed(v.value.c_str()).size() > static_cast<std::size_t>(a->VALUE_LEN)) {
            return too_long(v.name, a->VALUE_LEN);
        }
    }
    return RC_OK;
}

Rc select_rows(const std::string &cls, MDscEl *where, std::vector<std::vector<NamedText>> *out, int32_t limit)
{
    out->clear();
    MDscEl *layout = nullptr;
    if (MDscCreateDBObj(&layout, 0, 0, nullptr, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    ArrayOwner held;
    Rc rc = ETRN_SelectFromClass(cls.c_str(), where, layout, OPEN_FLEXIBLE, &held.a, nullptr, limit, 64, 0, nullptr,
                                 4, nullptr, TRANS_END_NO_ROLLBACK);
    Array *rows = held.a;
    if (rc == RC_OK && rows != nullptr) {
        for (int32_t r = 0; r < rows->row_count && rc == RC_OK; ++r) {
            MDscEl *row = nullptr;
            void *block = nullptr;
            rc = MDscCreateDBObj(&row, 0, 1, &block, 1, cls.c_str());
            if (rc == RC_OK) {
                MDscSetEmptyAll(row);
                rc = ArrayCopyFromRow(rows, r, &row, 0, 0) == RC_OK ? RC_OK : RC_FAILED;
            }
            if (rc == RC_OK)
                out->push_back(texts_of(row));
            MDscFree(row, 1);
        }
    }
    MDscFree(layout, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace api
