// cadbridge/cad_userproj.cpp - the projects a user may work in, as a
// null-terminated vector of texts, asked for also before any session.
//
// Without a session the call logs in as the workflow user through the
// installation's gateway password (the API library reads it from its
// protected file; no password passes through the bridge) and undoes its own
// connection and log-in on every path; an open session is used and kept.
// The trace is always written.
#include <cstdlib>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;

constexpr std::size_t kMaxUserName = 32; // USERS.USER_NAME

// Debug output on for the call, the caller's switch put back after it.
class DebugOn : NonCopyable {
public:
    DebugOn() : saved_(cad::state().debug) { cad::state().debug = 1; }
    ~DebugOn() { cad::state().debug = saved_; }

private:
    int saved_;
};

// The connection and log-in this call made itself, undone when it goes.
class OwnSession : NonCopyable {
public:
    OwnSession() = default;
    ~OwnSession()
    {
        if (logged_in)
            PRL_Logout(); // the disconnect follows regardless
        if (connected)
            PRL_Disconnect();
    }
    bool connected = false;
    bool logged_in = false;
};

int fail(const char *trace, int rc)
{
    debug("CAD_GetUserPrjVector Error: %s\n", trace);
    return rc;
}

// Fills the vector from the query's rows; 1 or the failing step's code.
int fill_vector(cad::ObjectQuery &q, int32_t *count, char ***vector)
{
    const int32_t rows = q.count();
    if (count != nullptr)
        *count = rows;
    *vector = static_cast<char **>(std::calloc(static_cast<std::size_t>(rows) + 1, sizeof(char *)));
    if (*vector == nullptr)
        return fail("Unable to allocate memory for pointers array.", 3);
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = q.row(i);
        short needed = 0;
        int rc = row != nullptr ? PRL_DescrGetAttrLen(row, "PROJECT_ID", &needed) : 3;
        if (rc != 1)
            return fail("Unable to get length of project id.", rc);
        const std::size_t size = static_cast<std::size_t>(needed > 0 ? needed : 0) + 1;
        char *text = static_cast<char *>(std::calloc(size, 1));
        if (text == nullptr)
            return fail("Unable to allocate memory for project id.", 3);
        (*vector)[i] = text;
        rc = PRL_DescrGetAttr(row, "PROJECT_ID", text, static_cast<short>(size), &needed);
        if (rc != 1)
            return fail("Unable to retrieve project id.", rc);
        text[cad::rtrim(text).size()] = '\0';
    }
    return 1;
}

int user_projects(const char *user, int32_t *count, char ***vector, const char *application)
{
    if (user == nullptr || vector == nullptr)
        return fail("no user or vector given.", 3);
    if (std::strlen(user) > kMaxUserName)
        return fail("user name longer than 32 characters.", 3);
    OwnSession own;
    if (PRL_IsConnected(0) == 0) {
        const int rc = PRL_ConnectDefault(cad::cstr(application));
        if (rc != 1)
            return fail("Unable to connect to data base.", rc);
        own.connected = true;
    }
    if (PRL_IsLoggedIn(0) == 0) {
        const int rc = PRL_LoginGateway("");
        if (rc != 1) {
            CAD_MsgDisplay();
            return fail("Unable to login.", rc);
        }
        own.logged_in = true;
    }
    PRL_MsgSetNotifyFlag(0);
    int type = 0;
    CAD_GetUserMaxType(user, &type);
    // The query takes "*" and "?" as wildcards: a pattern names no user and
    // gets no project, as an unknown user does, instead of the projects of
    // every user it matches.
    cad::ObjectQuery q;
    int rc = 5;
    if (type == 7)
        rc = q.run("PROJECT", {});
    else if (cad::exact_value(user))
        rc = q.run("USER_PROJECT", {{"USER_NAME", user}});
    if (rc == 5) {
        *vector = static_cast<char **>(std::calloc(1, sizeof(char *)));
        return *vector != nullptr ? 1 : fail("Unable to allocate memory for pointers array.", 3);
    }
    if (rc != 1)
        return fail("Unable to perform user projects query.", rc);
    const int filled = fill_vector(q, count, vector);
    if (filled != 1)
        CAD_FreeUserPrjVector(vector);
    return filled;
}

} // namespace

CADBRIDGE_EXPORT void CAD_FreeUserPrjVector(char ***vector)
{
    debug("CAD_FreeUserPrjVector Entry.\n");
    if (vector != nullptr && *vector != nullptr) {
        for (char **p = *vector; *p != nullptr; ++p)
            std::free(*p);
        std::free(*vector);
        *vector = nullptr;
    }
    debug("CAD_FreeUserPrjVector Exit.\n");
}

CADBRIDGE_EXPORT Status CAD_GetUserPrjVector(const char *user, int32_t *count, char ***vector,
                                             const char *application)
{
    const DebugOn trace;
    debug("CAD_GetUserPrjVector Entry: User (%s).\n", cad::cstr(user));
    if (vector != nullptr)
        *vector = nullptr;
    if (count != nullptr)
        *count = 0;
    const int rc = user_projects(user, count, vector, application);
    debug("CAD_GetUserPrjVector Exit: return code (%d)\n", rc);
    return rc;
}
