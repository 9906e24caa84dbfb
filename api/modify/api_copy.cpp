// api/modify/api_copy.cpp - copies of stored objects: every object of a class that
// matches the caller's values is inserted again with new keys from the
// class's masks (its main identifier given placeholders "&1", "&2" ...,
// readable afterwards by placeholder), optionally with the link rows that
// reference it. Orders and route maps are copied with their instance and
// their map.
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/objects/classcopy.h"

using api::bad_param;
using api::kAreaPirla;
using api::NamedText;

namespace {

using Texts = std::vector<NamedText>;

using Owned = api::OwnedDescr;
using api::text_descr;

// The width of each text element of a copied row, wide enough for a date or
// number written into it.
constexpr std::size_t kWideText = 32;

void set(Texts &v, const std::string &name, const std::string &value)
{
    for (NamedText &t : v)
        if (t.name == name) {
            t.value = value;
            return;
        }
    v.push_back({name, value});
}

// The main identifier's attributes as placeholders "&1", "&2", ...
Texts placeholders(const std::string &cls)
{
    Texts out;
    char next = '1';
    for (const std::string &k : api::main_keys(cls))
        out.push_back({k, std::string("&") + next++});
    return out;
}

// A source row made ready for insertion: system identifiers and state
// fields cleared as for any new object.
Rc reset_row(const Texts &row, Texts *out)
{
    Owned d;
    d.d = text_descr(row, kWideText);
    if (d.d == nullptr || PRL_DescrReset(api::as_handle(d.d)) != 1)
        return RC_FAILED;
    *out = api::texts_of(d.d);
    return RC_OK;
}

// Inserts one copy (with its project link where the class has one) and,
// with refs, the link rows that reference the source.
Rc insert_copy(const std::string &cls, const Texts &source, const Texts &copy, short refs)
{
    Owned d;
    d.d = text_descr(copy, kWideText);
    if (d.d == nullptr)
        return RC_FAILED;
    MDscEl *written = nullptr;
    const std::string link = api::project_link_class(cls);
    Rc rc = link.empty() ? api::insert_resolve(cls.c_str(), d.d, 2, 1, &written)
                         : api::insert_and_link(cls, d.d, link, 2, 1, &written);
    if (rc == RC_OK && refs == 1) {
        Owned src, target;
        rc = api::typed_descr(cls, source, &src.d);
        Texts w = api::texts_of(written);
        if (rc == RC_OK)
            rc = api::typed_descr(cls, w, &target.d);
        if (rc == RC_OK)
            rc = CLASS_CopyWithReferences(cls.c_str(), cls.c_str(), src.d, target.d, 0, 0, 2);
    }
    MDscFree(written, 1);
    return rc;
}

// The rows to copy: every stored object whose attributes equal the values.
Rc source_rows(const std::string &cls, const MDscEl *descr, std::vector<Texts> *rows)
{
    if (api::known_class(cls, kAreaPirla) != RC_OK)
        return RC_FAILED;
    Owned where;
    Rc rc = api::typed_descr(cls, api::texts_of(descr), &where.d);
    if (rc == RC_OK)
        rc = api::select_rows(cls, where.d, rows);
    return rc;
}

} // namespace

VPDMAPI_EXPORT int PRL_CopyObject(const char *cls_in, ApiDescrHandle descr, short refs)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls_in == nullptr || descr == nullptr)
        return rc_number(bad_param("PRL_CopyObject"));
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    std::vector<Texts> rows;
    Rc rc = source_rows(cls, api::as_mdsc(descr), &rows);
    const Texts keys = placeholders(cls);
    for (const Texts &source : rows) {
        if (rc != RC_OK)
            break;
        Texts copy;
        rc = reset_row(source, &copy);
        for (const NamedText &k : keys)
            set(copy, k.name, k.value);
        if (rc == RC_OK)
            rc = insert_copy(cls, source, copy, refs);
    }
    if (rc == RC_OK)
        return PRL_CommitDB();
    PRL_RollBackDB();
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_CopyObjectEx(const char *cls_in, ApiDescrHandle descr, ApiDescrHandle new_values, short refs,
                                    short mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls_in == nullptr || descr == nullptr || !api::valid_mode(mode))
        return rc_number(bad_param("PRL_CopyObject"));
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    std::vector<Texts> rows;
    Rc rc = source_rows(cls, api::as_mdsc(descr), &rows);
    const Texts keys = placeholders(cls);
    const Texts overrides = api::texts_of(api::as_mdsc(new_values));
    if (rc == RC_OK && api::check_lengths(cls, overrides) != RC_OK)
        rc = RC_FAILED;
    for (const Texts &source : rows) {
        if (rc != RC_OK)
            break;
        Texts copy = source;
        for (const NamedText &k : keys)
            set(copy, k.name, k.value);
        for (const NamedText &o : overrides)
            set(copy, o.name, o.value);
        Texts ready;
        rc = reset_row(copy, &ready);
        if (rc != RC_OK)
            break;
        if (cls != "EO" && api::class_attr(cls, "EO_ID") != nullptr)
            set(ready, "EO_ID", "");
        if (cls == "EO")
            rc = api::create_eo(ready, &source, refs != 0 ? 1 : 2, 2, nullptr);
        else if (cls == "ROUTE")
            rc = api::create_route(ready, &source, 2, nullptr);
        else
            rc = insert_copy(cls, source, ready, refs);
    }
    return rc_number(api::end_call(rc, mode));
}
