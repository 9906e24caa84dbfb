// reports/work_db.h - the report work databases: the global one (site
// defaults, combo lists, system messages) and each user's local one (saved
// setup choices and the work tables the builders fill).
//
// Both are SQLite files made from the scripts in data/reports; their stored
// queries are views. Files:
//   VPDM_DIR/REPORT/GlobalDB/PR_ZuvReport_DB.MDB     the global database
//   VPDM_DIR/REPORT/LOCALDB/PR_ZuvReportLoc_DB.MDB   the local template
//   VPDM_DIR/REPORT/LOCALDB/LocDB_<user>.mdb         a user's own file (0600)
//   VPDM_DIR/REPORT/LOCALDB/LocDB_<user>_REST.mdb    the user's kept compacted copy
//
// Invariants:
// 1. A user's file is only ever replaced whole: compaction writes a
//    temporary file of a unique name in the same folder (0600), syncs it and
//    renames it over the user's file, so a crash leaves either file whole.
// 2. A user name that could leave the folder ("/", "\", "..", NUL, empty)
//    names no file.
// 3. Nothing here touches another user's file.
#pragma once

#include "reports/rw_rows.h"

#include <string>
#include <vector>

struct sqlite3;

class RwWorkDb {
public:
    RwWorkDb() = default;
    ~RwWorkDb();
    RwWorkDb(const RwWorkDb &) = delete;
    RwWorkDb &operator=(const RwWorkDb &) = delete;

    // Opens an existing file read-write; false with error() on failure.
    bool open(const std::string &path);
    void close();
    bool is_open() const { return db_ != nullptr; }
    const std::string &path() const { return path_; }

    // Runs statements without results; false with error() and code().
    bool exec(const std::string &sql);
    // A select with "?" values bound as texts.
    bool query(const std::string &sql, const std::vector<std::string> &values, RwRows *out);
    const std::string &error() const { return error_; }
    int code() const { return code_; }
    sqlite3 *handle() { return db_; }

private:
    bool fail();
    sqlite3 *db_ = nullptr;
    std::string path_;
    std::string error_;
    int code_ = 0;
};

// Makes a work database file from a script of statements (the installation
// step behind data/reports); the file gets the given mode. False with a
// message on stderr.
bool rw_make_work_db(const std::string &script, const std::string &path, unsigned mode);

// Makes the report folder of an installation under folder: GlobalDB/ with
// the global database, LOCALDB/ (mode 1777) with the local template,
// TEMPLATE/; data is the folder of the scripts (data/reports).
bool rw_make_report_dbs(const std::string &folder, const std::string &data);

// The standard error text: "Error: " + number + " , " + description.
std::string rw_error_text(long number, const std::string &description);

namespace mdlAccesDbUtil {

bool OpenGlobalDb();
bool OpenGlobalDefaults();
bool OpenSysMessages();
bool OpenLocalDb();
bool OpenLocalDefaults();
void CloseGlobalDb();
void CloseLocalDb();
void CloseAll();
bool CompactLocalDb();
void ClearReportTables();
// False with the engine's text in *error on a failing statement.
bool DedupVendorManuf(std::string *error = nullptr);

// A system message (see reports/sys_message.cpp).
std::string GetSysMessage(int16_t id, long sub_from = -2147483648L, long sub_to = 2147483647L,
                          const std::string &separator = "\r\n");

} // namespace mdlAccesDbUtil

// Whether a user name may name a local file (invariant 2).
bool rw_safe_user_name(const std::string &user);
