// cadbridge/cad_treelock.cpp - locking and unlocking the datasets of a CAD
// tree that the structure report describes: every file of the CAD's own
// format that is to be saved is examined first (its dataset, document,
// permission, vault state and lock holder), the files that must be left
// alone are listed in the debug log, the user is asked, and only then are
// the datasets locked or unlocked.
//
// Invariants:
//  (1) The locks are the session's user's: a user argument that names
//      another user is refused with 3 before anything is read.
//  (2) Nothing is locked or unlocked before every file was examined and the
//      user answered; a root that must be left alone ends the call with 3.
//  (3) Questions start at No: with questions off only the root is handled
//      (nothing, with result 1, when the root is not to be saved).
//  (4) The listings reach the debug log even when debug output is off.
//  (5) A failed lock or unlock does not stop the others; the call returns
//      the first failure.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_structrep.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;

enum class Op { Lock, Unlock };

const char *word(Op op) { return op == Op::Lock ? "LOCK" : "UNLOCK"; }

// What an examined file records: its dataset and its document.
struct Examined {
    char dset_key[257] = "";
    char dset_revision[257] = "";
    CadDocRecord doc{};
};

// The listings of the debug log; a heading is written again whenever the
// listing switches.
enum class Listing { None, Linked, NoPermission, Vault, Locked };

class Listings {
public:
    void row(Listing which, const std::string &heading_arg, const std::string &text)
    {
        if (current_ != which) {
            heading(which, heading_arg);
            current_ = which;
        }
        debug("%s", text.c_str());
    }

private:
    static void heading(Listing which, const std::string &arg)
    {
        switch (which) {
        case Listing::Linked:
            debug("The following CAD files are linked to %s.\n", arg.c_str());
            break;
        case Listing::NoPermission:
            debug("You do not have Read/Write permission for the following documents.\nLocking their associated "
                  "datasets is not allowed.\n");
            debug("%-12s%-5s%-20s%-20s\n", "Doc ID", "Ver", "Doc Name", "Dataset Name");
            break;
        case Listing::Vault:
            debug("These documents are in the vault.\n");
            debug("%-12s%-5s%-20s%-20s\n", "Doc ID", "Ver", "Doc Name", "Dataset Name");
            break;
        case Listing::Locked:
            debug("The following CAD files are locked by other user(s).\n");
            debug("%-12s%-20s%-20s\n\n", "Dataset Key", "Dataset Name", "Locked by");
            break;
        case Listing::None:
            break;
        }
    }
    Listing current_ = Listing::None;
};

std::string formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char *format, ...)
{
    char line[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// The debug log is on for the whole call (the listings must reach it).
class DebugAlwaysOn : NonCopyable {
public:
    DebugAlwaysOn() { SwitchDebugAllwaysOn(1); }
    ~DebugAlwaysOn() { SwitchDebugAllwaysOn(0); }
};

// The working state of one call, released when it goes.
struct TreeWork : NonCopyable {
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    bool formats_allocated = false;
    ParsedStructRep parsed{};
    bool parsed_allocated = false;
    TreeWork() = default;
    ~TreeWork()
    {
        if (parsed_allocated)
            CAD_FreeParseStruct(&parsed, formats);
        if (formats_allocated)
            CAD_FreeDsetFormats(formats);
    }
};

bool selected(const StructFileEntry &e, const CadDsetFormats &formats)
{
    return e.toSave != 0 && formats.cad_format != nullptr && cad::equal_nocase(e.format, formats.cad_format->value_id);
}

// What the examination found besides the files it left alone.
struct Conditions {
    bool linked = false, no_permission = false, vault = false, locked = false;
};

// One selected entry examined; 1 to go on, else the call's result (shown).
Status examine(Op op, const char *vendor, const char *user, StructFileEntry &e, bool root, const StructFileEntry &top,
               Examined &x, Conditions &found, Listings &listings)
{
    if (!root) {
        found.linked = true;
        listings.row(Listing::Linked, top.name, std::string(e.name) + "\n");
    }
    Status rc = CAD_GetDsetFromFname(vendor, e.fileName, x.dset_key, x.dset_revision, e.format);
    if (rc != 1) {
        cad::warn("Error ! The file " + std::string(op == Op::Lock ? e.fileName : e.name) +
                  " doesn't exist in VeskZUV!\n");
        return rc;
    }
    if (op == Op::Lock) {
        CAD_InitiateDoc(&x.doc);
        if ((rc = CAD_GetDocByDset(x.dset_key, x.dset_revision, &x.doc)) != 1) {
            cad::warn("Error ! Unable to get a document related to the file (" + std::string(e.fileName) + ").\n");
            return rc;
        }
        if ((rc = CAD_GetDocByKey(&x.doc, 1)) != 1) {
            cad::warn("Error ! Unable to get the latest version of the document.\n");
            return rc;
        }
        short permission = 0;
        int32_t held = 0;
        if (CAD_GetDocEOPermission(x.doc.key, x.doc.revision, user, &permission, &held) != 1)
            permission = 0; // a state that cannot be read gives no permission
        x.doc.eo_mark = held;
        const std::string row = formatted("%-12s%-5s%-20s%-20s\n", x.doc.key, x.doc.revision, x.doc.name, e.name);
        if (permission != 1) {
            if (root) {
                cad::warn("Error ! You do not have Read/Write permission for (" + std::string(x.doc.key) + ").\n");
                return 3;
            }
            e.toSave = 0;
            found.no_permission = true;
            listings.row(Listing::NoPermission, "", row);
            return 1;
        }
        if (x.doc.status == 7 || x.doc.status == 8) {
            if (root) {
                cad::warn("Error ! The (" + std::string(top.name) + ") is linked to document in vault(" + x.doc.key +
                          " " + x.doc.revision + "). \nThe Lock operation is not allowed.\n");
                return 3;
            }
            e.toSave = 0;
            found.vault = true;
            listings.row(Listing::Vault, "", row);
            return 1;
        }
    }
    char holder[257] = "";
    rc = CAD_GetLockUser(x.dset_key, x.dset_revision, holder);
    if (rc != 1 && rc != 5)
        return rc;
    if (holder[0] == '\0' || cad::equal_nocase(holder, user))
        return 1;
    if (root) {
        cad::warn(formatted("Error ! The file %s is currently locked by (%s).\nThe %s operation is not allowed.\n",
                            top.fileName, holder, word(op)));
        return 3;
    }
    e.toSave = 0;
    found.locked = true;
    listings.row(Listing::Locked, "",
                 formatted("%-12s%-20s%-20s\n\n", x.dset_key, op == Op::Lock ? e.fileName : e.name, holder));
    return 1;
}

int32_t questions(Op op, const StructFileEntry &top, const Conditions &found)
{
    int32_t answer = CAD_ANSWER_YES;
    if (found.linked)
        answer = cad::ask_user(std::string("Some of the CAD files (Listed in VPDMCAD.log) are linked to ") + top.name +
                     ".\nDo you want to " + word(op) + " them too?\n");
    auto go_on = [&answer](bool condition, const std::string &question) {
        if (answer == CAD_ANSWER_YES && condition && cad::ask_user(question) != CAD_ANSWER_YES)
            answer = CAD_ANSWER_CANCEL;
    };
    if (op == Op::Lock) {
        go_on(found.vault, "Some of the documents (Listed in VPDMCAD.log) are in the vault.\nLocking their associated "
                           "datasets is not allowed.\nDo you want to continue?\n");
        go_on(found.no_permission, "Warning ! You do not have Read/Write permission for some of the documents (Listed "
                                   "in VPDMCAD.log).\nLocking their associated datasets is not allowed.\nDo you want "
                                   "to continue?\n");
    }
    go_on(found.locked, std::string("Warning ! Some of the datasets (Listed in VPDMCAD.log) are locked by other "
                                    "user(s).\nThe ") +
                            word(op) + " operation on them is not allowed.\nDo you want to continue?\n");
    return answer;
}

Status handle(Op op, Examined &x, const std::string &user)
{
    if (op == Op::Lock)
        return CAD_LockDataset(nullptr, x.dset_key, x.dset_revision, user.c_str(), 3);
    std::vector<char> name(user.begin(), user.end());
    name.push_back('\0');
    return CAD_UnlockDataset(x.dset_key, x.dset_revision, name.data(), 3);
}

Status tree_locks(Op op, const char *vendor, const char *user, const char *project, const char *root_name)
{
    std::string me;
    if (!cad::session_user(op == Op::Lock ? "CAD_LockTree" : "CAD_UnlockTree", user, me)) {
        cad::warn(std::string("Error ! The ") + word(op) +
                  " operation is allowed only for the user of the "
                  "session.\n");
        return 3;
    }
    int32_t type = 0;
    Status rc = CAD_GetUserType(me.c_str(), project, &type);
    if (rc != 1 || type < 3) {
        cad::warn(std::string("Error ! ") + me + " is not authorized to perform a " + word(op) +
                  " operation in project " + cad::cstr(project) + ".\n");
        return 3;
    }
    TreeWork w;
    char session[261] = "";
    if (op == Op::Lock && (rc = CAD_GetSessionDir(vendor, session, 100)) != 1)
        return rc;
    if ((rc = CAD_AllocDsetFormats(vendor, &w.formats)) != 1)
        return rc;
    w.formats_allocated = true;
    if ((rc = CAD_GetDsetFormats(vendor, w.formats)) != 1)
        return rc;
    if ((rc = CAD_AllocateParseStruct(vendor, &w.parsed)) != 1)
        return rc;
    w.parsed_allocated = true;
    if (op == Op::Unlock && (rc = CAD_GetSessionDir(vendor, session, 260)) != 1)
        return rc;
    if ((rc = cad::parse_struct_for_tree(vendor, &w.parsed, w.formats)) != 1)
        return rc;
    ParsedStructRep &p = w.parsed;
    int32_t root = -1;
    for (int32_t i = 0; i < p.fileCount && root < 0; ++i)
        if (cad::equal_nocase(p.files[i].name, cad::text_of(root_name)))
            root = i;
    if (root < 0 && op == Op::Unlock && p.fileCount > 0)
        root = 0; // unlocking: the first file stands for a root the report does not name
    if (root < 0) {
        debug("File (%s) does not exist in the cad_struct_rep\n", cad::cstr(root_name));
        return 3;
    }
    std::vector<Examined> examined(static_cast<std::size_t>(p.fileCount));
    Conditions found;
    Listings listings;
    const StructFileEntry &top = p.files[root];
    for (int32_t i = 0; i < p.fileCount; ++i) {
        if (!selected(p.files[i], w.formats))
            continue;
        rc = examine(op, vendor, me.c_str(), p.files[i], i == root, top, examined[static_cast<std::size_t>(i)], found,
                     listings);
        if (rc != 1)
            return rc;
    }
    const int32_t answer = questions(op, top, found);
    if (answer == CAD_ANSWER_CANCEL)
        return 1;
    if (answer != CAD_ANSWER_YES) {
        // A root that is not to be saved was not examined and has no dataset:
        // there is nothing of its own to handle.
        if (!selected(top, w.formats)) {
            debug("%s: %s is not to be saved, nothing handled\n", op == Op::Lock ? "CAD_LockTree" : "CAD_UnlockTree",
                  top.name);
            return 1;
        }
        return handle(op, examined[static_cast<std::size_t>(root)], me);
    }
    Status first_failure = 1;
    for (int32_t i = 0; i < p.fileCount; ++i) {
        if (!selected(p.files[i], w.formats))
            continue;
        rc = handle(op, examined[static_cast<std::size_t>(i)], me);
        if (rc != 1 && first_failure == 1)
            first_failure = rc;
    }
    return first_failure;
}

// The call between its input and exit lines, with the debug log on.
Status logged_tree_locks(Op op, const char *vendor, const char *user, const char *project, const char *root_name)
{
    const DebugAlwaysOn always;
    debug("\n%s Input:\n\t\tcad_vendor_id=%s\n\t\tuser_name=%s\n\t\tproject_id=%s\n\t\troot_fname=%s\n",
          op == Op::Lock ? "Cad_LockTree" : "CAD_UnlockTree", cad::cstr(vendor), cad::cstr(user), cad::cstr(project),
          cad::cstr(root_name));
    const Status rc = tree_locks(op, vendor, user, project, root_name);
    debug("%s Exit: return code (%d)\n", op == Op::Lock ? "CAD_LockTree" : "CAD_UnlockTree", rc);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_LockTree(const char *vendor, const char *user, const char *project, const char *root_name)
{
    return logged_tree_locks(Op::Lock, vendor, user, project, root_name);
}

CADBRIDGE_EXPORT Status CAD_UnlockTree(const char *vendor, const char *user, const char *project,
                                       const char *root_name)
{
    return logged_tree_locks(Op::Unlock, vendor, user, project, root_name);
}
