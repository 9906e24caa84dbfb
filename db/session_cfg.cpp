// db/session_cfg.cpp - the configuration file "veskpdm.cfg" that keeps the
// saved database connection (see db/session.h).
//
// The file is a text record file (core/recfile.h) of layout 2 holding one
// record with the one field DATABASE: the connection text scrambled into
// hexadecimal digits, closed by the line "*EndTable*" that readers of
// layout 2 need. The file holds a secret: the record is written into a
// temporary file made with mode 0600 in the same folder, which is then
// renamed over the old file, so a reader never sees a partial file and the
// text is never readable by others.
#include "db/session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/files.h"
#include "core/privfile.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/strutil.h"
#include "core/trace.h"

namespace {

constexpr const char *kField = "DATABASE";

[[nodiscard]] Rc cfg_path(std::string *path)
{
    char dir[512] = {};
    if (get_fdir(dir) != RC_OK)
        return RC_FAILED;
    std::string p = dir;
    if (!p.empty() && p.back() != '/')
        p += '/';
    *path = p + SESSION_CFG_FILE;
    return RC_OK;
}

[[nodiscard]] Rc report_call(const char *call, const std::string &path, int error)
{
    return mess_report("E-3056-COMM-ERR_RETURNED", "Session", 3, call, path.c_str(), std::strerror(error));
}

// Switches the record layout for one scope.
struct Layout2 {
    short previous = FLST_GetFileFormat();
    Layout2() { FLST_SwitchFileFormat(2); }
    ~Layout2() { FLST_SwitchFileFormat(previous); }
};

} // namespace

Rc get_db_connection(char **result)
{
    TraceScope trace("get_db_connection");
    std::string path;
    if (cfg_path(&path) != RC_OK)
        return RC_FAILED;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return RC_NOT_FOUND;
    MDscOwner record;
    Rc rc;
    {
        Layout2 layout;
        rc = FLST_GetString(file, &record.d, nullptr, nullptr, 0);
    }
    std::fclose(file);
    if (rc != RC_OK)
        return rc;
    short index = -1;
    const char *value = static_cast<const char *>(MDscFindValue(record.d, kField, &index));
    if (value == nullptr)
        return RC_OK;
    std::vector<char> buf(value, value + std::strlen(value) + 1);
    if (pswd_unscramble(buf.data(), static_cast<int>(buf.size())) == nullptr)
        return RC_FAILED;
    std::string text = buf.data();
    str_rtrim(text);
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Session");
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *result = copy;
    return RC_OK;
}

Rc save_db_connection(const char *connect_text)
{
    TraceScope trace("save_db_connection");
    std::string path;
    if (cfg_path(&path) != RC_OK)
        return RC_FAILED;
    std::string text = connect_text != nullptr ? connect_text : "";
    // A String of twice the text's length plus one receives the text and is scrambled in place.
    short length = static_cast<short>(2 * text.size() + 1);
    std::vector<char> buf(static_cast<size_t>(length) + 1, '\0');
    std::memcpy(buf.data(), text.c_str(), text.size());
    if (pswd_scramble(buf.data(), static_cast<int>(buf.size())) == nullptr)
        return RC_FAILED;
    MDscOwner record;
    Rc rc = MDscAddEl(&record.d, 1, kField, KDT_STR_TYPE, length, 0, buf.data());
    if (rc != RC_OK)
        return rc;

    std::string tmp;
    FILE *file = private_output_open(path, tmp);
    if (file == nullptr)
        return report_call("open", path, errno);
    {
        Layout2 layout;
        rc = FLST_PutString(file, record.d, nullptr, nullptr);
    }
    // The record writer leaves the end line out, but a reader of layout 2 only
    // takes a record that one closes: without it the saved connection could
    // never be read back.
    if (rc == RC_OK && std::fputs("*EndTable*\n", file) < 0)
        rc = report_call("write", path, errno);
    if (rc != RC_OK) {
        private_discard(file, tmp);
        return rc;
    }
    if (!private_commit(file, tmp, path))
        rc = report_call("write", path, errno);
    return rc;
}
