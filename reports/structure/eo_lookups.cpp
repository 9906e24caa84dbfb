// reports/structure/eo_lookups.cpp - user and project names.
#include "reports/structure/eo_lookups.h"

#include "reports/connect_db.h"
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

RwReleasingChecks rw_releasing_checks(const std::string &table, const std::string &key_column)
{
    const RwRows rows = rw_product_rows("SELECT " + key_column + ", REVISION_TO, EO_ID, CHECKED_DATE FROM " + table +
                                            " WHERE CHECK_TYPE = 0 ORDER BY ZZ_ID, DB_ZZ_ID",
                                        {});
    RwReleasingChecks checks;
    for (std::size_t r = 0; r < rows.size(); ++r)
        checks.emplace(std::make_pair(rw_trim(rw_text(rows.at(r, key_column))), rw_trim(rw_text(rows.at(r, "REVISION_TO")))),
                       std::make_pair(rw_text(rows.at(r, "EO_ID")),
                                      mdlConnectDbUtil::FormatZuvDate(rows.at(r, "CHECKED_DATE"))));
    return checks;
}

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
