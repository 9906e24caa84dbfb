// reports/api_binding.cpp - the API library bound at run time, the user's
// data sources.
#include "reports/api_binding.h"

#include "reports/rw_files.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include "api/vpdmapi.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char *kApplication = "PIRLARW";
// Longer than any password form of the library (which refuses a longer one).
constexpr std::size_t kLongestForm = 64;

void *g_library = nullptr;
std::string g_library_path;
std::string g_error;
std::string g_login_failure;

void *bind(const char *name)
{
    if (g_library == nullptr) {
        if (!g_library_path.empty()) {
            g_library = ::dlopen(g_library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        } else {
            g_library = ::dlopen("libvpdmapi.so", RTLD_NOW | RTLD_LOCAL);
            if (g_library == nullptr)
                g_library = ::dlopen((rw_program_dir() + "../lib/libvpdmapi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (g_library == nullptr) {
            const char *e = ::dlerror();
            g_error = std::string("libvpdmapi.so: ") + (e != nullptr ? e : "cannot be loaded");
            return nullptr;
        }
    }
    void *f = ::dlsym(g_library, name);
    if (f == nullptr)
        g_error = std::string("libvpdmapi.so has no function ") + name;
    return f;
}

// Binds an export once per process and per library.
template <typename F> F *function(const char *name, F **slot)
{
    if (*slot == nullptr)
        *slot = reinterpret_cast<F *>(bind(name));
    return *slot;
}

decltype(&PRL_Connect) g_connect = nullptr;
decltype(&PRL_ConnectDefault) g_connect_default = nullptr;
decltype(&PRL_Login) g_login = nullptr;
decltype(&PRL_VerifyLogin) g_verify_login = nullptr;
decltype(&PRL_MsgGetBuffer) g_msg_buffer = nullptr;
decltype(&PRL_MsgClearIntBuffer) g_msg_clear = nullptr;
decltype(&PRL_Decode) g_decode = nullptr;
decltype(&PRL_PswdDecode) g_pswd_decode = nullptr;
decltype(&PRL_PswdDecodeUser) g_pswd_decode_user = nullptr;
decltype(&PRL_FileCopy2Dir) g_file_copy = nullptr;
decltype(&PRL_Logout) g_logout = nullptr;
decltype(&PRL_Disconnect) g_disconnect = nullptr;

} // namespace

const std::string &rw_api_error()
{
    return g_error;
}

void rw_api_set_library(const std::string &path)
{
    if (g_library != nullptr)
        ::dlclose(g_library);
    g_library = nullptr;
    g_library_path = path;
    g_connect = nullptr;
    g_connect_default = nullptr;
    g_login = nullptr;
    g_verify_login = nullptr;
    g_msg_buffer = nullptr;
    g_msg_clear = nullptr;
    g_decode = nullptr;
    g_pswd_decode = nullptr;
    g_pswd_decode_user = nullptr;
    g_file_copy = nullptr;
    g_logout = nullptr;
    g_disconnect = nullptr;
}

namespace mdlAPI {

bool IsDsnForDb(const std::string &dsn, const std::string &value, bool by_server)
{
    const bool server = by_server || !rw().InformixDsn;
    bool found = false;
    for (const auto &source : rw_data_sources()) {
        const std::string &compared = server ? source.server : source.database;
        if (!rw_iequals(source.name, dsn) || !rw_iequals(compared, value))
            continue;
        found = true;
        if (rw_iends_with(source.driver, "sqlsrv32.dll"))
            rw().UpperCaseSql = true;
    }
    return found;
}

std::string FindDsnForDb(const std::string &value)
{
    std::string name;
    for (const auto &source : rw_data_sources())
        if (rw_iequals(rw().InformixDsn ? source.database : source.server, value))
            name = source.name;
    return name;
}

namespace {

template <typename Call> std::string decode(Call call)
{
    std::vector<char> buffer(100, '\0');
    int32_t needed = 0;
    if (call(buffer.data(), static_cast<int32_t>(buffer.size()), &needed) != 1 || needed < 1 ||
        needed > static_cast<int32_t>(buffer.size()))
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(needed - 1));
}

} // namespace

std::string DecodeText(const std::string &scrambled)
{
    auto *f = function("PRL_Decode", &g_decode);
    if (f == nullptr)
        return {};
    return decode([&](char *b, int32_t n, int32_t *needed) { return f(scrambled.c_str(), n, needed, b) & 0xffff; });
}

std::string DecodePswd(const std::string &scrambled)
{
    auto *f = function("PRL_PswdDecode", &g_pswd_decode);
    if (f == nullptr)
        return {};
    return decode([&](char *b, int32_t n, int32_t *needed) { return f(scrambled.c_str(), b, n, needed) & 0xffff; });
}

std::string DecodeUserPswd(const std::string &user, const std::string &stored)
{
    auto *f = function("PRL_PswdDecodeUser", &g_pswd_decode_user);
    if (f == nullptr)
        return {};
    return decode(
        [&](char *b, int32_t n, int32_t *needed) { return f(user.c_str(), stored.c_str(), b, n, needed) & 0xffff; });
}

namespace {

// The password of the interface file's user. The client writes the user's
// row as it is stored, so its PASSWORD is the stored form, keyed by the
// user's name; a bridge hands over the transport form. Either form decodes
// to some text, so the one the library accepts for the user is taken; when
// neither is accepted the stored form's text goes to the log-in, which
// then says why it refuses.
// Both forms are texts of the column's width over an alphabet that holds the
// blank, and the file's reader trims its values: a form that began with
// blanks reaches here without them. So the form is also tried with blanks
// put back in front, as long as the library still takes it for a form.
std::string login_password(const std::string &user, const std::string &form)
{
    auto *verify = function("PRL_VerifyLogin", &g_verify_login);
    std::string chosen;
    // True when the text tried decodes to a password the library accepts;
    // decoded tells whether it decoded at all (a text longer than the
    // library's forms does not).
    const auto accepted = [&](const std::string &tried, bool &decoded) {
        decoded = false;
        for (const std::string &c : {DecodeUserPswd(user, tried), DecodePswd(tried)}) {
            if (c.empty())
                continue;
            decoded = true;
            if (chosen.empty())
                chosen = c;
            if (verify != nullptr && (verify(user.c_str(), c.c_str()) & 0xffff) == 1) {
                chosen = c;
                return true;
            }
        }
        return false;
    };
    std::string tried = form;
    bool decoded = true;
    while (!accepted(tried, decoded) && decoded && verify != nullptr && tried.size() < kLongestForm)
        tried.insert(0, 1, ' ');
    // A refused candidate's message is no reason of the log-in's.
    if (auto *clear = function("PRL_MsgClearIntBuffer", &g_msg_clear); clear != nullptr && verify != nullptr)
        clear();
    return chosen;
}

// The library's messages of the last call, one line each, blanks squeezed
// at the ends.
std::string library_messages()
{
    auto *read = function("PRL_MsgGetBuffer", &g_msg_buffer);
    if (read == nullptr)
        return {};
    short line = 0;
    int32_t total = 0;
    read(nullptr, 0, &line, &total);
    if (line <= 0 || total <= 0)
        return {};
    std::vector<char> lines(static_cast<std::size_t>(total), '\0');
    read(lines.data(), total, &line, &total);
    std::string text;
    for (std::size_t at = 0; at + static_cast<std::size_t>(line) <= lines.size(); at += static_cast<std::size_t>(line)) {
        std::string one(lines.data() + at, strnlen(lines.data() + at, static_cast<std::size_t>(line)));
        one = rw_trim(one);
        if (!one.empty())
            text += (text.empty() ? "" : " ") + one;
    }
    return text;
}

} // namespace

const std::string &LoginFailure()
{
    return g_login_failure;
}

int ConnectZuvApi()
{
    g_login_failure.clear();
    auto *connect = function("PRL_Connect", &g_connect);
    if (connect == nullptr)
        return kRwApiUnbound;
    int r = connect(rw().ZuvConnectText.c_str(), kApplication) & 0xffff;
    if (r != 1) {
        if (auto *fallback = function("PRL_ConnectDefault", &g_connect_default); fallback != nullptr)
            r = fallback(kApplication) & 0xffff;
        if (r != 1)
            return 0;
    }
    auto *login = function("PRL_Login", &g_login);
    if (login == nullptr)
        return kRwApiUnbound;
    const std::string &user = rw().IntfUserName;
    std::string password = login_password(user, rw().IntfPswd);
    r = login(user.c_str(), password.c_str(), rw().IntfProjectId.c_str()) & 0xffff;
    std::fill(password.begin(), password.end(), '\0');
    if (r != 1) {
        g_login_failure = library_messages();
        if (g_login_failure.empty())
            g_login_failure = "the log-in of " + user + " was refused (" + std::to_string(r) + ")";
    }
    return r;
}

int FileCopy2Dir(const std::string &folder, const std::string &dsetKey, const std::string &revision, int16_t replace,
                 int16_t direction)
{
    auto *copy = function("PRL_FileCopy2Dir", &g_file_copy);
    if (copy == nullptr)
        return kRwApiUnbound;
    return copy(folder.c_str(), dsetKey.c_str(), revision.c_str(), replace, direction) & 0xffff;
}

void LogoutAndDisconnect()
{
    if (auto *logout = function("PRL_Logout", &g_logout); logout != nullptr)
        (void)logout();
    if (auto *disconnect = function("PRL_Disconnect", &g_disconnect); disconnect != nullptr)
        disconnect();
}

} // namespace mdlAPI
