// platform/erp/erp_lib.cpp - loading the ERP's export library by name.
#include "platform/erp/erp_lib.h"

#include <dlfcn.h>

#include <cstdlib>

std::string erp_lib_name()
{
    const char *env = std::getenv("VPDM_ERP_LIB");
    // A variable that is set but empty counts as not set.
    return env && *env ? std::string(env) : std::string("libvpdm_exp.so");
}

void *erp_lib_open(const std::string &name, std::string &error)
{
    error.clear();
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving others loaded afterwards.
    void *handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() may return null, which a std::string cannot take.
        const char *why = ::dlerror();
        error = why ? why : "cannot be loaded";
    }
    return handle;
}

void *erp_lib_symbol(void *handle, const char *name)
{
    if (!handle || !name)
        return nullptr;
    ::dlerror();
    return ::dlsym(handle, name);
}

void erp_lib_close(void *handle)
{
    if (handle)
        ::dlclose(handle);
}
