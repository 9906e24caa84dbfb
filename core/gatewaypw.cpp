// gatewaypw.cpp - reading and writing the gateway password file.
#include "core/gatewaypw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/mess.h"
#include "core/private_check.h"
#include "core/privfile.h"
#include "core/scramble.h"
#include "core/secret_text.h"
#include "core/strutil.h"

namespace {

// Turns the gateway password from clear text into the encrypted line kept on disk, and back.
// Reading opens the file, checks the open descriptor, restores the first line to its full width
// and decodes it; writing checks and pads the clear text, encodes it and replaces the file through
// a temporary one. Both directions go through transform, which needs a text of exactly the fixed
// width, and both wipe their working copies. Nothing is kept between calls.
constexpr const char *kArea = "gatewaypw";

// The transform of a padded text of the file's width: mode 1 encodes, 0 decodes.
bool transform(const std::string &text, int mode, std::string &out)
{
    char *done = str_revers_encrypt(text.c_str(), GATEWAY_PASSWORD_WIDTH, PSWD_ALPHABET, mode, nullptr);
    if (done == nullptr)
        return false;
    out.assign(done);
    std::memset(done, 0, out.size());
    std::free(done);
    return true;
}

Rc report_format(const std::string &path)
{
    return mess_report("E-3065-COMM-GATEWAY_PASSWORD_FORMAT", kArea, 1, path.c_str());
}

} // namespace

std::string gateway_password_path()
{
    const char *dir = std::getenv("VPDM_DIR");
    std::string path = (dir != nullptr && *dir != '\0') ? std::string(dir) : std::string(".");
    // An empty "VPDM_DIR" has already become ".", so back() always has a character to look at.
    // "/opt/x" and "/opt/x/" give the same path.
    if (path.back() != '/')
        path += '/';
    return path + GATEWAY_PASSWORD_FILE;
}

Rc gateway_password_read(std::string &plain)
{
    plain.clear();
    const std::string path = gateway_password_path();
    // O_NOFOLLOW makes a link fail with ELOOP, which is reported as not private; O_NONBLOCK keeps
    // the open from waiting for a writer when the name is a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP)
            return mess_report("E-3061-COMM-FILE_NOT_PRIVATE", kArea, 1, path.c_str());
        return mess_report("E-3064-COMM-GATEWAY_PASSWORD", kArea, 2, path.c_str(), std::strerror(errno));
    }
    struct stat st {};
    // The check runs on the open descriptor, so the file checked is the file read. The owner is
    // not among the checks asked for.
    const bool private_file =
        fstat(fd, &st) == 0 &&
        private_fault(st, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Mode) == nullptr;
    std::string text(256, '\0');
    const ssize_t got = private_file ? read(fd, text.data(), text.size()) : 0;
    close(fd);
    if (!private_file) {
        secret_wipe(text);
        return mess_report("E-3061-COMM-FILE_NOT_PRIVATE", kArea, 1, path.c_str());
    }
    // A failed read counts as an empty text and so ends in the format message.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    // The form is exactly the width; a shorter first line lost its blanks.
    if (text.empty() || text.size() > static_cast<std::size_t>(GATEWAY_PASSWORD_WIDTH)) {
        secret_wipe(text);
        return report_format(path);
    }
    // A line of 10 characters gets two blanks back.
    text.resize(GATEWAY_PASSWORD_WIDTH, ' ');
    std::string decoded;
    const bool ok = transform(text, 0, decoded);
    secret_wipe(text);
    if (!ok)
        return RC_FAILED; // the installation key, reported
    // This takes off the padding added on writing, so trailing blanks of a password do not survive
    // the round trip.
    plain = str_rtrimmed(decoded.c_str());
    secret_wipe(decoded);
    if (plain.empty())
        return report_format(path);
    return RC_OK;
}

Rc gateway_password_write(const char *plain)
{
    if (plain == nullptr || chk_password(plain) != RC_OK)
        return RC_FAILED;
    const std::size_t length = std::strlen(plain);
    if (length == 0 || length > static_cast<std::size_t>(GATEWAY_PASSWORD_WIDTH))
        return mess_report("E-3059-COMM-PASSWORD_LENGTH", kArea, 1, std::to_string(GATEWAY_PASSWORD_WIDTH).c_str());
    std::string padded(plain);
    padded.resize(GATEWAY_PASSWORD_WIDTH, ' ');
    std::string form;
    const bool ok = transform(padded, 1, form);
    secret_wipe(padded);
    if (!ok)
        return RC_FAILED;
    const std::string path = gateway_password_path();
    std::string temp;
    FILE *out = private_output_open(path, temp);
    if (out == nullptr) {
        secret_wipe(form);
        return mess_report("E-3064-COMM-GATEWAY_PASSWORD", kArea, 2, path.c_str(), std::strerror(errno));
    }
    const bool written = std::fputs(form.c_str(), out) >= 0 && std::fputc('\n', out) != EOF;
    secret_wipe(form);
    if (!written) {
        // Keep errno before the clean-up, which may change it.
        const int saved = errno;
        private_discard(out, temp);
        return mess_report("E-3064-COMM-GATEWAY_PASSWORD", kArea, 2, path.c_str(), std::strerror(saved));
    }
    if (!private_commit(out, temp, path))
        return mess_report("E-3064-COMM-GATEWAY_PASSWORD", kArea, 2, path.c_str(), std::strerror(errno));
    return RC_OK;
}
