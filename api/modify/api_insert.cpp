// api/modify/api_insert.cpp - the one insertion path of the library: a working copy
// of the caller's descriptor gets generated keys for its placeholders, upper
// case business keys, effectivity defaults, the session's current user and
// project where the class refers to them, the server's date as CREATE_DATE
// and empty rejection fields, and goes to the object store. The keys
// generated for placeholders are listed by placeholder for the caller.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_keptdescr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objins.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"

using api::bad_param;
using api::kAreaPirla;

namespace {

// Placeholder -> generated key, in the order first recorded.
std::vector<std::pair<std::string, std::string>> &InternalSysIDList()
{
    static std::vector<std::pair<std::string, std::string>> list;
    return list;
}

struct Element {
    std::string name;
    std::string value;
};
using Work = std::vector<Element>;

// Working copies of more elements are made for one insert only.
constexpr std::size_t kKeptElements = 256;
// The keys a working copy holds upper-cased.
constexpr const char *kUpperKeys[] = {"ITEM_KEY", "DOC_KEY", "FOLDER_KEY", "REVISION"};

Element *find(Work &w, std::string_view name)
{
    for (Element &e : w)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Sets the value when the attribute is present, else appends it.
void fill(Work &w, std::string_view name, std::string_view value, bool overwrite)
{
    if (Element *e = find(w, name)) {
        if (overwrite)
            e->value = value;
        return;
    }
    Element &e = w.emplace_back();
    e.name = name;
    e.value = value;
}

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The text up to its first NUL without trailing blanks (spaces), as
// str_rtrimmed(text.c_str()) gives it.
std::string_view trimmed_view(const char *text)
{
    std::string_view v(text);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

// The class's maskable keys (ZZ_MASK_SERV), without trailing blanks: the
// list the transaction holds, shared rather than copied.
std::shared_ptr<const std::vector<std::string>> maskable_keys(const std::string &cls)
{
    std::shared_ptr<const std::vector<std::string>> keys;
    if (mask_service_keys(cls.c_str(), &keys) != RC_OK || keys == nullptr) {
        static const auto none = std::make_shared<const std::vector<std::string>>();
        return none;
    }
    return keys;
}

// The values of a checked working copy as a descriptor of texts.
MDscEl *to_mdsc(const Work &w)
{
    if (w.empty())
        return nullptr;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    names.reserve(w.size());
    types.reserve(w.size());
    lengths.reserve(w.size());
    for (const Element &e : w) {
        names.push_back(e.name.c_str());
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(static_cast<short>(std::max<std::size_t>(e.value.size(), 1)));
    }
    MDscEl *d = nullptr;
    Rc rc = MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(w.size()), names.data(),
                       types.data(), lengths.data());
    for (short i = 0; rc == RC_OK && i < static_cast<short>(w.size()); ++i)
        rc = MDscSetValueN(d, i, 0, w[static_cast<std::size_t>(i)].value.c_str());
    if (rc != RC_OK) {
        MDscFree(d, 1);
        return nullptr;
    }
    return d;
}

// The same made in a descriptor kept for the next insert of its shape.
MDscEl *to_kept_mdsc(const Work &w, api::KeptDescr &kept)
{
    if (w.empty())
        return nullptr;
    if (w.size() > kKeptElements) {
        kept.adopt(to_mdsc(w));
        return kept.get();
    }
    api::DescrShape shape(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        shape[i] = {w[i].name.c_str(), KDT_STR_TYPE, static_cast<short>(std::max<std::size_t>(w[i].value.size(), 1)),
                    true};
    if (kept.borrow(shape) != RC_OK)
        return nullptr;
    MDscEl *d = kept.get();
    for (std::size_t i = 0; i < w.size(); ++i)
        if (api::set_text_value(d, static_cast<short>(i), w[i].value.c_str()) != RC_OK) {
            kept.discard();
            return nullptr;
        }
    return d;
}

// Placeholders of maskable keys become generated keys (recorded under the
// placeholder); a blank maskable key gets a generated key too.
Rc generate_placeholders(const std::string &cls, Work &w, const std::string *project)
{
    const std::shared_ptr<const std::vector<std::string>> keys = maskable_keys(cls);
    for (const std::string &k : *keys) {
        Element *e = find(w, k);
        if (e == nullptr)
            continue;
        const std::size_t first = e->value.find_first_not_of(" \t");
        const bool is_blank = first == std::string::npos;
        if (!is_blank && e->value[first] != '&')
            continue;
        std::string key;
        const Rc rc = api::generate_key("DAPI_Modf_InsertObj", kAreaPirla, cls.c_str(), k.c_str(), 1, &key, nullptr,
                                        nullptr, project);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        if (!is_blank)
            api::record_sysid(std::string(trimmed_view(e->value.c_str() + first)), key);
        e->value = std::move(key);
    }
    return RC_OK;
}

// ---- the working copy of a kept insert, by a plan of its names ----------
//
// Which element of the working copy each of the caller's elements, keys and
// fills lands in follows from the names alone: the caller's, the class's
// plan and its maskable and main keys, and, for the fills, whether each
// session value is blank and whether the session holds. A plan of them is
// kept for the next call of the same names; the values go through the same
// steps as above, in the same order, into the elements it names.

// What a fill writes into its element.
enum class FillKind : unsigned char {
    ForeverIfBlank, // DATE_EFF_THRU, EFFC_TO_DATE: "FOREVER" over a blank value
    Session,        // the session's value (at: the session reference) into an added element
    ServerDate,     // CREATE_DATE
    Empty           // REJECT_BY, REJECT_TO
};
struct FillStep {
    std::size_t slot;
    FillKind kind;
    std::size_t at;
};

struct CopyPlan {
    // What the plan was made for.
    std::string cls_in;
    std::shared_ptr<const api::ClassPlan> plan;
    std::vector<std::string> given;
    std::vector<std::string> maskable, main;
    unsigned conditions = 0;
    bool filled = false; // the fills below are made for `conditions`
    // The copy's names (caller's first, in order of first use) and the
    // element of each of the caller's elements with its attribute.
    std::vector<std::string> names;
    std::size_t caller_slots = 0;
    std::vector<std::size_t> slot_of;
    std::vector<const api::PlanAttr *> attr_of;
    std::vector<std::pair<std::size_t, std::size_t>> placeholders; // (slot, maskable key)
    std::vector<std::size_t> mains;                                // slots of main keys present
    std::vector<std::size_t> upper;                                // slots upper-cased
    std::vector<FillStep> fills;
    // The values of the copy being made, room kept from the call before.
    std::vector<std::string> values;
    bool busy = false;
};

CopyPlan &copy_plan()
{
    static CopyPlan kept;
    return kept;
}

// The element of a name in the plan's copy so far (names up to n), or npos.
std::size_t slot_named(const CopyPlan &p, std::string_view name, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p.names[i] == name)
            return i;
    return std::string::npos;
}

// Makes the caller part of the plan; false when a name is not the class's
// (the plan is not made then; the copy's own path reports it).
bool make_caller_part(CopyPlan &p, const char *cls_in, const std::shared_ptr<const api::ClassPlan> &plan,
                      const MDscEl *descr, std::size_t count)
{
    p.plan = nullptr; // whole only at the end
    p.filled = false;
    p.names.clear();
    p.slot_of.clear();
    p.attr_of.clear();
    p.placeholders.clear();
    p.maskable.clear();
    p.mains.clear();
    p.main.clear();
    p.upper.clear();
    p.given.clear();
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = api::text_name(descr[i]);
        const api::PlanAttr *a = plan->find(name);
        if (a == nullptr)
            return false;
        std::size_t slot = slot_named(p, name, p.names.size());
        if (slot == std::string::npos) {
            slot = p.names.size();
            p.names.push_back(std::move(name));
        }
        p.slot_of.push_back(slot);
        p.attr_of.push_back(a);
        p.given.emplace_back(descr[i].name);
    }
    p.caller_slots = p.names.size();
    for (const char *k : kUpperKeys)
        if (const std::size_t slot = slot_named(p, k, p.caller_slots); slot != std::string::npos)
            p.upper.push_back(slot);
    p.cls_in = cls_in;
    p.plan = plan;
    return true;
}

// The caller's elements that are maskable keys, in the keys' order.
void plan_placeholders(CopyPlan &p, const std::vector<std::string> &maskable)
{
    p.placeholders.clear();
    for (std::size_t k = 0; k < maskable.size(); ++k)
        if (const std::size_t slot = slot_named(p, maskable[k], p.caller_slots); slot != std::string::npos)
            p.placeholders.emplace_back(slot, k);
    p.maskable = maskable;
}

// The caller's elements that are keys of the main identifier, in its order.
void plan_mains(CopyPlan &p, const std::vector<std::string> &main)
{
    p.mains.clear();
    for (const std::string &k : main)
        if (const std::size_t slot = slot_named(p, k, p.caller_slots); slot != std::string::npos)
            p.mains.push_back(slot);
    p.main = main;
}

// Whether a copy of count caller elements may go by a plan: its elements
// stay within what a kept descriptor takes, the conditions within a word.
bool plannable(const api::ClassPlan &plan, std::size_t count)
{
    return plan.session_refs.size() < 31 && count + 6 + plan.session_refs.size() <= kKeptElements;
}

// Whether the plan was made for the class text, its plan and the caller's names.
bool plan_fits(const CopyPlan &p, const char *cls_in, const std::shared_ptr<const api::ClassPlan> &plan,
               const MDscEl *descr, std::size_t count)
{
    if (p.plan == nullptr || p.plan != plan || p.given.size() != count || p.cls_in != cls_in)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (p.given[i] != descr[i].name)
            return false;
    return true;
}

// The fills of the plan for the conditions: as the fills of resolve add and
// find their elements.
void make_fills(CopyPlan &p, unsigned conditions)
{
    const api::ClassPlan &plan = *p.plan;
    p.names.resize(p.caller_slots);
    p.fills.clear();
    const auto slot = [&p](std::string_view name) {
        std::size_t at = slot_named(p, name, p.names.size());
        if (at == std::string::npos) {
            at = p.names.size();
            p.names.emplace_back(name);
            return std::make_pair(at, true);
        }
        return std::make_pair(at, false);
    };
    if (plan.has_revision) {
        if (plan.has_date_eff_thru)
            p.fills.push_back({slot("DATE_EFF_THRU").first, FillKind::ForeverIfBlank, 0});
        if (plan.has_date_eff_from)
            (void)slot("DATE_EFF_FROM"); // added empty, else left
    }
    if (plan.has_effc_to_date)
        p.fills.push_back({slot("EFFC_TO_DATE").first, FillKind::ForeverIfBlank, 0});
    for (std::size_t r = 0; r < plan.session_refs.size(); ++r)
        if ((conditions & (1u << r)) != 0)
            if (const auto [at, added] = slot(plan.attrs[plan.session_refs[r].first].name); added)
                p.fills.push_back({at, FillKind::Session, r});
    if (plan.has_create_date && (conditions & (1u << plan.session_refs.size())) != 0)
        p.fills.push_back({slot("CREATE_DATE").first, FillKind::ServerDate, 0});
    if (plan.has_reject_by)
        p.fills.push_back({slot("REJECT_BY").first, FillKind::Empty, 0});
    if (plan.has_reject_to)
        p.fills.push_back({slot("REJECT_TO").first, FillKind::Empty, 0});
    p.conditions = conditions;
    p.filled = true;
}

// What the planned copy gives resolve: carry on with rc and the object, or
// return rc as it is (a refusal of the caller's elements).
struct Planned {
    Rc rc = RC_OK;
    bool early = false;
    MDscEl *object = nullptr;
};

// The working copy of a kept insert made by the plan p (which the call
// holds): the same values, messages and results as the Work path of
// resolve, and the same calls in the same order.
Planned planned_copy(CopyPlan &p, const std::string &cls, const MDscEl *descr, std::size_t count,
                     const std::string *current_project, api::KeptDescr &kept)
{
    Planned out;
    std::vector<std::string> &values = p.values;
    values.resize(std::max(values.size(), p.caller_slots));
    for (std::size_t i = 0; i < p.caller_slots; ++i)
        values[i].clear();
    for (std::size_t i = 0; i < count; ++i) {
        const MDscEl &e = descr[i];
        const api::PlanAttr *a = p.attr_of[i];
        std::string &value = values[p.slot_of[i]];
        if (e.value == nullptr)
            value.clear();
        else if (type_is_text(e.type) && e.type != KDT_VARCHAR_TYPE)
            value.assign(static_cast<const char *>(e.value));
        else
            value = api::value_text(e);
        if (type_is_text(a->type) && trimmed_view(value.c_str()).size() > static_cast<std::size_t>(a->length)) {
            out.rc = api::too_long(p.names[p.slot_of[i]], a->length);
            out.early = true;
            return out;
        }
    }
    // Placeholders of maskable keys become generated keys.
    const std::shared_ptr<const std::vector<std::string>> keys = maskable_keys(cls);
    const std::vector<std::string> &maskable = *keys;
    if (p.maskable != maskable)
        plan_placeholders(p, maskable);
    for (const auto &[slot, k] : p.placeholders) {
        std::string &value = values[slot];
        const std::size_t first = value.find_first_not_of(" \t");
        const bool is_blank = first == std::string::npos;
        if (!is_blank && value[first] != '&')
            continue;
        std::string key;
        const Rc rc = api::generate_key("DAPI_Modf_InsertObj", kAreaPirla, cls.c_str(), maskable[k].c_str(), 1, &key,
                                        nullptr, nullptr, current_project);
        if (rc != RC_OK) {
            out.rc = rc == RC_NOT_FOUND ? RC_FAILED : rc;
            return out;
        }
        if (!is_blank)
            api::record_sysid(std::string(trimmed_view(value.c_str() + first)), key);
        value = std::move(key);
    }
    // A placeholder left on a key of the main identifier has no mask.
    if (const std::shared_ptr<const std::vector<std::string>> main = api::kept_main_keys(cls); p.main != *main)
        plan_mains(p, *main);
    for (std::size_t slot : p.mains)
        if (const std::string &value = values[slot]; !blank(value) && value[value.find_first_not_of(" \t")] == '&') {
            mess_report("W-1013-COMM-FINDNOMASK", kAreaPirla, 2, cls.c_str(), p.names[slot].c_str());
            out.rc = RC_FAILED;
            return out;
        }
    for (std::size_t slot : p.upper)
        str_upper_in_place(values[slot]);
    // The fills, by the session's values as they stand now.
    const api::ClassPlan &plan = *p.plan;
    const char *session[32] = {};
    unsigned conditions = 0;
    for (std::size_t r = 0; r < plan.session_refs.size(); ++r) {
        const char *value = nullptr;
        if (plan.session_refs[r].second == api::SessionRef::Project)
            value = current_project != nullptr ? current_project->c_str() : GetCurrentProject();
        else
            value = GetCurrentUser();
        session[r] = value;
        if (value != nullptr && !blank(value))
            conditions |= 1u << r;
    }
    if (plan.has_create_date && api::need_session() == RC_OK)
        conditions |= 1u << plan.session_refs.size();
    if (!p.filled || p.conditions != conditions)
        make_fills(p, conditions);
    values.resize(std::max(values.size(), p.names.size()));
    for (std::size_t i = p.caller_slots; i < p.names.size(); ++i)
        values[i].clear();
    for (const FillStep &f : p.fills) {
        std::string &value = values[f.slot];
        switch (f.kind) {
        case FillKind::ForeverIfBlank:
            if (blank(value))
                value = "FOREVER";
            break;
        case FillKind::Session:
            value = trimmed_view(session[f.at]);
            break;
        case FillKind::ServerDate:
            value = api::server_date();
            break;
        case FillKind::Empty:
            value.clear();
            break;
        }
    }
    // The copy as to_kept_mdsc makes it.
    const std::size_t n = p.names.size();
    if (n == 0) {
        out.rc = RC_FAILED;
        return out;
    }
    api::DescrShape shape(n);
    for (std::size_t i = 0; i < n; ++i)
        shape[i] = {p.names[i].c_str(), KDT_STR_TYPE, static_cast<short>(std::max<std::size_t>(values[i].size(), 1)),
                    true};
    if (kept.borrow(shape) != RC_OK) {
        out.rc = RC_FAILED;
        return out;
    }
    MDscEl *d = kept.get();
    for (std::size_t i = 0; i < n; ++i)
        if (api::set_text_value(d, static_cast<short>(i), values[i].c_str()) != RC_OK) {
            kept.discard();
            out.rc = RC_FAILED;
            return out;
        }
    out.object = d;
    return out;
}

} // namespace

namespace api {

int record_sysid(const std::string &placeholder, const std::string &key)
{
    for (auto &p : InternalSysIDList())
        if (p.first == placeholder) {
            p.second = key;
            return 1;
        }
    InternalSysIDList().emplace_back(placeholder, key);
    return 1;
}

namespace {

// The working copy made (rc 1 and object) goes to the object store; *copy
// and *kept as for resolve.
Rc insert_copy(const std::string &cls, Rc rc, MDscEl *object, short mode, short check_udt, MDscEl **copy,
               KeptDescr *kept)
{
    if (rc == RC_OK && object == nullptr)
        rc = RC_FAILED;
    if (rc == RC_OK)
        rc = ETRN_InsertObj(cls.c_str(), object, 0, 2, 1, 1, check_udt);
    // What a failed insert wrote into its working copy starts no other.
    if (kept != nullptr && rc != RC_OK)
        kept->discard();
    if (copy != nullptr)
        *copy = object;
    else if (kept == nullptr)
        MDscFree(object, 1);
    // Keys generated before a failure go with it under modes 0, 1 and 4.
    return end_call(rc, mode == 4 ? 0 : mode);
}

// The insertion path: the working copy goes to *copy (owned by the caller)
// when kept is null, else it is lent by *kept.
Rc resolve(const char *cls_in, const MDscEl *descr, short mode, short check_udt, MDscEl **copy, KeptDescr *kept,
           const std::string *current_project)
{
    if (copy != nullptr)
        *copy = nullptr;
    if (const Rc start = modify_start(cls_in != nullptr && descr != nullptr, mode, "DAPI_Modf_InsertObj"); start != RC_OK)
        return start;
    std::size_t count = 0;
    for (const MDscEl *e = descr; e->name != nullptr; ++e, ++count)
        if (const std::string_view name = trimmed_view(e->name); name == "ZZ_ID" || name == "DB_ZZ_ID") {
            mess_report("S-0605-TRANS-OBJECTIDININSERT", kAreaPirla);
            return RC_FAILED;
        }
    // The class, its attributes and the lengths are checked before any key
    // is generated: bad input leaves the masks as they were.
    const std::string cls = str_upper_trimmed(cls_in);
    if (known_class(cls, kAreaPirla) != RC_OK)
        return RC_FAILED;
    const std::shared_ptr<const ClassPlan> plan = class_plan(cls);
    // A kept insert of names met before makes its copy by their plan.
    if (CopyPlan &p = copy_plan(); kept != nullptr && !p.busy && plannable(*plan, count)) {
        p.busy = true;
        const Planned made = [&] {
            struct Release {
                CopyPlan &p;
                ~Release() { p.busy = false; }
            } release{p};
            if (!plan_fits(p, cls_in, plan, descr, count) && !make_caller_part(p, cls_in, plan, descr, count))
                return Planned{RC_OK, false, nullptr};
            return planned_copy(p, cls, descr, count, current_project, *kept);
        }();
        if (made.early)
            return made.rc;
        if (made.object != nullptr || made.rc != RC_OK)
            return insert_copy(cls, made.rc, made.object, mode, check_udt, nullptr, kept);
    }
    Work w;
    // Room for the attributes given and those filled below.
    w.reserve(count + 8 + plan->session_refs.size());
    for (const MDscEl *e = descr; e->name != nullptr; ++e) {
        std::string name = text_name(*e);
        const PlanAttr *a = plan->find(name);
        if (a == nullptr) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaPirla, 1, name.c_str());
            return RC_FAILED;
        }
        std::string value = e->value != nullptr ? value_text(*e) : std::string();
        if (type_is_text(a->type) && trimmed_view(value.c_str()).size() > static_cast<std::size_t>(a->length)) {
            return too_long(name, a->length);
        }
        if (Element *known = find(w, name))
            known->value = std::move(value);
        else
            w.push_back({std::move(name), std::move(value)});
    }
    Rc rc = generate_placeholders(cls, w, current_project);
    if (rc == RC_OK) {
        // A placeholder left on a key of the main identifier has no mask.
        const std::shared_ptr<const std::vector<std::string>> keys = api::kept_main_keys(cls);
        for (const std::string &k : *keys)
            if (Element *e = find(w, k);
                e != nullptr && !blank(e->value) && e->value[e->value.find_first_not_of(" \t")] == '&') {
                mess_report("W-1013-COMM-FINDNOMASK", kAreaPirla, 2, cls.c_str(), k.c_str());
                rc = RC_FAILED;
                break;
            }
    }
    if (rc == RC_OK) {
        for (const char *k : kUpperKeys)
            if (Element *e = find(w, k))
                str_upper_in_place(e->value);
        if (plan->has_revision) {
            if (plan->has_date_eff_thru) {
                Element *e = find(w, "DATE_EFF_THRU");
                if (e == nullptr || blank(e->value))
                    fill(w, "DATE_EFF_THRU", "FOREVER", true);
            }
            if (plan->has_date_eff_from)
                fill(w, "DATE_EFF_FROM", "", false);
        }
        if (plan->has_effc_to_date) {
            Element *e = find(w, "EFFC_TO_DATE");
            if (e == nullptr || blank(e->value))
                fill(w, "EFFC_TO_DATE", "FOREVER", true);
        }
        // Attributes that refer to the session's current user or project.
        for (const auto &[at, ref] : plan->session_refs) {
            const char *value = nullptr;
            if (ref == SessionRef::Project)
                value = current_project != nullptr ? current_project->c_str() : GetCurrentProject();
            else
                value = GetCurrentUser();
            if (value != nullptr && !blank(value))
                fill(w, plan->attrs[at].name, trimmed_view(value), false);
        }
        // The server's date as PRL_Query_DateTime gives it (with its check
        // of the session, which a lost connection fails).
        if (plan->has_create_date && need_session() == RC_OK)
            fill(w, "CREATE_DATE", server_date(), true);
        if (plan->has_reject_by)
            fill(w, "REJECT_BY", "", true);
        if (plan->has_reject_to)
            fill(w, "REJECT_TO", "", true);
    }
    MDscEl *object = nullptr;
    if (rc == RC_OK)
        object = kept != nullptr ? to_kept_mdsc(w, *kept) : to_mdsc(w);
    return insert_copy(cls, rc, object, mode, check_udt, copy, kept);
}

} // namespace

Rc insert_resolve(const char *cls, const MDscEl *descr, short mode, short check_udt, MDscEl **copy,
                  const std::string *current_project)
{
    return resolve(cls, descr, mode, check_udt, copy, nullptr, current_project);
}

Rc insert_resolve_kept(const char *cls, const MDscEl *descr, short mode, short check_udt, KeptDescr *copy,
                       const std::string *current_project)
{
    return resolve(cls, descr, mode, check_udt, nullptr, copy, current_project);
}

Rc insert_obj(const char *cls, const MDscEl *descr, short mode, short check_udt)
{
    KeptDescr copy;
    return insert_resolve_kept(cls, descr, mode, check_udt, &copy);
}

} // namespace api

namespace {

// The internal system id a placeholder names, copied by the text-output rule:
// 1; 5 for a placeholder the list lacks; 3 without a session or after
// S-0208-COMM-INVPARAM (both exports report under the older name).
int sys_id_of(const char *placeholder, char *buffer, int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (placeholder == nullptr || buffer == nullptr || needed == nullptr || length < 0)
        return rc_number(bad_param("DAPI_Modf_GetInternalSysID"));
    const std::string name = str_rtrimmed(placeholder);
    for (const auto &p : InternalSysIDList())
        if (p.first == name) {
            api::copy_out(p.second.c_str(), buffer, length, needed);
            return 1;
        }
    return 5;
}

} // namespace

VPDMAPI_EXPORT int DAPI_Modf_GetInternalSysID(const char *placeholder, char *buffer, short length, short *needed)
{
    int32_t need = 0;
    const int rc = sys_id_of(placeholder, buffer, length, needed != nullptr ? &need : nullptr);
    if (rc == 1)
        *needed = static_cast<short>(need);
    return rc;
}

VPDMAPI_EXPORT int PRL_SysIDGet(const char *placeholder, char *buffer, int32_t length, int32_t *needed)
{
    return sys_id_of(placeholder, buffer, length, needed);
}

VPDMAPI_EXPORT void DAPI_Modf_ReleaseInternalSysID(void)
{
    InternalSysIDList().clear();
}
