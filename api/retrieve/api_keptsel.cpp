// api/retrieve/api_keptsel.cpp - the kept class selects of the retrievals.
#include "api/retrieve/api_keptsel.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "db/fsql_sqlda.h"
#include "db/session.h"

namespace api {

namespace {

constexpr std::size_t kMaxKept = 256;

struct KeptSelects {
    unsigned long generation = 0;
    std::string user;
    std::unordered_map<std::string, std::unique_ptr<KeptSelect>> entries;
};

// The kept selects, emptied first when the descriptions were read anew or
// another user is logged in since they were kept.
KeptSelects &kept()
{
    static KeptSelects k;
    const char *user = GetCurrentUser();
    if (user == nullptr)
        user = "";
    if (k.generation != fsql_description_generation() || k.user != user) {
        k.entries.clear();
        k.generation = fsql_description_generation();
        k.user = user;
    }
    return k;
}

} // namespace

const KeptSelect *kept_select(const std::string &key)
{
    KeptSelects &k = kept();
    const auto it = k.entries.find(key);
    return it == k.entries.end() ? nullptr : it->second.get();
}

const KeptSelect *keep_select(const std::string &key, const char *statement, MDscEl *classes)
{
    auto entry = std::make_unique<KeptSelect>();
    entry->classes.reset(classes);
    entry->statement = statement;
    KeptSelects &k = kept();
    if (k.entries.size() >= kMaxKept)
        k.entries.clear();
    const KeptSelect *out = entry.get();
    k.entries.insert_or_assign(key, std::move(entry));
    return out;
}

} // namespace api
