// cadbridge/cad_impact.cpp - the impact report of a file (the documents
// linked to the document that stores it, as parent, child or logical link,
// with each of their datasets, its lock holder and whether the link names
// the latest revision) and the notification of a message to the CAD program
// or the user.
//
// Under messaging method 4 the report's lines are appended to the message
// file after the heading; the append switch is on only while the report
// runs. The Pro/ENGINEER message file "vpdmcad_msg.dat" is written 0600
// with the text as it stands.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "cadbridge/cad_internal.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;

constexpr const char *kColumns = "%-12s%-8s%-25s%-30s%-13s%-10s%-14s\n";

std::string report_line(const char *key, const char *rev, const char *name, const char *dset, const char *link,
                        const char *lock, const char *latest)
{
    const int n = std::snprintf(nullptr, 0, kColumns, key, rev, name, dset, link, lock, latest);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(out.data(), out.size(), kColumns, key, rev, name, dset, link, lock, latest);
    out.pop_back();
    return out;
}

// The message file's append switch, on for the report and off at its end.
class AppendLines : NonCopyable {
public:
    AppendLines() { cad::state().msg_append = 1; }
    ~AppendLines() { cad::state().msg_append = 0; }
};

// The dataset of the file: from the interface file for the desktop client,
// else by its name; 1 or the failing step's result (shown).
Status find_dataset(const char *vendor, const char *file_name, const char *interface_file, char *key, char *revision)
{
    if (cad::equal_nocase(cad::text_of(vendor), "VPC")) {
        for (auto [field, out] : {std::pair{"DSET_KEY", key}, std::pair{"REVISION", revision}})
            if (interface_file == nullptr || get_param_from_interfacefile(interface_file, "DSET", field, out) != 1) {
                cad::warn(std::string("Error ! Unable to retrieve ") + field + " for DSET from interface file.\n");
                return 3;
            }
        return 1;
    }
    char format[cad::kField], value_id[cad::kField];
    const Status rc = CAD_GetFormatAndValueId(vendor, format, value_id);
    if (rc != 1)
        return rc;
    if (file_name == nullptr || CAD_GetDsetFromFname(vendor, file_name, key, revision, value_id) != 1) {
        cad::warn(std::string("Error ! The file ") + cad::cstr(file_name) + " doesn't exist in VeskZUV!\n");
        return 3;
    }
    return 1;
}

// The lines of one linked document; false when its datasets cannot be read
// (the link kind ends).
bool report_linked(CadDocRecord &linked, const char *link_type, bool &shown)
{
    char latest[cad::kField] = "";
    const Status rc = CAD_GetObjLatestRevision("DOC", "DOC_KEY", linked.key, latest, sizeof latest);
    if (rc != 1) {
        debug("Enable to determine the latest revision for (%s).\n \t\t\t\t\tExit CAD_Impact (%d)\n", linked.key, rc);
        return false;
    }
    char named[sizeof linked.revision];
    cad::put_field(named, sizeof named, linked.revision);
    const bool is_latest = std::string_view(revname(named)) == latest;
    if (CAD_GetDocByKey(&linked, 1) != 1 || CAD_GetDocDsets(&linked) != 1) {
        CAD_FreeDocDsetLinks(&linked);
        return false;
    }
    char shown_revision[sizeof linked.revision];
    cad::put_field(shown_revision, sizeof shown_revision, linked.revision);
    bool ok = true;
    for (int32_t i = 0; i < linked.dset_count && ok; ++i) {
        CadDsetRecord &d = linked.dset_links[i];
        if (CAD_GetDsetByKey(&d) != 1) {
            ok = false;
            break;
        }
        const std::string user = cad::lock_holder(d.dset_key, d.dset_generation);
        cad::warn(report_line(linked.key, revname(shown_revision), linked.name, d.dset_name, link_type,
                              !user.empty() ? user.c_str() : "UNLOCKED", is_latest ? "Yes" : "No"));
        shown = true;
    }
    CAD_FreeDocDsetLinks(&linked);
    return ok;
}

Status impact(const char *vendor, const char *file_name, const char *interface_file)
{
    char key[257] = "", revision[257] = "";
    Status rc = find_dataset(vendor, file_name, interface_file, key, revision);
    if (rc != 1)
        return rc;
    CadDocRecord doc{};
    if (CAD_GetDocByDset(key, revision, &doc) != 1) {
        cad::warn(std::string("Error ! Unable to get a document related to the file (") + cad::cstr(file_name) +
                  ").\n");
        return 3;
    }
    if (CAD_GetDocByKey(&doc, 1) != 1) {
        cad::warn("Error ! Unable to get the latest version of the document.\n");
        return 3;
    }
    char doc_revision[sizeof doc.revision];
    cad::put_field(doc_revision, sizeof doc_revision, doc.revision);
    cad::warn(std::string("Documents and files that are linked to ") + doc.name + " (" + doc.key + ", " + doc.revision +
              ")\n\n" +
              report_line("Doc ID", "Ver", "Doc Name", "Dataset Name", "Link Type", "Locked by", "Latest version") +
              "\n");
    const AppendLines append;
    struct Kind {
        Status (*fill)(CadDocRecord *);
        void (*release)(CadDocRecord *);
        CadDocRecord *CadDocRecord::*list;
        int32_t CadDocRecord::*count;
        const char *type;
    };
    const Kind kinds[] = {
        {CAD_GetParentLinks, CAD_FreeDocParentLinks, &CadDocRecord::parent_links, &CadDocRecord::parent_count,
         "PARENT"},
        {CAD_GetChildLinks, CAD_FreeDocChildLinks, &CadDocRecord::child_links, &CadDocRecord::child_count, "CHILD"},
        {CAD_GetLogicalLinks, CAD_FreeDocLogicalLinks, &CadDocRecord::logical_links, &CadDocRecord::logical_count,
         "LOGICAL"},
    };
    bool shown = false;
    for (const Kind &k : kinds) {
        rc = k.fill(&doc);
        if (rc != 1 && rc != 5) {
            k.release(&doc);
            return rc;
        }
        for (int32_t i = 0; i < doc.*k.count; ++i)
            if (!report_linked((doc.*k.list)[i], k.type, shown))
                break;
        k.release(&doc);
    }
    if (!shown)
        debug("No related files to (%s,%s)\n", doc.key, doc_revision);
    return 1;
}

bool write_message_file(const std::string &path, const char *text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const std::size_t n = std::strlen(text);
    bool ok = true;
    for (std::size_t done = 0; done < n && ok;) {
        const ssize_t w = ::write(fd, text + done, n - done);
        ok = w > 0;
        done += ok ? static_cast<std::size_t>(w) : 0;
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_Impact(const char *vendor, const char *file_name, const char *interface_file)
{
    const cad::Scope scope("CAD_Impact");
    return scope.exit(impact(vendor, file_name, interface_file));
}

CADBRIDGE_EXPORT Status CAD_NotifyMsg(const char *vendor, const char *text)
{
    const cad::Scope scope("CAD_NotifyMsg");
    if (text == nullptr)
        return scope.exit(3);
    const std::string_view code = cad::text_of(vendor);
    if (code == "VPC")
        return scope.exit(CAD_WarnUser(text));
    if (code != "PE")
        return scope.exit(1);
    char dir[cad::kMaxPath + 1];
    const Status rc = CAD_GetIntegrationDir(vendor, dir, sizeof dir);
    if (rc != 1) {
        debug("Enable to determine full path for the integration dir for CAD vendor (%s).\n", vendor);
        return scope.exit(rc);
    }
    const std::string path = std::string(dir) + cad::kSep + "vpdmcad_msg.dat";
    if (!write_message_file(path, text)) {
        debug("CAD_NotifyMsg Error: unable to write (%s)\n", path.c_str());
        return scope.exit(3);
    }
    return scope.exit(1);
}
