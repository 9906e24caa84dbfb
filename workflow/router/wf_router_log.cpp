// workflow/router/wf_router_log.cpp - the service's log-line writer.
#include "workflow/router/wf_router_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/privfile.h"
#include "workflow/router/wf_router.h"

// Builds the path of a file in the work folder, where the configured folder goes before
// VPDM_WRK_DIR, and appends entries to such files; each entry opens and closes its file, so no
// handle is kept between calls.
std::string WFR_WorkPath(const char *file)
{
    const char *dir = std::getenv("VPDM_WRK_DIR");
    std::string folder = WFR_Config().folder;
    if (folder.empty() && dir != nullptr)
        folder = dir;
    if (folder.empty())
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    return folder + file;
}

void EWFD_WriteLog(const char *file, std::initializer_list<std::string> texts, bool time_stamp)
{
    const std::string path = WFR_WorkPath(file);
    if (path.empty())
        return;
    FILE *f = private_fopen(path.c_str(), "a");
    if (f == nullptr)
        return;
    std::vector<std::string> t(texts);
    // Pads with empty strings or cuts to five, so that t[0] to t[4] exist for the formats below:
    // two texts leave three empty ones.
    t.resize(5);
    if (time_stamp) {
        const std::time_t now = std::time(nullptr);
        char stamp[64] = {};
        ctime_r(&now, stamp);
        std::fprintf(f, "\n%s\n%s %s %s %s %s\n", stamp, t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
                     t[4].c_str());
    } else {
        std::fprintf(f, "%s %s %s %s %s\n", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str());
    }
    std::fflush(f);
    std::fclose(f);
}
