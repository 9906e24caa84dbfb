// api/api_common.cpp - parameter reports, the text-output rule, session tests
// and the trace of the API library.
#include "api/api_common.h"

#include <cstdlib>
#include <cstring>

#include "core/mess.h"
#include "core/trace.h"
#include "db/prl_session.h"

namespace api {

Reported bad_param(const char *export_name, const char *area)
{
    // The 1 is the number of texts that follow for the message; too_long passes 2.
    return mess_report("S-0208-COMM-INVPARAM", area, 1, export_name);
}

Reported no_memory(const char *area)
{
    return mess_report("S-0200-COMM-NOMEMORY", area);
}

Reported too_long(const std::string &name, long length, const char *area)
{
    const std::string most = std::to_string(length) + " characters";
    return mess_report("S-0218-COMM-TOO_LONG_STRING", area, 2, name.c_str(), most.c_str());
}

// With the text "ABCDE" and length 4, *needed becomes 6 and the buffer gets "ABC" and a NUL. A
// null buffer is no error, so a caller can ask for the size first.
Rc DAPI_CopyStrToBuf(const char *text, char *buffer, int32_t length, int32_t *needed)
{
    const std::size_t n = text != nullptr ? std::strlen(text) : 0;
    if (needed != nullptr)
        *needed = static_cast<int32_t>(n + 1);
    if (buffer == nullptr || length <= 0)
        return RC_OK;
    const std::size_t m = std::min(n, static_cast<std::size_t>(length - 1));
    if (m > 0)
        std::memcpy(buffer, text, m);
    buffer[m] = '\0';
    return RC_OK;
}

Rc need_connection()
{
    return prl_sess_connected(1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc need_session()
{
    // The connection is tested first, so the log-in test runs only when there is one.
    if (prl_sess_connected(1) != RC_OK)
        return RC_FAILED;
    return prl_sess_logged_in(1) == 1 ? RC_OK : RC_FAILED;
}

void trace(const char *export_name, const char *step, const char *what, const char *v1, const char *v2)
{
    // Leaves before the name is built, so a switched-off trace costs little.
    if (!spec_debug_enabled())
        return;
    const std::string name = std::string(export_name) + "()";
    spec_debug_log(kTraceFile, name.c_str(), step, what, v1 != nullptr ? v1 : "", v2 != nullptr ? v2 : "");
}

bool headless()
{
    const char *forced = std::getenv("VPDM_HEADLESS");
    // Only the variable's presence counts: an empty value or "0" forces it too.
    if (forced != nullptr)
        return true;
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty text counts as unset; one non-empty value is enough for a
    // display.
    return (x == nullptr || *x == '\0') && (w == nullptr || *w == '\0');
}

} // namespace api
