// vault/areas.h - vault areas and dataset file names as this host sees them.
//
// An AREA row names the area's folder on its own host (NETNODE_KEY) and its
// kind (IS_REL_AREA): 0 a work area reached with ordinary file functions,
// 1 a release area and 2 a pre-release area, both held by a vault server.
// Another host reaches a work or pre-release area through its AREA_NETNODE
// row; a release area is only ever reached through its server.
//
// A dataset's file is the area folder followed by DSET_NAME; in a release
// area the stored file carries "." and the generation (the numeric REVISION)
// as well. DSET_NAME is a plain file name: a name holding a separator, a
// control character, or equal to "." or "..", is refused, so a dataset never
// names a file outside its area.
//
// The layer records nothing for rollback and keeps no state, except the AREA
// rows a VaultAreaRowsKept scope keeps (below). Every output is optional. flags are the database reads' open mode; with quiet 1 failures of
// this layer return 3 without a message (the object store still reports its
// own failures). Results: 1, 3, and 5 where said.
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

// Host link flag of a resolved area.
inline constexpr int AREA_LINK_OWN = 0;     // the area's own folder is used
inline constexpr int AREA_LINK_NETNODE = 1; // another host's area, through this host's AREA_NETNODE row
inline constexpr int AREA_LINK_RELEASE = 2; // a release area

// Area kinds (IS_REL_AREA).
inline constexpr short AREA_KIND_WORK = 0;
inline constexpr short AREA_KIND_RELEASE = 1;
inline constexpr short AREA_KIND_PRERELEASE = 2;

inline constexpr int AREA_FOLDER_SIZE = 257; // folder buffers (with the separator)
inline constexpr int DSET_PATH_SIZE = 261;   // full-name buffers

// The vault server of an area, as the requests need it. Empty for a work area.
struct AreaServer {
    std::string server;
    std::string port;
    std::string password;
    short protocol = 0;
    bool empty() const { return server.empty() && port.empty() && password.empty(); }
};

// Everything known about one dataset's file.
struct DsetFile {
    std::string dset_key;
    std::string area_key;
    std::string host;        // NETNODE_KEY of the area
    std::string full_name;   // area folder + DSET_NAME
    std::string area_folder; // with its separator
    std::string linked_full_name;
    std::string linked_folder;
    std::string file_name; // DSET_NAME
    int generation = 0;
    bool has_revision = false; // REVISION not empty (the generation given)
    short kind = AREA_KIND_WORK;
    AreaServer server;
    int link_flag = AREA_LINK_OWN;
    short work = 1;
    // The path a local file function uses for a work area (linked full name
    // under flag 1, else the full name).
    const std::string &local_path() const { return link_flag == AREA_LINK_NETNODE ? linked_full_name : full_name; }
    const std::string &local_folder() const { return link_flag == AREA_LINK_NETNODE ? linked_folder : area_folder; }
};

// The area of a descriptor (AREA_KEY required; completed from the AREA row).
struct AreaInfo {
    std::string area_key;
    std::string area_folder;
    std::string linked_folder;
    std::string host;
    short kind = AREA_KIND_WORK;
    AreaServer server;
    int link_flag = AREA_LINK_OWN;
    const std::string &local_folder() const { return link_flag == AREA_LINK_NETNODE ? linked_folder : area_folder; }
};

[[nodiscard]] Rc ECOM_ResolveAreaDetails(const MDscEl *area, char *area_folder, char *linked_folder, char *host,
                                         short *kind, AreaServer *server, int *link_flag, short flags, short quiet);
[[nodiscard]] Rc ECOM_ResolveDSetFileName(MDscEl *dset, int *generation, char *full_name, char *area_folder,
                                          char *linked_full_name, char *linked_folder, char *file_name, char *host,
                                          short *kind, AreaServer *server, int *link_flag, short flags, short quiet);
// Text outputs receive newly allocated (malloc) buffers that the caller frees.
[[nodiscard]] Rc S_ECOM_FillDSetFileDetails(MDscEl *dset, char **full_name, char **area_folder, char **linked_full_name,
                                            char **linked_folder, char **file_name, int *generation, short *kind,
                                            AreaServer *server, int *link_flag, short *work, short flags, short quiet);
// The session's working area (setup value "WORKING_AREA" of class DATASET):
// its key into area_key (room for 31 bytes) and its folder as this host sees
// it into folder (room for 261 bytes).
[[nodiscard]] Rc ECOM_GetWorkAreaName(char *area_key, char *folder, short flags, short quiet);
// A descriptor (created when *dset is null) whose DSET_NAME is a new
// temporary file name; with unique 1 no DATASET row has that name. The name
// is random (made by the temporary-name service); no file is left behind.
[[nodiscard]] Rc ECOM_GetTmpFileName(MDscEl **dset, short unique, short quiet);

// C++ forms used by the file operations.
[[nodiscard]] Rc vault_resolve_area(const MDscEl *area, AreaInfo &out, bool want_folder, bool want_server, short flags,
                                    short quiet);
[[nodiscard]] Rc vault_dset_file(MDscEl *dset, DsetFile &out, bool want_generation, short flags, short quiet);
// 1 when the areas of the two datasets lie on different hosts, 0 when not,
// -1 on a failed read (reported).
int ECOM_DsetHostsDiffer(const MDscEl *first, const MDscEl *second, short flags);
// Whether a DSET_NAME is a plain file name of an area.
bool vault_dset_name_ok(const std::string &name);

// While one is open (process-wide, one thread; a nested one joins the open
// one), the AREA rows this layer reads by key, in any open mode but update,
// are read once and kept: a run of many file operations in one transaction
// (a BOM copy's datasets) reads each area's row once, not several times a
// file. What is kept is forgotten as soon as the connection runs anything
// that may change or remove rows or end the transaction (esql_removal_count
// moves), and when the last scope closes. An area that is not found is never
// kept.
class VaultAreaRowsKept {
public:
    VaultAreaRowsKept();
    ~VaultAreaRowsKept();
    VaultAreaRowsKept(const VaultAreaRowsKept &) = delete;
    VaultAreaRowsKept &operator=(const VaultAreaRowsKept &) = delete;
};
