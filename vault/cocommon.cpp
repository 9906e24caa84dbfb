// vault/cocommon.cpp - helpers of the check-out and check-in engine.
#include "vault/cocommon.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "meta/methods/meth_services.h"
#include "meta/objects/linkmdsc.h"
#include "meta/query/linkdescr.h"
#include "vault/vault_util.h"

namespace co {

std::string text(const MDscEl *d, const char *name)
{
    return vaultutil::text(d, name);
}
bool has(const MDscEl *d, const char *name)
{
    return d && vaultutil::has(d, name);
}
short get_short(const MDscEl *d, const char *name, short def)
{
    return vaultutil::short_of(d, name, def);
}

Rc set_short(MDscEl *d, const char *name, short value)
{
    int16_t v = value;
    return MDscSetValueType(d, name, KDT_SHORT_TYPE, 0, &v) == RC_OK ? RC_OK : RC_FAILED;
}

Rc set_long(MDscEl *d, const char *name, int32_t value)
{
    return MDscSetValueType(d, name, KDT_LONG_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
}

Rc set_text(MDscEl *d, const char *name, const char *value)
{
    return MDscSetValueType(d, name, KDT_STR_TYPE, 0, value ? value : "") == RC_OK ? RC_OK : RC_FAILED;
}

Rc row_copy(Array *a, int32_t i, MDscOwner &out)
{
    out.reset();
    return ArrayCopyFromRow(a, i, out.out(), 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

Rc array_like(const MDscEl *layout, Array **out, int32_t rows)
{
    *out = nullptr;
    MDscOwner copy;
    if (MDscCreateMDsc(copy.out(), 0, 0, nullptr, layout) != RC_OK)
        return RC_FAILED;
    ArrayOwner made;
    if (ArrayCreateAdv(&made.a, copy.d, 0, 1, nullptr, rows, 0) != RC_OK)
        return RC_FAILED;
    *out = made.release();
    return RC_OK;
}

Rc ident_of(const char *cls, const MDscEl *object, MDscOwner &key)
{
    key.reset();
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; key.d[i].name; ++i)
        if (!has(object, key.d[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, key.d[i].name, cls);
    return MDscCopyValues(key.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
}

namespace {

// The element names of a class's main identifier as MDscCreateIdentObj makes
// them, by the class name as asked, while no metadata entry was discarded.
// A class whose identifier could not be made is not kept, so that the next
// call asks (and reports) again.
RsrcDerived<std::vector<std::string>> &kept_ident_names()
{
    static RsrcDerived<std::vector<std::string>> kept(256);
    return kept;
}

[[nodiscard]] bool read_ident_names(const char *cls, std::vector<std::string> &names)
{
    names.clear();
    MDscOwner key;
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 0, &block, cls, 0) != RC_OK)
        return false;
    for (short i = 0; key.d[i].name; ++i)
        names.emplace_back(key.d[i].name);
    return true;
}

bool holds_all(const std::vector<std::string> &names, const MDscEl *object)
{
    for (const std::string &name : names)
        if (!has(object, name.c_str()))
            return false;
    return true;
}

} // namespace

bool holds_ident(const char *cls, const MDscEl *object)
{
    std::vector<std::string> names;
    if (cls == nullptr)
        return read_ident_names(cls, names) && holds_all(names, object);
    RsrcDerived<std::vector<std::string>> &kept = kept_ident_names();
    if (const std::vector<std::string> *held = kept.find(cls))
        return holds_all(*held, object);
    const uint64_t discards = RsrcDiscardCount();
    if (!read_ident_names(cls, names))
        return false;
    // Kept only when the read itself discarded nothing it may have used.
    if (RsrcDiscardCount() == discards)
        return holds_all(kept.keep(cls, std::move(names)), object);
    return holds_all(names, object);
}

bool row_selected(Array *a, int32_t i)
{
    short field = -1;
    const void *mark = ArrayFindValue(a, i, "ZZ_SEL_MARK", &field);
    if (field < 0 || !mark || *static_cast<const int16_t *>(mark) != 1)
        return false;
    const void *upd = ArrayFindValue(a, i, "ZZ_UPDATE_ROW", &field);
    return !(field >= 0 && upd && *static_cast<const int16_t *>(upd) == 3);
}

bool has_revision_ident(const char *cls)
{
    MDscOwner key;
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 0, &block, cls, 0) != RC_OK)
        return false;
    return has(key.d, "REVISION");
}

bool session_may_ask()
{
    return ECOM_CheckInteractive() == 1;
}

Rc full_record(const char *cls, MDscOwner &out)
{
    out.reset();
    void *block = nullptr;
    // Its names in one block: the class's record is copied from the layout the
    // descriptor builder keeps for it, names and all, in place of one copy a name.
    if (MDscCreateDBObj(out.out(), MDSC_NAMES_IN_BLOCK, 1, &block, 1, cls) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    return RC_OK;
}

Rc select_equal(const char *cls, const MDscEl *key, const MDscEl *select, Array **out, short flags)
{
    *out = nullptr;
    MDscOwner layout, where;
    if (!select) {
        void *block = nullptr;
        if (MDscCreateDBObj(layout.out(), 0, 0, &block, 1, cls) != RC_OK)
            return RC_FAILED;
        select = layout.d;
    }
    if (MDscCreateMDsc(where.out(), 0, 1, nullptr, key) != RC_OK || MDscCopyValues(where.d, key, 0) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    Rc rc = ETRN_SelectFromClass(cls, where.d, select, OPEN_FLEXIBLE, &found.a, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                                 flags);
    if (rc == RC_OK && (!found.a || found.a->row_count == 0))
        rc = RC_NOT_FOUND;
    if (rc == RC_OK)
        *out = found.release();
    return rc;
}

Rc select_equal_if_any(const char *cls, const MDscEl *key, const MDscEl *select, Array **out, short flags)
{
    const Rc rc = select_equal(cls, key, select, out, flags);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

bool MemberRef::has(const char *obj_attr) const
{
    for (const std::string &a : obj_attrs)
        if (a == obj_attr)
            return true;
    return false;
}

namespace {

// The answers of link_members while a LinkMembersKept lives, by link class.
struct KeptMembers {
    int scopes = 0;
    std::map<std::string, std::vector<MemberRef>> by_class;
};

KeptMembers &kept_members()
{
    static KeptMembers kept;
    return kept;
}

// The members of the link class as its link descriptor gives them.
[[nodiscard]] Rc read_link_members(const char *link_class, std::vector<MemberRef> &out)
{
    out.clear();
    LinkDescr *ld = nullptr;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld, &count) != RC_OK)
        return RC_FAILED;
    std::unique_ptr<LinkDescr[]> hold(ld);
    for (short i = 0; i < count; ++i) {
        if (ld[i].member_no < 0)
            continue;
        MemberRef m;
        m.alias = "M" + std::to_string(ld[i].member_no + 1);
        char cls[33] = "";
        if (DQUR_GetClassByBasicAlias(link_class, ld, count, m.alias.c_str(), cls) != RC_OK)
            return RC_FAILED;
        m.cls = str_rtrimmed(cls);
        MDscOwner from, to;
        if (DCOM_MDscCreateRefFromTo(from.out(), to.out(), 0, ld, count, link_class, m.alias.c_str()) != RC_OK)
            return RC_FAILED;
        for (short k = 0; from.d[k].name && to.d[k].name; ++k) {
            m.link_attrs.push_back(from.d[k].name);
            m.obj_attrs.push_back(to.d[k].name);
        }
        to.reset();
        out.push_back(std::move(m));
    }
    return RC_OK;
}

} // namespace

LinkMembersKept::LinkMembersKept()
{
    ++kept_members().scopes;
}

LinkMembersKept::~LinkMembersKept()
{
    KeptMembers &kept = kept_members();
    if (--kept.scopes == 0)
        kept.by_class.clear();
}

Rc link_members(const char *link_class, std::vector<MemberRef> &out)
{
    KeptMembers &kept = kept_members();
    if (kept.scopes == 0 || link_class == nullptr)
        return read_link_members(link_class, out);
    const std::string name = str_rtrimmed(link_class);
    if (const auto known = kept.by_class.find(name); known != kept.by_class.end()) {
        out = known->second;
        return RC_OK;
    }
    const Rc rc = read_link_members(link_class, out);
    if (rc == RC_OK)
        kept.by_class.emplace(name, out);
    return rc;
}

bool kept_link_members(const char *link_class, std::vector<MemberRef> &out)
{
    const KeptMembers &kept = kept_members();
    if (kept.scopes == 0 || link_class == nullptr)
        return false;
    const auto known = kept.by_class.find(str_rtrimmed(link_class));
    if (known == kept.by_class.end())
        return false;
    out = known->second;
    return true;
}

const MemberRef *member_by_alias(const std::vector<MemberRef> &members, const char *alias)
{
    const std::string a = str_rtrimmed(alias ? alias : "");
    for (const MemberRef &m : members)
        if (m.alias == a)
            return &m;
    return nullptr;
}

Rc link_member(const char *link_class, const char *alias, MemberRef &out)
{
    std::vector<MemberRef> all;
    if (link_members(link_class, all) != RC_OK)
        return RC_FAILED;
    if (const MemberRef *m = member_by_alias(all, alias)) {
        out = *m;
        return RC_OK;
    }
    return mess_report("S-0029-INV_LINK_CLASS", "Copy Links", 1, link_class);
}

namespace {
// Elements named names, typed as cls's attributes, values taken from the
// source's elements named src (by position).
[[nodiscard]] Rc typed_copy(const char *cls, const std::vector<std::string> &names, const std::vector<std::string> &src,
                            const MDscEl *source, MDscOwner &out)
{
    out.reset();
    std::vector<const char *> list;
    for (const std::string &n : names)
        list.push_back(n.c_str());
    void *block = nullptr;
    if (MDscCreateDBObj_Part(out.out(), 0, 1, &block, cls, static_cast<short>(list.size()), list.data()) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    for (std::size_t i = 0; i < names.size(); ++i) {
        short at = -1, to_at = -1;
        MDscFindValue(source, src[i].c_str(), &at);
        MDscFindValue(out.d, names[i].c_str(), &to_at);
        if (at < 0 || to_at < 0)
            continue;
        if (!source[at].value)
            continue;
        if (MDscSetValueTypeN(out.d, to_at, source[at].type, 0, source[at].value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}
} // namespace

Rc ref_values(const char *link_class, const MemberRef &m, const MDscEl *object, MDscOwner &out)
{
    return typed_copy(link_class, m.link_attrs, m.obj_attrs, object, out);
}

Rc member_key(const char *, const MemberRef &m, const MDscEl *link_row, MDscOwner &out)
{
    return typed_copy(m.cls.c_str(), m.obj_attrs, m.link_attrs, link_row, out);
}

Rc union_of(const MDscEl *d1, const MDscEl *d2, MDscOwner &out)
{
    out.reset();
    for (const MDscEl *d : {d1, d2})
        for (short i = 0; d && d[i].name; ++i) {
            if (has(out.d, d[i].name))
                continue;
            if (MDscAddEl(out.out(), 1, d[i].name, d[i].type, d[i].length, 0, d[i].value) != RC_OK)
                return RC_FAILED;
        }
    return RC_OK;
}

void progress(const char *eo, const char *t1, const char *t2, const char *t3, const char *t4, const char *t5)
{
    if (!eo || !*eo || !spec_debug_enabled())
        return;
    spec_debug_log(eo, t1, t2, t3, t4, t5);
}

} // namespace co
