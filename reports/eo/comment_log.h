// reports/eo/comment_log.h - the trace log of an EO comment walk and the
// private folder its vault copies go into.
//
// Invariants:
// 1. The log is "eoComm.log" in the work folder ("VPDM_WRK_DIR"), made anew
//    for each walk with mode 0600 (a link in its place is refused); lines
//    end in CR LF and hold no connection text or password.
// 2. Vault copies go into a folder made for the walk inside the work folder
//    (mode 0700), removed with its files when the walk ends, also through
//    an error; nothing else in the work folder is touched.
#pragma once

#include <string>

// The work folder: "VPDM_WRK_DIR", "" when unset or blank.
std::string rw_work_folder();

class EoCommentLog {
public:
    // Opens folder + "/eoComm.log"; failures throw RwBuildError.
    explicit EoCommentLog(const std::string &folder);
    ~EoCommentLog();
    EoCommentLog(const EoCommentLog &) = delete;
    EoCommentLog &operator=(const EoCommentLog &) = delete;
    // Writes one line; a failed write throws RwBuildError.
    void line(const std::string &text);
    const std::string &path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

class EoCopyFolder {
public:
    explicit EoCopyFolder(std::string parent) : parent_(std::move(parent)) {}
    ~EoCopyFolder();
    EoCopyFolder(const EoCopyFolder &) = delete;
    EoCopyFolder &operator=(const EoCopyFolder &) = delete;
    // The folder, made at the first call; "" when it cannot be made.
    const std::string &path();

private:
    std::string parent_, path_;
};
