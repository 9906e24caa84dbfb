// api/api_common.h - what the exports of the API library share inside it:
// the export marker, the parameter report, the text-output rule, the session
// tests and the "api.log" trace. Not installed; callers see vpdmapi.h only.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <new>
#include <string>

// The hook variables and the display sets are declared for C++ by the core
// and the GUI (core/mess.h, core/console.h, gui/kit/kit_display.h).
#define VPDMAPI_INTERNAL_BUILD
#include "api/vpdmapi.h"

// Gives a function default visibility and C linkage; the sources are built
// with -fvisibility=hidden and the version script lists every such name.
#define VPDMAPI_EXPORT extern "C" __attribute__((visibility("default")))

struct MDscEl;
struct Array;

namespace api {

inline constexpr const char *kAreaPirla = "PIRLA API";
inline constexpr const char *kAreaVpdm = "VPDM API";
inline constexpr const char *kAreaQuery = "API QUERY";
inline constexpr const char *kTraceFile = "api.log";

// Reports S-0208-COMM-INVPARAM with the refusing export's name; gives RC_FAILED.
Reported bad_param(const char *export_name, const char *area = kAreaPirla);
// Reports S-0200-COMM-NOMEMORY; gives RC_FAILED.
Reported no_memory(const char *area = kAreaPirla);
// A new empty structure handed to the caller of export fn: 1, or 3 after
// S-0208 (no out given) or S-0200 (no memory).
template <typename T>
int new_for_caller(T **out, const char *fn)
{
    if (out == nullptr)
        return rc_number(bad_param(fn));
    *out = new (std::nothrow) T{};
    return *out == nullptr ? rc_number(no_memory()) : 1;
}
// Reports S-0218-COMM-TOO_LONG_STRING naming the attribute (or text) and the
// most characters it takes ("32 characters"); gives RC_FAILED.
Reported too_long(const std::string &name, long length, const char *area = kAreaPirla);

// The text-output rule, the common copy of a text result into a caller's
// buffer: *needed (when given) is the text's length plus one; with a buffer
// of positive length at most length - 1 characters and a NUL are copied. A
// missing text counts as empty. Always 1; copy_out is the same for callers
// that need no result.
Rc DAPI_CopyStrToBuf(const char *text, char *buffer, int32_t length, int32_t *needed);
inline void copy_out(const char *text, char *buffer, int32_t length, int32_t *needed)
{
    (void)DAPI_CopyStrToBuf(text, buffer, length, needed);
}

// The connection and log-in tests with reports: 1, or 3 after
// S-0012-API-NOT_CONNECTED / S-0013-API-NOT_LOGIN.
Rc need_session();
Rc need_connection();

// One "api.log" line "<export>() <step> <what> <v1> <v2>" when
// "VPDM_SPEC_DEBUG" is exactly "Y" or "y". Never give it a password or a
// connection text.
void trace(const char *export_name, const char *step, const char *what, const char *v1 = "", const char *v2 = "");

// True when the process has no display to open windows on: neither DISPLAY
// nor WAYLAND_DISPLAY is set, or VPDM_HEADLESS is.
bool headless();

// Display hooks (api_hooks.cpp). On connect every hook the host left empty
// gets the library's routine: the GUI set with a display (it loads the
// window part when it first needs a window), else the set of a process
// without a display (standard error, never standard input; questions answer
// no or cancel). The host's hooks are kept and given back on disconnect.
void install_default_hooks();
void restore_host_hooks();
// Empties the hooks and forgets the host's (tests: a fresh process).
void clear_hooks();
// Closes the windows of the window part when it is open (api_window.cpp).
void close_window_part();

// The query-handle registry (api_query.cpp).
bool registry_knows_row(const MDscEl *row);
void registry_clear();
// True when the result (never read) is registered; *flags (when given) gets
// its flags word.
bool registry_knows_result(const Array *result, uint32_t *flags);
// Unregisters the result of a row descriptor where nothing is left to decide:
// one that is not registered (or no descriptor) is left as it is.
void registry_forget(const MDscEl *row);

// Ends a call's transaction after its failure, which is the call's result:
// the rows rolled back and the vault's files put back (a failed undo is
// reported there, E-1036).
void end_transaction_after_failure();
// The position of the attribute name in the descriptor as MDscFindValue
// finds it, or -1. A walk over a registered result reads the same
// attributes in the same order row after row: the position after the last
// one found is tried first.
[[nodiscard]] short registry_attr_index(const MDscEl *d, const char *name);

// Resets the manual check-out state and the new-revision switch.
void reset_checkout_state();
// Frees the manual check-out list unless the caller holds it (api_vault.cpp).
void reset_manual_list();
// The work the workflow calls leave until the caller's commit (an order's
// area removed after its final rejection), done or dropped (api_wf_common.cpp).
void workflow_after_commit();
void workflow_after_rollback();

} // namespace api
