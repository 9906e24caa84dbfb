// api_stub.cpp - a stand-in for the API library in the comment walk's tests:
// the session and copy calls it receives are appended to the file named by
// EO_STUB_CALLS; EO_STUB_CONNECT=fail refuses the connection; a copy of
// dataset K writes EO_STUB_NAME_K into the folder, with the vault's text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void note(const std::string &call)
{
    if (const char *f = std::getenv("EO_STUB_CALLS"))
        std::ofstream(f, std::ios::app) << call << "\n";
}

} // namespace

extern "C" {

int PRL_Connect(const char *, const char *)
{
    note("connect");
    const char *c = std::getenv("EO_STUB_CONNECT");
    return c != nullptr && std::strcmp(c, "fail") == 0 ? 3 : 1;
}

int PRL_Login(const char *user, const char *, const char *)
{
    note(std::string("login ") + user);
    return 1;
}

int PRL_PswdDecode(const char *, char *buffer, int32_t length, int32_t *needed)
{
    if (length < 2)
        return 3;
    std::strcpy(buffer, "p");
    *needed = 2;
    return 1;
}

int PRL_FileCopy2Dir(const char *folder, const char *key, const char *revision, short replace, short direction)
{
    note(std::string("copy ") + key + " " + revision + " " + std::to_string(replace) + " " + std::to_string(direction));
    const char *name = std::getenv((std::string("EO_STUB_NAME_") + key).c_str());
    if (name == nullptr)
        return 3;
    std::ofstream(std::string(folder) + "/" + name) << "Released comment " << key << "\n";
    return 1;
}

int PRL_Logout(void)
{
    note("logout");
    return 1;
}

void PRL_Disconnect(void)
{
    note("disconnect");
}
}
