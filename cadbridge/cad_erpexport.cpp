// cadbridge/cad_erpexport.cpp - the hand-over of an item revision and its
// bill of material to the ERP through the API library's transfer, and its
// flat variant that collects the attribute names one call at a time.
//
// A flat call outside its sequence (an index other than 1 with none open,
// another count than the sequence's) is refused with 0; an index above the
// count is ignored and answers 1, with or without a sequence open.
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

// Descriptors released on every path.
struct Descrs : NonCopyable {
    ApiDescrHandle options = nullptr, attrs = nullptr;
    Descrs() = default;
    ~Descrs()
    {
        if (options != nullptr)
            PRL_DescrFree(&options);
        if (attrs != nullptr)
            PRL_DescrFree(&attrs);
    }
};

struct NameSequence {
    bool open = false;
    short count = 0;
    std::vector<std::string> names;
};

NameSequence &names_sequence()
{
    static NameSequence s;
    return s;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_ExportToVesk(const char *item_key, const char *revision, const char *effective_date,
                                         const char *max_levels, const char *const *attrs)
{
    const cad::Scope scope("CAD_ExportToVesk");
    if (item_key == nullptr || revision == nullptr || effective_date == nullptr || max_levels == nullptr)
        return scope.exit(3);
    PRL_MsgClearIntBuffer();
    cad::ObjectQuery item;
    int rc = item.run("ITEM", {{"ITEM_KEY", item_key}, {"REVISION", revision}});
    if (rc == 1) {
        Descrs d;
        rc = PRL_DescrAddAttr(&d.options, "EFFECTIVE_DATE", effective_date);
        if (rc == 1)
            rc = PRL_DescrAddAttr(&d.options, "MAX_LEVELS", max_levels);
        for (const char *const *a = attrs; a != nullptr && *a != nullptr && rc == 1; ++a)
            rc = PRL_DescrAddAttr(&d.attrs, *a, *a);
        if (rc == 1)
            rc = PRL_ExtractToVesk(*item.handle(), d.options, d.attrs);
    }
    if (rc != 1)
        CAD_MsgDisplay();
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_ExportToVeskVB(const char *item_key, const char *revision, const char *effective_date,
                                           const char *max_levels, const char *attr, short index, short count)
{
    NameSequence &s = names_sequence();
    if (index > count)
        return 1; // beyond the list: ignored, an open sequence goes on
    if (index == 1) {
        s = NameSequence{};
        s.open = true;
        s.count = count;
        s.names.resize(static_cast<std::size_t>(count));
    }
    if (!s.open || index < 1 || count != s.count || attr == nullptr) {
        cad::debug("CAD_ExportToVeskVB Error: name %d of %d outside a sequence\n", index, count);
        return 0;
    }
    s.names[static_cast<std::size_t>(index - 1)] = attr;
    if (index != s.count)
        return 1;
    const NameSequence done = std::move(s);
    s = NameSequence{};
    std::vector<const char *> list;
    for (const std::string &n : done.names)
        list.push_back(n.c_str());
    list.push_back(nullptr);
    return CAD_ExportToVesk(item_key, revision, effective_date, max_levels, list.data());
}
