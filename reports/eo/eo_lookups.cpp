// reports/eo/eo_lookups.cpp - user and project names.
#include "reports/eo/eo_lookups.h"

#include "reports/structure/link_source.h"
#include "reports/sys_util.h"

namespace {

// The named column of the first row, "" for no row or Null.
std::string first_value(const std::string &sql, const std::string &value, const char *column)
{
    const RwRows rows = rw_product_rows(sql, {value});
    return rows.empty() ? std::string() : rw_text(rows.at(0, column));
}

} // namespace

namespace mdlCrystalEO {

std::string GetUserFullName(const std::string &userName)
{
    return rw_trim(first_value("SELECT USER_NAME, FULL_NAME FROM USERS WHERE USER_NAME = ?", userName, "FULL_NAME"));
}

std::string GetProjectName(const std::string &projectId)
{
    return first_value("SELECT PROJECT_ID, PROJECT_NAME FROM PROJECT WHERE PROJECT_ID = ?", projectId, "PROJECT_NAME");
}

} // namespace mdlCrystalEO
