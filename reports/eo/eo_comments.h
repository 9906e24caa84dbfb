// reports/eo/eo_comments.h - printing the comment files of an engineering
// order before its detailed report, with a trace log "eoComm.log".
//
// Invariants:
// 1. EoCommentStatus: 1 when a walk starts, 2 once comment rows were found,
//    3 after any failed path, copy or print (never set back in a walk).
// 2. "Printing Done" follows only a print that was sent, the removal line
//    only a copy that is gone.
// 3. The API session is opened by the first vault copy of a walk and closed
//    when the walk has gone through all rows.
#pragma once

#include <string>

class EoCommentLog;
class EoCopyFolder;

namespace mdlCrystalEO {

// Prints every comment file of the EO (id trimmed in place); true when the
// rows were walked to their end, false after an error (shown and logged).
bool EoDetailedCreateRep_EoComments(std::string &eoId);
// The file of a comment where it lies in its storage area; the bare file
// name when the area is missing; "" on failure.
std::string EoCommentsGetPath512(const std::string &dsetKey, EoCommentLog &log);
// As 512, but files in release areas are copied out of the vault (copy set).
std::string EoCommentsGetPath513(const std::string &dsetKey, const std::string &revision, bool &copy,
                                 EoCommentLog &log, EoCopyFolder &folder);

} // namespace mdlCrystalEO
