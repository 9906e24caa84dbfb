// db/objins_class.cpp - the catalogue answers of inserts, per class (see
// objins_class.h).
#include "db/objins_class.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "core/rescache.h"

namespace {

struct Kept {
    std::string cls;
    std::shared_ptr<InsertClass> answers;
};

// The classes inserted into last, the newest first.
struct KeptClasses {
    uint64_t discards = 0;
    std::vector<Kept> all;
};

constexpr std::size_t kMaxClasses = 16;

KeptClasses &kept()
{
    static KeptClasses k;
    if (k.discards != RsrcDiscardCount()) {
        k.all.clear();
        k.discards = RsrcDiscardCount();
    }
    return k;
}

} // namespace

std::shared_ptr<InsertClass> insert_class_kept(const std::string &cls)
{
    KeptClasses &k = kept();
    for (const Kept &entry : k.all)
        if (entry.cls == cls)
            return entry.answers;
    return nullptr;
}

std::shared_ptr<InsertClass> insert_class_entry(const std::string &cls)
{
    if (std::shared_ptr<InsertClass> found = insert_class_kept(cls))
        return found;
    KeptClasses &k = kept();
    if (k.all.size() >= kMaxClasses)
        k.all.pop_back();
    k.all.insert(k.all.begin(), Kept{cls, std::make_shared<InsertClass>()});
    return k.all.front().answers;
}
