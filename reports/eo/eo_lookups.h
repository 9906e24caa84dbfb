// reports/eo/eo_lookups.h - the look-ups the EO and folder reports share: a
// user's full name and a project's name from the product database.
#pragma once

#include <string>

namespace mdlCrystalEO {

// FULL_NAME of the USERS row of the user name, trimmed; "" for no row or a
// Null name. The name is bound, so any text (quotes too) is looked up as is.
std::string GetUserFullName(const std::string &userName);
// PROJECT_NAME of the PROJECT row of the id as stored (padding kept); "" for
// no row or a Null name.
std::string GetProjectName(const std::string &projectId);

} // namespace mdlCrystalEO
