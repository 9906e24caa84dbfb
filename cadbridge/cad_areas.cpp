// cadbridge/cad_areas.cpp - area keys and area paths for this network node
// ("VPDM_NETNODE"), the network form of a local path, the default work area
// and the project's release area, and the areas of a document's datasets.
//
// There are no mapped drives on Linux: the network form of a path comes from
// the process's mount table (/proc/self/mountinfo, or the file that
// VPDM_MOUNTINFO names): a path on a network mount (cifs, smb3, nfs, nfs4) is
// the mount's source followed by the rest of the path. Paths handed out end
// in one "/"; each warning about the node's setting is shown once a process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

bool g_warned_by_key = false, g_warned_by_name = false;

std::string with_one_separator(std::string path)
{
    while (!path.empty() && path.back() == cad::kSep)
        path.pop_back();
    return path + cad::kSep;
}

void warn_node_once(bool &warned, const std::string &node, const std::string &db_node)
{
    if (warned)
        return;
    warned = true;
    cad::warn("Warning ! Your VPDM_NETNODE (" + node + ") does not match DB netnode definition (" + db_node +
              ") !\n Please adjust settings.\n");
}

// What CAD_GetAreaNameByKey read of an area for a node while an AreaMemo
// lives: a release area, or the name of the folder the node reaches it by.
struct KnownArea {
    bool release = false;
    std::string name;
};
using KnownAreas = std::unordered_map<std::string, KnownArea>;

std::optional<KnownAreas> &known_areas()
{
    static std::optional<KnownAreas> areas;
    return areas;
}

bool current_node(std::string &node)
{
    char buf[257] = "";
    if (GetNetNode(buf) != 1)
        return false;
    node = buf;
    return true;
}

// A field of mountinfo with its octal escapes (\040 ...) decoded.
std::string unescape(const std::string &field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::strspn(field.substr(i + 1, 3).c_str(), "01234567") == 3) {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

struct Mount {
    std::string point, type, source;
};

// The mounts of the table; false when it cannot be read. Broken lines are skipped.
bool read_mounts(std::vector<Mount> &mounts)
{
    const char *env = std::getenv("VPDM_MOUNTINFO");
    const std::string path = env != nullptr && *env != '\0' ? env : "/proc/self/mountinfo";
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return false;
    std::string line;
    bool long_line = false;
    while (cad::read_line(f, line, long_line)) {
        cad::trim_line_end(line);
        std::vector<std::string> fields;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = line.find(' ', at);
            fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        std::size_t dash = 0;
        for (std::size_t i = 6; i < fields.size() && dash == 0; ++i)
            if (fields[i] == "-")
                dash = i;
        if (fields.size() < 7 || dash == 0 || dash + 2 >= fields.size() || fields[4].empty() || fields[4][0] != '/')
            continue;
        mounts.push_back({unescape(fields[4]), fields[dash + 1], unescape(fields[dash + 2])});
    }
    std::fclose(f);
    return true;
}

bool network_type(const std::string &type)
{
    return type == "cifs" || type == "smb3" || type == "nfs" || type == "nfs4";
}

// The network form of a path into out: 1, 5 local, 3 no table.
Status network_path(const std::string &path, std::string &out)
{
    out.clear();
    std::vector<Mount> mounts;
    if (!read_mounts(mounts))
        return 3;
    const Mount *best = nullptr;
    for (const Mount &m : mounts) {
        const bool under = m.point == "/" || path == m.point ||
                           (path.size() > m.point.size() && path.compare(0, m.point.size(), m.point) == 0 &&
                            path[m.point.size()] == cad::kSep);
        if (under && (best == nullptr || m.point.size() >= best->point.size()))
            best = &m;
    }
    if (best == nullptr || !network_type(best->type)) {
        debug("CAD_GetNetWorkPath Error: path (%s) is on no network mount.\n", path.c_str());
        return 5;
    }
    std::string rest = best->point == "/" ? path : path.substr(best->point.size());
    std::string source = best->source;
    while (!source.empty() && source.back() == cad::kSep && !rest.empty() && rest.front() == cad::kSep)
        source.pop_back();
    out = source + rest;
    return 1;
}

// Tests the area path of a row against the path and its network form.
bool same_area(const std::string &area, const std::string &path, const std::string &net)
{
    if (CAD_ComparePaths(area.c_str(), path.c_str()) == 1)
        return true;
    if (!net.empty() && CAD_ComparePaths(area.c_str(), net.c_str()) == 1)
        return true;
    std::string area_net;
    return network_path(area, area_net) == 1 && CAD_ComparePaths(area_net.c_str(), path.c_str()) == 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetNetNode(char *node)
{
    if (node == nullptr)
        return 3;
    *node = '\0';
    const char *v = std::getenv("VPDM_NETNODE");
    if (v == nullptr) {
        debug("CAD_GetNetNode  Error: VPDM_NETNODE environment variable not set.\n");
        return 3;
    }
    cad::put_field(node, cad::kField + 1, v);
    return 1;
}
CADBRIDGE_EXPORT Status GetNetNode(char *node) { return CAD_GetNetNode(node); }

CADBRIDGE_EXPORT Status CAD_GetNetWorkPath(const char *path, char *network)
{
    if (path == nullptr || network == nullptr)
        return 3;
    *network = '\0';
    std::string out;
    const Status rc = network_path(path, out);
    if (rc == 1 && !cad::copy_out(out, network, 260))
        return 3;
    return rc;
}

namespace {

// The path handed out for an area's folder: the folder must exist.
Status name_to_path(const std::string &name, char *path)
{
    if (CAD_OsFileExists(name.c_str()) != 1) {
        debug("CAD_GetAreaNameByKey Error: unknown directory (%s)\n", name.c_str());
        return 3;
    }
    const std::string out = with_one_separator(name);
    if (out.size() > 256)
        return 3;
    cad::put_field(path, cad::kField + 1, out);
    return 1;
}

} // namespace

namespace cad {

AreaMemo::AreaMemo() : outermost_(!known_areas())
{
    if (outermost_)
        known_areas().emplace();
}

AreaMemo::~AreaMemo()
{
    if (outermost_)
        known_areas().reset();
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_GetAreaNameByKey(const char *area_key, char *path)
{
    if (area_key == nullptr || path == nullptr)
        return 3;
    *path = '\0';
    std::string node;
    if (!current_node(node))
        return 3;
    const std::string memo_key = node + '\0' + area_key;
    if (known_areas()) {
        const auto it = known_areas()->find(memo_key);
        if (it != known_areas()->end())
            return it->second.release ? 1 : name_to_path(it->second.name, path);
    }
    // The query takes "*" and "?" as wildcards: a pattern names no area, and
    // the folder of whichever area it matched would be handed out for it.
    cad::AreaQuery area;
    int rc = cad::exact_value(area_key) ? area.run(area_key) : 5;
    ApiDescrHandle row = area.row();
    if (rc != 1) {
        debug("CAD_GetAreaNameByKey Error:  no such area_key (%s)!\n", area_key);
        return rc;
    }
    std::string release, db_node;
    if (cad::read_attr(row, "IS_REL_AREA", release, 10) == 1 && release == "1") {
        if (known_areas())
            (*known_areas())[memo_key].release = true;
        return 1;
    }
    if (cad::read_attr(row, "NETNODE_KEY", db_node, 257) != 1)
        return 3;
    ApiDescrHandle used = row;
    cad::ObjectQuery other;
    if (db_node != node) {
        if (cad::equal_nocase(db_node, node)) {
            warn_node_once(g_warned_by_key, node, db_node);
        } else {
            rc = other.run("AREA_NETNODE", {{"NETNODE_KEY", node}, {"AREA_KEY", area_key}});
            if (rc == 5)
                cad::warn("Error ! Unable to access the (" + std::string(area_key) + ") area from the " + node +
                          " machine.\nPlease contact your DBA.\n");
            if (rc != 1)
                return rc;
            used = other.first();
        }
    }
    std::string name;
    if (cad::read_attr(used, "AREA_NAME", name, 257) != 1)
        return 3;
    if (known_areas())
        (*known_areas())[memo_key].name = name;
    return name_to_path(name, path);
}
CADBRIDGE_EXPORT Status get_area_name_by_key(const char *area_key, char *path)
{
    return CAD_GetAreaNameByKey(area_key, path);
}

CADBRIDGE_EXPORT Status CAD_GetAreaKeyByName(char *area_key, char *path)
{
    if (area_key == nullptr || path == nullptr)
        return 3;
    *area_key = '\0';
    const std::size_t n = std::strlen(path);
    if (n > 255)
        return 3;
    if (n == 0 || path[n - 1] != cad::kSep) {
        path[n] = cad::kSep;
        path[n + 1] = '\0';
    }
    std::string net;
    network_path(path, net); // empty where the path is local or the mounts cannot be read
    std::string node;
    if (!current_node(node))
        return 3;
    for (const char *class_name : {"AREA", "AREA_NETNODE"}) {
        ApiDescrHandle d = nullptr, first = nullptr;
        ApiQueryHandle q = nullptr;
        int rc = PRL_DescrAddAttr(&d, "NETNODE_KEY", node.c_str());
        if (rc == 1)
            rc = PRL_get_obj_caseblind(class_name, d, &q, &first);
        if (d != nullptr)
            PRL_DescrFree(&d);
        int32_t count = 0;
        if (rc == 1)
            rc = PRL_QueryGetCount(q, &count);
        for (int32_t i = 0; rc == 1 && i < count; ++i) {
            ApiDescrHandle row = PRL_GoNum(q, i);
            std::string name, key, db_node;
            if (row == nullptr || cad::read_attr(row, "AREA_NAME", name, 257) != 1 || !same_area(name, path, net))
                continue;
            key = cad::attr_text(row, "AREA_KEY", 257);
            db_node = cad::attr_text(row, "NETNODE_KEY", 257);
            cad::put_field(area_key, cad::kField + 1, key);
            if (db_node != node)
                warn_node_once(g_warned_by_name, node, db_node);
            PRL_QueryClose(&q);
            return 1;
        }
        PRL_QueryClose(&q);
        if (rc != 1 && rc != 5)
            return rc;
    }
    return 5;
}
CADBRIDGE_EXPORT Status GetAreaKeyByName(char *area_key, char *path) { return CAD_GetAreaKeyByName(area_key, path); }

CADBRIDGE_EXPORT Status GetNetNodeNameByKey(const char *node_key, char *name)
{
    if (node_key == nullptr || name == nullptr)
        return 3;
    *name = '\0';
    if (!cad::exact_value(node_key)) // a pattern names no node
        return 5;
    cad::ObjectQuery q;
    const int rc = q.run("NETNODE", {{"NETNODE_KEY", node_key}});
    std::string v;
    if (rc == 1 && cad::read_attr(q.first(), "NETNODE_NAME", v, 257) == 1)
        cad::put_field(name, cad::kField + 1, v);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_GetPrjSpecArea(char *area_key)
{
    if (area_key == nullptr)
        return 3;
    *area_key = '\0';
    short needed = 0;
    const int rc = PRL_Get_Setup_val("RELEASE_AREA", "", area_key, 257, &needed);
    if (rc == 1)
        rem_trail_blanks(area_key);
    return rc;
}
CADBRIDGE_EXPORT Status get_prj_spec_area(char *area_key) { return CAD_GetPrjSpecArea(area_key); }

CADBRIDGE_EXPORT Status GetDfltArea(char *area_key)
{
    if (area_key == nullptr)
        return 3;
    char work[257];
    if (CAD_GetZuvWrkDir(work, 256) != 1) {
        debug("GetDfltArea  Info: Wrk dir env var not set.\n");
        return 0;
    }
    return CAD_GetAreaKeyByName(area_key, work);
}

CADBRIDGE_EXPORT Status get_user_format_area(CadDsetRecord *dset)
{
    if (dset == nullptr)
        return 3;
    const Status rc = GetDfltArea(dset->area_key);
    if (rc != 1)
        return rc;
    dset->orig_area_key[0] = '\0';
    return GetAreaNameByKey(dset);
}

CADBRIDGE_EXPORT Status CAD_GetDocCadArea(const CadDocRecord *doc, const char *format, CadDsetRecord *dset)
{
    if (doc == nullptr || dset == nullptr)
        return 3;
    const Status rc = CAD_GetDocCadDset(doc, format, dset->dset_key, dset->dset_generation);
    if (dset->dset_key[0] == '\0')
        return 3;
    if (rc != 1)
        return rc;
    const std::string key = dset->dset_key, revision = dset->dset_generation;
    return get_area_by_dset(key.c_str(), revision.c_str(), dset);
}
CADBRIDGE_EXPORT Status get_doc_cad_area(const CadDocRecord *doc, const char *format, CadDsetRecord *dset)
{
    return CAD_GetDocCadArea(doc, format, dset);
}

namespace cad {

Status doc_areas(CadDocRecord *doc, std::unordered_map<std::string, std::string> *area_paths)
{
    if (doc == nullptr)
        return 3;
    Status rc = CAD_GetDocDsets(doc);
    if (rc != 1)
        return rc;
    for (int32_t i = 0; i < doc->dset_count; ++i) {
        CadDsetRecord &d = doc->dset_links[i];
        rc = CAD_GetDsetByKey(&d);
        if (rc != 1 || d.area_key[0] == '\0')
            continue;
        // The path of a dataset's own area alone is kept (an original area
        // asks for the work area too).
        const bool plain = area_paths != nullptr && d.orig_area_key[0] == '\0';
        if (plain) {
            if (const auto known = area_paths->find(d.area_key); known != area_paths->end()) {
                put_field(d.area_path, sizeof d.area_path, known->second);
                continue;
            }
        }
        rc = GetAreaNameByKey(&d);
        if (rc != 1) {
            debug("CAD_GetDocAreas  Error: no area name for (%s)\n", d.dset_key);
            break;
        }
        if (plain)
            area_paths->emplace(d.area_key, d.area_path);
    }
    return rc;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_GetDocAreas(CadDocRecord *doc) { return cad::doc_areas(doc, nullptr); }
CADBRIDGE_EXPORT Status get_doc_areas(CadDocRecord *doc) { return CAD_GetDocAreas(doc); }
