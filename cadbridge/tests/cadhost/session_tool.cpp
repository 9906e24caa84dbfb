// cadhost/session_tool.cpp - the host as the CAD side of the desktop
// client's two CAD tools on the document list:
//
//   cadhost [-l library] --checkout VENDOR FILE
//   cadhost [-l library] --checkin VENDOR FILE
//
// FILE is the record interface file the client wrote for the run (the
// USER and PROJ records of its session and the DOC records of the chosen
// documents). The USER and PROJ records become the integration's
// interface file ("cad_wrk.dat", written 0600, no link followed), from
// which CAD_OpenIntegration opens the session; then each chosen document
// is checked out into the CAD session (CAD_CheckOut with the session map),
// or checked in through the first of its session files (in name order) that
// the revision map names (CAD_CheckIn checks in the whole document, so its
// other files go with it). Each call's result is printed; the exit status
// is 0 when every call gave 1.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cadbridge/tests/cadhost/host.h"

namespace cadhost {

namespace {

struct ClientRecords {
    std::string session;                                  // the USER and PROJ records, as written
    std::vector<std::pair<std::string, std::string>> docs; // DOC_KEY, REVISION of each DOC record
};

bool read_records(const std::string &path, ClientRecords &out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string title, line;
    while (std::getline(in, line)) {
        if (line.rfind("RELATION=", 0) == 0) {
            title = line.substr(9);
            while (!title.empty() && title.back() == ' ')
                title.pop_back();
            if (title == "DOC")
                out.docs.emplace_back();
        }
        if (title == "USER" || title == "PROJ")
            out.session += line + "\n";
        else if (title == "DOC" && line.rfind("DOC_KEY=", 0) == 0)
            out.docs.back().first = line.substr(8);
        else if (title == "DOC" && line.rfind("REVISION=", 0) == 0)
            out.docs.back().second = line.substr(9);
    }
    for (auto &[key, revision] : out.docs)
        for (std::string *t : {&key, &revision})
            while (!t->empty() && t->back() == ' ')
                t->pop_back();
    return true;
}

// The integration's interface file: the session's records only, private.
bool write_interface_file(const char *vendor, const std::string &records)
{
    char path[520] = "";
    if (bound<Status (*)(const char *, char *, int)>("CAD_GetInterfaceFileName")(vendor, path, sizeof path) != 1)
        return false;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0 &&
                    ::write(fd, records.data(), records.size()) == static_cast<ssize_t>(records.size());
    return ::close(fd) == 0 && ok;
}

// The files of the session directory whose mapped dataset belongs to the
// document of the key, in name order.
std::vector<std::string> session_files_of(const char *vendor, const std::string &key)
{
    std::vector<std::string> files;
    char dir[520] = "";
    if (bound<Status (*)(const char *, char *, int)>("CAD_GetSessionDir")(vendor, dir, sizeof dir) != 1)
        return files;
    DIR *d = ::opendir(dir);
    if (d == nullptr)
        return files;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        struct stat st {};
        if (name == "." || name == ".." || ::lstat((std::string(dir) + "/" + name).c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        // The map names the file's dataset; its document is the one asked for.
        char dset_key[257] = "", dset_revision[257] = "", doc_key[257] = "";
        if (bound<Status (*)(const char *, const char *, char *, char *)>("CAD_QueryMapFile")(
                vendor, name.c_str(), dset_key, dset_revision) == 1 &&
            bound<Status (*)(const char *, const char *, char *, int)>("CAD_GetDocKeyByDsetKey")(
                dset_key, dset_revision, doc_key, sizeof doc_key) == 1 &&
            key == doc_key)
            files.push_back(name);
    }
    ::closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int run_session_tool(const std::string &action, const std::string &vendor, const std::string &file)
{
    ClientRecords records;
    if (!read_records(file, records) || records.docs.empty()) {
        std::cerr << "cadhost: no document records in " << file << std::endl;
        return 1;
    }
    if (!write_interface_file(vendor.c_str(), records.session)) {
        std::cerr << "cadhost: the interface file of " << vendor << " cannot be written" << std::endl;
        return 1;
    }
    // A person trying the round trip may follow the bridge in its debug log.
    if (const char *log = std::getenv("VPDM_CAD_DEBUG"); log != nullptr && *log != '\0')
        bound<void (*)(int32_t, const char *)>("CAD_SetDebugInfo")(1, log);
    const Status opened =
        bound<Status (*)(const char *, const char *)>("CAD_OpenIntegration")(vendor.c_str(), "cadhost");
    print("CAD_OpenIntegration", num(opened));
    if (opened != 1)
        return 1;
    bool all = true;
    for (const auto &[key, revision] : records.docs) {
        if (action == "checkout") {
            const Status rc = bound<Status (*)(const char *, const char *, const char *, short)>("CAD_CheckOut")(
                vendor.c_str(), key.c_str(), revision.c_str(), 1);
            print("CAD_CheckOut", num(rc));
            all = all && rc == 1;
            continue;
        }
        // One file's check-in checks in the document with all its files: a
        // second would find it released and refuse.
        const std::vector<std::string> files = session_files_of(vendor.c_str(), key);
        if (files.empty()) {
            all = false;
            continue;
        }
        const Status rc =
            bound<Status (*)(const char *, const char *)>("CAD_CheckIn")(vendor.c_str(), files.front().c_str());
        print("CAD_CheckIn", num(rc));
        all = all && rc == 1;
    }
    bound<void (*)()>("CAD_CloseIntegration")();
    return all ? 0 : 1;
}

} // namespace cadhost
