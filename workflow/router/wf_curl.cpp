// wf_curl.cpp - libcurl opened and its calls bound on first use.
#include "workflow/router/wf_curl.h"

#include <dlfcn.h>

namespace {

constexpr const char *kLibrary = "libcurl.so.4";

template <typename F> bool bind(void *library, const char *name, F &call)
{
    call = reinterpret_cast<F>(::dlsym(library, name));
    return call != nullptr;
}

const WfCurlCalls *load()
{
    void *library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static WfCurlCalls calls{};
    const bool bound = bind(library, "curl_easy_init", calls.easy_init) &&
        bind(library, "curl_easy_setopt", calls.easy_setopt) &&
        bind(library, "curl_easy_perform", calls.easy_perform) &&
        bind(library, "curl_easy_strerror", calls.easy_strerror) &&
        bind(library, "curl_easy_cleanup", calls.easy_cleanup) &&
        bind(library, "curl_slist_append", calls.slist_append) &&
        bind(library, "curl_slist_free_all", calls.slist_free_all);
    return bound ? &calls : nullptr;
}

} // namespace

const WfCurlCalls *wf_curl()
{
    static const WfCurlCalls *const calls = load();
    return calls;
}
