// api/modify/api_qmodify.cpp - changes to every object a query selects: delete
// them, give them the same new values, link every object of one selection to
// every object of another through a link class, or remove those links. The
// query runs over a private clone of the caller's select set; each change
// goes through the one-object operations in one transaction.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "api/query/api_qtypes.h"
#include "api/api_query.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objins.h"
#include "mbc/mbc_findno.h"
#include "meta/catalogue/catalogue.h"

using api::bad_param;
using api::kAreaPirla;
using api::NamedText;
using api::text_descr;

namespace {

using Texts = std::vector<NamedText>;

using Owned = api::OwnedDescr;

std::string class_of(const QBLSelectSet *set)
{
    return set != nullptr && set->tableNameStr != nullptr ? str_uppered(str_rtrimmed(set->tableNameStr)) : std::string();
}

Reported no_class(const char *name)
{
    return mess_report("S-0127-NO-CLASS-NAME", kAreaPirla, 1, name);
}

const NamedText *named(const Texts &v, const std::string &name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return &t;
    return nullptr;
}

// The rows of the set's query, the given fields only: over a clone with the
// alias "TRG" when it has none, authorisation left to each change. 1 (rows
// may be none) or the failure.
Rc query_rows(const QBLSelectSet *set, const std::vector<std::string> &fields, std::vector<Texts> *out)
{
    out->clear();
    QBLSelectSet *clone = nullptr;
    QBLControlSet *ctl = nullptr;
    ApiDescrHandle names = nullptr;
    ApiQueryHandle result = nullptr;
    int rc = PRL_CloneQBLSelectSet(&clone, set);
    // The clone's copies of the caller's fields, conditions and sort fields
    // are freed here with it.
    MDscEl *cloned_fields = rc == 1 ? clone->fieldsMdscAr : nullptr;
    if (rc == 1 && (clone->tableAliasStr == nullptr || str_rtrimmed(clone->tableAliasStr).empty()))
        rc = Set_Slct_tableAliasStr(clone, "TRG");
    std::vector<std::string> wanted = fields;
    // Sort fields must be among the selected ones.
    for (const MDscEl *e = set->sortFieldsMdscAr; e != nullptr && e->name != nullptr; ++e)
        if (std::find(wanted.begin(), wanted.end(), str_uppered(str_rtrimmed(e->name))) == wanted.end())
            wanted.push_back(str_uppered(str_rtrimmed(e->name)));
    for (const std::string &f : wanted)
        if (rc == 1)
            rc = PRL_DescrAddAttr(&names, f.c_str(), nullptr);
    if (rc == 1)
        rc = Set_Slct_fieldsMdscAr(clone, names);
    if (rc == 1)
        rc = PRL_CloneQBLDfltControlSet(&ctl);
    if (rc == 1) {
        ctl->commit_sign_flg = 0;
        ctl->ignore_authorization_flg = 1;
        ctl->not_link_flg = 0;
        ctl->sql_report_flg = 0;
        ctl->resolve_UDtp = 0;
        ctl->file_output_flg = 0;
        ctl->max_rows = 0;
        ctl->active_version_flg = 0;
        ctl->not_case_sensitive_flg = 0;
        ctl->add_auth_cond_flg = 0;
        ctl->rev_control = 0;
        Set_Ctrl_file_name_str(ctl, "");
        Set_Ctrl_query_title_str(ctl, "");
        Set_Ctrl_version_date(ctl, "");
        rc = PRL_QueryByData(clone, ctl, &result);
        if (rc == 5)
            rc = 1;
    }
    for (ApiDescrHandle row = rc == 1 && result != nullptr ? PRL_GoFirst(result) : nullptr; row != nullptr;
         row = PRL_GoNext(result))
        out->push_back(api::texts_of(api::as_mdsc(row)));
    PRL_QueryClose(&result);
    PRL_FreeQBLControlSet(&ctl);
    if (clone != nullptr) {
        MDscFree(cloned_fields, 1);
        MDscFree(clone->sortFieldsMdscAr, 1);
        PRL_FreeQBLCondArr(&clone->condAr);
    }
    PRL_FreeQBLSelectSet(&clone);
    if (names != nullptr)
        PRL_DescrFree(&names);
    return rc_from_number(rc);
}

// Commits the caller's pending work where the mode asks it: 1, or the
// commit's failure.
[[nodiscard]] Rc commit_pending(short mode)
{
    if ((mode == 1 || mode == 3) && FSQL_GetTransState() != TRANS_IDLE)
        return trans_commit();
    return RC_OK;
}

// One member of a link class: its link attributes and the attributes of the
// member class they take their values from.
struct Member {
    short group = -1;
    std::vector<std::pair<std::string, std::string>> attrs; // link attribute, member attribute
};

// The first member of cls in link whose reference group differs from skip.
Rc member_of(const std::string &link, const std::string &cls, short skip, Member *out, bool report = true)
{
    std::map<short, Member> groups;
    for (const ClassAttr *a : api::class_attributes(link))
        if (str_rtrimmed(a->CLASS_REFERENCE) == cls && !str_rtrimmed(a->ATTR_REFERENCE).empty()) {
            Member &m = groups[a->ATTR_REF_GROUP];
            m.group = a->ATTR_REF_GROUP;
            m.attrs.emplace_back(str_rtrimmed(a->ATTR_NAME), str_rtrimmed(a->ATTR_REFERENCE));
        }
    for (const auto &[group, m] : groups)
        if (group != skip) {
            *out = m;
            return RC_OK;
        }
    if (report)
        mess_report("E-6101-TOP-REFERENCE_NOT_CORRECT", kAreaPirla, 2, cls.c_str(), link.c_str());
    return RC_FAILED;
}

// The link class between two classes: the first link class referencing the
// first class that has a member of each (two members for one class).
std::string find_link_class(const std::string &c1, const std::string &c2)
{
    char found[64] = "";
    std::vector<std::string> candidates;
    if (EMET_FindLinkClass(c1.c_str(), c2.c_str(), found) == RC_OK)
        candidates.push_back(str_rtrimmed(found));
    ClassRefRec *list = nullptr;
    int16_t count = 0;
    if (referencing_classes(c1.c_str(), &list, &count) == RC_OK)
        for (int i = 0; i < count; ++i)
            if (is_link_class(list[i].CLASS_ID))
                candidates.push_back(str_rtrimmed(list[i].CLASS_ID));
    delete[] list;
    for (const std::string &link : candidates) {
        Member m1, m2;
        if (member_of(link, c1, -1, &m1, false) == RC_OK && member_of(link, c2, m1.group, &m2, false) == RC_OK)
            return link;
    }
    return std::string();
}

std::vector<std::string> member_fields(const Member &m)
{
    std::vector<std::string> f;
    for (const auto &[link_attr, attr] : m.attrs)
        if (std::find(f.begin(), f.end(), attr) == f.end())
            f.push_back(attr);
    return f;
}

void fill_member(Texts &row, const Member &m, const Texts &source)
{
    for (const auto &[link_attr, attr] : m.attrs)
        if (const NamedText *t = named(source, attr))
            row.push_back({link_attr, t->value});
}

// Both selections, their link class and its two members. 1, or 3 reported.
Rc link_setup(const QBLSelectSet *first, const QBLSelectSet *second, const char *link_class, const char *name,
              std::string *link, Member *m1, Member *m2, std::vector<Texts> *rows1, std::vector<Texts> *rows2)
{
    const std::string c1 = class_of(first), c2 = class_of(second);
    if (c1.empty() || c2.empty())
        return no_class(name);
    if (link_class != nullptr && !str_rtrimmed(link_class).empty()) {
        *link = str_uppered(str_rtrimmed(link_class));
    } else {
        *link = find_link_class(c1, c2);
        if (link->empty()) {
            mess_report("E-6101-TOP-REFERENCE_NOT_CORRECT", kAreaPirla, 2, c1.c_str(), c2.c_str());
            return RC_FAILED;
        }
    }
    if (api::known_class(*link, kAreaPirla) != RC_OK)
        return RC_FAILED;
    Rc rc = member_of(*link, c1, -1, m1);
    if (rc == RC_OK)
        rc = member_of(*link, c2, m1->group, m2);
    if (rc == RC_OK)
        rc = query_rows(first, member_fields(*m1), rows1);
    if (rc == RC_OK)
        rc = query_rows(second, member_fields(*m2), rows2);
    return rc;
}

// The members and rows of a link export (link_setup) once a session stands.
struct LinkCall {
    std::string link;
    Member m1, m2;
    std::vector<Texts> rows1, rows2;
};

Rc start_link_call(QBLSelectSet *first, QBLSelectSet *second, const char *link_class, const char *fn, LinkCall &c)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    return link_setup(first, second, link_class, fn, &c.link, &c.m1, &c.m2, &c.rows1, &c.rows2);
}

bool product_structure_link(const std::string &link)
{
    IdentRec *ident = nullptr;
    return get_main_ident(link.c_str(), &ident) == RC_OK && ident != nullptr && ident->LINK_TYPE == 2;
}

} // namespace

VPDMAPI_EXPORT int PRL_DeleteObject(QBLSelectSet *set, short mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    const std::string cls = class_of(set);
    if (cls.empty())
        return rc_number(no_class("PRL_DeleteObject"));
    if (!api::valid_mode(mode))
        return rc_number(bad_param("PRL_DeleteObject"));
    if (commit_pending(mode) != RC_OK)
        return 3;
    std::vector<Texts> rows;
    Rc rc = query_rows(set, {"ZZ_ID", "DB_ZZ_ID"}, &rows);
    if (rc != RC_OK)
        return 3;
    for (const Texts &row : rows) {
        Owned d;
        d.d = text_descr({*named(row, "ZZ_ID"), *named(row, "DB_ZZ_ID")});
        rc = d.d != nullptr ? api::delete_one(cls.c_str(), d.d, 2, 2) : RC_FAILED;
        if (rc != RC_OK)
            break;
    }
    return rc_number(api::end_call(rc, mode, true));
}

VPDMAPI_EXPORT int PRL_UpdateObject(QBLSelectSet *set, ApiDescrHandle new_values, short mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    const std::string cls = class_of(set);
    const MDscEl *values = api::as_mdsc(new_values);
    if (cls.empty() || values == nullptr)
        return rc_number(no_class("PRL_UpdateObject"));
    if (!api::valid_mode(mode))
        return rc_number(bad_param("PRL_UpdateObject"));
    if (commit_pending(mode) != RC_OK)
        return 3;
    const Texts given = api::texts_of(values);
    bool whole_id = true;
    const std::vector<std::string> keys = api::main_keys(cls);
    for (const std::string &k : keys)
        whole_id = whole_id && named(given, k) != nullptr;
    if ((named(given, "ZZ_ID") != nullptr && named(given, "DB_ZZ_ID") != nullptr) || (!keys.empty() && whole_id)) {
        mess_report("E-0423-API-ID_IN_UPD_FLD_DESCR", api::kAreaVpdm);
        return 3;
    }
    Texts changes;
    for (const NamedText &t : given)
        if (api::class_attr(cls, t.name) != nullptr && t.name != "ZZ_ID" && t.name != "DB_ZZ_ID")
            changes.push_back(t);
    std::vector<Texts> rows;
    Rc rc = query_rows(set, {"ZZ_ID", "DB_ZZ_ID"}, &rows);
    if (rc != RC_OK)
        return 3;
    for (const Texts &row : rows) {
        Texts upd = {*named(row, "ZZ_ID"), *named(row, "DB_ZZ_ID")};
        upd.insert(upd.end(), changes.begin(), changes.end());
        Owned d;
        d.d = text_descr(upd);
        if (d.d == nullptr)
            rc = RC_FAILED;
        else if (cls == "EO")
            rc = api::update_eo(d.d, 2);
        else
            rc = api::update_one(cls.c_str(), d.d, 3, 2);
        if (rc != RC_OK)
            break;
    }
    return rc_number(api::end_call(rc, mode, true));
}

VPDMAPI_EXPORT int PRL_LinkObject(QBLSelectSet *first, QBLSelectSet *second, const char *link_class,
                                  ApiDescrHandle extra)
{
    LinkCall call;
    Rc rc = start_link_call(first, second, link_class, "PRL_LinkObject", call);
    if (rc != RC_OK)
        return rc_number(rc);
    auto &[link, m1, m2, rows1, rows2] = call;
    const Texts extras = api::texts_of(api::as_mdsc(extra));
    const bool structure = product_structure_link(link);
    for (const Texts &r1 : rows1) {
        for (const Texts &r2 : rows2) {
            Texts row;
            fill_member(row, m1, r1);
            fill_member(row, m2, r2);
            for (const NamedText &e : extras)
                if (named(row, e.name) == nullptr && api::class_attr(link, e.name) != nullptr)
                    row.push_back(e);
            if (structure && named(row, "FIND_NO") == nullptr) {
                Owned values, found;
                values.d = text_descr(row);
                short has_values = 0;
                if (MBC_Get_FindNo(link.c_str(), values.d, &found.d, &has_values) == RC_OK && has_values == 1 &&
                    found.d != nullptr && found.d[0].name != nullptr)
                    row.push_back({"FIND_NO", api::value_text(found.d[0])});
            }
            Owned d;
            rc = api::typed_descr(link, row, &d.d);
            if (rc == RC_OK)
                rc = ETRN_InsertObj(link.c_str(), d.d, 1, 2, 1, 1, 1);
            if (rc != RC_OK)
                break;
        }
        if (rc != RC_OK)
            break;
    }
    return rc_number(api::end_call(rc, 1));
}

VPDMAPI_EXPORT int PRL_UnlinkObject(QBLSelectSet *first, QBLSelectSet *second, const char *link_class)
{
    LinkCall call;
    Rc rc = start_link_call(first, second, link_class, "PRL_UnlinkObject", call);
    if (rc != RC_OK)
        return rc_number(rc);
    auto &[link, m1, m2, rows1, rows2] = call;
    // The link key: what the two members give of the main identifier.
    bool partial = false;
    std::vector<std::string> key;
    for (const std::string &k : api::main_keys(link)) {
        bool given = false;
        for (const Member *m : {&m1, &m2})
            for (const auto &[link_attr, attr] : m->attrs)
                given = given || link_attr == k;
        if (given)
            key.push_back(k);
        else
            partial = true;
    }
    for (const Texts &r1 : rows1) {
        for (const Texts &r2 : rows2) {
            Texts row, cond;
            fill_member(row, m1, r1);
            fill_member(row, m2, r2);
            for (const std::string &k : key) {
                const NamedText *t = named(row, k);
                cond.push_back({k, t != nullptr ? t->value : std::string()});
            }
            Owned d;
            d.d = text_descr(cond);
            if (d.d == nullptr)
                rc = RC_FAILED;
            else if (partial)
                rc = rc_from_number(PRL_DelObjByAttrib(link.c_str(), api::as_handle(d.d), 0, 2));
            else
                rc = api::delete_one(link.c_str(), d.d, 2, 2);
            if (rc != RC_OK)
                break;
        }
        if (rc != RC_OK)
            break;
    }
    return rc_number(api::end_call(rc, 1));
}
