// reports/work_db.cpp - finding, opening, compacting, clearing and closing
// the report work databases (see work_db.h for the files and invariants).
#include "reports/work_db.h"

#include "reports/connect_db.h"
#include "reports/rw_files.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/sys_util.h"

#include <sqlite3.h>

#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finds and opens the two report databases, keeps their handles in the shared rw() state, and
// builds, compacts and clears the files behind them. RwWorkDb wraps one SQLite connection and
// keeps the last error for its callers to show. The open functions put the handle into rw() before
// loading defaults, since the loaders read through it, and drop it again if loading fails.
// OpenLocalDb and CompactLocalDb call each other: a failed open tries a compaction, a finished
// compaction reopens the file, and g_compacting stops the circle.
constexpr const char *kGlobalName = "PR_ZuvReport_DB.MDB";

// Set while a compaction runs: an open failure inside it repairs no further.
bool g_compacting = false;

} // namespace

// ---- RwWorkDb --------------------------------------------------------------

RwWorkDb::~RwWorkDb()
{
    close();
}

// Takes code and text from the connection, so it must run before the handle is closed or used for
// another statement. Without a handle it reports SQLITE_CANTOPEN. The result is false so that
// callers can return it directly.
bool RwWorkDb::fail()
{
    code_ = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    error_ = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
    return false;
}

bool RwWorkDb::open(const std::string &path)
{
    close();
    path_ = path;
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not created empty. SQLite
    // usually hands back a handle even when opening fails, which is why the error is read first
    // and the handle closed afterwards.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        fail();
        close();
        return false;
    }
    // A statement that meets another connection's lock retries for up to 30 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(db_, 30000);
    // A file that is no database shows at the first read.
    if (!exec("SELECT count(*) FROM sqlite_master")) {
        const std::string e = error_;
        const int c = code_;
        close();
        error_ = e;
        code_ = c;
        return false;
    }
    return true;
}

void RwWorkDb::close()
{
    // Only the handle is dropped: path_, error_ and code_ stay readable after closing. Setting db_
    // to null makes a second close harmless, including the one in the destructor.
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool RwWorkDb::exec(const std::string &sql)
{
    if (db_ == nullptr) {
        error_ = "database not open";
        code_ = SQLITE_MISUSE;
        return false;
    }
    char *msg = nullptr;
    // The text may hold several statements. They run in order up to the first failure, and those
    // already completed are not undone unless the caller has opened a transaction or savepoint.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        code_ = sqlite3_extended_errcode(db_);
        error_ = msg != nullptr ? msg : sqlite3_errmsg(db_);
        // The message was allocated by SQLite and must be released by it, after the copy into
        // error_; a null pointer is accepted.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool RwWorkDb::query(const std::string &sql, const std::vector<std::string> &values, RwRows *out)
{
    *out = RwRows{};
    if (db_ == nullptr) {
        error_ = "database not open";
        code_ = SQLITE_MISUSE;
        return false;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return fail();
    // SQLite counts parameters from 1, so values[0] goes to the first "?". SQLITE_TRANSIENT makes
    // it take its own copy of each text.
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
        out->columns.emplace_back(sqlite3_column_name(st, c));
    int rc;
    // Ends on SQLITE_DONE or on an error. After an error midway, *out still holds the rows read so
    // far, so callers must check the result before using them.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<RwValue> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            // SQL NULL becomes an empty optional and thus stays distinct from an empty text. Other
            // values are stored as text, numbers included.
            if (sqlite3_column_type(st, c) == SQLITE_NULL)
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
        }
        out->rows.push_back(std::move(row));
    }
    // Finalized before the result is judged, so the statement is released on both paths; the
    // connection still holds the error of the failed step for fail().
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail();
    return true;
}

// ---- helpers ---------------------------------------------------------------

std::string rw_error_text(long number, const std::string &description)
{
    // A file that could not be opened (SQLITE_CANTOPEN, 14) gives a text beginning "Error: 14 , ".
    return "Error: " + std::to_string(number) + " , " + description;
}

bool rw_safe_user_name(const std::string &user)
{
    // The length of 3 puts the NUL into the searched set; without it the literal would end before
    // that character. Two dots are refused anywhere, so "a..b" fails while "a.b" passes.
    return !user.empty() && user.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           user.find("..") == std::string::npos;
}

bool rw_make_work_db(const std::string &script, const std::string &path, unsigned mode)
{
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "rw_make_work_db: cannot read %s: %s\n", script.c_str(), std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The database is built under a temporary name in the target's folder, so the final rename
    // stays within one file system and path never shows a half-run script.
    const std::string tmp = rw_temp_beside(path);
    if (tmp.empty()) {
        std::fprintf(stderr, "rw_make_work_db: cannot create beside %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    sqlite3 *db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the temporary file must exist already; SQLite treats
    // an empty file as a new database.
    bool ok = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char *msg = nullptr;
    if (ok && sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "rw_make_work_db: %s: %s\n", script.c_str(), msg != nullptr ? msg : sqlite3_errmsg(db));
        ok = false;
    }
    sqlite3_free(msg);
    sqlite3_close_v2(db);
    // The chain stops at the first failure. Mode and contents are settled before the rename, so
    // the file appears under its final name complete, replacing one already there.
    ok = ok && ::chmod(tmp.c_str(), mode) == 0 && rw_sync_file(tmp) && rw_durable_rename(tmp, path);
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

bool rw_make_report_dbs(const std::string &folder, const std::string &data)
{
    // The folder itself comes first because the others lie inside it. The sticky bit on LOCALDB
    // lets every user create a file there while keeping users from removing or renaming each
    // other's.
    for (const auto &[sub, mode] : {std::pair<std::string, mode_t>{"", 0755}, {"/GlobalDB", 0755}, {"/LOCALDB", 01777},
                                    {"/TEMPLATE", 0755}}) {
        const std::string path = folder + sub;
        // A folder that exists is accepted, so the step can be repeated. The umask may cut the
        // mode given to mkdir, hence the chmod that follows for the subfolders.
        if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "rw_make_report_dbs: mkdir %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        if (!sub.empty())
            (void)::chmod(path.c_str(), mode);
    }
    // The global database is one script made of three files.
    const std::string joined = folder + "/GlobalDB/.global.sql";
    {
        std::ofstream out(joined, std::ios::trunc);
        for (const char *part : {"/global.sql", "/messages.sql", "/combo_lists.sql"}) {
            std::ifstream in(data + part);
            if (!in) {
                std::fprintf(stderr, "rw_make_report_dbs: cannot read %s%s\n", data.c_str(), part);
                return false;
            }
            // The added newline keeps the last line of one script from running into the first line
            // of the next.
            out << in.rdbuf() << "\n";
        }
    }
    // The block above has closed the joined script, so its text is complete before it is read
    // here. If the global database fails, the local template is not attempted.
    bool ok = rw_make_work_db(joined, folder + "/GlobalDB/PR_ZuvReport_DB.MDB", 0644) &&
              rw_make_work_db(data + "/local.sql", folder + "/LOCALDB/PR_ZuvReportLoc_DB.MDB", 0644);
    std::remove(joined.c_str());
    // The report templates.
    if (DIR *dir = ::opendir((data + "/templates").c_str())) {
        while (const dirent *e = ::readdir(dir)) {
            const std::string name = e->d_name;
            std::string error;
            if (rw_iends_with(name, ".rpt") &&
                !rw_copy_file(data + "/templates/" + name, folder + "/TEMPLATE/" + name, &error)) {
                std::fprintf(stderr, "rw_make_report_dbs: %s\n", error.c_str());
                ok = false;
            } else {
                (void)::chmod((folder + "/TEMPLATE/" + name).c_str(), 0644);
            }
        }
        ::closedir(dir);
    }
    return ok;
}

// ---- the global database ---------------------------------------------------

namespace mdlAccesDbUtil {

// Needs an open rw().GlobalDb. The old defaults are cleared only after the query has succeeded; an
// absent row is no error and leaves the map empty. Keys are upper-cased column names, so lookups
// must use upper case.
bool OpenGlobalDefaults()
{
    RwRows rows;
    if (!rw().GlobalDb->query("SELECT * FROM T01_DefaultValues_DV WHERE DV_PrimaryKey=1", {}, &rows))
        return false;
    rw().GlobalDefaults.clear();
    if (!rows.empty())
        for (std::size_t c = 0; c < rows.columns.size(); ++c)
            rw().GlobalDefaults[rw_upper(rows.columns[c])] = rows.rows[0][c];
    return true;
}

bool OpenSysMessages()
{
    RwRows rows;
    if (!rw().GlobalDb->query("SELECT SM_IdMessage, SM_IdsubMessage, SM_DescMessage, SM_DescMessageSecondLanguage "
                              "FROM T03_SystemMessage_SE ORDER BY SM_IdMessage, SM_IdsubMessage",
                              {}, &rows))
        return false;
    // Cleared only once the new messages have been read, so a failed query leaves the loaded list
    // alone. The list keeps the query's order by id and sub-id.
    rw().SysMessages.clear();
    for (const auto &r : rows.rows)
        rw().SysMessages.push_back({std::atoi(rw_text(r[0]).c_str()), std::atoi(rw_text(r[1]).c_str()), r[2], r[3]});
    return true;
}

bool OpenGlobalDb()
{
    // Tries the preset path, then the stored setting, then the program's folder, and only then
    // asks the user. Each candidate that does not exist is emptied so that the next source gets
    // its turn.
    std::string path = rw().GlobalDbPath;
    if (!mdlSysUtil::PathExists(path, true, false))
        path = ReportsRegistry::Get("AccessDB", "ReportMDB");
    if (!path.empty() && !mdlSysUtil::PathExists(path, true, false))
        path.clear();
    if (path.empty()) {
        path = rw_program_dir() + kGlobalName;
        if (!mdlSysUtil::PathExists(path, true, false))
            path.clear();
    }
    // Asks again until the chosen name ends with the expected one in any letter case. An empty
    // answer gives up and opens nothing.
    while (path.empty()) {
        const std::string chosen = mdlSysUtil::SelectFile("Select Global Report Database ...",
                                                          std::string("Global DB ( ") + kGlobalName + " )|" + kGlobalName);
        if (chosen.empty())
            return false;
        if (rw_iends_with(chosen, kGlobalName))
            path = chosen;
    }
    auto db = std::make_unique<RwWorkDb>();
    if (!db->open(path)) {
        mdlSysUtil::ShowMsg(rw_error_text(db->code(), db->error() + ": " + path));
        return false;
    }
    // The handle has to be in rw() first, because both loaders query through it. If either fails,
    // the error is shown before CloseGlobalDb destroys the object that holds it.
    rw().GlobalDb = std::move(db);
    rw().GlobalDbPath = path;
    if (!OpenGlobalDefaults() || !OpenSysMessages()) {
        mdlSysUtil::ShowMsg(rw_error_text(rw().GlobalDb->code(), rw().GlobalDb->error()));
        CloseGlobalDb();
        return false;
    }
    // Stored only after everything has loaded, so a file that fails to open does not become the
    // remembered one.
    ReportsRegistry::Save("AccessDB", "ReportMDB", path);
    return true;
}

void CloseGlobalDb()
{
    rw().GlobalDb.reset();
}

// ---- the local database ----------------------------------------------------

bool OpenLocalDefaults()
{
    RwRows rows;
    // The rows are discarded: the two queries only prove that both tables can be read. Empty
    // tables pass.
    return rw().LocalDb->query("SELECT * FROM T01_DefaultValues_DV WHERE DV_PrimaryKey=1", {}, &rows) &&
           rw().LocalDb->query("SELECT * FROM T02_DefaultValues_DV", {}, &rows);
}

bool OpenLocalDb()
{
    const std::string entry = rw().LocalDbPath;
    if (!mdlSysUtil::PathExists(entry, true, false))
        return false;
    // A user name that could leave the report folder names no file.
    if (!rw_safe_user_name(rw().IntfUserName))
        return false;
    // With user "u", "/r/LOCALDB/PR_ZuvReportLoc_DB.MDB" leads to "/r/LOCALDB/LocDB_u.mdb". When
    // CompactLocalDb calls, the entry path is already the user's file and the same name comes out
    // again.
    const std::string own = rw_folder_of(entry) + "LocDB_" + rw().IntfUserName + ".mdb";
    // Set before opening, since CompactLocalDb takes the file to repair from here. It stays
    // changed when the open fails.
    rw().LocalDbPath = own;
    // The template is copied only when the user has no file yet; an existing one holds saved
    // choices and must not be overwritten.
    if (!mdlSysUtil::PathExists(own, true, false)) {
        std::string error;
        if (!rw_copy_file(entry, own, &error))
            return false;
    }
    if (!mdlSysUtil::PathExists(own, true, false))
        return false;
    auto db = std::make_unique<RwWorkDb>();
    bool opened = db->open(own);
    if (opened) {
        rw().LocalDb = std::move(db);
        opened = OpenLocalDefaults();
        if (!opened)
            rw().LocalDb.reset();
    }
    if (!opened) {
        // Inside a compaction the flag is set, so the nested open just fails and does not start
        // another repair. Outside one, the repair runs once and this call still returns false,
        // whatever the repair achieved.
        if (!g_compacting)
            (void)CompactLocalDb();
        return false;
    }
    ReportsRegistry::Save("AccessDB", "ReportLocMDB", entry);
    return true;
}

void CloseLocalDb()
{
    rw().LocalDb.reset();
}

bool CompactLocalDb()
{
    // Sets the flag and the wait cursor for the whole function and resets both on every return
    // path.
    struct Guard {
        Guard()
        {
            g_compacting = true;
            rw_ui().wait_cursor(true);
        }
        ~Guard()
        {
            g_compacting = false;
            rw_ui().wait_cursor(false);
        }
    } guard;
    // The shared handle must go before the file is replaced; left open, it would keep working on
    // the old, unlinked file.
    CloseLocalDb();
    const std::string own = rw().LocalDbPath;
    const std::string folder = rw_folder_of(own);
    std::string base = own.substr(folder.size());
    const auto dot = base.rfind('.');
    // "LocDB_u.mdb" becomes "LocDB_u_REST.mdb". Splitting at the last dot keeps a dotted user name
    // whole, as in "LocDB_a.b_REST.mdb".
    const std::string kept =
        folder + (dot == std::string::npos ? base + "_REST" : base.substr(0, dot) + "_REST" + base.substr(dot));
    std::string tmp;
    // Captures tmp by reference, so failures before the temporary file exists remove nothing and
    // later ones clean it up.
    auto failed = [&](long number, const std::string &text) {
        if (!tmp.empty())
            ::unlink(tmp.c_str());
        mdlSysUtil::ShowMsg(rw_error_text(number, text));
        return false;
    };
    RwWorkDb source;
    if (!source.open(own))
        return failed(source.code(), source.error() + ": " + own);
    RwRows check;
    if (!source.query("PRAGMA integrity_check", {}, &check))
        return failed(source.code(), source.error() + ": " + own);
    // A sound database gives the single row "ok"; otherwise the first reported problem goes into
    // the message. Stopping here leaves the damaged file untouched.
    if (check.empty() || rw_text(check.rows[0][0]) != "ok")
        return failed(SQLITE_CORRUPT, rw_text(check.empty() ? RwValue() : check.rows[0][0]) + ": " + own);
    tmp = rw_temp_beside(own);
    if (tmp.empty())
        return failed(errno, std::string(std::strerror(errno)) + ": " + folder);
    sqlite3_stmt *st = nullptr;
    // VACUUM INTO writes a compact copy and leaves the source unchanged; it accepts a target that
    // exists only if that is empty. Binding the path avoids quoting it in the SQL text.
    bool ok = sqlite3_prepare_v2(source.handle(), "VACUUM INTO ?", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, tmp.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!ok)
        return failed(sqlite3_extended_errcode(source.handle()), std::string(sqlite3_errmsg(source.handle())) + ": " + tmp);
    source.close();
    // The private mode and the sync come before the rename, so the user's file is never replaced
    // by one with wider access or with data not yet on disk.
    if (::chmod(tmp.c_str(), 0600) != 0 || !rw_sync_file(tmp))
        return failed(errno, std::string(std::strerror(errno)) + ": " + tmp);
    std::string error;
    // The kept copy is made while the user's file is still in place, so a failure here costs
    // nothing but the temporary file.
    if (!rw_copy_file(tmp, kept, &error))
        return failed(errno, error);
    if (!rw_durable_rename(tmp, own))
        return failed(errno, std::string(std::strerror(errno)) + ": " + own);
    // After the rename the temporary name no longer exists, so there is nothing left to remove.
    tmp.clear();
    if (!OpenLocalDb()) {
        CloseLocalDb();
        mdlSysUtil::ShowMsg(mdlAccesDbUtil::GetSysMessage(5) + rw().LocalDbPath);
        return false;
    }
    return true;
}

void ClearReportTables()
{
    static const char *const tables[] = {
        "Compare_BOM_Delta",           "Compare_BOM_Equal",       "Item_Tree",           "MRI",
        "R01_ItemPartList",            "R01_ItemPartListRefDes",  "R01_ItemPartListRefDesBuild",
        "R01_ItemPartListSerialEffect", "R02_FolderHistory",      "R04_DocCatalogue",    "R05_ItemCatalogue",
        "R06_StoreDocTree",            "R07_ItemHistory",         "R08_DocTree",         "R09_EoDetailed_Data",
        "R09_EoDetailed_Details",      "R10_EoCatalogue",         "R11_Item_SBOM",       "R11_Item_SBOM_Base",
        "R13_Item_ASB",                "R14_Item_FN",
    };
    if (!rw().LocalDb)
        return;
    // Table names cannot be bound as parameters, so they are joined in from the fixed list.
    // Results are ignored so that an absent table does not keep the later ones from being cleared.
    for (const char *table : tables)
        (void)rw().LocalDb->exec(std::string("DELETE FROM ") + table);
}

bool DedupVendorManuf(std::string *error)
{
    // One list serves the inserts, the selects and the grouping, which keeps them in step. GROUP
    // BY treats NULLs as equal, so rows that match in their NULLs also collapse into one.
    static const std::string columns =
        "ITEM_KEY, VENDOR_ID, VENDOR_DESCRIPTION, MANUF_ID, VENDOR_CAT_NO, MANUF_CAT_NO, MANUF_DESCRIPTION";
    const std::string steps[] = {
        "DELETE FROM ITM_VND_MNF_tmp",
        "INSERT INTO ITM_VND_MNF_tmp ( " + columns + " ) SELECT " + columns + " FROM ITM_VND_MNF GROUP BY " + columns,
        "DELETE FROM ITM_VND_MNF",
        "INSERT INTO ITM_VND_MNF ( " + columns + " ) SELECT " + columns + " FROM ITM_VND_MNF_tmp",
    };
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr) {
        if (error)
            *error = "local report database not open";
        return false;
    }
    // A savepoint acts as a transaction when none is open and nests inside one that is. The steps
    // empty the real table before refilling it, so they must take effect together or not at all.
    if (!db->exec("SAVEPOINT dedup")) {
        if (error)
            *error = db->error();
        return false;
    }
    for (const auto &sql : steps)
        if (!db->exec(sql)) {
            // The text is copied before the rollback, whose own failure would replace it. ROLLBACK
            // TO undoes the changes but leaves the savepoint open, so a RELEASE has to follow.
            if (error)
                *error = db->error();
            (void)db->exec("ROLLBACK TO dedup; RELEASE dedup");
            return false;
        }
    return db->exec("RELEASE dedup");
}

void CloseAll()
{
    if (rw().ZuvConnection)
        rw_zuv_close();
    CloseGlobalDb();
    CloseLocalDb();
}

} // namespace mdlAccesDbUtil
