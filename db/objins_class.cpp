// db/objins_class.cpp - the catalogue answers of inserts, per class (see
// objins_class.h).
#include "db/objins_class.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "core/rescache_derived.h"

namespace {

struct Kept {
    std::string cls;
    std::shared_ptr<InsertClass> answers;
};

constexpr std::size_t kMaxClasses = 16;

// The classes inserted into last, the newest first.
std::vector<Kept> &kept()
{
    static RsrcRecent<Kept> k;
    return k.values();
}

} // namespace

std::shared_ptr<InsertClass> insert_class_kept(const std::string &cls)
{
    for (const Kept &entry : kept())
        if (entry.cls == cls)
            return entry.answers;
    return nullptr;
}

std::shared_ptr<InsertClass> insert_class_entry(const std::string &cls)
{
    if (std::shared_ptr<InsertClass> found = insert_class_kept(cls))
        return found;
    std::vector<Kept> &all = kept();
    if (all.size() >= kMaxClasses)
        all.pop_back();
    all.insert(all.begin(), Kept{cls, std::make_shared<InsertClass>()});
    return all.front().answers;
}
