// cadbridge/cad_setting.cpp - setup values changed for one call
// (cad_setting.h).
#include "cadbridge/cad_setting.h"

#include <vector>

#include "cadbridge/cad_internal.h"

namespace cad {

SessionSetting::SessionSetting(const char *name, const char *read_class, const char *set_class, short size)
    : name_(name), set_class_(set_class)
{
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    short needed = 0;
    read_ = PRL_Get_Setup_val(name, read_class, buf.data(), size, &needed);
    if (read_ == 1)
        saved_ = rtrim(buf.data());
}

int SessionSetting::set(const char *value, bool same_first)
{
    if (same_first && read_ == 1 && !saved_.empty() && saved_[0] == value[0])
        return 1;
    const int rc = PRL_Set_Setup_val(name_.c_str(), set_class_.c_str(), value, 1, 0);
    // A value set without a value read before cannot be set back.
    changed_ = rc == 1 && read_ == 1;
    return rc;
}

int SessionSetting::restore()
{
    if (!changed_)
        return 1;
    changed_ = false;
    const int rc = PRL_Set_Setup_val(name_.c_str(), set_class_.c_str(), saved_.c_str(), 1, 0);
    if (rc != 1)
        debug("setting %s back failed (%d)\n", name_.c_str(), rc);
    return rc;
}

} // namespace cad
