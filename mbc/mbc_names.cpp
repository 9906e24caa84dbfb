// mbc/mbc_names.cpp - the names setting and the names of a descriptor.
#include "mbc/mbc_names.h"

#include <cstring>

#include "core/mdsc.h"
#include "core/settings.h"

namespace mbc {

// Packs the two complex-name settings into one number, exact as 1 and loose as 2, so both give 3,
// and answers name questions about a descriptor, whose elements end at the first null name.
int names_setting()
{
    const ProcSettings *st = settings_get();
    return (st->complex_names_exact != 0 ? 1 : 0) | (st->complex_names_loose != 0 ? 2 : 0);
}

short index_of(const MDscEl *d, const char *name)
{
    short at = -1;
    MDscFindValue(d, name, &at);
    return at;
}

bool names_are(const MDscEl *d, const std::vector<std::string> &names)
{
    // After the loop i is the element count, so a descriptor that is only a prefix of names is
    // refused too; a null one matches just an empty list.
    std::size_t i = 0;
    for (; d != nullptr && d[i].name != nullptr; ++i)
        if (i == names.size() || std::strcmp(names[i].c_str(), d[i].name) != 0)
            return false;
    return i == names.size();
}

} // namespace mbc
