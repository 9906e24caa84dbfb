// reports/structure/eo_lookups.h - the look-ups the EO and folder reports share: a
// user's full name and a project's name from the product database.
#pragma once

#include <map>
#include <string>
#include <utility>

// The releasing checks (CHECK_TYPE 0) of a check table: EO_ID and the
// formatted CHECKED_DATE by the trimmed key and revision checked.
using RwReleasingChecks = std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>;

// All releasing checks of table (CHECK_ITEM or CHECK_DOC, key_column its
// ITEM_KEY_TO or DOC_KEY_TO), the first of each key and revision kept: no
// index serves the table by its target, so a report reads them once.
RwReleasingChecks rw_releasing_checks(const std::string &table, const std::string &key_column);

namespace mdlCrystalEO {

// FULL_NAME of the USERS row of the user name, trimmed; "" for no row or a
// Null name. The name is bound, so any text (quotes too) is looked up as is.
std::string GetUserFullName(const std::string &userName);
// PROJECT_NAME of the PROJECT row of the id as stored (padding kept); "" for
// no row or a Null name.
std::string GetProjectName(const std::string &projectId);

} // namespace mdlCrystalEO
