// vault/areas.cpp - area and dataset file name resolution.
//
// Host keys compare ignoring case and trailing blanks. Rows are read through
// the object store with bound keys. A DSET_NAME that is not a plain file name
// is refused before any path is made from it.
#include "vault/areas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/objects/area_util.h"
#include "platform/esql/esql.h"
#include "vault/server_of_area.h"
#include "vault/vault_util.h"

#include <unistd.h>

using vaultutil::fail;
using vaultutil::has;
using vaultutil::text;

namespace {

// Turns an AREA or DATASET descriptor into the host, kind, folders and server behind it, in
// stages. area_row obtains a complete AREA row, from the descriptor itself or by its key;
// resolve_row reads that row into an AreaInfo; vault_dset_file does the same for a dataset's area
// and puts the file name behind the folder. ECOM_ResolveAreaDetails and ECOM_ResolveDSetFileName
// then copy the results into C buffers. The reads by area key share g_kept_areas, which holds rows
// while a VaultAreaRowsKept is open, so a key met again there needs no database read.
constexpr int kFolderMax = 256;
// The longest full name that fits a DSET_PATH_SIZE buffer: 260 characters and the terminator make
// 261.
constexpr int kFullNameMax = 260;

// A null buf means the caller does not want this value. Longer text is cut without an error: a
// host buffer of 16 keeps 15 characters. size must be at least 1, because size - 1 is unsigned and
// would wrap at 0.
void copy_out(char *buf, const std::string &s, std::size_t size)
{
    if (!buf)
        return;
    std::size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
}

// The host, kind, server and link flag of a resolved area or data-set file
// into whichever of the callers' outputs are given.
template <class Resolved>
void area_out(const Resolved &r, char *host, short *kind, AreaServer *server, int *link_flag)
{
    copy_out(host, r.host, 16);
    if (kind)
        *kind = r.kind;
    if (server)
        *server = r.server;
    if (link_flag)
        *link_flag = r.link_flag;
}

// The folder is cut to 256 characters first, so that it fits buf together with what the separator
// call appends. The three spare bytes of buf are for the separator and the terminator.
std::string with_separator(std::string folder)
{
    if (folder.size() > kFolderMax)
        folder.resize(kFolderMax);
    char buf[kFolderMax + 3];
    std::memcpy(buf, folder.data(), folder.size());
    buf[folder.size()] = '\0';
    FBAS_AddDirSeparatorStyle(buf);
    return buf;
}

// The AREA rows kept while a VaultAreaRowsKept is open: whole rows by their
// key without trailing blanks; and the DATASET layout a data-set file's
// resolution tests its descriptor against, until the class metadata is read
// again.
struct KeptAreas {
    // Count of open VaultAreaRowsKept objects. At 0 nothing may be served from here or stored
    // here.
    int scopes = 0;
    // The esql_removal_count the kept rows belong to. A different current count means that the
    // rows may be stale.
    uint64_t removals = 0;
    std::unordered_map<std::string, MDscOwner> rows;
    // The fsql_description_generation under which dataset was made.
    unsigned long generation = 0;
    MDscOwner dataset;

    // The DATASET layout (empty values), when it may be kept now; null else
    // or when it cannot be made.
    const MDscEl *dataset_layout()
    {
        if (scopes == 0)
            return nullptr;
        // An unchanged generation means that the class metadata was not read again, so the layout
        // still fits the class.
        if (dataset.d && generation == fsql_description_generation())
            return dataset.d;
        dataset.reset();
        // Taken before the layout is made. Should making it move the generation, the next call
        // sees a mismatch and makes the layout anew.
        generation = fsql_description_generation();
        void *block = nullptr;
        if (MDscCreateDBObj(dataset.out(), 0, 1, &block, 0, "DATASET") != RC_OK)
            dataset.reset();
        return dataset.d;
    }

    // The kept rows, when reads in this open mode may be kept now.
    std::unordered_map<std::string, MDscOwner> *usable(short flags)
    {
        // A read for update has to reach the database, so it neither uses a kept row nor leaves
        // one behind.
        if (scopes == 0 || flags == OPEN_UPDATE)
            return nullptr;
        // The rows are dropped lazily, at the next use after the count has moved. The new count is
        // stored with the emptied map, so rows read from now on count as current.
        if (removals != esql_removal_count()) {
            rows.clear();
            removals = esql_removal_count();
        }
        return &rows;
    }
} g_kept_areas;

// The AREA row of the key: the elements of row (made by the caller) get the
// values of the stored row. 1, 5 no such area, else the read's code.
[[nodiscard]] Rc read_area_row(const std::string &area_key, MDscEl *row, short flags)
{
    // Null when rows may not be kept now; the function then reads just the elements the caller
    // asked for.
    auto *kept = g_kept_areas.usable(flags);
    // A hit copies values by element into row, so the caller gets its own copy and may ask for a
    // part of the row, as ECOM_DsetHostsDiffer does with NETNODE_KEY.
    if (kept)
        if (const auto it = kept->find(area_key); it != kept->end())
            return MDscCopyValues(row, it->second.d, 0) == RC_OK ? RC_OK : RC_FAILED;
    MDscOwner key, whole;
    if (MDscAddEl(key.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, area_key.c_str()) != RC_OK)
        return RC_FAILED;
    if (!kept)
        return db_retrieve("AREA", 0, key.d, row, nullptr, flags, TRANS_END_NO_ROLLBACK);
    // The whole row is read once, whatever part of it this caller asks for.
    void *block = nullptr;
    // The complete AREA layout is needed because a later caller with the same key may want other
    // elements than this one.
    if (MDscCreateDBObj(whole.out(), 0, 1, &block, 0, "AREA") != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve("AREA", 0, key.d, whole.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
    // Not found (5) goes back unchanged and leaves no entry, so an area created later in the scope
    // is found.
    if (rc != RC_OK)
        return rc;
    if (MDscCopyValues(row, whole.d, 0) != RC_OK)
        return RC_FAILED;
    // The row is kept only if the count did not move during the read itself. If it moved, the map
    // still carries the older count, and a row stored under it would be thrown away at the next
    // use.
    if (g_kept_areas.removals == esql_removal_count())
        (*kept)[area_key] = std::move(whole);
    return RC_OK;
}

// Whether the descriptor holds every element of the layout. Each name is
// first looked for where the one before it was found, which serves at once
// where the two share their order.
bool holds_layout(const MDscEl *dsc, const MDscEl *layout)
{
    // The place in dsc where the next name is expected. For dsc A, B, D, C and layout A, B, C, D:
    // A and B match at 0 and 1, C is searched and found at 3, at becomes 4, which is the end, so D
    // is searched and found at 2.
    short at = 0;
    // A null layout ends the loop at once and gives true. The entry with a null name closes a
    // descriptor, so no count is needed.
    for (short i = 0; layout && layout[i].name; ++i) {
        if (dsc[at].name && std::strcmp(dsc[at].name, layout[i].name) == 0) {
            ++at;
            continue;
        }
        // Stays -1 when the search finds no element, which tells a missing element from one with a
        // null value.
        short found = -1;
        MDscFindValue(dsc, layout[i].name, &found);
        if (found < 0)
            return false;
        at = static_cast<short>(found + 1);
    }
    return true;
}

// The AREA row kept for the key (as read_area_row would give it), or null.
const MDscEl *kept_area_row(const std::string &area_key, short flags)
{
    constexpr std::size_t kKeyMax = 30; // what a key descriptor holds
    // A longer key could not be held whole by the 30 character key element of a read, so it is
    // left to the reading path.
    auto *kept = area_key.size() <= kKeyMax ? g_kept_areas.usable(flags) : nullptr;
    if (!kept)
        return nullptr;
    const auto it = kept->find(area_key);
    // The row still belongs to the map. It must not be held across a later call of usable(), which
    // may clear the rows, nor past the end of the scope.
    return it != kept->end() ? it->second.d : nullptr;
}

// The AREA row of the descriptor: taken from it when it holds every
// attribute, else read by its key.
[[nodiscard]] Rc area_row(const MDscEl *area, MDscOwner &row, short flags, short quiet, const char *op)
{
    // The key is required even where the descriptor holds the rest of the row, since messages and
    // later reads name the area by it.
    if (!has(area, "AREA_KEY"))
        return fail(quiet, "S-0009-TRANS-ATTR", op, 2, "AREA_KEY", "AREA");
    void *block = nullptr;
    if (MDscCreateDBObj(row.out(), 0, 1, &block, 0, "AREA") != RC_OK)
        return RC_FAILED;
    // A descriptor with every AREA element is believed as it stands: its values are copied and the
    // stored row is not looked at.
    if (vaultutil::holds_all(area, row.d))
        return MDscCopyValues(row.d, area, 0) == RC_OK ? RC_OK : RC_FAILED;
    const std::string area_key = text(area, "AREA_KEY");
    const Rc rc = read_area_row(area_key, row.d, flags);
    // Reported here and handed on as 5, so that a caller can tell an unknown area from a failed
    // read. Other failures become 3.
    if (rc == RC_NOT_FOUND) {
        fail(quiet, "E-4014-UNKNOWN_DEST_AREA", op, 1, area_key.c_str());
        return RC_NOT_FOUND;
    }
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Fills out from a complete AREA row. The folder and server parts cost further reads, so they are
// done on request. On failure out may be partly filled and must not be used.
[[nodiscard]] Rc resolve_row(const MDscEl *row, AreaInfo &out, bool want_folder, bool want_server, short flags,
                             short quiet, const char *op)
{
    out.area_key = text(row, "AREA_KEY");
    if (!has(row, "IS_REL_AREA"))
        return fail(quiet, "S-0009-TRANS-ATTR", op, 2, "IS_REL_AREA", "AREA");
    // The default of -1 stands for an empty value and lets the next test tell an unset kind from
    // kind 0, a work area.
    const short kind = vaultutil::short_of(row, "IS_REL_AREA", -1);
    if (kind < 0)
        return fail(quiet, "E-4009-AREA-TYPE-IS-EMPTY", op, 1, out.area_key.c_str());
    if (kind > AREA_KIND_PRERELEASE)
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
    out.kind = kind;
    if (!has(row, "NETNODE_KEY"))
        return fail(quiet, "S-0009-TRANS-ATTR", op, 2, "NETNODE_KEY", "AREA");
    out.host = text(row, "NETNODE_KEY");
    out.linked_folder.clear();
    // Without want_folder this first value is final: an area of another host then still shows
    // AREA_LINK_OWN, because the AREA_NETNODE row is not looked up.
    out.link_flag = kind == AREA_KIND_RELEASE ? AREA_LINK_RELEASE : AREA_LINK_OWN;
    if (want_folder) {
        // The path as the area's own host knows it. It is set for a linked area too, beside
        // linked_folder.
        out.area_folder = with_separator(text(row, "AREA_NAME"));
        const std::string current = GetCurrentHost();
        if (current.empty())
            return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
        // Only a work or pre-release area of another host needs a path of this host. A release
        // area is reached through its server, so a missing AREA_NETNODE row does not matter for
        // it.
        if (!areautil::same_host(current, out.host) && kind != AREA_KIND_RELEASE) {
            MDscOwner key, path;
            if (MDscAddEl(key.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, out.area_key.c_str()) != RC_OK ||
                MDscAddEl(key.out(), 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, current.c_str()) != RC_OK ||
                MDscAddEl(path.out(), 1, "AREA_NAME", KDT_STR_TYPE, 255, 0, "") != RC_OK)
                return RC_FAILED;
            const Rc rc = db_retrieve("AREA_NETNODE", 0, key.d, path.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
            // No row means that this host has no way to the area. That is a failure; the owner's
            // path is not used in its place.
            if (rc == RC_NOT_FOUND)
                return fail(quiet, "W-6018-DSET-UNRESOLVED-HOST-AREA", op, 4, out.area_key.c_str(), current.c_str(),
                            current.c_str(), out.area_key.c_str());
            if (rc != RC_OK)
                return RC_FAILED;
            const std::string name = text(path.d, "AREA_NAME");
            if (name.empty())
                return fail(quiet, "E-4010-LINK-AREA-NAME-IS-EMPTY", op, 2, out.area_key.c_str(), current.c_str());
            out.linked_folder = with_separator(name);
            // Set together with linked_folder, which DsetFile::local_path and local_folder rely
            // on: under flag 1 they return the linked names.
            out.link_flag = AREA_LINK_NETNODE;
        }
    }
    out.server = AreaServer{};
    // A work area is handled with ordinary file functions, so its server stays empty.
    if (want_server && kind != AREA_KIND_WORK) {
        if (vault_server_of_area(kind, out.server, quiet) != RC_OK)
            return RC_FAILED;
        // Has to follow vault_server_of_area, which fills the same structure; set earlier, the
        // host could be overwritten.
        out.server.server = out.host; // the area's own host serves it
    }
    return RC_OK;
}

} // namespace

VaultAreaRowsKept::VaultAreaRowsKept()
{
    // Just the outermost scope starts afresh. A nested one must leave the rows alone, since the
    // outer run still profits from them.
    if (g_kept_areas.scopes++ == 0) {
        g_kept_areas.rows.clear();
        g_kept_areas.removals = esql_removal_count();
    }
}

VaultAreaRowsKept::~VaultAreaRowsKept()
{
    // The last scope also frees the DATASET layout, so a pointer from dataset_layout() must not
    // outlive the scope.
    if (--g_kept_areas.scopes == 0) {
        g_kept_areas.rows.clear();
        g_kept_areas.dataset.reset();
    }
}

bool vault_dset_name_ok(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The bytes are taken as unsigned so that those above 127 do not turn negative and fall under
    // the test for less than 32. Such bytes are accepted, as is a dot inside a name: "a.b" passes,
    // "a/b" does not.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32 || c == 127)
            return false;
    return true;
}

Rc vault_resolve_area(const MDscEl *area, AreaInfo &out, bool want_folder, bool want_server, short flags, short quiet)
{
    TraceScope trace("ECOM_ResolveAreaDetails");
    MDscOwner row;
    const Rc rc = area_row(area, row, flags, quiet, "ECOM_ResolveAreaDetails");
    // Callers of this form see an unknown area as 3. vault_dset_file calls area_row itself and
    // lets the 5 through.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    return resolve_row(row.d, out, want_folder, want_server, flags, quiet, "ECOM_ResolveAreaDetails");
}

Rc ECOM_ResolveAreaDetails(const MDscEl *area, char *area_folder, char *linked_folder, char *host, short *kind,
                           AreaServer *server, int *link_flag, short flags, short quiet)
{
    // With nothing wanted the area is not read, so an unknown area or a missing key goes unnoticed
    // here.
    if (!area_folder && !linked_folder && !host && !kind && !server && !link_flag)
        return RC_OK;
    AreaInfo info;
    // The link flag alone also asks for the folder, because AREA_LINK_NETNODE is decided during
    // the folder lookup.
    const Rc rc =
        vault_resolve_area(area, info, area_folder || linked_folder || link_flag, server != nullptr, flags, quiet);
    if (rc != RC_OK)
        return rc;
    copy_out(area_folder, info.area_folder, AREA_FOLDER_SIZE);
    copy_out(linked_folder, info.linked_folder, AREA_FOLDER_SIZE);
    area_out(info, host, kind, server, link_flag);
    return RC_OK;
}

Rc vault_dset_file(MDscEl *dset, DsetFile &out, bool want_generation, short flags, short quiet)
{
    TraceScope trace("ECOM_ResolveDSetFileName");
    const char *op = "ECOM_ResolveDSetFileName";
    if (!dset)
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
    MDscOwner full;
    void *block = nullptr;
    const MDscEl *layout = g_kept_areas.dataset_layout();
    // Outside a scope there is no kept layout, so one is made in full, which can then also receive
    // the row.
    if (!layout && MDscCreateDBObj(full.out(), 0, 1, &block, 0, "DATASET") != RC_OK)
        return RC_FAILED;
    const MDscEl *values = dset;
    // A descriptor with the complete DATASET layout is used without a read. Otherwise it serves as
    // the key of the read below.
    if (!holds_layout(dset, layout ? layout : full.d)) {
        // Only the identifier: the row is read.
        if (!full.d && MDscCreateDBObj(full.out(), 0, 1, &block, 0, "DATASET") != RC_OK)
            return RC_FAILED;
        const Rc rc = db_retrieve("DATASET", 0, dset, full.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND)
            return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
        if (rc != RC_OK)
            return RC_FAILED;
        values = full.d;
    }
    out.dset_key = text(values, "DSET_KEY");
    out.area_key = text(values, "AREA_KEY");
    // A kept AREA row serves as it is, else the row is made and read.
    MDscOwner area;
    // The kept row is used in place, which spares making an AREA descriptor and copying into it
    // for each file of a long run.
    const MDscEl *area_values = kept_area_row(out.area_key, flags);
    Rc rc = RC_OK;
    if (!area_values) {
        MDscOwner area_key;
        if (MDscAddEl(area_key.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, out.area_key.c_str()) != RC_OK)
            return RC_FAILED;
        if ((rc = area_row(area_key.d, area, flags, quiet, op)) != RC_OK)
            return rc;
        area_values = area.d;
    }

    if (!has(values, "DSET_NAME"))
        return fail(quiet, "S-0009-TRANS-ATTR", op, 2, "DSET_NAME", "DATASET");
    out.file_name = text(values, "DSET_NAME");
    // Trailing blanks are cut in the caller's own descriptor, which is why dset is not const. A
    // row read here is private, so nothing is cut then.
    if (values == dset) {
        short idx = -1;
        char *v = static_cast<char *>(MDscFindValue(dset, "DSET_NAME", &idx));
        if (v && type_is_text(dset[idx].type))
            str_rtrim(v);
    }
    // Comes before the name is joined to a folder, so that a name with a separator never becomes
    // part of a path.
    if (!vault_dset_name_ok(out.file_name))
        return fail(quiet, "E-4016-DSET-NAME-INVALID", op, 2, out.file_name.c_str(), out.dset_key.c_str());
    // The generation: the numeric REVISION (-1 when there is none).
    const std::string rev = text(values, "REVISION");
    if (want_generation && rev.empty())
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", op);
    // A REVISION of "3" gives 3, an empty one -1. Text that does not start with a number gives 0,
    // so has_revision is the field that tells whether there was one.
    out.generation = rev.empty() ? -1 : std::atoi(rev.c_str());
    out.has_revision = !rev.empty();
    AreaInfo info;
    if ((rc = resolve_row(area_values, info, true, true, flags, quiet, op)) != RC_OK)
        return rc;
    out.host = info.host;
    out.kind = info.kind;
    out.server = info.server;
    out.link_flag = info.link_flag;
    out.work = info.kind == AREA_KIND_WORK ? 1 : 0;
    out.area_folder = info.area_folder;
    out.linked_folder = info.linked_folder;
    out.full_name = info.area_folder.substr(0, kFullNameMax) + out.file_name;
    out.linked_full_name = info.linked_folder.empty() ? std::string() : info.linked_folder + out.file_name;
    // A name that is too long is refused, not cut, as a cut path could name another file. A folder
    // of 250 characters with its separator leaves 10 for the name; 11 would make 261.
    if (out.full_name.size() > kFullNameMax || out.linked_full_name.size() > kFullNameMax)
        return fail(quiet, "E-4016-DSET-NAME-INVALID", op, 2, out.file_name.c_str(), out.dset_key.c_str());
    return RC_OK;
}

Rc ECOM_ResolveDSetFileName(MDscEl *dset, int *generation, char *full_name, char *area_folder, char *linked_full_name,
                            char *linked_folder, char *file_name, char *host, short *kind, AreaServer *server,
                            int *link_flag, short flags, short quiet)
{
    DsetFile f;
    // Asking for the generation makes REVISION mandatory: a dataset without one then fails, while
    // the same call with a null generation succeeds.
    const Rc rc = vault_dset_file(dset, f, generation != nullptr, flags, quiet);
    if (rc != RC_OK)
        return rc;
    if (generation)
        *generation = f.generation;
    copy_out(full_name, f.full_name, DSET_PATH_SIZE);
    copy_out(area_folder, f.area_folder, AREA_FOLDER_SIZE);
    copy_out(linked_full_name, f.linked_full_name, DSET_PATH_SIZE);
    copy_out(linked_folder, f.linked_folder, AREA_FOLDER_SIZE);
    copy_out(file_name, f.file_name, AREA_FOLDER_SIZE);
    area_out(f, host, kind, server, link_flag);
    return RC_OK;
}

Rc S_ECOM_FillDSetFileDetails(MDscEl *dset, char **full_name, char **area_folder, char **linked_full_name,
                              char **linked_folder, char **file_name, int *generation, short *kind, AreaServer *server,
                              int *link_flag, short *work, short flags, short quiet)
{
    // Unlike the other outputs work is required, and its absence is reported whatever quiet says.
    if (!work)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "S_ECOM_FillDSetFileDetails");
    DsetFile f;
    const Rc rc = vault_dset_file(dset, f, generation != nullptr, flags, quiet);
    if (rc != RC_OK)
        return rc;
    // Pairs each text output with its source and buffer size, so that one loop can skip, allocate
    // and fill them.
    struct Out {
        char **to;
        const std::string *from;
        int size;
    } outs[] = {{full_name, &f.full_name, DSET_PATH_SIZE},
                {area_folder, &f.area_folder, AREA_FOLDER_SIZE},
                {linked_full_name, &f.linked_full_name, DSET_PATH_SIZE},
                {linked_folder, &f.linked_folder, AREA_FOLDER_SIZE},
                {file_name, &f.file_name, AREA_FOLDER_SIZE}};
    for (Out &o : outs) {
        if (!o.to)
            continue;
        *o.to = static_cast<char *>(std::calloc(o.size, 1));
        if (!*o.to)
            return mess_report("S-0200-COMM-NOMEMORY", "S_ECOM_FillDSetFileDetails");
        copy_out(*o.to, *o.from, o.size);
    }
    if (generation)
        *generation = f.generation;
    if (kind)
        *kind = f.kind;
    if (server)
        *server = f.server;
    if (link_flag)
        *link_flag = f.link_flag;
    *work = f.work;
    return RC_OK;
}

Rc ECOM_GetWorkAreaName(char *area_key, char *folder, short flags, short quiet)
{
    TraceScope trace("ECOM_GetWorkAreaName");
    if (!area_key && !folder)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_GetWorkAreaName");
    char key[31] = {};
    // A setting that cannot be read is treated like an empty one, and both end in the failure
    // below.
    if (STUP_GetValue("WORKING_AREA", key, KDT_STR_TYPE, 30, "DATASET") != RC_OK)
        key[0] = '\0';
    str_rtrim(key);
    if (!key[0])
        return fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "ECOM_GetWorkAreaName");
    if (area_key)
        copy_out(area_key, key, 31);
    // A caller that wants the key alone is served from the setup value, without checking that the
    // area exists.
    if (!folder)
        return RC_OK;
    MDscOwner d;
    if (MDscAddEl(d.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, key) != RC_OK)
        return RC_FAILED;
    AreaInfo info;
    const Rc rc = vault_resolve_area(d.d, info, true, false, flags, quiet);
    if (rc != RC_OK)
        return rc;
    // The linked folder is set when the area lies on another host, and it is then the path that
    // works here. A release area has none and gives its own folder.
    copy_out(folder, info.linked_folder.empty() ? info.area_folder : info.linked_folder, DSET_PATH_SIZE);
    return RC_OK;
}

Rc ECOM_GetTmpFileName(MDscEl **dset, short unique, short quiet)
{
    TraceScope trace("ECOM_GetTmpFileName");
    if (!dset)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_GetTmpFileName");
    if (!*dset && MDscAddEl(dset, 1, "DSET_NAME", KDT_STR_TYPE, 261, 0, "") != RC_OK)
        return RC_FAILED;
    // The bound ends the search if every name tried is already taken by a DATASET row.
    for (int attempt = 0; attempt < 32767; ++attempt) {
        // The temporary-name service hands out names backed by a file it
        // made exclusively; only the name is wanted here.
        char path[TMPNAME_MAX];
        const int fd = tmpname_create(path);
        if (fd < 0)
            break;
        ::close(fd);
        ::unlink(path);
        char name[TMPNAME_MAX];
        std::strcpy(name, path);
        FBAS_StripDirPart(name);
        if (MDscSetValue(*dset, "DSET_NAME", 0, name) != RC_OK)
            return RC_FAILED;
        // Without unique the first name is good enough, and the count query below is saved.
        if (unique != 1)
            return RC_OK;
        MDscOwner cond;
        if (MDscAddEl(cond.out(), 1, "DSET_NAME", KDT_STR_TYPE, 255, 0, name) != RC_OK)
            return RC_FAILED;
        int32_t count = 0;
        if (test_object("DATASET", 0, cond.d, -1, &count, TRANS_END_NO_ROLLBACK) != RC_OK)
            return RC_FAILED;
        if (count == 0)
            return RC_OK;
    }
    // Reached when no temporary name could be made or the attempts ran out. The descriptor may
    // hold the last name tried.
    return fail(quiet, "E-2006-COMM-FILE-ERRCRT", "ECOM_GetTmpFileName");
}

int ECOM_DsetHostsDiffer(const MDscEl *first, const MDscEl *second, short flags)
{
    std::string hosts[2];
    const MDscEl *ds[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        std::string area_key = text(ds[i], "AREA_KEY");
        // A descriptor without AREA_KEY is used as the key to read the area from its DATASET row.
        // An element that is present is taken as it is, even when empty.
        if (!has(ds[i], "AREA_KEY")) {
            MDscOwner row;
            if (MDscAddEl(row.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, "") != RC_OK)
                return -1;
            if (db_retrieve("DATASET", 0, ds[i], row.d, nullptr, flags, TRANS_END_NO_ROLLBACK) != RC_OK)
                return -1;
            area_key = text(row.d, "AREA_KEY");
        }
        MDscOwner area;
        if (MDscAddEl(area.out(), 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, "") != RC_OK)
            return -1;
        // An area that is not found counts as a failed read here and gives -1, not 1.
        if (read_area_row(area_key, area.d, flags) != RC_OK)
            return -1;
        hosts[i] = text(area.d, "NETNODE_KEY");
    }
    return areautil::same_host(hosts[0], hosts[1]) ? 0 : 1;
}
