// api/session/api_window.cpp - the library's side of its window part: loading
// libvpdmapi_kit.so from the library's own folder on first need, once per
// process, and closing its windows on disconnect.
#include "api/api_window.h"

#include "api/api_common.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

struct WindowPart {
    bool tried = false;                  // loading was tried (once per process)
    const ApiWindowPart *part = nullptr; // loaded
    bool open = false;                   // its windows can be shown
};

WindowPart &window_state()
{
    static WindowPart state;
    return state;
}

// The folder of the file this code was loaded from (the library's).
std::string own_folder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&own_folder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    const std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

const ApiWindowPart *load_window_part()
{
    const std::string path = own_folder() + "/" + kApiWindowFile;
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return nullptr;
    }
    using Entry = const ApiWindowPart *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(lib, kApiWindowEntry));
    const ApiWindowPart *part = entry != nullptr ? entry() : nullptr;
    if (part == nullptr || part->version != kApiWindowVersion) {
        std::fprintf(stderr, "%s: not the window part of this library\n", path.c_str());
        return nullptr;
    }
    return part;
}

} // namespace

namespace api {

const ApiWindowPart *window_part()
{
    if (headless())
        return nullptr;
    WindowPart &w = window_state();
    if (!w.tried) {
        w.tried = true;
        w.part = load_window_part();
    }
    if (w.part != nullptr && !w.open)
        w.open = w.part->open() == 1;
    return w.open ? w.part : nullptr;
}

const ApiWindowPart *open_window_part()
{
    const WindowPart &w = window_state();
    return w.open ? w.part : nullptr;
}

void close_window_part()
{
    WindowPart &w = window_state();
    if (w.open)
        w.part->close();
    w.open = false;
}

} // namespace api
