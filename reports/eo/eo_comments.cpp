// reports/eo/eo_comments.cpp - the EO comment walk and the comment paths.
#include "reports/eo/eo_comments.h"

#include "reports/api_binding.h"
#include "reports/dispatcher.h"
#include "reports/eo/comment_log.h"
#include "reports/eo/vault_copy.h"
#include "reports/office.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace {

// Prints the external comments of one EO by resolving each dataset to a file path and handing that
// path to Word. The walk at the end opens the log, queries the comment rows and picks one of two
// path functions by ZuvVersion; both share the dataset and area lookup and run their steps inside
// guarded. Progress is kept in rw().EoCommentStatus: 1 at the start, 2 once rows are found, 3
// after a failed step. An error inside a path step costs only that comment, while one that reaches
// the walk itself ends it with false.
std::string netnode()
{
    const char *v = std::getenv("VPDM_NETNODE");
    return v != nullptr ? v : "";
}

// Adds a slash only where needed: "/a" and "/a/" with "x" both give "/a/x". An empty folder gives
// "/x", so the result is never empty.
std::string joined_path(const std::string &folder, const std::string &name)
{
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
}

std::string error_text(long number, const std::string &description)
{
    return "Error: " + std::to_string(number) + " , " + description;
}

// Filled in two stages: fileName and areaKey from DATASET, the rest from AREA. Without an area row
// the host stays empty, which local_host takes for local, so callers must test the bare flag
// first.
struct DatasetArea {
    std::string fileName, areaKey, host, directory;
    bool releaseArea = false;
};

// Steps shared by both generations: the dataset row and its area row. False
// when the dataset is missing; *bare when the area is.
bool read_dataset_area(const std::string &key, const std::string *revision, EoCommentLog &log, DatasetArea &d,
                       bool *bare)
{
    // A null revision selects by key alone, and the first row returned is the one used.
    const RwRows dataset =
        revision ? rw_product_rows("SELECT DSET_NAME, AREA_KEY FROM DATASET WHERE DSET_KEY = ? AND REVISION = ?",
                                   {key, *revision})
                 : rw_product_rows("SELECT DSET_NAME, AREA_KEY FROM DATASET WHERE DSET_KEY = ?", {key});
    if (dataset.empty())
        return false;
    d.fileName = rw_trim(rw_text(dataset.at(0, "DSET_NAME")));
    d.areaKey = rw_trim(rw_text(dataset.at(0, "AREA_KEY")));
    log.line("    Select Dataset details Successfully. File Name: " + d.fileName + ", Area Key: " + d.areaKey);
    const RwRows area =
        rw_product_rows("SELECT NETNODE_KEY, AREA_NAME, IS_REL_AREA FROM AREA WHERE AREA_KEY = ?", {d.areaKey});
    if (area.empty()) {
        log.line("    Select Area details Faild. Return: " + d.fileName);
        *bare = true;
        // Still true, because the file name is known: the caller then returns that name without a
        // directory. False leaves the caller's path empty instead.
        return true;
    }
    d.host = rw_trim(rw_text(area.at(0, "NETNODE_KEY")));
    d.directory = rw_trim(rw_text(area.at(0, "AREA_NAME")));
    const RwValue &release = area.at(0, "IS_REL_AREA");
    // A database NULL counts as no release area. atol yields 0 for text without a leading number,
    // so "1" is true while "0" and "" are false.
    d.releaseArea = release && std::atol(rw_trim(*release).c_str()) > 0;
    log.line("    Select Area details Successfully. Host: " + d.host + ", Path: " + d.directory);
    return true;
}

// The area's directory as the net node sees it; "" (nothing logged) for none.
std::string remote_path(const DatasetArea &d, const std::string &node, EoCommentLog &log)
{
    const RwRows link =
        rw_product_rows("SELECT NETNODE_KEY, AREA_NAME FROM AREA_NETNODE WHERE AREA_KEY = ? AND NETNODE_KEY = ?",
                        {d.areaKey, node});
    if (link.empty())
        return {};
    const std::string directory = rw_trim(rw_text(link.at(0, "AREA_NAME")));
    log.line("    Select Area-Host link Successfully. Path: " + directory);
    // The directory comes from the link row, not from d.directory, since the same area can have
    // another path on another node.
    const std::string result = joined_path(directory, d.fileName);
    log.line("    Remote Area, Return " + result);
    return result;
}

bool local_host(const std::string &host)
{
    // An area without a host counts as local. Otherwise the names are compared without regard to
    // case; with VPDM_NETNODE unset, only an empty host matches.
    return host.empty() || strcasecmp(host.c_str(), netnode().c_str()) == 0;
}

std::string message(int16_t id)
{
    return mdlAccesDbUtil::GetSysMessage(id);
}

// Runs a path step; an error sets status 3 and logs the exit with error.
template <typename Step> std::string guarded(const char *name, EoCommentLog &log, std::string &result, Step step)
{
    try {
        // The step writes its path into result, which is the caller's own variable held by
        // reference. A step that returns early without setting it therefore yields "", the sign of
        // failure.
        step();
    } catch (const std::exception &) {
        rw().EoCommentStatus = 3;
        // This write can throw too, for instance when the log itself was the cause; that error
        // leaves the path function and ends the whole walk.
        log.line(std::string("    Exit ") + name + "() with Error");
        return result;
    }
    log.line(std::string("    Exit ") + name + "()");
    return result;
}

} // namespace

namespace mdlCrystalEO {

std::string EoCommentsGetPath512(const std::string &dsetKey, EoCommentLog &log)
{
    std::string result;
    log.line("    Enter EoCommentsGetPath512(). DSET_KEY=" + dsetKey);
    return guarded("EoCommentsGetPath512", log, result, [&] {
        DatasetArea d;
        bool bare = false;
        if (!read_dataset_area(dsetKey, nullptr, log, d, &bare))
            return;
        if (bare) {
            result = d.fileName;
            return;
        }
        if (local_host(d.host)) {
            result = joined_path(d.directory, d.fileName);
            log.line("    Local Area, Return " + result);
            return;
        }
        result = remote_path(d, netnode(), log);
        // Empty here means that no link row exists, as a joined path holds at least a slash.
        if (result.empty()) {
            rw().EoCommentStatus = 3;
            log.line("    Faild to Select Area-Host link");
            const std::string text = message(35) + d.directory + d.fileName + message(36) + netnode() +
                                     " with Host ID: " + d.host;
            const std::string title = mdlAccesDbUtil::GetSysMessage(37, -2147483648L, 2147483647L, " ");
            log.line("    " + text + title);
            mdlSysUtil::ShowMsg(text, title);
        }
    });
}

std::string EoCommentsGetPath513(const std::string &dsetKey, const std::string &revision, bool &copy,
                                 EoCommentLog &log, EoCopyFolder &folder)
{
    std::string result;
    log.line("    Enter EoCommentsGetPath513(). DSET_KEY=" + dsetKey + ", DSET_REV=" + revision);
    return guarded("EoCommentsGetPath513", log, result, [&] {
        DatasetArea d;
        bool bare = false;
        if (!read_dataset_area(dsetKey, &revision, log, d, &bare))
            return;
        if (bare) {
            result = d.fileName;
            return;
        }
        // A release area is excluded even on the local host, so its files are reached only through
        // a vault copy.
        if (local_host(d.host) && !d.releaseArea) {
            result = joined_path(d.directory, d.fileName);
            log.line("    Local Area, Return " + result);
            return;
        }
        if (d.releaseArea) {
            log.line("    Trying to Copy File from Vault");
            const std::string path = CopyVaultFile(dsetKey, revision, d.fileName, log, folder);
            if (!path.empty()) {
                // Tells the walk that it may delete the file after printing. The other branches
                // leave the flag false because their paths name the original files.
                copy = true;
                result = path;
                log.line("    Copy File from Vault Succeeded. Return: " + path);
                return;
            }
            rw().EoCommentStatus = 3;
            log.line("    Faild to Copy File from Vault");
            const std::string title = mdlAccesDbUtil::GetSysMessage(37, -2147483648L, 2147483647L, " ");
            log.line("    " + message(40) + d.fileName + title);
            mdlSysUtil::ShowMsg(message(40) + d.fileName, title);
            return;
        }
        result = remote_path(d, "Vesk_1", log);
        // Unlike the 512 lookup, a missing link is only logged and put in the status; no message
        // is shown.
        if (result.empty()) {
            rw().EoCommentStatus = 3;
            log.line("    Faild to get Area-Host link");
        }
    });
}

bool EoDetailedCreateRep_EoComments(std::string &eoId)
{
    RwState &s = rw();
    std::unique_ptr<EoCommentLog> log;
    try {
        log = std::make_unique<EoCommentLog>(rw_work_folder());
    } catch (const RwBuildError &e) {
        // Without a log there is nowhere to trace to, so the message is the only report, and
        // EoCommentStatus keeps its former value.
        mdlSysUtil::ShowMsg(error_text(e.number, e.what()));
        return false;
    }
    // The vault copies of this walk; removed with their folder at its end.
    EoCopyFolder copies(rw_work_folder());
    try {
        log->line("Enter EoDetailedCreateRep_EoComments(). EO_ID=" + eoId);
        s.EoCommentStatus = 1;
        // eoId is a reference, so the caller sees the trimmed value as well.
        eoId = rw_trim(eoId);
        const RwRows rows = rw_product_rows("SELECT EO_EXT_CMNT.DSET_KEY, EO_EXT_CMNT.REVISION FROM EO, EO_EXT_CMNT"
                                            " WHERE EO.EO_ID = ? AND EO.EO_ID = EO_EXT_CMNT.EO_ID"
                                            " ORDER BY EO_EXT_CMNT.ZZ_ID, EO_EXT_CMNT.DB_ZZ_ID",
                                            {eoId});
        if (!rows.empty()) {
            s.EoCommentStatus = 2;
            log->line("Select EO Comments from Database Successfully");
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string i = std::to_string(r + 1);
            std::string key = rw_trim(rw_text(rows.at(r, "DSET_KEY")));
            log->line("Comment No. " + i + " Trying to get path (Version " + std::to_string(s.ZuvVersion) + ")");
            bool copy = false;
            // Versions from 513 up look the dataset up by key and revision and may return a vault
            // copy; 512 and below use the key alone.
            const std::string path =
                s.ZuvVersion > 512
                    ? EoCommentsGetPath513(key, rw_trim(rw_text(rows.at(r, "REVISION"))), copy, *log, copies)
                    : EoCommentsGetPath512(key, *log);
            log->line("Comment No. " + i + " Got Path: " + (path.empty() ? std::string("FAILED") : path));
            // Covers failed lookups and missing datasets alike. A missing dataset row leaves the
            // status as it was, and the walk goes on with the next comment.
            if (path.empty())
                continue;
            if (mdlOLE::PrintFileWithWord(path)) {
                log->line("Comment No. " + i + " Printing Done");
            } else {
                // Later successes in the loop do not reset this, so one failed print still shows
                // in the status after the walk.
                s.EoCommentStatus = 3;
                log->line("Comment No. " + i + " Printing Failed");
            }
            if (copy) {
                // Removal errors are swallowed so that a copy that can't be deleted doesn't stop
                // the remaining comments; the destructor of copies tries again at the end.
                std::error_code ec;
                std::filesystem::remove(path, ec);
                if (!std::filesystem::exists(path, ec))
                    log->line("Comment No. " + i + " Copy of Released File Successfully Removed");
            }
        }
        // Done after the loop, so that a session opened for one comment can serve the following
        // ones. Clearing the flag keeps a later walk from logging out of a closed session.
        if (rw_api_session_open()) {
            mdlAPI::LogoutAndDisconnect();
            rw_api_session_open() = false;
            log->line("VpdmApi Logout");
        }
        log->line("Exit EoDetailedCreateRep_EoComments().");
        return true;
    } catch (const std::exception &e) {
        // Only RwBuildError carries a number: a failed log write reads "Error: 57 , Device I/O
        // error (...)", while other exceptions show 0.
        const auto *build = dynamic_cast<const RwBuildError *>(&e);
        const std::string text = error_text(build ? build->number : 0, e.what());
        mdlSysUtil::ShowMsg(text);
        // The log may be what failed in the first place. A second exception is dropped here so
        // that the caller still gets false.
        try {
            log->line("Error: " + text);
            log->line("Exit EoDetailedCreateRep_EoComments().");
        } catch (const std::exception &) {
        }
        return false;
    }
}

} // namespace mdlCrystalEO
