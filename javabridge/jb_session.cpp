// javabridge/jb_session.cpp - the session natives of ZUV_Gateway.DB.
//
// The log-in goes through the gateway user "VPDM_GATEWAY" with the
// installation's gateway password (PRL_LoginGateway: the password never
// reaches this library), then switches to the named user with that user's
// stored password. Without a usable gateway password nobody logs in.
#include <cstdlib>
#include <string>
#include <vector>

#include "ZUV_Gateway_DB.h"
#include "api/vpdmapi.h"
#include "core/secret_text.h"
#include "javabridge/jb_env.h"
#include "javabridge/jb_session.h"
#include "javabridge/jb_text.h"

namespace jb {

namespace {

constexpr const char *kServiceUser = "WF_DEMON";

// The stored password of a user, decoded; the look-up's code.
int user_password(const std::string &user, std::string &password)
{
    ApiDescrHandle keys = nullptr;
    int rc = PRL_DescrAddAttr(&keys, "QUERY_CLASS", "USERS");
    if (rc == 1)
        rc = PRL_DescrAddAttr(&keys, "USER_NAME", user.c_str());
    ApiQueryHandle q = nullptr;
    ApiDescrHandle row = nullptr;
    if (rc == 1)
        rc = PRL_get_objects(keys, &q, &row);
    PRL_DescrFree(&keys);
    char stored[50] = {};
    if (rc == 1)
        rc = PRL_DescrGetAttr(row, "PASSWORD", stored, sizeof stored, nullptr);
    PRL_QueryClose(&q);
    if (rc == 1) {
        char plain[50] = {};
        rc = PRL_PswdDecodeUser(user.c_str(), stored, plain, sizeof plain, nullptr);
        password = plain;
        volatile char *p = plain;
        for (char &c : stored)
            c = 0;
        for (std::size_t i = 0; i < sizeof plain; ++i)
            p[i] = 0;
    }
    return rc;
}

} // namespace

std::string pool_project()
{
    char value[50] = {};
    short got = 0;
    if (PRL_Get_Setup_val("POOL_PROJ", "*", value, sizeof value, &got) != 1)
        return std::string();
    return trimmed(value);
}

// Set whatever the log-in gave, and whatever these give: the caller answers
// with the log-in's own result.
void erp_session_settings()
{
    (void)PRL_SetDateFormat("YYYYMMDD");
    (void)PRL_Set_Setup_val("CONNECT_ERP", "*", "1", 1, 0);
}

int login(const std::string &user, const std::string &project)
{
    int rc = PRL_LoginGateway(project.c_str());
    const bool service = user == kServiceUser;
    if (!(service && !project.empty())) {
        std::string proj = project;
        if (rc == 1 && proj.empty())
            proj = pool_project();
        std::string password;
        if (rc == 1 && !service)
            rc = user_password(user, password);
        if (rc == 1) {
            (void)PRL_Logout(); // the log-in that follows gives the result
            rc = service ? PRL_LoginGateway(proj.c_str()) : PRL_Login(user.c_str(), password.c_str(), proj.c_str());
        }
        secret_wipe(password);
    }
    erp_session_settings();
    return rc;
}

int date_time(JNIEnv *env, jobject holder)
{
    char date[21] = {}, time[21] = {};
    const int rc = PRL_Query_DateTime(date, sizeof date, nullptr, time, sizeof time, nullptr);
    if (rc == 1) { // a holder without these fields is left as it is
        set_string_field(env, holder, "date", date);
        set_string_field(env, holder, "time", time);
    }
    return rc;
}

std::string joined_messages()
{
    short line = 0;
    int32_t total = 0;
    PRL_MsgGetBufferLength(&line, &total);
    std::string out;
    if (line > 0 && total > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(total) + 1, '\0');
        short got_line = 0;
        int32_t got_total = 0;
        PRL_MsgGetBuffer(buffer.data(), total, &got_line, &got_total);
        const int32_t end = got_total < total ? got_total : total;
        for (int32_t at = 0; at < end; at += line) {
            const char *slot = buffer.data() + at;
            std::size_t n = 0;
            while (n < static_cast<std::size_t>(line) && at + static_cast<int32_t>(n) < end && slot[n] != '\0')
                ++n;
            out.append(slot, n);
            out += '\n';
        }
    }
    PRL_MsgClearIntBuffer();
    return out;
}

} // namespace jb

using namespace jb;

extern "C" {

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1Connect(JNIEnv *env, jclass, jstring text, jstring app)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> t = text_of(env, text), a = text_of(env, app);
        return jshort(PRL_Connect(t ? t->c_str() : nullptr, a ? a->c_str() : nullptr));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1ConnectDefault(JNIEnv *env, jclass, jstring app)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> a = text_of(env, app);
        return jshort(PRL_ConnectDefault(a ? a->c_str() : nullptr));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1Disconnect(JNIEnv *env, jclass)
{
    return guarded(env, jshort(1), [&] {
        PRL_Disconnect();
        return jshort(1);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1Login(JNIEnv *env, jclass, jstring user, jstring project)
{
    return guarded(env, jshort(3), [&] {
        return jshort(login(trimmed(text_or_empty(env, user)), trimmed(text_or_empty(env, project))));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1Logout(JNIEnv *env, jclass)
{
    return guarded(env, jshort(3), [] { return jshort(PRL_Logout()); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1ChangeProject(JNIEnv *env, jclass, jstring project)
{
    return guarded(env, jshort(3), [&] {
        std::string proj = trimmed(text_or_empty(env, project));
        if (proj.empty())
            proj = pool_project();
        char current[50] = {};
        int rc = PRL_GetCurrentProject(current, sizeof current, nullptr);
        if (rc == 1 && trimmed(current) != proj) {
            rc = PRL_ChangeProject(proj.c_str());
            erp_session_settings();
        }
        return jshort(rc);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1CommitDB(JNIEnv *env, jclass)
{
    return guarded(env, jshort(3), [] { return jshort(PRL_CommitDB()); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1RollBackDB(JNIEnv *env, jclass)
{
    return guarded(env, jshort(3), [] { return jshort(PRL_RollBackDB()); });
}

JNIEXPORT jstring JNICALL Java_ZUV_1Gateway_DB_PRL_1GetEnv(JNIEnv *env, jclass, jstring name)
{
    return guarded(env, jstring(nullptr), [&]() -> jstring {
        const std::optional<std::string> n = text_of(env, name);
        const char *value = n ? std::getenv(n->c_str()) : nullptr;
        return value != nullptr ? java_text(env, value) : nullptr;
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_DB_PRL_1GetDateTime(JNIEnv *env, jclass, jobject holder)
{
    return guarded(env, jshort(3), [&] { return jshort(date_time(env, holder)); });
}

JNIEXPORT jstring JNICALL Java_ZUV_1Gateway_DB_PRL_1Decod(JNIEnv *env, jclass, jstring text)
{
    return guarded(env, jstring(nullptr), [&]() -> jstring {
        const std::optional<std::string> t = text_of(env, text);
        if (!t)
            return nullptr;
        char out[256] = {};
        int32_t needed = 0;
        if (PRL_Decode(t->c_str(), 255, &needed, out) != 1)
            return nullptr;
        return java_text(env, out);
    });
}

JNIEXPORT jstring JNICALL Java_ZUV_1Gateway_DB_PRL_1GetSetup(JNIEnv *env, jclass, jstring name)
{
    return guarded(env, jstring(nullptr), [&]() -> jstring {
        const std::optional<std::string> n = text_of(env, name);
        char value[70] = {};
        short got = 0;
        if (!n || PRL_Get_Setup_val(n->c_str(), "*", value, sizeof value, &got) != 1)
            value[0] = '\0';
        return java_text(env, value);
    });
}

JNIEXPORT jstring JNICALL Java_ZUV_1Gateway_DB_getErrorMessages(JNIEnv *env, jclass)
{
    return guarded(env, jstring(nullptr), [&] { return java_text(env, joined_messages().c_str()); });
}

} // extern "C"
