// keyfile.cpp - the installation key file: where it is, reading, making, checking.
//
// The file is opened with O_NOFOLLOW and checked on the open descriptor, so a
// link planted under its name or a swap between check and read is refused.
#include "core/keyfile.h"

#include "core/mess.h"
#include "core/private_check.h"
#include "core/secret_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char *kArea = "keyfile";
// The key file is checked for its kind and its mode; which user owns it is
// the installation's choice.
constexpr PrivateCheck kKeyFileChecks = PrivateCheck::Kind | PrivateCheck::Mode;

Rc report_not_private(const std::string &path)
{
    return mess_report("E-3061-COMM-FILE_NOT_PRIVATE", kArea, 1, path.c_str());
}

} // namespace

std::string keyfile_path()
{
    const char *file = std::getenv("VPDM_KEY_FILE");
    if (file && *file)
        return file;
    const char *dir = std::getenv("VPDM_DIR");
    std::string path = (dir && *dir) ? std::string(dir) : std::string(".");
    if (path.back() != '/')
        path += '/';
    return path + KEYFILE_NAME;
}

Rc keyfile_check_private(const std::string &path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return RC_OK;
    if (private_fault(st, PrivateKind::File, kKeyFileChecks) != nullptr)
        return report_not_private(path);
    return RC_OK;
}

Rc keyfile_read(std::string &key)
{
    key.clear();
    const std::string path = keyfile_path();
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ELOOP)
            return report_not_private(path);
        return mess_report("E-3060-COMM-KEY_FILE", kArea, 2, path.c_str(), std::strerror(errno));
    }
    struct stat st {};
    char text[2 * KEYFILE_KEY_BYTES + 2] = {};
    bool private_file = fstat(fd, &st) == 0 && private_fault(st, PrivateKind::File, kKeyFileChecks) == nullptr;
    ssize_t got = private_file ? read(fd, text, sizeof text - 1) : 0;
    close(fd);
    if (!private_file)
        return report_not_private(path);
    bool ok = got >= 2 * KEYFILE_KEY_BYTES &&
        (got == 2 * KEYFILE_KEY_BYTES || text[2 * KEYFILE_KEY_BYTES] == '\n' || text[2 * KEYFILE_KEY_BYTES] == '\r');
    std::string bytes(KEYFILE_KEY_BYTES, '\0');
    for (int i = 0; ok && i < KEYFILE_KEY_BYTES; ++i) {
        int hi = secret_hex_value(text[2 * i]), lo = secret_hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            ok = false;
        else
            bytes[static_cast<size_t>(i)] = static_cast<char>(hi * 16 + lo);
    }
    secret_wipe(text, sizeof text);
    if (!ok) {
        secret_wipe(bytes.data(), bytes.size());
        return mess_report("E-3062-COMM-KEY_FILE_FORMAT", kArea, 1, path.c_str());
    }
    key = std::move(bytes);
    return RC_OK;
}

Rc keyfile_create()
{
    const std::string path = keyfile_path();
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0)
        return RC_REFUSED;
    // Written whole under a temporary name, then linked to its own name: a
    // reader (another process made at the same moment) never sees a file
    // without its key, and a file that appeared meanwhile is never replaced.
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return mess_report("E-3060-COMM-KEY_FILE", kArea, 2, path.c_str(), std::strerror(errno));
    unsigned char key[KEYFILE_KEY_BYTES];
    char text[2 * KEYFILE_KEY_BYTES + 1];
    static const char digits[] = "0123456789abcdef";
    bool ok = RAND_bytes(key, sizeof key) == 1;
    for (int i = 0; i < KEYFILE_KEY_BYTES; ++i) {
        text[2 * i] = digits[key[i] >> 4];
        text[2 * i + 1] = digits[key[i] & 15];
    }
    text[2 * KEYFILE_KEY_BYTES] = '\n';
    ok = ok && fchmod(fd, 0600) == 0 && write(fd, text, sizeof text) == static_cast<ssize_t>(sizeof text) &&
        fsync(fd) == 0;
    int saved = errno;
    secret_wipe(key, sizeof key);
    secret_wipe(text, sizeof text);
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    Rc result = RC_OK;
    if (ok && link(temp.c_str(), path.c_str()) != 0) {
        if (errno == EEXIST) {
            result = RC_REFUSED;
        } else {
            ok = false;
            saved = errno;
        }
    }
    unlink(temp.c_str());
    if (!ok)
        return mess_report("E-3060-COMM-KEY_FILE", kArea, 2, path.c_str(), std::strerror(saved));
    return result;
}
