// reports/intf_file.cpp - reading the report interface file.
#include "reports/intf_file.h"

#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ObjectKind {
    const char *key_field;
    const char *plain;
    const char *link_record;
    const char *count_name;
};

constexpr ObjectKind kKinds[] = {
    {"ITEM_KEY", "ITEM", "STITLNKFLDITM", "ITEM"},
    {"DOC_KEY", "DOC", "STITLNKFLDDOC", "DOC"},
    {"EO_ID", "EO", "STITLNKEOEO", "EO"},
    {"FOLDER_KEY", "FOLDER", "STITLNKFLDFLD", "FOLDER"},
};

int16_t &count_of(int kind)
{
    RwState &s = rw();
    switch (kind) {
    case 0:
        return s.IntfItemCount;
    case 1:
        return s.IntfDocCount;
    case 2:
        return s.IntfEoCount;
    default:
        return s.IntfFolderCount;
    }
}

std::string entry_key(const std::string &record, const std::string &key)
{
    return rw_upper(rw_trim(record)) + rw_upper(rw_trim(key));
}

bool add_entry(const std::string &key, const std::string &value)
{
    return rw().IntfCollection.emplace(key, clsIntfFile{value}).second;
}

// The entry as the file names it first: one met again keeps its first value.
void keep_first(const std::string &key, const std::string &value)
{
    rw().IntfCollection.try_emplace(key, clsIntfFile{value});
}

// The file's bytes when it is a private regular file of this user; false
// with the reason otherwise.
bool read_private_file(const std::string &path, std::string *text, std::string *reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)) {
        *reason = "not a private file of this user";
        ok = false;
    }
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            *reason = std::strerror(errno);
            ok = false;
        } else {
            text->append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

void warn_problem()
{
    mdlSysUtil::ShowMsg("Problem With Interface File: \r\n" + mdlIntfFileUtil::IntfFilePath(), std::nullopt, "W");
}

// A whole number as the platform converts it; false for anything else.
bool to_whole(const std::string &text, int *value)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < -32768 || v > 32767)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// A single integer of the product database; nullopt when no row or an error.
std::optional<int> first_integer(const std::string &sql, const std::vector<std::string> &values)
{
    RwRows rows;
    if (!rw().ZuvConnection)
        return std::nullopt;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 1, &rows) != 0 || rows.empty() || !rows.rows[0][0])
        return std::nullopt;
    int v = 0;
    if (!to_whole(*rows.rows[0][0], &v))
        return std::nullopt;
    return v;
}

} // namespace

namespace mdlIntfFileUtil {

std::string IntfFilePath()
{
    const char *w = std::getenv("VPDM_WRK_DIR");
    return std::string(w != nullptr ? w : "") + "/RepIntrf.dat";
}

bool LoadIntfCollection()
{
    RwState &s = rw();
    if (!s.IntfFileExists)
        return false;
    s.IntfCollection.clear();
    s.IntfItemCount = s.IntfDocCount = s.IntfEoCount = s.IntfFolderCount = 0;
    std::string text, reason;
    if (!read_private_file(IntfFilePath(), &text, &reason)) {
        mdlSysUtil::ShowMsg(rw_error_text(errno != 0 ? errno : 75, reason));
        return false;
    }
    std::string record, kind;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = rw_upper(rw_trim(line.substr(0, eq)));
        const std::string value = rw_trim(line.substr(eq + 1));
        if (key == "RELATION") {
            record = kind = rw_upper(value);
            keep_first(record, "RELATION=" + record);
            continue;
        }
        if (record.empty())
            continue;
        for (int k = 0; k < 4; ++k) {
            const ObjectKind &ok = kKinds[k];
            if (key != ok.key_field || (kind != ok.plain && kind != ok.link_record))
                continue;
            int16_t &count = count_of(k);
            ++count;
            kind = ok.plain;
            record = std::string(ok.plain) + std::to_string(count);
            if (k == 0)
                (void)AddItemEntries(record);
            else if (k == 1)
                (void)AddDocProjectEntry(record);
            break;
        }
        keep_first(record + key, value);
    }
    return true;
}

bool ReadIntfFile()
{
    RwState &s = rw();
    s.IntfFileExists = false;
    const std::string path = IntfFilePath();
    if (!mdlSysUtil::PathExists(path, true, false)) {
        (void)mdlSysUtil::CheckIntfFile();
        return false;
    }
    s.IntfFileExists = true;
    if (!LoadIntfCollection()) {
        warn_problem();
        return false;
    }
    s.IntfUserName = GetIntfValue("USER", "USER_NAME");
    s.IntfProjectId = GetIntfValue("PROJ", "PROJECT_ID");
    s.IntfPswd = GetIntfValue("USER", "PASSWORD");
    const std::string max_type = GetIntfValue("USER", "MAX_TYPE");
    if (!max_type.empty()) {
        int v = 0;
        if (!to_whole(max_type, &v)) {
            mdlSysUtil::ShowMsg(rw_error_text(13, "Type mismatch"));
            return true;
        }
        s.UserType = v;
    }
    LoadUserType();
    return true;
}

std::string GetIntfValue(const std::string &record, const std::string &key)
{
    const auto it = rw().IntfCollection.find(entry_key(record, key));
    return it == rw().IntfCollection.end() ? std::string() : it->second.RelationAttr;
}

bool SetIntfValue(const std::string &record, const std::string &key, const std::string &value, bool create)
{
    const std::string k = entry_key(record, key);
    if (create && !add_entry(k, ""))
        return false;
    const auto it = rw().IntfCollection.find(k);
    if (it == rw().IntfCollection.end())
        return false;
    it->second.RelationAttr = value;
    return true;
}

void PutIntfValue(const std::string &record, const std::string &key, const std::string &value)
{
    rw().IntfCollection.insert_or_assign(entry_key(record, key), clsIntfFile{value});
}

bool FindIntfObject(int kind, const std::string &key, const std::string &revision)
{
    if (kind < 0 || kind > 3)
        return false;
    const ObjectKind &ok = kKinds[kind];
    const int16_t count = count_of(kind);
    for (int16_t n = 1; n <= count; ++n) {
        const std::string name = std::string(ok.plain) + std::to_string(n);
        if (rw_trim(GetIntfValue(name, ok.key_field)) != rw_trim(key))
            continue;
        if (kind == 2 || rw_trim(GetIntfValue(name, "REVISION")) == rw_trim(revision))
            return true;
    }
    return false;
}

bool AddItemEntries(const std::string &object_name)
{
    bool ok = true;
    for (const char *k : {"MY_ITEM_DATEIBOM", "MY_ITEM_SERNUM", "MY_ITEM_ENDITEM", "MY_ITEM_PROJECTID"})
        ok = add_entry(entry_key(object_name, k), "") && ok;
    return ok;
}

bool AddDocProjectEntry(const std::string &object_name)
{
    return add_entry(entry_key(object_name, "MY_DOC_PROJECTID"), "");
}

void LoadUserType()
{
    RwState &s = rw();
    if (s.UserType == 7) {
        const auto stored = first_integer("SELECT MAX_TYPE FROM USERS WHERE USER_NAME = ?", {s.IntfUserName});
        if (stored && *stored == 7)
            return;
        s.UserType = stored ? *stored : 0;
    }
    if (!s.IntfProjectId.empty()) {
        if (const auto t = first_integer("SELECT USER_TYPE FROM USER_PROJECT WHERE USER_NAME = ? AND PROJECT_ID = ?",
                                         {s.IntfUserName, s.IntfProjectId}))
            s.UserType = *t;
    } else {
        s.UserType = 0;
    }
}

} // namespace mdlIntfFileUtil
