// cadbridge/cad_lookup.cpp - the object query and attribute reads that the
// bridge's look-ups share (cad_lookup.h).
#include "cadbridge/cad_lookup.h"

#include <cstdlib>
#include <vector>

namespace cad {

int ObjectQuery::run(const char *class_name, const Values &values)
{
    PRL_QueryClose(&query_);
    first_ = nullptr;
    return objects_of_values(class_name, values, &query_, &first_);
}

int objects_of_values(const char *class_name, const Values &values, ApiQueryHandle *query, ApiDescrHandle *first)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, "QUERY_CLASS", class_name);
    for (const auto &[name, value] : values)
        if (rc == 1)
            rc = PRL_DescrAddAttr(&d, name, value.c_str());
    if (rc == 1)
        rc = PRL_get_objects(d, query, first);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

int AreaQuery::run(const char *area_key)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, "AREA_KEY", area_key);
    if (rc == 1)
        rc = PRL_get_area(d, &query_, &row_);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

int32_t ObjectQuery::count() const
{
    int32_t n = 0;
    return query_ != nullptr && PRL_QueryGetCount(query_, &n) == 1 ? n : 0;
}

int read_attr(ApiDescrHandle row, const char *name, std::string &out, short size)
{
    // Most reads fit the stack buffer; longer fields get one on the heap.
    char local[kField + 1];
    std::vector<char> heap;
    const std::size_t n = static_cast<std::size_t>(size > 0 ? size : 1);
    char *buf = local;
    if (n > sizeof local) {
        heap.resize(n);
        buf = heap.data();
    }
    buf[0] = '\0';
    short needed = 0;
    const int rc = PRL_DescrGetAttr(row, name, buf, size, &needed);
    if (rc == 1)
        out.assign(rtrim(buf));
    else
        out.clear();
    return rc;
}

int effective_revision(const char *class_name, const char *key_name, const char *key, std::string &revision)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, key_name, key);
    char buf[kField] = "";
    int32_t needed = 0;
    if (rc == 1)
        rc = PRL_GetEffectiveRevision(class_name, d, buf, sizeof buf, &needed);
    if (d != nullptr)
        PRL_DescrFree(&d);
    if (rc == 1)
        revision = rtrim(buf);
    return rc;
}

short leading_int(const std::string &text)
{
    return static_cast<short>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace cad

namespace cad {

int object_of_values(int (*call)(const char *, ApiDescrHandle, short), const char *class_name, const Values &values,
                     short mode)
{
    ApiDescrHandle d = nullptr;
    int rc = 1;
    for (const auto &[name, value] : values)
        if (rc == 1)
            rc = PRL_DescrAddAttr(&d, name, value.c_str());
    if (rc == 1)
        rc = call(class_name, d, mode);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

} // namespace cad

namespace cad {

int ItemSons::run(const char *item_key, const char *revision)
{
    PRL_QueryClose(&query_);
    ApiDescrHandle d = nullptr;
    ApiDescrHandle first = nullptr;
    int rc = PRL_DescrAddAttr(&d, "ITEM_KEY", cstr(item_key));
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", cstr(revision));
    if (rc == 1)
        rc = PRL_get_item_sons(d, &query_, &first);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

int32_t ItemSons::count() const
{
    int32_t n = 0;
    return query_ != nullptr && PRL_QueryGetCount(query_, &n) == 1 ? n : 0;
}

} // namespace cad
