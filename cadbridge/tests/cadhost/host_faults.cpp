// cadhost/host_faults.cpp - a folder listing that fails, as a broken disk
// or a network share that went away makes it fail: while the environment
// variable CADHOST_LISTING_FAILS is set and not empty (a script sets it
// with "@env CADHOST_LISTING_FAILS 1" and clears it with "@unsetenv"),
// every directory read of the process, the library's among them, ends
// with EIO. The host exports its own readdir for this, which the library
// binds before the C library's.
#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

extern "C" struct dirent *readdir(DIR *dir)
{
    using Readdir = struct dirent *(*)(DIR *);
    static const auto next = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    const char *fails = std::getenv("CADHOST_LISTING_FAILS");
    if (next == nullptr || (fails != nullptr && *fails != '\0')) {
        errno = EIO;
        return nullptr;
    }
    return next(dir);
}
