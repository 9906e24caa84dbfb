// workflow/router/wf_curl.h - the libcurl calls of the mail submission,
// bound the first time a mail goes out by SMTP.
//
// The library is opened by its run-time name only then, so that a program
// that sends no SMTP mail (every worker run without mail) neither loads
// libcurl and what it stands on nor pays for their start-up. It stays loaded
// for the life of the process.
#pragma once

#include <curl/curl.h>

struct WfCurlCalls {
    CURL *(*easy_init)();
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...);
    CURLcode (*easy_perform)(CURL *);
    const char *(*easy_strerror)(CURLcode);
    void (*easy_cleanup)(CURL *);
    curl_slist *(*slist_append)(curl_slist *, const char *);
    void (*slist_free_all)(curl_slist *);
};

// The calls, bound once per process; nullptr when the library or one of its
// calls cannot be found.
[[nodiscard]] const WfCurlCalls *wf_curl();
