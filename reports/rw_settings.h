// reports/rw_settings.h - the per-user settings of the reports program and
// the user's data sources.
//
// Both are INI files in the user's configuration folder ($XDG_CONFIG_HOME,
// else $HOME/.config):
//   VeskZUV_REPORTS.ini      sections ConnectDB, AccessDB, ReportDIR
//   VeskZUV_REPORTS_DSN.ini  one section per data source with the keys
//                            Database, Server and Driver
// An absent key reads as "". Both files are written with mode 0600.
#pragma once

#include <string>
#include <vector>

namespace ReportsRegistry {
std::string Get(const std::string &section, const std::string &key);
void Save(const std::string &section, const std::string &key, const std::string &value);
} // namespace ReportsRegistry

struct RwDataSource {
    std::string name, database, server, driver;
};

// The user's data sources in their order of enumeration.
std::vector<RwDataSource> rw_data_sources();
// Writes (or rewrites) the data source's section.
void rw_register_data_source(const RwDataSource &source);
std::string rw_config_dir();
