// methods/admin/dflt_meth_log.cpp - the last-used defaults loaded at log-in.
#include "methods/admin/dflt_meth_log.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/recfile.h"
#include "core/result.h"
#include "core/trace.h"
#include "meta/catalogue/mdefaults.h"

namespace {

// The loading loop cuts the class out of a file name with the plain numbers 5 and 4, the lengths
// of these two texts, so changing either text means changing those numbers too.
constexpr const char *kPrefix = "last_";
constexpr const char *kSuffix = ".zuv";

std::string work_folder()
{
    std::vector<char> dir(4096, '\0');
    GetDirectoryName("VPDM_WRK_DIR", dir.data(), static_cast<int>(dir.size()));
    return dir.data();
}

} // namespace

std::string DFLT_LastUsedFileName(const std::string &classId)
{
    return kPrefix + classId + kSuffix;
}

Rc DFLT_SetDfltOnLog()
{
    TraceScope trace("DFLT_SetDfltOnLog");
    const std::string folder = work_folder();
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened yields an empty walk through ec, which ends as RC_NOT_FOUND
    // below.
    for (const auto &e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        const std::string name = e.path().filename().string();
        const std::size_t p = std::char_traits<char>::length(kPrefix), s = std::char_traits<char>::length(kSuffix);
        // The strict comparison demands at least one character of class: "last_.zuv" has 9
        // characters, exactly 5 + 4, and is passed over.
        if (name.size() > p + s && name.compare(0, p, kPrefix) == 0 && name.compare(name.size() - s, s, kSuffix) == 0)
            names.push_back(name);
    }
    if (names.empty())
        return RC_NOT_FOUND;
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(names.begin(), names.end());
    Rc rc = RC_NOT_FOUND;
    for (const std::string &name : names) {
        const std::string cls = name.substr(5, name.size() - 5 - 4);
        // The name is appended without a separator, so the folder text has to end in one.
        const Rc one = DFLT_SetFromFile((folder + name).c_str(), cls.c_str());
        if (one == RC_NOT_FOUND)
            continue;
        if (one != RC_OK)
            return one;
        rc = RC_OK;
    }
    return rc;
}

Rc METH_DFLT_SetDfltOnLog(MethCtx *, uint16_t)
{
    return DFLT_SetDfltOnLog();
}
